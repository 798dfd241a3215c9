#include "prepare/object_cache.h"

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "prepare/platform_files.h"
#include "prepare/run_context.h"

#if !defined(_WIN32)
#include <unistd.h>
#endif

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

#if defined(_WIN32)
constexpr char kPathSeparator = ';';
constexpr const char* kNullDevice = "NUL";
const char* const kProgramSuffixes[] = {".exe", ""};
#else
constexpr char kPathSeparator = ':';
constexpr const char* kNullDevice = "/dev/null";
const char* const kProgramSuffixes[] = {""};
#endif

bool isProgram(const fs::path& path)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        return false;
#if defined(_WIN32)
    return true;
#else
    return ::access(path.c_str(), X_OK) == 0;
#endif
}

// As a shell would find it; empty when no folder of PATH holds it.
std::string findOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, kPathSeparator)) {
        if (folder.empty())
            continue;
        for (const char* suffix : kProgramSuffixes) {
            const fs::path candidate = fs::path(folder) / (name + suffix);
            if (isProgram(candidate)) {
                std::error_code error;
                const fs::path absolute = fs::absolute(candidate, error);
                return (error ? candidate : absolute).string();
            }
        }
    }
    return {};
}

std::string findProgram(const std::string& requested)
{
    if (requested.empty())
        return findOnPath("ccache");
    std::error_code error;
    const fs::path absolute = fs::absolute(requested, error);
    return !error && isProgram(absolute) ? absolute.string() : std::string();
}

bool hasArgument(const std::vector<std::string>& argv, const std::string& word)
{
    for (const std::string& argument : argv)
        if (argument == word)
            return true;
    return false;
}

// clang stamps the headers' times into a pch and refuses it once a header is newer.
bool needsTimestampFreePch(const std::vector<std::string>& argv)
{
    return fs::path(argv.front()).filename().string().find("clang") != std::string::npos &&
           !hasArgument(argv, "-fno-pch-timestamp");
}

bool statsSayReused(const std::string& statsFile)
{
    std::string text;
    if (!readTextFile(statsFile, text))
        return false;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line))
        if (line == "direct_cache_hit" || line == "preprocessed_cache_hit")
            return true;
    return false;
}

// The first line in which ccache speaks for itself.
std::string cacheComplaint(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("ccache: ", 0) == 0)
            return line;
    return "ccache could not run";
}

bool replaceLink(const fs::path& link, const fs::path& target, std::string& detail)
{
    std::error_code error;
    const fs::path fresh = link.parent_path() / ("." + link.filename().string() + ".new");
    fs::remove(fresh, error);
    fs::create_directory_symlink(target, fresh, error);
    if (!error)
        fs::rename(fresh, link, error);  // replaces the old link in one step
    if (error) {
        fs::remove(fresh, error);
        detail = "cannot link " + link.string() + " to " + target.string() + ": " + error.message();
        return false;
    }
    return true;
}

}  // namespace

ObjectCache chooseObjectCache(const RunContext& ctx, std::string& why)
{
    ObjectCache cache;
    if (!ctx.request.object_cache) {
        why = "object cache turned off";
        return cache;
    }
    cache.program = findProgram(ctx.request.ccache);
    if (cache.program.empty()) {
        why = ctx.request.ccache.empty() ? "no ccache found" : "no ccache at " + ctx.request.ccache;
        return cache;
    }
    cache.active = true;
    cache.directory = (fs::path(ctx.cacheDir()) / "objects").string();
    std::error_code error;
    fs::create_directories(cache.directory, error);  // ccache says so itself when it cannot
    cache.prefix = ctx.request.compile_prefix;
    cache.environment =
        objectCacheEnvironment(cache.directory, cache.prefix, compilerCheck(ctx.compiler_archive_sha256));
    return cache;
}

std::string launcherLogLine(const ObjectCache& cache, const std::string& why)
{
    if (!cache.active)
        return "compiler launcher: none (" + why + ")";
    std::string line = "compiler launcher: " + cache.program + " (objects in " + cache.directory;
    if (!cache.prefix.empty())
        line += ", prefix " + cache.prefix;
    return line + ")";
}

std::string compilerCheck(const std::string& compilerArchiveSha256)
{
    return compilerArchiveSha256.empty() ? "content" : "string:" + compilerArchiveSha256;
}

ChildEnvironment objectCacheEnvironment(const std::string& directory, const std::string& prefix,
                                        const std::string& compilerCheck)
{
    ChildEnvironment environment;
    // A developer's or a CI machine's own ccache settings must not change what is reused.
    environment.removedPrefixes = {"CCACHE_"};
    environment.added = {
        "CCACHE_DIR=" + directory,
        // Neither the system's nor the user's configuration file is read.
        std::string("CCACHE_CONFIGPATH=") + kNullDevice,
        std::string("CCACHE_MAXSIZE=") + kObjectCacheSize,
        // The pch rules: ccache cannot see macros or time macros behind a pch, and the pch
        // and the generated sources are always newer than the compilation's start.
        "CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime",
        // Archives are unpacked with the times the release maker fixed, so a new compiler
        // can match the old one's size and time: only what it is counts.
        "CCACHE_COMPILERCHECK=" + compilerCheck,
        "CCACHE_DIRECT=1",
        "CCACHE_DEPEND=1",
        // Every unit includes the same headers and the pch, which ccache would hash again
        // for each unit; it keeps their hashes by inode and time stamps instead (a hit costs
        // a third less CPU).
        "CCACHE_INODECACHE=1",
    };
    if (!prefix.empty())
        environment.added.push_back("CCACHE_PREFIX=" + prefix);
    return environment;
}

std::vector<std::string> cachedCommand(const ObjectCache& cache, const std::vector<std::string>& argv,
                                       bool precompiledHeader, const std::string& object)
{
    std::vector<std::string> command = {cache.program};
    command.insert(command.end(), argv.begin(), argv.end());
    if (precompiledHeader && !argv.empty() && needsTimestampFreePch(argv)) {
        const std::string flags[] = {"-Xclang", "-fno-pch-timestamp"};
        command.insert(command.begin() + 2, std::begin(flags), std::end(flags));
    }
    // Named, or distcc would write it into the launcher's own folder.
    for (const std::string& word : {std::string("-MD"), std::string("-MF"), object + ".d"})
        command.push_back(word);
    return command;
}

bool isObjectCacheFailure(int code, const std::string& output)
{
    if (code == 0)
        return false;
    if (code == -1)
        return true;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line))
        if (line.rfind("ccache: error:", 0) == 0 || line.rfind("ccache: FATAL", 0) == 0)
            return true;
    return false;
}

CachedRun runThroughCache(const ObjectCache& cache, const std::vector<std::string>& argv, bool precompiledHeader,
                          const std::string& object)
{
    CachedRun run;
    const std::string statsFile = object + ".ccache-stats";
    std::error_code error;
    fs::remove(statsFile, error);
    ChildEnvironment environment = cache.environment;
    environment.added.push_back("CCACHE_STATSLOG=" + statsFile);
    run.code = runCommand(cachedCommand(cache, argv, precompiledHeader, object), false, std::string(), &run.output,
                          environment);
    if (isObjectCacheFailure(run.code, run.output)) {
        run.cacheFailure = cacheComplaint(run.output);
        run.code = runCommand(argv, false, std::string(), &run.output);
    } else {
        run.reused = run.code == 0 && statsSayReused(statsFile);
    }
    fs::remove(statsFile, error);
    return run;
}

bool stableCompileVariables(const RunContext& ctx, Variables& variables, std::string& detail)
{
    const fs::path build = fs::path(ctx.cacheDir()) / "build";
    std::error_code error;
    fs::create_directories(build, error);
    if (!replaceLink(build / "bundle", ctx.result.bundle_dir, detail) ||
        !replaceLink(build / "work", ctx.result.work_dir, detail))
        return false;
    variables["bundle"] = (build / "bundle").string();
    variables["gen_root"] = (build / "work" / "gen").string();
    variables["obj"] = (build / "work" / "obj").string();
    return true;
}

}  // namespace vrek::prepare
