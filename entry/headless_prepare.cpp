#include "entry/headless_prepare.h"

#include "description/whole_file_write.h"

#include "app/launcher_app.h"
#include "disc/disc_identity.h"
#include "entry/command_line.h"
#include "entry/headless_output.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "runners/bundled_prepare_runner.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

namespace vrek::launcher {

namespace {

void writeTo(std::FILE* stream, const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
    std::fflush(stream);
}

void writeError(const QString& text) { writeTo(stderr, text); }

void writeReport(const QString& path, const QByteArray& content)
{
    if (path.isEmpty())
        return;
    // Replaced whole: a full disk must not leave a cut report that a script reads as the result.
    QString detail;
    if (!writeFileWhole(path, content, &detail))
        writeError(QStringLiteral("launcher --prepare: %1\n").arg(detail));
}

QString absolute(const QString& path) { return QFileInfo(path).absoluteFilePath(); }

// Applies every id=DIR value in order; 0 when all were applied, else the exit code.
int applySubfolders(LauncherApp& app, const QStringList& values)
{
    for (const QString& value : values) {
        const qsizetype equals = value.indexOf(QLatin1Char('='));
        if (equals <= 0) {
            writeError(QStringLiteral("launcher --prepare: --subfolder wants id=DIR, got %1\n").arg(value));
            return 2;
        }
        const QString id = value.left(equals);
        if (app.gameFolder().subfolderKey(id).isEmpty()) {
            writeError(QStringLiteral("launcher --prepare: no changeable sub-folder named %1\n").arg(id));
            return 2;
        }
        app.setSubfolder(id, absolute(value.mid(equals + 1)));
    }
    return 0;
}

// Progress on standard error, the program's path on standard output; either end stops the
// loop with the exit code. The model ends a preparation only after its own records are
// written, so nothing here depends on who connected first. A save that failed on the way
// (said, once, as it happened) makes the run no success.
void relayModel(LauncherApp& app, QEventLoop& loop, HeadlessProgressLines& lines)
{
    auto said = std::make_shared<QString>();
    auto saveFailed = std::make_shared<bool>(false);
    QObject::connect(&app, &LauncherApp::saveFailed, &loop, [said, saveFailed](const QString& message) {
        writeError(QLatin1Char('\n') + message + QLatin1Char('\n'));
        *said = message;
        *saveFailed = true;
    });
    QObject::connect(&app, &LauncherApp::prepareProgress, &loop,
                     [&lines](double fraction, qlonglong eta, const QString& phase) {
                         const QString line = lines.next(fraction, eta, phase);
                         if (!line.isEmpty())
                             writeError(line);
                     });
    QObject::connect(&app, &LauncherApp::prepareFailed, &loop,
                     [&loop, said](const QString& message, const QString& log) {
                         if (message != *said)
                             writeError(QStringLiteral("\n%1\n").arg(message));
                         writeError(QStringLiteral("(details: %1)\n").arg(log));
                         loop.exit(1);
                     });
    QObject::connect(&app, &LauncherApp::prepareFinished, &loop, [&loop, saveFailed](const QString& binaryPath) {
        if (*saveFailed) {
            loop.exit(1);
            return;
        }
        writeTo(stdout, binaryPath + QLatin1Char('\n'));
        loop.exit(0);
    });
}

QByteArray failureObject(const QString& failure)
{
    return oneLineJsonObject({{QStringLiteral("ok"), false}, {QStringLiteral("failure"), failure}});
}

}  // namespace

int runHeadlessPrepare(const GameDescription& description, const LaunchOptions& options)
{
    LauncherApp app;
    app.load(description, loadOptionsFor(options));
    if (!app.data().notice().isEmpty())
        writeError(app.data().notice() + QLatin1Char('\n'));

    if (options.iso.isEmpty() || options.folder.isEmpty()) {
        writeError(QStringLiteral("launcher --prepare: --iso and --folder are required\n"));
        return 2;
    }
    auto* runner = qobject_cast<BundledPrepareRunner*>(&app.runner());
    if (!runner) {
        writeError(QStringLiteral("launcher --prepare: this launcher carries no prepare pipeline\n"));
        writeReport(options.json, failureObject(QStringLiteral("no prepare pipeline in this launcher")));
        return 1;
    }

    const DiscIdentity identity = app.identifyDisc(absolute(options.iso));
    if (identity.verdict != DiscVerdict::Supported) {
        writeError(identity.reason + QLatin1Char('\n'));
        writeReport(options.json, oneLineJsonObject({{QStringLiteral("ok"), false},
                                                     {QStringLiteral("failed_phase"), QStringLiteral("disc")},
                                                     {QStringLiteral("failure"), identity.reason}}));
        return 1;
    }
    QString message;
    if (!app.setGameFolder(absolute(options.folder), true, &message)) {
        writeError(message + QLatin1Char('\n'));
        writeReport(options.json, failureObject(message));
        return 1;
    }
    if (const int code = applySubfolders(app, options.subfolders))
        return code;

    QEventLoop loop;
    HeadlessProgressLines lines;
    relayModel(app, loop, lines);

    if (!app.prepare(identity.path, QString(), &message)) {
        writeError(message + QLatin1Char('\n'));
        writeReport(options.json, failureObject(message));
        return 1;
    }
    const int code = loop.exec();
    runner->waitUntilDone();
    writeReport(options.json, runner->reportJson().toUtf8());
    return code;
}

}  // namespace vrek::launcher
