#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vrek::launcher {

// A page's title and its short introduction.
class PageHeader : public QWidget {
    Q_OBJECT

public:
    PageHeader(const QString& title, const QString& text, QWidget* parent = nullptr);

    QLabel* title() const { return m_titleLabel; }
    QLabel* introduction() const { return m_textLabel; }

private:
    void applyColors();
    void fitText();

    QLabel* m_titleLabel;
    QLabel* m_textLabel;
};

// A page's scrolling body: a frameless scroll area filling the page, holding a column with
// the pages' margins (32, 0, 32, 32) that starts with the header. The caller fills the
// column below the header (content is the owner for its widgets).
struct PageBody {
    QWidget* content;
    QVBoxLayout* column;
};
PageBody makeScrollingPage(QWidget* page, const QString& title, const QString& text, int spacing);

// "color: <name>;" for a label's style sheet.
QString colorStyle(int role);

}  // namespace vrek::launcher
