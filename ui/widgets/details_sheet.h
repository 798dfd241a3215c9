#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vrek::launcher {

class FlatButton;
class SheetOverlay;

// The window's one sheet for a log or other long text. Itself always hidden: it only owns
// the overlay. It outlives the pages, so it takes a new language over itself.
class DetailsSheet : public QWidget {
    Q_OBJECT

public:
    explicit DetailsSheet(QWidget* covered);

    void showText(const QString& text);
    void showFile(const QString& path);

    SheetOverlay* sheet();
    QPlainTextEdit* log();

protected:
    void changeEvent(QEvent* event) override;

private:
    void ensureSheet();
    void showTexts();

    QWidget* m_covered;
    SheetOverlay* m_overlay = nullptr;
    QPlainTextEdit* m_logView = nullptr;
    FlatButton* m_copyButton = nullptr;
    FlatButton* m_closeButton = nullptr;
};

}  // namespace vrek::launcher
