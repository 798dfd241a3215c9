/*
 * Supplies the compiled-in build time; QStringLiteral requires VREK_LAUNCHER_BUILD_TIME to be a
 * string literal.
 */
#include "update/running_build.h"

namespace vrek::launcher {

QString runningBuildTime() { return QStringLiteral(VREK_LAUNCHER_BUILD_TIME); }

}  // namespace vrek::launcher
