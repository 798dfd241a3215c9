/*
 * Picks the runner for a run and turns a description and a job into the disc facts of a prepare
 * request. choosePrepareRunner() searches for a shipped game by the name targetBinaryName() gives,
 * so the current target decides which program must be present.
 */
#include "runners/prepare_runner.h"

#include "description/game_description.h"
#include "description/platform.h"
#include "runners/bundled_prepare_runner.h"
#include "runners/fake_prepare_runner.h"
#include "runners/shipped_game_runner.h"

namespace vrek::launcher {

QString targetBinaryName(const GameDescription& description, const QString& target)
{
    const GameTarget* found = description.findTarget(target);
    return found && !found->binary.isEmpty() ? found->binary : description.binary_name;
}

void describeGameDisc(const GameDescription& description, const PrepareJob& job, prepare::PrepareRequest& request)
{
    request.iso = job.discImage.toStdString();
    request.folder = job.gameFolder.toStdString();
    request.boot_sha256 = job.discSha256.toStdString();
    request.disc_extensions.clear();
    for (const QString& extension : description.extensions)
        request.disc_extensions.push_back(extension.toStdString());
    request.boot_file = description.fingerprint.file.toStdString();
    // The first fingerprint with the disc's digest replaces the main boot file. Empty digests are
    // skipped: one would equal an empty job digest and select its file without any real match.
    for (const DiscFingerprint& fingerprint : description.fingerprints()) {
        if (!fingerprint.sha256.isEmpty() && fingerprint.sha256.compare(job.discSha256, Qt::CaseInsensitive) == 0) {
            request.boot_file = fingerprint.file.toStdString();
            break;
        }
    }
}

PrepareRunner* choosePrepareRunner(const GameDescription* description, const PrepareOptions& options, QObject* parent)
{
    if (!options.fakePrepare.isEmpty())
        return new FakePrepareRunner(options.fakePrepare, parent);
    if (description) {
        const QString target = currentTarget(*description);
        const QString shipped = findShippedGame(targetBinaryName(*description, target));
        // The runner keeps the description pointer and reads it in start(), so the description
        // must outlive it.
        if (!shipped.isEmpty())
            return new ShippedGameRunner(shipped, target, description->config, parent, description);
    }
    return new BundledPrepareRunner(description, options, parent);
}

}  // namespace vrek::launcher
