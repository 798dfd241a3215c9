#pragma once

#include <functional>

class QObject;

namespace vrek::launcher {

// What the player is doing, as the update offer needs to know it: an update is offered
// only while no game and no preparation runs. Without isBusy the player counts as never busy.
struct PlayerActivity {
    // True while a game or a preparation runs.
    std::function<bool()> isBusy;
    // Runs changed, in context, whenever isBusy may have changed.
    std::function<void(QObject* context, std::function<void()> changed)> watch;
};

}  // namespace vrek::launcher
