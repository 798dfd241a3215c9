#include "prepare/platform_host.h"

namespace vrek::prepare {

const char* hostOsName()
{
#if defined(_WIN32)
    return "windows";
#elif defined(__APPLE__)
    return "macos";
#else
    return "linux";
#endif
}

const char* hostArchName()
{
#if defined(__x86_64__) || defined(_M_X64)
    return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
    return "arm64";
#elif defined(__i386__) || defined(_M_IX86)
    return "x86";
#else
    return "unknown";
#endif
}

std::string hostPlatform() { return std::string(hostOsName()) + "-" + hostArchName(); }

}  // namespace vrek::prepare
