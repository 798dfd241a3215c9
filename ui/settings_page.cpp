/*
 * Lays out a heading that a trailing stretch holds at the top; a reload only raises the counter
 * behind reloadCount.
 */
#include "ui/settings_page.h"

#include "ui/page_header.h"

#include <QVBoxLayout>

namespace vrek::launcher {

SettingsPage::SettingsPage(LauncherApp& model, QWidget* parent) : QWidget(parent), app(model)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->addWidget(new PageHeader(QStringLiteral("Settings"), QString(), this));
    layout->addStretch();
}

void SettingsPage::reload()
{
    ++reloads;
}

}  // namespace vrek::launcher
