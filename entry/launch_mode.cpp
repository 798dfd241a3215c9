/*
 * Picks the run's mode purely from the four facts passed in, reading no environment or arguments
 * itself.
 */
#include "entry/launch_mode.h"

namespace vrek::launcher {

LaunchMode chooseLaunchMode(bool descriptionLoaded, bool identifySet, bool headless, bool windowsAvailable)
{
    if (descriptionLoaded) {
        if (identifySet)
            return LaunchMode::Identify;
        if (headless)
            return LaunchMode::HeadlessPrepare;
        return windowsAvailable ? LaunchMode::Window : LaunchMode::NoWindowAvailable;
    }
    // A headless run reports here even when a display exists; identifySet plays no part without a
    // description.
    if (headless || !windowsAvailable)
        return LaunchMode::NoDescriptionReport;
    return LaunchMode::NoDescriptionWindow;
}

}  // namespace vrek::launcher
