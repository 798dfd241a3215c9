#include "entry/steam_commands.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "entry/application_object.h"
#include "entry/command_line.h"
#include "entry/window_startup.h"
#include "library/game_process.h"
#include "ui/widgets/generated_artwork.h"

#include <QEventLoop>
#include <QFileInfo>

#include <cstdio>

namespace vrek::launcher {

namespace {

void writeLine(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = (text + QLatin1Char('\n')).toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

QString goneSentence(const QString& discImage)
{
    return QStringLiteral("The disc image %1 is gone.").arg(QFileInfo(discImage).fileName());
}

}  // namespace

PlayStart startPlaying(LauncherApp& app, const QString& discImage, QString* message)
{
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
    LaunchOptions window = options;
    window.iso = absolute(options.play);
    window.isoSet = true;
    window.playSet = false;
    return window;
}

int runPlayCommand(const GameDescription& description, const LaunchOptions& options, bool windowsAvailable)
{
    {
        LauncherApp app;
        app.load(description, prepareOptionsFor(options));
        QString message;
        switch (startPlaying(app, options.play, &message)) {
        case PlayStart::Playing: {
            // The model counts the play time on the same signal, before the loop returns.
            QEventLoop loop;
            QObject::connect(&app.process(), &GameProcess::finished, &loop, [&loop] { loop.exit(); });
            loop.exec();
            const int code = app.process().exitCode();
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
        writeLine(stderr, QString::fromUtf8(kNoWindowSentence));
        return 2;
    }
    return runWindowMode(description, setupWindowOptions(options));
}

int runAddToSteamCommand(const GameDescription& description, const LaunchOptions& options)
{
    LauncherApp app;
    app.load(description, prepareOptionsFor(options));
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
    writeLine(stdout, QStringLiteral("Added %1 to Steam: it is in your Steam library the next time Steam starts.")
                          .arg(description.name));
    return 0;
}

}  // namespace vrek::launcher
