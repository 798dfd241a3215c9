#include "ui/widgets/page_column.h"

#include <QScrollArea>
#include <QVBoxLayout>

namespace vrek::launcher {

PageColumn makePageColumn(int spacing)
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(32, 0, 32, 32);
    column->setSpacing(spacing);
    return {content, column};
}

void scrollPageColumn(QWidget* page, QWidget* content)
{
    auto* scroll = new QScrollArea(page);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The controls inside take the keyboard; a focused scroll area would be a Tab stop that
    // shows nothing. It still scrolls to whatever control Tab reaches.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setWidget(content);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);
}

}  // namespace vrek::launcher
