#include "disc/identify_command.h"

#include <cstdio>

namespace vrek::launcher {

// Placeholder until disc identification exists.
int runIdentifyCommand(const GameDescription&, const QString&)
{
    std::fputs("status=unreadable\n", stdout);
    return 1;
}

}  // namespace vrek::launcher
