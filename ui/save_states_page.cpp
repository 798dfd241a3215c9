/*
 * Lays out a page header with empty space below it, and counts the calls to refresh() so that
 * refreshCount() can report them.
 */
#include "ui/save_states_page.h"

#include "ui/page_header.h"

#include <QVBoxLayout>

namespace vrek::launcher {

SaveStatesPage::SaveStatesPage(LauncherApp& model, QWidget* parent) : QWidget(parent), app(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->addWidget(new PageHeader(QStringLiteral("Save States"), QString(), this));
    layout->addStretch();
}

void SaveStatesPage::refresh()
{
    ++refreshes;
}

}  // namespace vrek::launcher
