#include "prepare/toolchain.h"

#include "prepare/path_text.h"
#include "prepare/process.h"
#include "prepare/run_context.h"
#include "prepare/unpack.h"

#include <filesystem>

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

constexpr int kSearchDepth = 3;

// A path that cannot be examined counts as absent instead of throwing.
bool pathExists(const fs::path& path)
{
    std::error_code error;
    return fs::exists(path, error);
}

// Prefers the full path of the tool beside the driver; otherwise returns the bare fallback name
// without checking that such a tool exists.
std::string binTool(const fs::path& compilerDir, const char* name, const char* fallback)
{
    const fs::path tool = compilerDir / "bin" / (std::string(name) + executableSuffix());
    return pathExists(tool) ? utf8FromPath(tool) : fallback;
}

// The request wins and is taken without an existence check, then the bundle's sysroot, then the
// compiler's own. Empty when there is none.
std::string chooseSysroot(const RunContext& ctx, const fs::path& compilerDir)
{
    if (!ctx.request.sysroot.empty())
        return ctx.request.sysroot;
    if (!ctx.result.bundle_dir.empty() && pathExists(pathFromUtf8(ctx.result.bundle_dir) / "sysroot"))
        return utf8FromPath(pathFromUtf8(ctx.result.bundle_dir) / "sysroot");
    if (pathExists(compilerDir / "sysroot"))
        return utf8FromPath(compilerDir / "sysroot");
    return {};
}

std::string firstLine(const std::string& text)
{
    // Without a line break find gives npos, and substr then takes the whole text.
    std::string line = text.substr(0, text.find('\n'));
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

}  // namespace

const char* executableSuffix()
{
#if defined(_WIN32)
    return ".exe";
#else
    return "";
#endif
}

bool discoverToolchain(RunContext& ctx, Failure& failure)
{
    const std::string driverName = std::string("clang++") + executableSuffix();
    const std::string driverRelative = "bin/" + driverName;
    fs::path compilerDir = pathFromUtf8(ctx.result.compiler_dir);
    if (!pathExists(compilerDir / "bin" / driverName)) {
        const std::string found = findFolderContaining(utf8FromPath(compilerDir), driverRelative, kSearchDepth);
        if (found.empty())
            return failure.set(FailureKind::Other, "no " + driverRelative + " under " + utf8FromPath(compilerDir));
        compilerDir = found;
        ctx.result.compiler_dir = utf8FromPath(compilerDir);
    }
    const std::string driver = utf8FromPath(compilerDir / "bin" / driverName);
    ctx.result.compiler_driver = driver;
    ctx.variables["cxx"] = driver;
    ctx.variables["ar"] = binTool(compilerDir, "llvm-ar", "ar");
    ctx.variables["ranlib"] = binTool(compilerDir, "llvm-ranlib", "ranlib");
    ctx.variables["lib"] = binTool(compilerDir, "llvm-lib", "lib");

    const std::string sysroot = chooseSysroot(ctx, compilerDir);
    ctx.result.sysroot = sysroot;
    ctx.variables["sysroot"] = sysroot;

    std::string output;
    if (runCommand({driver, "--version"}, false, {}, &output) != 0) {
        // A driver without the platform's SDK says so, and says no more.
        const bool noSdk = output.find("SDK") != std::string::npos;
        return failure.set(noSdk ? FailureKind::MissingSdk : FailureKind::Other,
                           driver + " does not run: " + withoutFinalLineBreaks(output));
    }
    ctx.log.logLine("compiler: " + firstLine(output) + " sysroot: " + sysroot);
    return true;
}

}  // namespace vrek::prepare
