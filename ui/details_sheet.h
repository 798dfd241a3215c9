#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace vrek::launcher {

class FlatButton;
class SheetOverlay;

// The window's one sheet for a log or other long text. Itself always hidden: it only owns
// the overlay.
class DetailsSheet : public QWidget {
    Q_OBJECT

public:
    explicit DetailsSheet(QWidget* covered);

    void showText(const QString& text);
    void showFile(const QString& path);

    SheetOverlay* sheet() const { return overlay; }
    QPlainTextEdit* log() const { return logView; }

private:
    SheetOverlay* overlay;
    QPlainTextEdit* logView;
    FlatButton* copyButton;
    FlatButton* closeButton;
};

}  // namespace vrek::launcher
