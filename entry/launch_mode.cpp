/*
 * Picks the one mode a start runs in from plain flags, with no side effects. The overload that
 * takes the options asks the four-flag one first and lets the Steam and play requests replace only
 * a window result.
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
    if (headless || !windowsAvailable)
        return LaunchMode::NoDescriptionReport;
    return LaunchMode::NoDescriptionWindow;
}

LaunchMode chooseLaunchMode(bool descriptionLoaded, const LaunchOptions& options, bool headless, bool windowsAvailable)
{
    const LaunchMode mode = chooseLaunchMode(descriptionLoaded, options.identifySet, headless, windowsAvailable);
    // Past this line the mode is Window or NoWindowAvailable, so --play without a display still
    // gives Play.
    if (!descriptionLoaded || mode == LaunchMode::Identify || mode == LaunchMode::HeadlessPrepare)
        return mode;
    if (options.addToSteamSet)
        return LaunchMode::AddToSteam;
    if (options.playSet)
        return LaunchMode::Play;
    return mode;
}

}  // namespace vrek::launcher
