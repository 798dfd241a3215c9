/*
 * Builds the page once, section by section, into a scrolling column, and afterwards changes only
 * the texts and states of widgets it kept pointers to. refresh() follows the launcher's state and
 * folder signals and reads the versions, the prepared record and the folders anew. The unsupported
 * list is filled separately and rewritten when the theme changes. Licences open in the details
 * sheet passed in, while forgetting the data goes through a confirmation sheet of its own and ends
 * with the application quitting.
 */
#include "ui/pages/about_page.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_column.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/plain_label.h"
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

// Widest the wrapped paragraphs get, in pixels; without it their lines would grow with the window.
constexpr int kTextWidth = 600;

}  // namespace

// Gives a plain sentence for an empty list and markup otherwise. addUnsupported() chooses the
// label's text format by the same test, so the two have to change together.
QString unsupportedText(const GameDescription& description)
{
    if (description.unsupported.isEmpty())
        return AboutPage::tr("Everything the game description names is supported.");
    const QString color = LauncherTheme::instance().colorName(R::Text);
    QString html;
    // One arg() call fills all three places in a single pass, so a "%1" inside a label or reason
    // stays as text. Only the bold label gets the colour read above; the reason keeps the colour
    // of the QLabel.
    for (const UnsupportedNote& note : description.unsupported)
        html += QStringLiteral("<p style='margin:0 0 6px 0'><span style='color:%1'><b>%2</b></span><br>%3</p>")
                    .arg(color, note.label.toHtmlEscaped(), note.reason.toHtmlEscaped());
    return html;
}

// The order of the prefixes decides which copy wins. With the application in /opt/app/bin, the
// file is looked for in /opt/app/Resources, then /opt/app/bin, then the application's folder under
// /opt/app/share, then /opt/app itself. The first fits a macOS bundle, where Resources lies beside
// the folder of the executable. cleanPath() resolves the ".." in the text alone, without following
// symbolic links.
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
    : QWidget(parent), m_app(model), m_detailsSheet(sheet)
{
    // The order of the calls below is the order of the sections on the page.
    const auto [content, column] = makePageColumn(8);
    column->addWidget(new PageHeader(tr("About"), QString(), content));
    addGame(column, content);
    column->addSpacing(16);
    addUnsupported(column, content);
    column->addSpacing(16);
    addFiles(column, content);
    column->addSpacing(16);
    column->addWidget(makeLabel(tr("Licences"), F::BodyStrong, R::Text, content));
    addLicences(column, content);
    column->addSpacing(24);
    addForget(column, content);
    column->addStretch();
    scrollPageColumn(this, content);

    // Connected after the sections are built, because refresh() uses their labels and buttons
    // without checking for null.
    connect(&m_app, &LauncherApp::stateChanged, this, &AboutPage::refresh);
    connect(&m_app, &LauncherApp::foldersChanged, this, &AboutPage::refresh);
    // Fills the label that addUnsupported() left empty; refresh() does not touch it.
    showUnsupported();
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, &AboutPage::showUnsupported);
    refresh();
}

void AboutPage::addGame(QVBoxLayout* column, QWidget* parent)
{
    const GameDescription& description = m_app.description();
    QLabel* name = makeLabel(description.name, F::Heading, R::Text, parent);
    markHeading(name, 2);
    column->addWidget(name);
    QLabel* about = makeLabel(description.description, F::Body, R::TextMuted, parent);
    about->setWordWrap(true);
    about->setMaximumWidth(kTextWidth);
    column->addWidget(about);

    column->addSpacing(8);
    // Created empty; refresh() writes two lines into it, the versions and when the game was
    // prepared.
    m_versionLabel = makeLabel(QString(), F::Body, R::TextMuted, parent);
    m_versionLabel->setObjectName(QStringLiteral("about_version"));
    m_versionLabel->setWordWrap(true);
    m_versionLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(m_versionLabel);
}

void AboutPage::addUnsupported(QVBoxLayout* column, QWidget* parent)
{
    column->addWidget(makeLabel(tr("What is not supported"), F::BodyStrong, R::Text, parent));
    m_unsupportedLabel = makeLabel(QString(), F::Body, R::TextMuted, parent);
    m_unsupportedLabel->setObjectName(QStringLiteral("about_unsupported"));
    m_unsupportedLabel->setWordWrap(true);
    m_unsupportedLabel->setMaximumWidth(kTextWidth);
    m_unsupportedLabel->setTextFormat(m_app.description().unsupported.isEmpty() ? Qt::PlainText : Qt::RichText);
    column->addWidget(m_unsupportedLabel);
}

void AboutPage::addFiles(QVBoxLayout* column, QWidget* parent)
{
    column->addWidget(makeLabel(tr("Where the files are"), F::BodyStrong, R::Text, parent));
    const PathRow gameRow = addPathRow(column, tr("Game folder"), parent);
    m_gameFolderLabel = gameRow.label;
    m_gameFolderButton = gameRow.open;
    m_dataRow = addPathRow(column, tr("Launcher data"), parent);
    m_logsRow = addPathRow(column, tr("Logs"), parent);
    // The folder is asked for at the click, not remembered from now, so a game folder chosen later
    // is the one that opens.
    connect(m_gameFolderButton, &FlatButton::clicked, this, [this] { openFolder(gameFolderNow()); });
    connect(m_dataRow.open, &FlatButton::clicked, this, [this] { openFolder(m_app.data().folder()); });
    connect(m_logsRow.open, &FlatButton::clicked, this, [this] { openFolder(m_app.data().logsFolder()); });
}

void AboutPage::addForget(QVBoxLayout* column, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    QLabel* text = makeLabel(tr("Forget the launcher's own data (the list of discs, the window, the folder choice)"),
                             F::Body, R::Text, parent);
    text->setWordWrap(true);
    // The stretch goes to the text, so the button keeps its own width at the end of the row.
    row->addWidget(text, 1);
    m_forgetButton = new FlatButton(tr("Forget\u2026"), FlatButton::Secondary, parent);
    m_forgetButton->setObjectName(QStringLiteral("about_forget"));
    row->addWidget(m_forgetButton);
    column->addLayout(row);
    connect(m_forgetButton, &FlatButton::clicked, this, &AboutPage::askToForget);
}

// Leaves the path empty and the button enabled; refresh() sets both through the pointers returned
// here.
AboutPage::PathRow AboutPage::addPathRow(QVBoxLayout* column, const QString& title, QWidget* parent)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    QLabel* titleLabel = makeLabel(title, F::BodyStrong, R::Text, parent);
    // A shared minimum width lines up the paths of the rows, as long as no title needs more than
    // 112 pixels.
    titleLabel->setMinimumWidth(112);
    // Plain, since a folder may look like markup; shortened in the middle so that a long path
    // keeps its start and its last folder and never pushes "Open" out of the window.
    auto* pathLabel = new ElidedLabel(Qt::ElideMiddle, parent);
    pathLabel->setFont(LauncherTheme::instance().font(F::Body));
    setLabelColor(pathLabel, R::TextMuted);
    pathLabel->setObjectName(QStringLiteral("about_path"));
    pathLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto* open = new FlatButton(tr("Open"), FlatButton::Quiet, parent);
    open->setObjectName(QStringLiteral("about_open"));
    // The buttons all read "Open", so a screen reader needs the title to tell them apart, as in
    // "Open Logs".
    open->setAccessibleName(tr("Open %1").arg(title));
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
    for (const LicenceEntry& entry : m_app.description().licences) {
        auto* button = new FlatButton(entry.label, FlatButton::Quiet, parent);
        // A copy for the lambda to keep, so the click does not depend on the loop's entry.
        const QString file = entry.file;
        connect(button, &FlatButton::clicked, this, [this, file] { showLicence(file); });
        m_licences.append(button);
        row->addWidget(button);
    }
    row->addStretch();
    column->addLayout(row);
}

// The rich text carries the label colour inside it, so it is written again for a new scheme.
void AboutPage::showUnsupported() { m_unsupportedLabel->setText(unsupportedText(m_app.description())); }

// An empty result means that no folder is chosen; refresh() shows that in words and disables the
// button.
QString AboutPage::gameFolderNow() const
{
    return m_app.gameFolder().hasFolder() ? m_app.gameFolder().folder() : QString();
}

void AboutPage::refresh()
{
    const QString engine = LauncherApp::engineBuildId();
    // qVersion() names the Qt library loaded at run time, which can differ from the one the
    // launcher was built against.
    const QString qt = QString::fromLatin1(qVersion());
    // Two complete texts instead of one with an optional piece, so a translation can place the
    // engine freely and no empty brackets appear without a build id.
    const QString version =
        engine.isEmpty() ? tr("Launcher %1 \u00b7 Qt %2").arg(LauncherApp::launcherVersion(), qt)
                         : tr("Launcher %1 (engine %2) \u00b7 Qt %3").arg(LauncherApp::launcherVersion(), engine, qt);
    const PreparedRecord record = m_app.gameFolder().readPrepared();
    const QString prepared = record.exists
                                 ? tr("Game prepared %1 by launcher %2")
                                       .arg(record.when.toString(QStringLiteral("yyyy-MM-dd")), record.launcherVersion)
                                 : tr("Game not prepared yet");
    m_versionLabel->setText(version + QLatin1Char('\n') + prepared);

    const LauncherData& data = m_app.data();
    const QString folder = gameFolderNow();
    m_gameFolderLabel->setText(folder.isEmpty() ? tr("not chosen yet") : data.displayPath(folder));
    // A folder that was chosen but no longer exists keeps its path on show, with only the button
    // disabled.
    m_gameFolderButton->setEnabled(!folder.isEmpty() && QFileInfo::exists(folder));
    // The data and logs folders can appear or vanish while the window is open, too.
    for (const auto& [row, path] : {std::pair{m_dataRow, data.folder()}, std::pair{m_logsRow, data.logsFolder()}}) {
        // The row is a copy, but its pointers lead to the page's own widgets, so the changes show.
        row.label->setText(data.displayPath(path));
        row.open->setEnabled(QFileInfo::exists(path));
    }
}

// The file is looked up at each click, and one that is not found is reported in the same sheet
// that would have shown it.
void AboutPage::showLicence(const QString& file)
{
    const QString found = findLicenceFile(QCoreApplication::applicationDirPath(), file);
    if (found.isEmpty())
        m_detailsSheet.showText(tr("%1 is not beside this application.").arg(file));
    else
        m_detailsSheet.showFile(found);
}

void AboutPage::askToForget()
{
    // The QPointer turns null once the sheet is deleted, so one sheet exists at a time and a new
    // one can be made after the old one is gone.
    if (m_forgetOverlay)
        return;
    const LauncherData& data = m_app.data();
    // The size is worked out as the sheet is made and is not updated while it stays open.
    auto* body =
        new WrappedLabel(tr("This deletes the launcher's own folder %1 (%2): the list of discs, the window, the folder "
                            "choice and the logs. The game folder, its saves and your disc images are not touched. The "
                            "launcher then closes and starts over next time.")
                             .arg(data.displayPath(data.folder()), sizeText(folderSize(data.folder()))));
    body->setObjectName(QStringLiteral("forget_text"));
    body->setTextFormat(Qt::PlainText);
    body->setFont(LauncherTheme::instance().font(F::Body));
    body->setWordWrap(true);
    setLabelColor(body, R::Text);

    // The top-level window, so the sheet is given the whole window and not just this page.
    QWidget* covered = window();
    m_forgetOverlay = new SheetOverlay(tr("Forget the launcher's data"), body, covered);
    m_forgetOverlay->setObjectName(QStringLiteral("forget_sheet"));
    auto* cancel = new FlatButton(tr("Cancel"), FlatButton::Secondary);
    auto* confirm = new FlatButton(tr("Forget"), FlatButton::Primary);
    confirm->setObjectName(QStringLiteral("forget_confirm"));
    m_forgetOverlay->addButton(cancel);
    m_forgetOverlay->addButton(confirm);
    // Escape then acts as Cancel, and so does the controller's B, which PadNavigator::back() sends
    // to an open sheet as Escape.
    m_forgetOverlay->setEscapeButton(cancel);
    connect(cancel, &FlatButton::clicked, this, &AboutPage::closeForgetSheet);
    connect(confirm, &FlatButton::clicked, this, [this] {
        // quit() comes last and only asks the event loop to end, so this handler still runs to its
        // end and the sheet is closed before the application leaves.
        m_app.forgetLauncherData();  // deletes only a folder strictly inside the home folder
        closeForgetSheet();
        QCoreApplication::quit();
    });
    m_forgetOverlay->open();
}

void AboutPage::closeForgetSheet()
{
    if (!m_forgetOverlay)
        return;
    m_forgetOverlay->close();
    // Deferred because this runs inside the clicked signal of a button on the sheet; deleting the
    // sheet at once could destroy that button while its signal is still being delivered.
    m_forgetOverlay->deleteLater();
}

}  // namespace vrek::launcher
