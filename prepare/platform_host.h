#pragma once
// What this computer is, in the pipeline's platform terms.

#include <string>

namespace vrek::prepare {

// "windows", "macos" or "linux": the system this library was built for.
const char* hostOsName();
// "x86_64", "arm64", ...
const char* hostArchName();
// hostOsName() + "-" + hostArchName(), e.g. "linux-x86_64".
std::string hostPlatform();

}  // namespace vrek::prepare
