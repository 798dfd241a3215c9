#pragma once

#include "entry/launch_options.h"

namespace vrek::launcher {

class GameDescription;

// The --prepare mode: builds the game without a window; returns the exit code.
int runHeadlessPrepare(const GameDescription& description, const LaunchOptions& options);

}  // namespace vrek::launcher
