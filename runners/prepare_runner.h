#pragma once

#include "prepare/pipeline_types.h"

#include <QObject>
#include <QString>

namespace vrek::launcher {

class GameDescription;

// What the command line and the launcher's environment ask of every preparation in one run,
// read once at start and handed over when the model is loaded (the window and the headless
// command alike). Empty texts and a job count of 0 leave the defaults: the description's
// release index, the newest release, one job per core, the real runner, the GitHub API.
struct PrepareOptions {
    QString indexUrl;
    QString releaseTag;
    int jobs = 0;
    bool objectCacheForbidden = false;  // nothing compiled before is reused in this run
    QString fakePrepare;                // a simulated preparation's mode (FakePrepareRunner)
    QString apiBaseUrl;                 // the release API's base URL
    QString compilePrefix;              // put before the compiler through the object cache

    bool operator==(const PrepareOptions&) const = default;
};

// What the application model hands to a runner for one preparation.
struct PrepareJob {
    QString discImage;   // absolute path of the disc image
    QString discSha256;  // fingerprint SHA-256 recorded in the library
    QString gameFolder;  // folder the game is prepared into
    QString target;      // target key to build for
    QString binaryName;  // the target's binary, else the description's binary_name
    QString logPath;     // new prepare-<stamp>.log in the launcher's log folder
    QString dataFolder;  // the launcher's own data folder
    QString indexUrl;    // empty: the description's release index
    QString releaseTag;  // empty: the newest release
    int jobs = 0;        // 0: one per core
};

// The one way the launcher prepares a game. All operations are called on the GUI
// thread and every signal arrives there, whatever thread did the work.
class PrepareRunner : public QObject {
    Q_OBJECT
public:
    explicit PrepareRunner(QObject* parent = nullptr) : QObject(parent) {}
    ~PrepareRunner() override = default;

    virtual bool canPrepare(const QString& target, QString* error = nullptr) const = 0;
    // How long preparing usually takes, in the current language: a phrase ("about 1 to 2
    // minutes") the window puts into a sentence of its own, or a whole sentence (below).
    virtual QString estimate(const QString& target) const = 0;
    // True when estimate() is a whole sentence (a description's), shown as it stands.
    virtual bool estimateIsSentence(const QString& target) const
    {
        Q_UNUSED(target);
        return false;
    }
    // After true, exactly one of failed or finished follows, asynchronously.
    virtual bool start(const PrepareJob& job, QString* error = nullptr) = 0;
    virtual void cancel() = 0;
    virtual bool isBusy() const = 0;
    virtual QString logPath() const = 0;

Q_SIGNALS:
    void progress(double fraction, qlonglong etaSeconds, const QString& phaseText);
    void failed(const QString& plainText, const QString& log);
    void finished(const QString& binaryPath);
};

// The facts the pipeline needs to give the game a disc its engine reads: the description's
// extensions, and the boot file (of the fingerprint the disc matched, else the main one) with
// the digest the library recorded, by which a plain copy of another container is checked.
void describeGameDisc(const GameDescription& description, const PrepareJob& job, prepare::PrepareRequest& request);

// The program a target's build produces: its binary, else the description's binary_name.
QString targetBinaryName(const GameDescription& description, const QString& target);

// Chosen once per run: the fake runner when the options name a simulated preparation, a
// shipped game beside the launcher when there is one, else the in-process pipeline.
// The description may be null; the runner is owned by parent.
PrepareRunner* choosePrepareRunner(const GameDescription* description, const PrepareOptions& options, QObject* parent);

}  // namespace vrek::launcher
