#include "ui/pages/setup_page.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "ui/pages/setup/advanced_section.h"
#include "ui/pages/setup/build_panel.h"
#include "ui/pages/setup/disc_section.h"
#include "ui/pages/setup/folder_section.h"
#include "ui/pages/setup/settings_section.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/drop_hint.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/progress_panel.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollArea>
#include <QVBoxLayout>

namespace vrek::launcher {

SetupPage::SetupPage(LauncherApp& model, DetailsSheet& sheet, QWidget* parent)
    : QWidget(parent), m_app(model), m_detailsSheet(sheet)
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 24);
    layout->setSpacing(16);
    m_header = new PageHeader(tr("Set up your game"),
                              tr("Choose your own disc image, say where the game should live and how it should look, "
                                 "then build it. Nothing from the game comes with this application; it is made from "
                                 "your disc, on this computer, once."),
                              this);
    layout->addWidget(m_header);
    layout->addWidget(makeSections(), 1);
    m_buildPanel = new BuildPanel(this);
    layout->addWidget(m_buildPanel, 0);

    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
    connectSections();
    connectModel();
    refreshFolders();
    m_state = Idle;
    followModelBuild();
    updateControls();
}

// The scroll area with the disc, folder, settings and advanced sections.
QWidget* SetupPage::makeSections()
{
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("setup_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // a Tab stop that would show nothing
    auto* content = new QWidget;
    content->setAcceptDrops(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 16, 0);
    sections->setSpacing(8);
    // Given to the scroll area while still empty: setWidget measures the whole content at
    // the unshown viewport's width, a narrow width that is never drawn, and every wrapped
    // label would be broken into lines for it once for nothing.
    m_scroll->setWidget(content);
    m_discSection = new DiscSection(m_app, content);
    m_folderSection = new FolderSection(m_app, content);
    m_settingsSection = new SettingsSection(m_app, content);
    m_advancedSection = new AdvancedSection(m_app, m_scroll, content);
    sections->addWidget(m_discSection);
    sections->addSpacing(16);
    sections->addWidget(m_folderSection);
    sections->addSpacing(16);
    sections->addWidget(m_settingsSection);
    sections->addSpacing(8);
    sections->addWidget(m_advancedSection);
    sections->addStretch();
    return m_scroll;
}

void SetupPage::connectSections()
{
    connect(m_discSection, &DiscSection::changed, this, &SetupPage::updateControls);
    connect(m_folderSection, &FolderSection::gameFolderChosen, this, [this] {
        if (m_state == Idle)
            clearError();
        m_settingsSection->flushPending();
    });
    // Shown at once: the page stays ready to build, so the player must see why the folder
    // did not change.
    connect(m_folderSection, &FolderSection::gameFolderRefused, this, [this](const QString& error) {
        showError(error);
        updateControls();
    });
    connect(m_advancedSection, &AdvancedSection::targetChanged, this, &SetupPage::updateControls);
    connect(m_buildPanel, &BuildPanel::buildRequested, this, &SetupPage::startBuild);
    connect(m_buildPanel, &BuildPanel::stopRequested, &m_app, &LauncherApp::cancelPreparation);
    connect(m_buildPanel, &BuildPanel::detailsRequested, this, &SetupPage::showDetails);
    connect(m_buildPanel, &BuildPanel::playRequested, this, &SetupPage::playGame);
    connect(m_buildPanel, &BuildPanel::leaveRequested, this, &SetupPage::leaveSetup);
}

void SetupPage::connectModel()
{
    // Another folder may hold another settings file; values chosen here still win.
    connect(&m_app, &LauncherApp::foldersChanged, this, [this] {
        refreshFolders();
        m_settingsSection->refresh();
        updateControls();
    });
    // A save that failed is said where the player looks, whatever the page is doing; the
    // build's own outcome (a lost record ends it with prepareFailed) decides the state.
    connect(&m_app, &LauncherApp::saveFailed, this, [this](const QString& message) {
        showError(message);
        updateControls();
    });
    // The model's outcome comes after its own writes into the game folder, so the choices
    // written again here are the last word.
    connect(&m_app, &LauncherApp::stateChanged, this, [this] {
        if (m_state != Building && m_app.isPreparing()) {
            followModelBuild();
            updateControls();
        }
    });
    connect(&m_app, &LauncherApp::prepareProgress, this, &SetupPage::onProgress);
    connect(&m_app, &LauncherApp::prepareFailed, this, &SetupPage::onFailed);
    connect(&m_app, &LauncherApp::prepareFinished, this, &SetupPage::onFinished);
}

void SetupPage::followModelBuild()
{
    if (!m_app.isPreparing())
        return;
    const BuildProgress& build = m_app.build();
    if (chosenDisc().path != build.disc)
        m_discSection->choose(build.disc);
    m_buildPanel->progress().showBuild(build);
    m_state = Building;
}

// The game folder still holds the note of a build that did not end with the game recorded.
void SetupPage::showUnfinishedBuild()
{
    if (chosenDisc().path.isEmpty() || m_app.unfinishedBuild() != chosenDisc().path)
        return;
    // At a new start nothing of that run is known but the note itself.
    m_failureLog = m_app.build().detail.isEmpty() ? unfinishedBuildText() : m_app.build().detail;
    fail(unfinishedBuildText());
}

void SetupPage::open(const QString& isoPath)
{
    // A running build keeps its progress, Stop and, when it is done, Play.
    if (m_app.isPreparing() || m_state == Building) {
        followModelBuild();
        updateControls();
        return;
    }
    m_openPath = isoPath;
    m_settingsSection->forgetChosen();
    m_errorText.clear();
    m_buildPanel->setError(QString());
    m_buildPanel->progress().clear();
    m_failureLog.clear();
    m_state = Idle;
    updateControls();

    if (isoPath.isEmpty())
        m_discSection->clear();
    else
        m_discSection->choose(isoPath);

    refreshFolders();
    m_settingsSection->refresh();
    m_advancedSection->resetTarget();
    updateControls();
    showUnfinishedBuild();
}

const DiscIdentity& SetupPage::chosenDisc() const { return m_discSection->disc(); }

QMap<QString, QString> SetupPage::pending() const { return m_settingsSection->pending(); }

QString SetupPage::selectedTarget() const { return m_advancedSection->selectedTarget(); }

void SetupPage::refreshFolders() { m_folderSection->refresh(); }

void SetupPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_state == Building || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_dropHover = true;
    update();
}

void SetupPage::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropHover = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void SetupPage::dropEvent(QDropEvent* event)
{
    m_dropHover = false;
    update();
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            m_discSection->choose(url.toLocalFile());
            return;
        }
    }
}

void SetupPage::keyPressEvent(QKeyEvent* event)
{
    // Escape leaves as Leave does; a build goes on behind the other pages.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        leaveSetup();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SetupPage::finishBuilding()
{
    if (m_settingsSection->hasRows())
        return;
    m_settingsSection->buildRows();
    // Laid out now, so that the rows have their places before anything else is handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
}

void SetupPage::paintEvent(QPaintEvent* event)
{
    // Queued behind this frame, so that the rows below the fold do not delay it.
    if (!m_finishQueued) {
        m_finishQueued = true;
        QMetaObject::invokeMethod(this, &SetupPage::finishBuilding, Qt::QueuedConnection);
    }
    QWidget::paintEvent(event);
    if (m_dropHover)
        paintDropHint(this, tr("Drop the disc image to choose it"), 6, 48);
}

// ---- Controls ----

bool SetupPage::isBuildable(QString* error) const
{
    if (!m_app.canPrepare(chosenDisc().path, error))
        return false;
    return m_app.canPrepareFor(selectedTarget(), error);
}

void SetupPage::updateControls()
{
    QString hint;
    const bool buildable = m_state != Building && isBuildable(&hint);
    const bool idle = m_state == Idle;

    BuildControls controls;
    controls.build = idle;
    controls.buildEnabled = idle && buildable;
    if (idle && !buildable)
        controls.hint = hint;
    controls.stop = m_state == Building;
    controls.details = m_state == Building || m_state == Failed;
    controls.tryAgain = m_state == Failed;
    controls.play = m_state == Ready && m_advancedSection->isHostTarget();
    controls.leave = true;
    controls.leaveText = m_state == Ready      ? tr("Go to the launcher")
                         : m_state == Building ? tr("Leave")
                                               : tr("Not now");
    controls.progress = m_state == Building || m_state == Ready;
    // A refused folder choice leaves the page idle with its reason in sight; a save that
    // failed during or after a build stays beside it.
    controls.error = m_state == Failed || !m_errorText.isEmpty();
    m_buildPanel->show(controls);

    const bool inputs = m_state != Building;
    m_discSection->setInputsEnabled(inputs);
    m_folderSection->setInputsEnabled(inputs);
    m_advancedSection->setInputsEnabled(inputs);
    m_settingsSection->setInputsEnabled(inputs);
}

// ---- Build and its outcome ----

void SetupPage::fail(const QString& message, bool neutral)
{
    showError(message, neutral);
    m_state = Failed;
    updateControls();
}

void SetupPage::startBuild()
{
    if (m_state != Idle && m_state != Failed)
        return;
    QString error;
    if (!m_app.canPrepare(chosenDisc().path, &error) || !m_app.makeGameFolder(&error)) {
        fail(error);
        return;
    }
    m_settingsSection->flushPending();
    m_errorText.clear();
    m_buildPanel->setError(QString());

    // The model's stateChanged on acceptance puts the page into Building.
    if (!m_app.prepare(chosenDisc().path, selectedTarget(), &error)) {
        fail(error);
        return;
    }
    followModelBuild();
    updateControls();
}

void SetupPage::onProgress(double, qlonglong, const QString&)
{
    if (m_state != Building)
        return;
    m_buildPanel->progress().showBuild(m_app.build());
}

void SetupPage::onFailed(const QString& plainText, const QString& log, const QString& disc)
{
    if (m_state != Building)
        return;
    if (chosenDisc().path != disc)
        m_discSection->choose(disc);
    m_failureLog = log;
    // Stopped here, or from the game's card while this page was away: what the player asked
    // for is no error.
    fail(plainText, m_app.build().stopAsked);
}

void SetupPage::onFinished(const QString&)
{
    if (m_state != Building)
        return;
    m_settingsSection->rewriteChosen();
    showReady();
}

void SetupPage::showReady()
{
    ProgressPanel& progress = m_buildPanel->progress();
    progress.setProgress(1000, 1000);
    progress.setTitle(tr("Your game is ready"));
    progress.setDetail(tr("%1 is in %2. Press Play, or start it from that folder whenever you like.")
                           .arg(m_app.description().name, m_app.data().displayPath(m_app.gameFolder().folder())));
    m_state = Ready;
    updateControls();
}

void SetupPage::takeOver(const SetupPage& old)
{
    m_openPath = old.m_openPath;
    m_discSection->takeOver(*old.m_discSection);
    m_settingsSection->takeOver(*old.m_settingsSection);
    // Built now when they were, so that the focus can go back to a row.
    if (old.m_settingsSection->hasRows())
        finishBuilding();
    m_advancedSection->takeOver(*old.m_advancedSection);
    m_failureLog = old.m_failureLog;
    // A failure's sentence came from the model in the old language; it stays as it was said.
    if (old.m_state == Ready && m_state != Building)
        showReady();
    else if (old.m_state == Failed && m_state != Building)
        fail(old.m_errorText, old.m_errorNeutral);
    else if (!old.m_errorText.isEmpty())
        showError(old.m_errorText, old.m_errorNeutral);
    updateControls();
}

void SetupPage::playGame()
{
    QString error;
    if (m_app.play(m_app.currentDisc(), &error)) {
        Q_EMIT completed();
        return;
    }
    fail(error);
}

void SetupPage::leaveSetup()
{
    m_settingsSection->flushPending();
    Q_EMIT completed();
}

void SetupPage::showDetails()
{
    const QString log = m_app.prepareLogPath();
    if (!log.isEmpty() && QFileInfo(log).isFile()) {
        m_detailsSheet.showFile(log);
        return;
    }
    m_detailsSheet.showText(m_errorText.isEmpty() ? tr("Nothing has been written yet.") : m_failureLog);
}

void SetupPage::clearError()
{
    m_errorText.clear();
    m_errorNeutral = false;
    m_buildPanel->setError(QString());
    updateControls();
}

void SetupPage::showError(const QString& message, bool neutral)
{
    m_errorText = message;
    m_errorNeutral = neutral;
    m_buildPanel->setError(message, neutral);
}

}  // namespace vrek::launcher
