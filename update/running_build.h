#pragma once

#include <QString>

namespace vrek::launcher {

// When this build of the launcher was made, as a UTC time "yyyy-MM-ddTHH:mm:ssZ": no
// update signed before it is installed unless the player names the release. (Its tag is
// VREK_LAUNCHER_VERSION, the version every part of the launcher already carries.)
QString runningBuildTime();

}  // namespace vrek::launcher
