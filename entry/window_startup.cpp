#include "entry/window_startup.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "description/log_text.h"
#include "entry/command_line.h"
#include "entry/single_instance.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "ui/first_paint_probe.h"
#include "ui/main_window.h"
#include "ui/screenshot_tour.h"
#include "ui/theme/apply_theme.h"
#include "ui/theme/font_warmup.h"
#include "ui/theme/launcher_theme.h"
#include "ui/theme/system_scheme.h"
#include "ui/update_prompt.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/details_sheet.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace vrek::launcher {

void continueWindowStartup(LauncherApp& app, MainWindow& window, bool isoGiven)
{
    // The check may answer seconds after the window opened: whatever the player started
    // meanwhile (the setup flow, a build, a game) is kept as it is.
    if (isoGiven || window.isSetupShown() || app.isPreparing() || app.process().isRunning())
        return;
    if (!app.reprepareIfOutdated())
        window.showSetupIfNotReady();
}

void prepareWindowTheme(const QString& forcedScheme)
{
    forceScheme(forcedScheme);
    LauncherTheme::instance();
    applyTheme();
    // Before the first widget: the painted controls speak to assistive technology.
    installAccessibility();
}

WindowSession::WindowSession(const GameDescription& description, const LaunchOptions& options)
    : m_model(std::make_unique<LauncherApp>())
{
    m_model->load(description, loadOptionsFor(options));
    // The font configuration was read meanwhile; the window measures text from here on.
    finishFontConfigWarmup();
    m_mainWindow = std::make_unique<MainWindow>(*m_model);
    if (options.fullScreen)
        m_mainWindow->setWindowState(m_mainWindow->windowState() | Qt::WindowFullScreen);
    startFirstPaintProbeIfAsked(*m_mainWindow, options.firstPaint);
    if (options.sessionBus)
        m_mainWindow->showBuildsOnDesktop();
    // The desktop entry's "--iso=%f" is an empty --iso when the launcher is started from
    // the menu without a file: that is no disc given.
    const bool isoGiven = options.isoSet && !options.iso.isEmpty();
    if (isoGiven)
        m_mainWindow->showSetup(QFileInfo(options.iso).absoluteFilePath());
    // Without an update check the continuation runs at once, before the window is first
    // shown: a first start then builds and lays out the setup flow only, not the games page too.
    if (!startScreenshotTourIfAsked(*m_mainWindow, *m_model, options.screenshots)) {
        LauncherApp* app = m_model.get();
        MainWindow* window = m_mainWindow.get();
        startUpdatePrompt(*app, window, !options.noUpdate, options.updateRelease,
                          [app, window, isoGiven] { continueWindowStartup(*app, *window, isoGiven); });
    }
    m_mainWindow->show();
    // The keyboard starts in the window the player just opened (a desktop without a window
    // manager, or one that does not focus new windows, leaves it nowhere).
    m_mainWindow->activateWindow();
    // launcher.json was moved aside at load: said once, now, since the next start finds none.
    const QString notice = m_model->data().notice();
    if (!notice.isEmpty())
        m_mainWindow->details()->showText(notice);
    // SDL's start (its own D-Bus connection, the input devices) would hold the first frame
    // back by several milliseconds: the controllers start once the window is seen, after
    // whatever else waited for that frame.
    MainWindow* window = m_mainWindow.get();
    runAfterFirstPaint(*window, [window] { QTimer::singleShot(0, window, [window] { window->startGameControllers(); }); });
}

WindowSession::~WindowSession() = default;

namespace {

// A later window start on this data folder brings this window forward on its disc.
void showHandedOver(MainWindow& window, const QString& isoPath)
{
    window.setWindowState(window.windowState() & ~Qt::WindowMinimized);
    window.show();
    window.raise();
    window.activateWindow();
    if (!isoPath.isEmpty())
        window.showSetup(isoPath);
}

// The guard could not work: said on standard error and in the launcher log, since a second
// window may now open on this data folder (launcher.json's saves stay locked and merged).
void reportGuardOff(const QString& dataFolder, const QString& problem)
{
    const QByteArray line = QStringLiteral("one-launcher guard off: %1\n").arg(escapedLogLine(problem)).toUtf8();
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    const QString logPath = launcherLogFilePath(dataFolder, QStringLiteral("launcher"));
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    QFile log(logPath);
    if (log.open(QIODevice::WriteOnly | QIODevice::Append))
        log.write(line);
}

}  // namespace

int runWindowMode(const GameDescription& description, const LaunchOptions& options)
{
    const QString dataFolder = launcherDataFolder(description.app_data_folder);
    SingleInstance instance(dataFolder);
    if (instance.handOverOrListen(options.isoSet ? QFileInfo(options.iso).absoluteFilePath() : QString()))
        return 0;
    if (!instance.problem().isEmpty())
        reportGuardOff(dataFolder, instance.problem());
    WindowSession session(description, options);
    MainWindow* window = &session.window();
    QObject::connect(&instance, &SingleInstance::activated, window,
                     [window](const QString& isoPath) { showHandedOver(*window, isoPath); });
    return QApplication::exec();
}

std::unique_ptr<QWidget> makeNoDescriptionWindow(const QString& loadError)
{
    finishFontConfigWarmup();
    auto window = std::make_unique<QWidget>();
    window->setWindowTitle(QStringLiteral("Korvane Launcher"));
    window->setMinimumSize(640, 240);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(32, 32, 32, 32);

    auto* heading =
        new QLabel(QCoreApplication::translate("NoGameWindow", "This launcher has no game to launch"), window.get());
    heading->setObjectName(QStringLiteral("no_description_title"));
    heading->setFont(LauncherTheme::instance().font(LauncherTheme::Heading));
    layout->addWidget(heading);

    auto* advice = new QLabel(
        QCoreApplication::translate("NoGameWindow",
                                    "%1\n\nA game ships the launcher with its description beside it. Download the "
                                    "complete release for your computer and open the launcher from it.")
            .arg(loadError),
        window.get());
    advice->setObjectName(QStringLiteral("no_description_text"));
    // The load error names a file path, shown as written.
    advice->setTextFormat(Qt::PlainText);
    advice->setWordWrap(true);
    layout->addWidget(advice);
    layout->addStretch(1);
    return window;
}

int runNoDescriptionWindow(const QString& loadError)
{
    const auto window = makeNoDescriptionWindow(loadError);
    window->show();
    return QApplication::exec();
}

}  // namespace vrek::launcher
