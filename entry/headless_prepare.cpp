#include "entry/headless_prepare.h"

#include "description/whole_file_write.h"

#include "app/launcher_app.h"
#include "disc/disc_identity.h"
#include "disc/disc_reason.h"
#include "entry/command_line.h"
#include "entry/headless_output.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "runners/bundled_prepare_runner.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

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

void writeErrorLine(const QString& sentence) { writeError(sentence + QLatin1Char('\n')); }

void writeReport(const QString& path, const QByteArray& content)
{
    if (path.isEmpty())
        return;
    // Replaced whole: a full disk must not leave a cut report that a script reads as the result.
    QString detail;
    // A report that cannot be written is only mentioned; the exit code stays as it was.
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
            writeErrorLine(
                QCoreApplication::translate("HeadlessPrepare", "launcher --prepare: --subfolder wants id=DIR, got %1")
                    .arg(value));
            return 2;
        }
        const QString id = value.left(equals);
        if (app.gameFolder().subfolderKey(id).isEmpty()) {
            writeErrorLine(
                QCoreApplication::translate("HeadlessPrepare", "launcher --prepare: no changeable sub-folder named %1")
                    .arg(id));
            return 2;
        }
        app.setSubfolder(id, absolute(value.mid(equals + 1)));
    }
    return 0;
}

// launcher.json saves that failed (a lock another launcher keeps, a full disk): each said
// on standard error once, as it happens, from the first save on. Any of them makes the run
// no success, in the exit code and in the report alike.
struct SaveWatch {
    QString lastMessage;
    bool failed = false;
};

std::shared_ptr<SaveWatch> watchSaves(LauncherApp& app)
{
    auto watch = std::make_shared<SaveWatch>();
    QObject::connect(&app, &LauncherApp::saveFailed, &app, [watch](const QString& message) {
        writeErrorLine(QLatin1Char('\n') + message);
        watch->lastMessage = message;
        watch->failed = true;
    });
    return watch;
}

// Progress on standard error, the program's path on standard output; either end stops the
// loop with the exit code. The model ends a preparation only after its own records are
// written, so nothing here depends on who connected first.
void relayModel(LauncherApp& app, QEventLoop& loop, HeadlessProgressLines& lines, std::shared_ptr<SaveWatch> watch)
{
    QObject::connect(&app, &LauncherApp::prepareProgress, &loop,
                     [&lines](double fraction, qlonglong eta, const QString& phase) {
                         const QString line = lines.next(fraction, eta, phase);
                         if (!line.isEmpty())
                             writeError(line);
                     });
    QObject::connect(&app, &LauncherApp::prepareFailed, &loop,
                     [&loop, watch](const QString& message, const QString& log) {
                         if (message != watch->lastMessage)
                             writeError(QStringLiteral("\n%1\n").arg(message));
                         writeErrorLine(QCoreApplication::translate("HeadlessPrepare", "(details: %1)").arg(log));
                         loop.exit(1);
                     });
    QObject::connect(&app, &LauncherApp::prepareFinished, &loop, [&loop, watch](const QString& binaryPath) {
        if (watch->failed) {
            loop.exit(1);
            return;
        }
        writeTo(stdout, binaryPath + QLatin1Char('\n'));
        loop.exit(0);
    });
}

// The pipeline's report, with a failed launcher.json save turning it into a failure, so
// that a script reading only the report learns what the exit code says.
QByteArray finalReport(const QString& pipelineReport, const SaveWatch& watch)
{
    if (!watch.failed)
        return pipelineReport.toUtf8();
    QJsonObject report = QJsonDocument::fromJson(pipelineReport.toUtf8()).object();
    if (report.value(QStringLiteral("ok")).toBool(false)) {
        report.insert(QStringLiteral("ok"), false);
        report.insert(QStringLiteral("failure"), watch.lastMessage);
    }
    return QJsonDocument(report).toJson(QJsonDocument::Indented);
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
        writeErrorLine(app.data().notice());
    const std::shared_ptr<SaveWatch> saves = watchSaves(app);

    if (options.iso.isEmpty() || options.folder.isEmpty()) {
        writeErrorLine(
            QCoreApplication::translate("HeadlessPrepare", "launcher --prepare: --iso and --folder are required"));
        return 2;
    }
    // The disc's name is judged with the disc; a folder or report path that lost bytes would
    // name another place, made anew.
    if (options.argumentBytesLost) {
        for (const QString& value : QStringList{options.folder, options.json} + options.subfolders) {
            if (value.contains(QChar::ReplacementCharacter)) {
                writeErrorLine(QCoreApplication::translate(
                                   "HeadlessPrepare",
                                   "launcher --prepare: the name %1 holds bytes that are not UTF-8 text, so "
                                   "it cannot be used; rename it")
                                   .arg(value));
                return 2;
            }
        }
    }
    auto* runner = qobject_cast<BundledPrepareRunner*>(&app.runner());
    if (!runner) {
        writeErrorLine(QCoreApplication::translate("HeadlessPrepare",
                                                   "launcher --prepare: this launcher carries no prepare pipeline"));
        writeReport(options.json, failureObject(QStringLiteral("no prepare pipeline in this launcher")));
        return 1;
    }

    const DiscIdentity identity = app.identifyDisc(absolute(options.iso));
    if (identity.verdict != DiscVerdict::Supported) {
        writeErrorLine(discReason(identity, description));
        writeReport(options.json, oneLineJsonObject({{QStringLiteral("ok"), false},
                                                     {QStringLiteral("failed_phase"), QStringLiteral("disc")},
                                                     {QStringLiteral("failure"), identity.reason}}));
        return 1;
    }
    QString message;
    if (!app.setGameFolder(absolute(options.folder), true, &message)) {
        writeErrorLine(message);
        writeReport(options.json, failureObject(message));
        return 1;
    }
    if (const int code = applySubfolders(app, options.subfolders))
        return code;
    // The disc and the folder could not be stored: said already; minutes of building would
    // end in the same failure.
    if (saves->failed) {
        writeReport(options.json, failureObject(saves->lastMessage));
        return 1;
    }

    QEventLoop loop;
    HeadlessProgressLines lines;
    relayModel(app, loop, lines, saves);

    if (!app.prepare(identity.path, QString(), &message)) {
        writeErrorLine(message);
        writeReport(options.json, failureObject(message));
        return 1;
    }
    const int code = loop.exec();
    runner->waitUntilDone();
    writeReport(options.json, finalReport(runner->reportJson(), *saves));
    return code;
}

}  // namespace vrek::launcher
