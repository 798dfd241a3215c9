#include "app/headless_prepare.h"

#include <cstdio>

namespace vrek::launcher {

// Placeholder until the application model exists.
int runHeadlessPrepare(const GameDescription&, const LaunchOptions&)
{
    std::fputs("preparing is not available in this build\n", stderr);
    return 1;
}

}  // namespace vrek::launcher
