/*
 * Shows a heading and one button whose click is passed straight on as the completed signal;
 * leaving the page is up to the listener. Opening a path only stores it for openedPath, without a
 * check, so an empty one is kept too.
 */
#include "ui/setup_page.h"

#include "ui/flat_button.h"
#include "ui/page_header.h"

#include <QVBoxLayout>

namespace vrek::launcher {

SetupPage::SetupPage(LauncherApp& model, DetailsSheet& sheet, QWidget* parent)
    : QWidget(parent), app(model), details(sheet)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 32);
    layout->addWidget(new PageHeader(QStringLiteral("Set up your game"), QString(), this));
    auto* leave = new FlatButton(QStringLiteral("Go to the launcher"), FlatButton::Primary, this);
    leave->setObjectName(QStringLiteral("setup_leave"));
    layout->addWidget(leave, 0, Qt::AlignLeft);
    layout->addStretch();
    connect(leave, &FlatButton::clicked, this, &SetupPage::completed);
}

void SetupPage::open(const QString& path)
{
    isoPath = path;
}

}  // namespace vrek::launcher
