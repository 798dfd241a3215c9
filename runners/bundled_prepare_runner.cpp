/*
 * Runs the prepare pipeline on one worker thread and turns its callbacks into the runner's Qt
 * signals. A start goes through checks, join of the previous worker, claim of the game folder, run
 * description and launch, in that order. The listener carries progress and the ending from the
 * worker to the runner's thread, while the full result is stored under a mutex for the JSON
 * report. An atomic busy flag bars a second start during a run. Teardown cancels, joins, then
 * drops the pipeline before the listener it points to.
 */
#include "runners/bundled_prepare_runner.h"

#include "description/game_description.h"
#include "description/platform.h"
#include "prepare/pipeline_types.h"
#include "prepare/prepare_log.h"
#include "prepare/prepare_pipeline.h"
#include "runners/eta_seconds.h"
#include "runners/pipeline_text.h"
#include "runners/runner_post.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace vrek::launcher {

namespace {

QString fromUtf8(const std::string& text) { return QString::fromStdString(text); }

QString pipelineLogPath(const QString& gameFolder)
{
    return fromUtf8(prepare::prepareLogPath(gameFolder.toStdString()));
}

// The headless command's JSON report of one run.
QString reportText(const prepare::PrepareResult& r, bool succeeded)
{
    // QJsonObject keeps its keys sorted, so the report shows the phases by name and not in the
    // order they ran.
    QJsonObject phases;
    for (const auto& [name, seconds] : r.phase_seconds)
        phases.insert(fromUtf8(name), seconds);
    // JSON numbers are doubles here, hence the casts on the byte counts; whole numbers stay exact
    // up to 2^53.
    QJsonObject report{
        {QStringLiteral("ok"), succeeded},
        {QStringLiteral("release_tag"), fromUtf8(r.release_tag)},
        {QStringLiteral("platform"), fromUtf8(r.platform)},
        {QStringLiteral("bundle_dir"), fromUtf8(r.bundle_dir)},
        {QStringLiteral("compiler_dir"), fromUtf8(r.compiler_dir)},
        {QStringLiteral("compiler_driver"), fromUtf8(r.compiler_driver)},
        {QStringLiteral("sysroot"), fromUtf8(r.sysroot)},
        {QStringLiteral("binary_path"), fromUtf8(r.binary_path)},
        {QStringLiteral("ini_path"), fromUtf8(r.ini_path)},
        {QStringLiteral("log_path"), fromUtf8(r.log_path)},
        {QStringLiteral("work_dir"), fromUtf8(r.work_dir)},
        {QStringLiteral("elf_sha256"), fromUtf8(r.elf_sha256)},
        {QStringLiteral("disc_image"), fromUtf8(r.disc_image)},
        {QStringLiteral("build_id"), fromUtf8(r.build_id)},
        {QStringLiteral("vu1_aot_abi_key"), fromUtf8(r.vu1_aot_abi_key)},
        {QStringLiteral("bytes_downloaded"), double(r.bytes_downloaded)},
        {QStringLiteral("bytes_total"), double(r.bytes_total)},
        {QStringLiteral("cache_hit"), r.cache_hit},
        {QStringLiteral("manifest_ok"), r.manifest_ok},
        {QStringLiteral("units_reused"), r.units_reused},
        {QStringLiteral("phase_seconds"), phases},
        {QStringLiteral("total_seconds"), r.total_seconds},
        {QStringLiteral("failed_phase"), QString::fromLatin1(prepare::phaseName(r.failed_phase))},
        {QStringLiteral("failure"), fromUtf8(r.failure)},
        {QStringLiteral("driver"), QStringLiteral("launcher")},
    };
    return QString::fromUtf8(QJsonDocument(report).toJson(QJsonDocument::Indented));
}

}  // namespace

// State shared by the runner's thread and the worker. While the worker lives it uses the pipeline,
// the listener and the job without a lock, so those may be replaced only after joinWorker. The
// busy flag is atomic, and the stored outcome has its own mutex.
struct BundledPrepareRunner::Impl {
    // Relays the pipeline's calls to the runner's thread. Holds only a guarded pointer to
    // the runner and the busy flag, never blocks on the GUI thread.
    class Listener : public prepare::Listener {
    public:
        Listener(BundledPrepareRunner* runner, std::atomic<bool>* busy) : m_runner(runner), m_busy(busy) {}

        void progress(double fraction, double eta, const std::string& text) override
        {
            post(fraction, eta, pipelineText(text));
        }

        void phaseProgress(double fraction, double eta, const prepare::PhaseText& text) override
        {
            post(fraction, eta, pipelineText(text));
        }

        void post(double fraction, double eta, const QString& phase)
        {
            // The estimate becomes whole seconds before posting: 12.5 gives 13, and zero or
            // not-a-number gives -1. The lambda captures copies, because it must not refer to the
            // pipeline's strings after this call returns.
            const qlonglong seconds = wholeEtaSeconds(eta);
            postToRunner(m_runner, [fraction, seconds, phase](PrepareRunner* runner) {
                Q_EMIT runner->progress(fraction, seconds, phase);
            });
        }

        void failed(const std::string& message, const std::string& logPath) override
        {
            // The flags change before the signal is posted, so a slot that reacts to the failure
            // already finds isBusy() false and may start again. The worker is still running at
            // this point; start joins it.
            m_reported = true;
            m_busy->store(false);
            const QString text = pipelineText(message);
            const QString log = fromUtf8(logPath);
            postToRunner(m_runner, [text, log](PrepareRunner* runner) { Q_EMIT runner->failed(text, log); });
        }

        void finished(const std::string& binaryPath) override
        {
            // Same order as in failed: the run counts as reported and no longer busy before the
            // signal goes out.
            m_reported = true;
            m_busy->store(false);
            const QString binary = fromUtf8(binaryPath);
            postToRunner(m_runner, [binary](PrepareRunner* runner) { Q_EMIT runner->finished(binary); });
        }

        void logLine(const std::string&) override {}

        // Whether the pipeline has already said how the run ended.
        bool reported() const { return m_reported; }

    private:
        QPointer<PrepareRunner> m_runner;
        // Points at Impl::busy, which is declared before the listener and therefore outlives it.
        std::atomic<bool>* m_busy;
        std::atomic<bool> m_reported{false};
    };

    const GameDescription* description = nullptr;
    bool objectCache = true;
    // The ban wins over the player's setting, whichever of the two is set first.
    bool objectCacheForbidden = false;
    std::string apiBaseUrl;
    std::string compilePrefix;
    // The last job whose folder was claimed. logPath and reportCrash read it after start has
    // returned.
    PrepareJob job;
    std::atomic<bool> busy{false};
    std::unique_ptr<Listener> listener;
    std::unique_ptr<prepare::PreparePipeline> pipeline;
    // Must be joined before it is reassigned or destroyed; std::thread ends the program if it is
    // still joinable then.
    std::thread worker;

    mutable std::mutex resultLock;
    prepare::PrepareResult result;  // guarded by resultLock
    bool succeeded = false;         // guarded by resultLock

    // Without an index URL in the job the description's is used.
    QString effectiveIndexUrl(const PrepareJob& job) const
    {
        // The job's own URL wins. Without a description the result may be empty, which start turns
        // into an error.
        if (!job.indexUrl.isEmpty() || !description)
            return job.indexUrl;
        return description->index_url;
    }

    QString platformFor(const QString& target) const
    {
        // A target the description knows gives its os and arch, so linux and x86_64 become
        // linux-x86_64. An empty or unknown target, or no description, falls through to this
        // computer's own pair.
        if (description) {
            if (const GameTarget* found = description->findTarget(target))
                return found->os + QLatin1Char('-') + found->arch;
        }
        return currentOsName() + QLatin1Char('-') + currentArchName();
    }

    prepare::PrepareRequest buildRequest(const PrepareJob& job, const QString& index) const
    {
        prepare::PrepareRequest request;
        request.index_url = index.toStdString();
        request.release_tag = job.releaseTag.toStdString();
        request.platform = platformFor(job.target).toStdString();
        request.iso = job.discImage.toStdString();
        request.folder = job.gameFolder.toStdString();
        request.jobs = job.jobs;
        request.force = false;
        request.keep_work = true;
        if (description) {
            request.minisign_public_key = description->minisign_public_key.toStdString();
            describeGameDisc(*description, job, request);
        }
        // Read once for each start, so changing the setting during a run affects the next run
        // only.
        request.object_cache = objectCacheUsed();
        request.compile_prefix = compilePrefix;
        request.api_base_url = apiBaseUrl;
        return request;
    }

    bool objectCacheUsed() const { return objectCache && !objectCacheForbidden; }

    // Writes a short header about the run to the job's own log, replacing the old content. It is a
    // convenience: with no path, or a file that cannot be opened, the run goes on without it.
    void writeRunDescription(const prepare::PrepareRequest& request, const QString& index) const
    {
        if (job.logPath.isEmpty())
            return;
        QDir().mkpath(QFileInfo(job.logPath).absolutePath());
        QFile file(job.logPath);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        // The index passes through withoutUrlPassword because this text lands in a plain file;
        // keep that call if the format changes. The single arg call fills all the places in one
        // pass, so a "%1" inside a folder name is left alone.
        const QString text =
            QStringLiteral("disc: %1\nfolder: %2\nplatform: %3\nindex: %4\nlog: %5\n")
                .arg(job.discImage, job.gameFolder, fromUtf8(request.platform),
                     fromUtf8(prepare::withoutUrlPassword(index.toStdString())), pipelineLogPath(job.gameFolder));
        file.write(text.toUtf8());
    }

    // The worker thread's whole life: run, then keep the outcome for the report.
    void runPipeline()
    {
        // A non-empty crash text doubles as the sign that run() threw. Nothing may escape this
        // function, since an exception leaving a std::thread ends the program.
        bool ok = false;
        std::string crash;
        try {
            ok = pipeline->run();
        } catch (const std::exception& error) {
            crash = std::string("internal error: ") + error.what();
        } catch (...) {
            crash = "internal error";
        }
        if (!crash.empty())
            reportCrash();
        // Copied before the lock is taken: no lock is held across a call into the pipeline.
        prepare::PrepareResult outcome = pipeline->result();
        // The screen gets only the general message from reportCrash, while the exception's text is
        // kept here for the JSON report.
        if (!crash.empty()) {
            ok = false;
            outcome.failure = crash;
        }
        {
            std::lock_guard<std::mutex> lock(resultLock);
            result = std::move(outcome);
            succeeded = ok;
        }
        // Usually cleared already by the listener; this covers a run() that returned without
        // reporting an end. It cannot clear a later run's flag, because start joins this thread
        // before it launches another.
        busy.store(false);
    }

    // A run must end with failed or finished, even if the pipeline broke its promise.
    void reportCrash()
    {
        // If the exception came after the pipeline had reported its end, a second ending signal
        // would contradict the first.
        if (listener->reported())
            return;
        listener->failed(prepare::messages::kSomethingWrong, prepare::prepareLogPath(job.gameFolder.toStdString()));
    }

    // A new listener and pipeline for this run, holding the game folder's lock; false when
    // another run (of this launcher or another) is preparing that folder.
    bool claim(BundledPrepareRunner* runner, const prepare::PrepareRequest& request)
    {
        pipeline.reset();  // it points at the old listener
        // A fresh listener also starts with its reported flag false, which reportCrash relies on.
        // The claim is made on the caller's thread, so a busy folder is refused by start itself
        // and not by a later failed signal.
        listener = std::make_unique<Listener>(runner, &busy);
        pipeline = std::make_unique<prepare::PreparePipeline>(request, listener.get());
        std::string detail;
        return pipeline->claimFolder(detail);
    }

    // The worker for the claimed pipeline; false when the system refuses the thread.
    bool launch()
    {
        {
            // Until the worker stores its own outcome, a report must not show the success of the
            // run before.
            std::lock_guard<std::mutex> lock(resultLock);
            succeeded = false;
        }
        // Set before the thread exists. Set afterwards, it could overwrite the false of a worker
        // that had already ended, and the runner would stay busy for good.
        busy.store(true);
        try {
            worker = std::thread([this]() { runPipeline(); });
        } catch (const std::system_error&) {
            busy.store(false);
            return false;
        }
        return true;
    }

    void joinWorker()
    {
        // False when no worker was started or it was joined before, so repeated calls do nothing.
        // The worker itself must not call this: it would be waiting for its own end.
        if (worker.joinable())
            worker.join();
    }
};

BundledPrepareRunner::BundledPrepareRunner(const GameDescription* description, QObject* parent)
    : BundledPrepareRunner(description, PrepareOptions(), parent)
{
}

BundledPrepareRunner::BundledPrepareRunner(const GameDescription* description, const PrepareOptions& options,
                                           QObject* parent)
    : PrepareRunner(parent), m_d(std::make_unique<Impl>())
{
    m_d->description = description;
    m_d->objectCacheForbidden = options.objectCacheForbidden;
    m_d->apiBaseUrl = options.apiBaseUrl.toStdString();
    m_d->compilePrefix = options.compilePrefix.toStdString();
}

BundledPrepareRunner::~BundledPrepareRunner()
{
    // The cancel comes first so that the join need not wait for a complete run. Only after the
    // join is nobody using the pipeline and the listener.
    cancel();
    m_d->joinWorker();
    // The pipeline holds a plain pointer to the listener: it goes first.
    m_d->pipeline.reset();
    m_d->listener.reset();
}

bool BundledPrepareRunner::canPrepare(const QString& target, QString* error) const
{
    // Without a description here is empty, so only an empty target, meaning this computer, is
    // accepted.
    const QString here = m_d->description ? currentTarget(*m_d->description) : QString();
    if (target.isEmpty() || target == here)
        return true;
    if (error)
        *error =
            tr("The game can only be made on the computer it is for. Open the "
               "launcher on that computer and it is made there.");
    return false;
}

QString BundledPrepareRunner::estimate(const QString&) const
{
    // This check also guarantees that the description is not null for the next line.
    if (estimateIsSentence(QString()))
        return m_d->description->estimate.shown();
    return tr("about 1 to 2 minutes");
}

// A description's estimate is written as a sentence of its own, in each of its languages.
bool BundledPrepareRunner::estimateIsSentence(const QString&) const
{
    return m_d->description && !m_d->description->estimate.isEmpty();
}

bool BundledPrepareRunner::start(const PrepareJob& job, QString* error)
{
    // The checks from here to the index leave the earlier run's job, pipeline and logs untouched,
    // so a refusal costs nothing.
    if (m_d->busy.load()) {
        if (error)
            *error = tr("The game is already being prepared.");
        return false;
    }
    if (!canPrepare(job.target, error))
        return false;
    const QString index = m_d->effectiveIndexUrl(job);
    if (index.isEmpty()) {
        if (error)
            *error =
                tr("This launcher does not know where to get the files your game "
                   "needs. Download the complete release and open the launcher "
                   "from it.");
        return false;
    }
    // The busy flag can be false while the old worker is still copying its result. Without this
    // join, claim would destroy the pipeline under it, and launch would assign over a joinable
    // thread.
    m_d->joinWorker();
    const prepare::PrepareRequest request = m_d->buildRequest(job, index);
    if (!m_d->claim(this, request)) {
        if (error)
            *error = pipelineText(prepare::messages::kFolderBusy);
        return false;
    }
    // Stored only after the claim, so a refused folder leaves logPath on the earlier job and its
    // log is not truncated. It must be in place before launch, since the worker may read it in
    // reportCrash.
    m_d->job = job;
    m_d->writeRunDescription(request, index);
    if (m_d->launch())
        return true;
    m_d->pipeline.reset();  // lets go of the folder
    if (error)
        *error = cannotStartWorkerMessage();
    return false;
}

// Passes the request on and returns without waiting. The runner stays busy until the pipeline
// reports an end or run() returns.
void BundledPrepareRunner::cancel()
{
    if (m_d->pipeline)
        m_d->pipeline->cancel();
}

bool BundledPrepareRunner::isBusy() const { return m_d->busy.load(); }

QString BundledPrepareRunner::logPath() const
{
    // The pipeline's log in the game folder is preferred as soon as it exists, even if an earlier
    // run left it there. Until then the job's own log is given, which is empty before the first
    // start.
    if (!m_d->job.gameFolder.isEmpty()) {
        const QString pipelineLog = pipelineLogPath(m_d->job.gameFolder);
        if (QFileInfo::exists(pipelineLog))
            return pipelineLog;
    }
    return m_d->job.logPath;
}

void BundledPrepareRunner::setObjectCache(bool on) { m_d->objectCache = on; }
void BundledPrepareRunner::setObjectCacheForbidden(bool forbidden) { m_d->objectCacheForbidden = forbidden; }
bool BundledPrepareRunner::objectCacheUsed() const { return m_d->objectCacheUsed(); }

void BundledPrepareRunner::waitUntilDone() { m_d->joinWorker(); }

// The worker stores its outcome after the pipeline has signalled the end, so call waitUntilDone
// first when the report must describe the run just ended. The lock covers only the copy; the JSON
// is built outside it.
QString BundledPrepareRunner::reportJson() const
{
    prepare::PrepareResult copy;
    bool succeeded = false;
    {
        std::lock_guard<std::mutex> lock(m_d->resultLock);
        copy = m_d->result;
        succeeded = m_d->succeeded;
    }
    return reportText(copy, succeeded);
}

}  // namespace vrek::launcher
