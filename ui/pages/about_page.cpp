#include "ui/pages/about_page.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/capped_label.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_column.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/sheet_overlay.h"
#include "ui/widgets/wrapped_label.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

using R = LauncherTheme::Role;
using F = LauncherTheme::FontRole;

constexpr int kTextWidth = 600;

// Shown as written: names and paths are never read as markup. Capped, so that a text kept
// narrower than the page is given all its lines when the window is short.
QLabel* makeLabel(const QString& text, F font, R color, QWidget* parent)
{
    auto* label = new CappedLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(LauncherTheme::instance().font(font));
    setLabelColor(label, color);
    return label;
}

}  // namespace

QString unsupportedText(const GameDescription& description)
{
    if (description.unsupported.isEmpty())
        return QStringLiteral("Everything the game description names is supported.");
    const QString color = LauncherTheme::instance().colorName(R::Text);
    QString html;
    for (const UnsupportedNote& note : description.unsupported)
        html += QStringLiteral("<p style='margin:0 0 6px 0'><span style='color:%1'><b>%2</b></span><br>%3</p>")
                    .arg(color, note.label.toHtmlEscaped(), note.reason.toHtmlEscaped());
    return html;
}

QString findLicenceFile(const QString& applicationFolder, const QString& file)
{
    for (const QString& prefix : {QStringLiteral("/../Resources/"), QStringLiteral("/"),
                                  QStringLiteral("/../share/" VREK_APP_FOLDER "/"), QStringLiteral("/../")}) {
        const QString candidate = QDir::cleanPath(applicationFolder + prefix + file);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    return {};
}

AboutPage::AboutPage(LauncherApp& model, DetailsSheet& sheet, QWidget* parent)
    : QWidget(parent), app(model), detailsSheet(sheet)
{
    const auto [content, column] = makePageColumn(8);
    column->addWidget(new PageHeader(QStringLiteral("About"), QString(), content));
    addGame(column, content);
    column->addSpacing(16);
    addUnsupported(column, content);
    column->addSpacing(16);
    addFiles(column, content);
    column->addSpacing(16);
    column->addWidget(makeLabel(QStringLiteral("Licences"), F::BodyStrong, R::Text, content));
    addLicences(column, content);
    column->addSpacing(24);
    addForget(column, content);
    column->addStretch();
    scrollPageColumn(this, content);

    connect(&app, &LauncherApp::stateChanged, this, &AboutPage::refresh);
    connect(&app, &LauncherApp::foldersChanged, this, &AboutPage::refresh);
    showUnsupported();
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, &AboutPage::showUnsupported);
    refresh();
}

void AboutPage::addGame(QVBoxLayout* column, QWidget* parent)
{
    const GameDescription& description = app.description();
    column->addWidget(makeLabel(description.name, F::Heading, R::Text, parent));
    QLabel* about = makeLabel(description.description, F::Body, R::TextMuted, parent);
    about->setWordWrap(true);
    about->setMaximumWidth(kTextWidth);
    column->addWidget(about);

    column->addSpacing(8);
    versionLabel = makeLabel(QString(), F::Body, R::TextMuted, parent);
    versionLabel->setObjectName(QStringLiteral("about_version"));
    versionLabel->setWordWrap(true);
    versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(versionLabel);
}

void AboutPage::addUnsupported(QVBoxLayout* column, QWidget* parent)
{
    column->addWidget(makeLabel(QStringLiteral("What is not supported"), F::BodyStrong, R::Text, parent));
    unsupportedLabel = makeLabel(QString(), F::Body, R::TextMuted, parent);
    unsupportedLabel->setObjectName(QStringLiteral("about_unsupported"));
    unsupportedLabel->setWordWrap(true);
    unsupportedLabel->setMaximumWidth(kTextWidth);
    unsupportedLabel->setTextFormat(app.description().unsupported.isEmpty() ? Qt::PlainText : Qt::RichText);
    column->addWidget(unsupportedLabel);
}

void AboutPage::addFiles(QVBoxLayout* column, QWidget* parent)
{
    column->addWidget(makeLabel(QStringLiteral("Where the files are"), F::BodyStrong, R::Text, parent));
    const PathRow gameRow = addPathRow(column, QStringLiteral("Game folder"), parent);
    gameFolderLabel = gameRow.label;
    gameFolderButton = gameRow.open;
    dataRow = addPathRow(column, QStringLiteral("Launcher data"), parent);
    logsRow = addPathRow(column, QStringLiteral("Logs"), parent);
    connect(gameFolderButton, &FlatButton::clicked, this, [this] { openFolder(gameFolderNow()); });
    connect(dataRow.open, &FlatButton::clicked, this, [this] { openFolder(app.data().folder()); });
    connect(logsRow.open, &FlatButton::clicked, this, [this] { openFolder(app.data().logsFolder()); });
}

void AboutPage::addForget(QVBoxLayout* column, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel* text =
        makeLabel(QStringLiteral("Forget the launcher's own data (the list of discs, the window, the folder choice)"),
                  F::Body, R::Text, parent);
    text->setWordWrap(true);
    row->addWidget(text, 1);
    forgetButton = new FlatButton(QStringLiteral("Forget\u2026"), FlatButton::Secondary, parent);
    forgetButton->setObjectName(QStringLiteral("about_forget"));
    row->addWidget(forgetButton);
    column->addLayout(row);
    connect(forgetButton, &FlatButton::clicked, this, &AboutPage::askToForget);
}

AboutPage::PathRow AboutPage::addPathRow(QVBoxLayout* column, const QString& title, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* titleLabel = makeLabel(title, F::BodyStrong, R::Text, parent);
    titleLabel->setMinimumWidth(112);
    // Plain, since a folder may look like markup; shortened in the middle so that a long path
    // keeps its start and its last folder and never pushes "Open" out of the window.
    auto* pathLabel = new ElidedLabel(Qt::ElideMiddle, parent);
    pathLabel->setFont(LauncherTheme::instance().font(F::Body));
    setLabelColor(pathLabel, R::TextMuted);
    pathLabel->setObjectName(QStringLiteral("about_path"));
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = new FlatButton(QStringLiteral("Open"), FlatButton::Quiet, parent);
    open->setObjectName(QStringLiteral("about_open"));
    open->setAccessibleName(QStringLiteral("Open %1").arg(title));
    row->addWidget(titleLabel);
    row->addWidget(pathLabel, 1);
    row->addWidget(open);
    column->addLayout(row);
    return {pathLabel, open};
}

void AboutPage::addLicences(QVBoxLayout* column, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    for (const LicenceEntry& entry : app.description().licences) {
        auto* button = new FlatButton(entry.label, FlatButton::Quiet, parent);
        const QString file = entry.file;
        connect(button, &FlatButton::clicked, this, [this, file] { showLicence(file); });
        licences.append(button);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
}

// The rich text carries the label colour inside it, so it is written again for a new scheme.
void AboutPage::showUnsupported() { unsupportedLabel->setText(unsupportedText(app.description())); }

QString AboutPage::gameFolderNow() const
{
    return app.gameFolder().hasFolder() ? app.gameFolder().folder() : QString();
}

void AboutPage::refresh()
{
    QString version = QStringLiteral("Launcher %1").arg(LauncherApp::launcherVersion());
    const QString engine = LauncherApp::engineBuildId();
    if (!engine.isEmpty())
        version += QStringLiteral(" (engine %1)").arg(engine);
    version += QStringLiteral(" \u00b7 Qt %1").arg(QString::fromLatin1(qVersion()));
    const PreparedRecord record = app.gameFolder().readPrepared();
    const QString prepared = record.exists
                                 ? QStringLiteral("Game prepared %1 by launcher %2")
                                       .arg(record.when.toString(QStringLiteral("yyyy-MM-dd")), record.launcherVersion)
                                 : QStringLiteral("Game not prepared yet");
    versionLabel->setText(version + QLatin1Char('\n') + prepared);

    const LauncherData& data = app.data();
    const QString folder = gameFolderNow();
    gameFolderLabel->setText(folder.isEmpty() ? QStringLiteral("not chosen yet") : data.displayPath(folder));
    gameFolderButton->setEnabled(!folder.isEmpty() && QFileInfo::exists(folder));
    // The data and logs folders can appear or vanish while the window is open, too.
    for (const auto& [row, path] : {std::pair{dataRow, data.folder()}, std::pair{logsRow, data.logsFolder()}}) {
        row.label->setText(data.displayPath(path));
        row.open->setEnabled(QFileInfo::exists(path));
    }
}

void AboutPage::showLicence(const QString& file)
{
    const QString found = findLicenceFile(QCoreApplication::applicationDirPath(), file);
    if (found.isEmpty())
        detailsSheet.showText(QStringLiteral("%1 is not beside this application.").arg(file));
    else
        detailsSheet.showFile(found);
}

void AboutPage::askToForget()
{
    if (forgetOverlay)
        return;
    const LauncherData& data = app.data();
    auto* body = new WrappedLabel(
        QStringLiteral("This deletes the launcher's own folder %1 (%2): the list of discs, the window, the folder "
                       "choice and the logs. The game folder, its saves and your disc images are not touched. The "
                       "launcher then closes and starts over next time.")
            .arg(data.displayPath(data.folder()), sizeText(folderSize(data.folder()))));
    body->setObjectName(QStringLiteral("forget_text"));
    body->setTextFormat(Qt::PlainText);
    body->setFont(LauncherTheme::instance().font(F::Body));
    body->setWordWrap(true);
    setLabelColor(body, R::Text);

    QWidget* covered = window();
    forgetOverlay = new SheetOverlay(QStringLiteral("Forget the launcher's data"), body, covered);
    forgetOverlay->setObjectName(QStringLiteral("forget_sheet"));
    auto* cancel = new FlatButton(QStringLiteral("Cancel"), FlatButton::Secondary);
    auto* confirm = new FlatButton(QStringLiteral("Forget"), FlatButton::Primary);
    confirm->setObjectName(QStringLiteral("forget_confirm"));
    forgetOverlay->addButton(cancel);
    forgetOverlay->addButton(confirm);
    forgetOverlay->setEscapeButton(cancel);
    connect(cancel, &FlatButton::clicked, this, &AboutPage::closeForgetSheet);
    connect(confirm, &FlatButton::clicked, this, [this] {
        app.data().forget();  // deletes only a folder strictly inside the home folder
        closeForgetSheet();
        QCoreApplication::quit();
    });
    forgetOverlay->open();
}

void AboutPage::closeForgetSheet()
{
    if (!forgetOverlay)
        return;
    forgetOverlay->close();
    forgetOverlay->deleteLater();
}

}  // namespace vrek::launcher
