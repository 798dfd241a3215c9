/*
 * Runs the --play and --add-to-steam modes, each on a LauncherApp of its own. For --play, the
 * result of startPlaying decides between waiting for the game in a local event loop, printing a
 * refusal, and opening the window on its setup flow. On Linux, a pipe carries stop signals from
 * the signal handler into that event loop while the game runs.
 */
#include "entry/steam_commands.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "entry/application_object.h"
#include "entry/command_line.h"
#include "entry/window_startup.h"
#include "library/game_process.h"
#include "ui/widgets/generated_artwork.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cstdio>
#include <memory>

#if defined(__linux__)
#include <fcntl.h>
#include <unistd.h>
#include <csignal>
#endif

namespace vrek::launcher {

namespace {

void writeLine(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

#if defined(__linux__)
// Read end, then write end; -1 while closed. It is global because a signal handler is given no
// object, so only one StopOnSignal may exist at a time.
int g_stopPipe[2] = {-1, -1};

void askToStop(int)
{
    // A signal handler may call write() but not Qt. If the pipe is full the byte is dropped
    // without blocking, and the unread ones still wake the loop.
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(g_stopPipe[1], &byte, 1);
}

// Steam ends a session by signalling the launcher it started: the game is stopped the way
// closing the window stops it, so that its play time is still counted.
class StopOnSignal {
public:
    explicit StopOnSignal(LauncherApp& app)
    {
        // Non-blocking lets the read loop below end once the pipe is empty, and close-on-exec
        // keeps the pipe out of the programs started. On failure the signals keep their earlier
        // handling.
        if (::pipe2(g_stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(g_stopPipe[0], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [&app] {
            char byte = 0;
            // Emptied first, or the notifier would fire again for the same bytes. Three signals
            // that arrive before the loop wakes thus lead to one stopGame call.
            while (::read(g_stopPipe[0], &byte, 1) > 0) {
            }
            app.stopGame();
        });
        struct sigaction action = {};
        action.sa_handler = askToStop;
        sigemptyset(&action.sa_mask);
        // Installed last, when the pipe and its reader exist, so the handler has somewhere to
        // write.
        for (int i = 0; i < kSignalCount; ++i)
            ::sigaction(kSignals[i], &action, &m_previous[i]);
    }
    ~StopOnSignal()
    {
        if (!m_notifier)
            return;
        // The earlier handlers return before the pipe closes; otherwise a late signal could write
        // to a closed or reused descriptor. The notifier also goes before the descriptor it
        // watches.
        for (int i = 0; i < kSignalCount; ++i)
            ::sigaction(kSignals[i], &m_previous[i], nullptr);
        m_notifier.reset();
        ::close(g_stopPipe[0]);
        ::close(g_stopPipe[1]);
        g_stopPipe[0] = g_stopPipe[1] = -1;
    }
    StopOnSignal(const StopOnSignal&) = delete;
    StopOnSignal& operator=(const StopOnSignal&) = delete;

private:
    static constexpr int kSignalCount = 3;
    static constexpr int kSignals[kSignalCount] = {SIGTERM, SIGINT, SIGHUP};
    struct sigaction m_previous[kSignalCount] = {};
    std::unique_ptr<QSocketNotifier> m_notifier;
};
#else
class StopOnSignal {
public:
    explicit StopOnSignal(LauncherApp&) {}
};
#endif

QString goneSentence(const QString& discImage)
{
    return QCoreApplication::translate("SteamCommands", "The disc image %1 is gone.")
        .arg(QFileInfo(discImage).fileName());
}

}  // namespace

PlayStart startPlaying(LauncherApp& app, const QString& discImage, QString* message)
{
    // The calls below share this absolute path, so the state asked for is that of the disc just
    // identified.
    const QString disc = absolute(discImage);
    if (!QFileInfo(disc).isFile()) {
        if (message)
            *message = goneSentence(disc);
        return PlayStart::Refused;
    }
    // Again each time: the file at the path may have changed since it was added.
    app.identifyDisc(disc);
    if (app.discState(disc) != DiscState::Ready)
        return PlayStart::NotReady;
    return app.play(disc, message) ? PlayStart::Playing : PlayStart::Refused;
}

LaunchOptions setupWindowOptions(const LaunchOptions& options)
{
    // Turns --play into --iso on a copy, with the path made absolute; runWindowMode reads iso and
    // isoSet, and the caller's options stay unchanged.
    LaunchOptions window = options;
    window.iso = absolute(options.play);
    window.isoSet = true;
    window.playSet = false;
    return window;
}

int runPlayCommand(const GameDescription& description, const LaunchOptions& options, bool windowsAvailable)
{
    {
        // The enclosing block destroys this model before runWindowMode builds its own, so the two
        // are never alive together.
        LauncherApp app;
        app.load(description, loadOptionsFor(options));
        QString message;
        switch (startPlaying(app, options.play, &message)) {
        case PlayStart::Playing: {
            // The model counts the play time on the same signal, before the loop returns.
            QEventLoop loop;
            // Declared after the app it refers to, so it is destroyed first and the signals are
            // restored while the app still exists.
            const StopOnSignal stop(app);
            QObject::connect(&app.process(), &GameProcess::finished, &loop, [&loop] { loop.exit(); });
            loop.exec();
            const int code = app.process().exitCode();
            // A negative code becomes 1 and others pass through: -1 gives 1, 3 gives 3.
            return code < 0 ? 1 : code;
        }
        case PlayStart::Refused:
            writeLine(stderr, message);
            return 2;
        case PlayStart::NotReady:
            break;
        }
    }
    if (!windowsAvailable) {
        writeLine(stderr, noWindowSentence());
        return 2;
    }
    return runWindowMode(description, setupWindowOptions(options));
}

int runAddToSteamCommand(const GameDescription& description, const LaunchOptions& options)
{
    LauncherApp app;
    app.load(description, loadOptionsFor(options));
    // The exit code tells the failures apart: 2 when no file is at this path, 1 when addToSteam
    // refuses. Whether the game is prepared is not asked here.
    const QString disc = absolute(options.addToSteam);
    if (!QFileInfo(disc).isFile()) {
        writeLine(stderr, goneSentence(disc));
        return 2;
    }
    app.identifyDisc(disc);
    QString message;
    if (!app.addToSteam(disc, steamArtwork(description.name, description.id + disc), &message)) {
        writeLine(stderr, message);
        return 1;
    }
    writeLine(stdout, QCoreApplication::translate(
                          "SteamCommands", "Added %1 to Steam: it is in your Steam library the next time Steam starts.")
                          .arg(description.name));
    return 0;
}

}  // namespace vrek::launcher
