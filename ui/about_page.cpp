/*
 * Builds a page with only an About header at the top; the trailing stretch takes up the height
 * left below it.
 */
#include "ui/about_page.h"

#include "ui/page_header.h"

#include <QVBoxLayout>

namespace vrek::launcher {

AboutPage::AboutPage(LauncherApp& model, DetailsSheet& sheet, QWidget* parent)
    : QWidget(parent), app(model), details(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 0, 32, 32);
    layout->addWidget(new PageHeader(QStringLiteral("About"), QString(), this));
    layout->addStretch();
}

}  // namespace vrek::launcher
