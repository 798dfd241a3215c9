#include "runners/shipped_game_runner.h"

#include "description/game_description.h"
#include "discimage/disc_image.h"
#include "prepare/disc_copy.h"
#include "prepare/folder_lock.h"
#include "prepare/prepare_pipeline.h"
#include "prepare/run_context.h"
#include "runners/file_copy.h"
#include "runners/pipeline_text.h"
#include "runners/runner_log.h"
#include "runners/runner_post.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>

#include <chrono>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

namespace vrek::launcher {

namespace {

// The pipeline says the same; one translation serves both.
const char* const kPreparingText = QT_TRANSLATE_NOOP("Pipeline", "Preparing your game");
const char* const kReadyText = QT_TRANSLATE_NOOP("Pipeline", "Your game is ready");

QString stoppedMessage() { return pipelineText(prepare::messages::kStopped); }

QString cannotPlaceMessage()
{
    return ShippedGameRunner::tr(
        "The game could not be placed in its folder. Make sure there is free "
        "space there and try again.");
}

struct ShippedFile {
    QString relativePath;
    qint64 size = 0;
};

// Copy progress on its way to the GUI thread. Reports are posted at most every 20 ms
// (and always at completion); while one is queued, later ones only update the fraction it
// will show. Waking the GUI thread once per small file costs more than copying the file.
struct ProgressMailbox {
    static constexpr std::chrono::milliseconds kInterval{20};
    std::atomic<bool> queued{false};
    std::atomic<double> latest{0.0};
    std::chrono::steady_clock::time_point lastPost;  // the copy thread's own
};

// What the copy thread owns: its own copies of the paths and shares of the two flags.
struct CopyTask {
    QString shippedFolder;
    QString gameFolder;
    QString logPath;
    QString configName;
    QString program;
    std::shared_ptr<std::atomic<bool>> running;
    std::shared_ptr<std::atomic<bool>> stopRequested;
    QPointer<PrepareRunner> runner;
    // The game folder's preparation lock, held from start() until the outcome is posted.
    std::shared_ptr<prepare::FolderLock> lock;
    std::shared_ptr<ProgressMailbox> mailbox = std::make_shared<ProgressMailbox>();
    // Set when the disc needs its plain copy: the game's files then take the first half of
    // the progress, the copy the second.
    std::optional<prepare::PrepareRequest> disc;
};

// Let go of the folder before the outcome is posted: a slot may start the next run at once.
void endRun(const CopyTask& task)
{
    if (task.lock)
        task.lock->release();
    task.running->store(false);
}

// Sizes from the file system (a sparse file can claim almost anything) never wrap a total.
qint64 saturatingAdd(qint64 total, qint64 size)
{
    size = qMax<qint64>(size, 0);
    return size > std::numeric_limits<qint64>::max() - total ? std::numeric_limits<qint64>::max() : total + size;
}

// Every file below the shipped folder but the top-level settings file and special files,
// in walk order.
std::vector<ShippedFile> listShippedFiles(const CopyTask& task, qint64& total)
{
    std::vector<ShippedFile> files;
    total = 0;
    const QDir root(task.shippedFolder);
    QDirIterator walk(task.shippedFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo info = walk.fileInfo();
        // A FIFO, socket or device is no game file, and opening a FIFO to copy it would
        // wait for a writer for ever. (A broken link stays listed: its copy fails.)
        if (info.exists() && !info.isFile())
            continue;
        const QString relative = root.relativeFilePath(info.filePath());
        if (relative.compare(task.configName, Qt::CaseInsensitive) == 0)
            continue;
        files.push_back({relative, info.size()});
        total = saturatingAdd(total, info.size());
    }
    return files;
}

void reportCopied(const CopyTask& task, double fraction)
{
    ProgressMailbox& box = *task.mailbox;
    box.latest.store(fraction);
    const auto now = std::chrono::steady_clock::now();
    if (fraction < 1.0 && now - box.lastPost < ProgressMailbox::kInterval)
        return;
    if (box.queued.exchange(true))
        return;
    box.lastPost = now;
    postToRunner(task.runner, [mailbox = task.mailbox](PrepareRunner* runner) {
        // Cleared before reading, so a fraction stored meanwhile is posted again.
        mailbox->queued.store(false);
        Q_EMIT runner->progress(mailbox->latest.load(), -1, pipelineText(kPreparingText));
    });
}

void fail(const CopyTask& task, const QString& message, const QString& detail)
{
    appendRunnerLog(task.logPath, QStringLiteral("FAILED: ") + detail);
    endRun(task);
    const QString log = task.logPath;
    postToRunner(task.runner, [message, log](PrepareRunner* runner) { Q_EMIT runner->failed(message, log); });
}

// The pipeline's disc copy reporting as this runner does.
class DiscCopyRelay final : public prepare::Listener {
public:
    explicit DiscCopyRelay(const CopyTask& task) : m_task(task) {}
    prepare::RunContext* context = nullptr;

    void progress(double fraction, double, const std::string&) override
    {
        if (context && m_task.stopRequested->load())
            context->cancelled = true;
        reportCopied(m_task, std::min(0.5 + 0.5 * fraction, 0.99));
    }
    void failed(const std::string&, const std::string&) override {}
    void finished(const std::string&) override {}
    void logLine(const std::string& line) override { appendRunnerLog(m_task.logPath, QString::fromStdString(line)); }

private:
    const CopyTask& m_task;
};

bool copyDisc(const CopyTask& task)
{
    DiscCopyRelay relay(task);
    prepare::RunContext ctx(*task.disc, &relay);
    relay.context = &ctx;
    ctx.units_total = 1;
    std::string image;
    prepare::Failure failure;
    if (prepare::gameDiscImage(ctx, image, failure))
        return true;
    const QString message =
        ctx.isCancelled() || task.stopRequested->load()
            ? stoppedMessage()
            : pipelineText(prepare::failureMessage(prepare::FailureStage::Disc, failure.kind, false));
    fail(task, message, QString::fromStdString(failure.detail));
    return false;
}

void runCopy(const CopyTask& task)
{
    qint64 total = 0;
    const std::vector<ShippedFile> files = listShippedFiles(task, total);
    reportCopied(task, 0.0);
    qint64 copied = 0;
    for (const ShippedFile& file : files) {
        if (task.stopRequested->load()) {
            fail(task, stoppedMessage(), QStringLiteral("cancelled"));
            return;
        }
        const QString source = task.shippedFolder + QLatin1Char('/') + file.relativePath;
        const QString target = task.gameFolder + QLatin1Char('/') + file.relativePath;
        if (!copyFileReplacing(source, target)) {
            fail(task, cannotPlaceMessage(), QStringLiteral("cannot copy %1 -> %2").arg(source, target));
            return;
        }
        copied = saturatingAdd(copied, file.size);
        const double share = task.disc ? 0.5 : 1.0;
        reportCopied(task, share * (total < 1 ? 1.0 : double(copied) / double(total)));
    }
    if (!QFileInfo(task.program).isFile()) {
        fail(task, cannotPlaceMessage(), QStringLiteral("no %1 after the copy").arg(task.program));
        return;
    }
    if (task.disc) {
        if (!copyDisc(task))
            return;
        reportCopied(task, 1.0);
    }
    appendRunnerLog(
        task.logPath,
        QStringLiteral("copied %1 files (%2 bytes); ready: %3").arg(files.size()).arg(total).arg(task.program));
    endRun(task);
    const QString program = task.program;
    postToRunner(task.runner, [program](PrepareRunner* runner) {
        Q_EMIT runner->progress(1.0, 0, pipelineText(kReadyText));
        Q_EMIT runner->finished(program);
    });
}

}  // namespace

QString findShippedGameFrom(const QString& applicationFolder, const QString& binaryName)
{
    if (binaryName.isEmpty())
        return {};
    for (const char* relative : {"/../game", "/game", "/../../../game"}) {
        const QString folder = QDir::cleanPath(applicationFolder + QLatin1String(relative));
        if (QFileInfo(folder + QLatin1Char('/') + binaryName).isFile())
            return folder;
    }
    return {};
}

QString findShippedGame(const QString& binaryName)
{
    return findShippedGameFrom(QCoreApplication::applicationDirPath(), binaryName);
}

ShippedGameRunner::ShippedGameRunner(const QString& shippedFolder, const QString& platform, const QString& configName,
                                     QObject* parent, const GameDescription* description)
    : PrepareRunner(parent),
      m_shippedFolder(shippedFolder),
      m_platform(platform),
      m_configName(configName),
      m_description(description),
      m_running(std::make_shared<std::atomic<bool>>(false)),
      m_stopRequested(std::make_shared<std::atomic<bool>>(false))
{
}

ShippedGameRunner::~ShippedGameRunner()
{
    m_stopRequested->store(true);
    waitUntilDone();
}

bool ShippedGameRunner::canPrepare(const QString& target, QString* error) const
{
    if (target.isEmpty() || target == m_platform)
        return true;
    if (error)
        *error =
            tr("This download carries the game for this kind of computer only. "
               "Download the one for the other computer and open it there.");
    return false;
}

QString ShippedGameRunner::estimate(const QString&) const { return tr("a few seconds"); }

bool ShippedGameRunner::start(const PrepareJob& job, QString* error)
{
    if (m_running->load()) {
        if (error)
            *error = tr("The game is already being prepared.");
        return false;
    }
    if (!canPrepare(job.target, error))
        return false;
    waitUntilDone();
    // Another launcher (or a headless run) may be preparing the same folder. A lock that
    // cannot be made does not refuse: the copy then fails with its own message.
    auto lock = std::make_shared<prepare::FolderLock>();
    std::string detail;
    if (lock->acquire(job.gameFolder.toStdString(), detail) == prepare::FolderLock::Outcome::Busy) {
        if (error)
            *error = pipelineText(prepare::messages::kFolderBusy);
        return false;
    }
    m_job = job;
    startRunnerLog(job.logPath);
    appendRunnerLog(job.logPath, QStringLiteral("shipped game: %1").arg(m_shippedFolder));
    appendRunnerLog(job.logPath, QStringLiteral("folder: %1").arg(job.gameFolder));
    appendRunnerLog(job.logPath, QStringLiteral("disc: %1").arg(job.discImage));
    m_running->store(true);
    m_stopRequested->store(false);
    CopyTask task{m_shippedFolder,
                  job.gameFolder,
                  job.logPath,
                  m_configName,
                  job.gameFolder + QLatin1Char('/') + job.binaryName,
                  m_running,
                  m_stopRequested,
                  QPointer<PrepareRunner>(this),
                  std::move(lock),
                  std::make_shared<ProgressMailbox>(),
                  std::nullopt};
    if (m_description) {
        prepare::PrepareRequest disc;
        describeGameDisc(*m_description, job, disc);
        std::string unopened;
        const std::unique_ptr<discimage::DiscImage> image = discimage::openDiscImage(disc.iso, unopened);
        if (image && !prepare::engineReadsContainer(image->format(), disc.disc_extensions))
            task.disc = std::move(disc);
    }
    try {
        m_worker = std::thread([task = std::move(task)]() { runCopy(task); });
    } catch (const std::system_error&) {
        m_running->store(false);
        appendRunnerLog(job.logPath, QStringLiteral("FAILED: cannot start the copy thread"));
        if (error)
            *error = cannotStartWorkerMessage();
        return false;
    }
    return true;
}

void ShippedGameRunner::cancel() { m_stopRequested->store(true); }

bool ShippedGameRunner::isBusy() const { return m_running->load(); }

void ShippedGameRunner::waitUntilDone()
{
    if (m_worker.joinable())
        m_worker.join();
}

}  // namespace vrek::launcher
