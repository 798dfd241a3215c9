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

PrepareRunner* choosePrepareRunner(const GameDescription* description, const PrepareOptions& options, QObject* parent)
{
    if (!options.fakePrepare.isEmpty())
        return new FakePrepareRunner(options.fakePrepare, parent);
    if (description) {
        const QString target = currentTarget(*description);
        const QString shipped = findShippedGame(targetBinaryName(*description, target));
        if (!shipped.isEmpty())
            return new ShippedGameRunner(shipped, target, description->config, parent);
    }
    return new BundledPrepareRunner(description, options, parent);
}

}  // namespace vrek::launcher
