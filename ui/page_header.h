#pragma once

#include <QWidget>

class QLabel;

namespace vrek::launcher {

// A page's title and its short introduction.
class PageHeader : public QWidget {
    Q_OBJECT

public:
    PageHeader(const QString& title, const QString& text, QWidget* parent = nullptr);

    QLabel* title() const { return titleLabel; }
    QLabel* introduction() const { return textLabel; }

private:
    void applyColors();
    void fitText();

    QLabel* titleLabel;
    QLabel* textLabel;
};

// "color: <name>;" for a label's style sheet.
QString colorStyle(int role);

}  // namespace vrek::launcher
