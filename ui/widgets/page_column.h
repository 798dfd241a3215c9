#pragma once

class QVBoxLayout;
class QWidget;

namespace vrek::launcher {

// The column a page is laid out in: margins 32 (left), 0 (top), 32 (right), 32 (bottom).
struct PageColumn {
    QWidget* content;
    QVBoxLayout* column;
};
PageColumn makePageColumn(int spacing);

// Puts the filled column into a frameless, widget-resizable scroll area that fills the page.
void scrollPageColumn(QWidget* page, QWidget* content);

}  // namespace vrek::launcher
