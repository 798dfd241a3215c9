#pragma once
// Reuse of compiled units between runs and releases. Every compile unit and the
// precompiled header run through ccache as a compiler launcher, with its cache inside the
// game folder (deleting the folder deletes it), settings of its own (nothing of the
// caller's ccache configuration applies) and compile paths that stay the same from one
// release to the next. Without ccache, or with the request's object cache off, the
// commands are the bundle's own.

#include <string>
#include <vector>

#include "prepare/process.h"
#include "prepare/variables.h"

namespace vrek::prepare {

class RunContext;

inline constexpr const char* kObjectCacheSize = "5Gi";

struct ObjectCache {
    bool active = false;
    std::string program;    // ccache, absolute
    std::string directory;  // F/cache/objects
    std::string prefix;     // runs the compiler elsewhere (CCACHE_PREFIX), e.g. "distcc"
    ChildEnvironment environment;
};

// The launcher for this run: active when the request wants it and ccache is found (the
// request's program, else "ccache" on PATH); `why` says what the log line names.
ObjectCache chooseObjectCache(const RunContext& ctx, std::string& why);

// One line for the prepare log naming the launcher used.
std::string launcherLogLine(const ObjectCache& cache, const std::string& why);

// How ccache tells one compiler from another: "string:" + the compiler archive's SHA-256,
// or, for a compiler the request names (no archive), the driver's content.
std::string compilerCheck(const std::string& compilerArchiveSha256);

// The ccache settings for every cached command, without the per-command statistics file.
ChildEnvironment objectCacheEnvironment(const std::string& directory, const std::string& prefix,
                                        const std::string& compilerCheck);

// The command through ccache. Dependency output (-MD, into object + ".d") lets ccache
// skip the preprocessor on a miss; a clang pch build loses its time stamps, which a cached
// pch would otherwise carry stale and which would change its bytes on every build.
std::vector<std::string> cachedCommand(const ObjectCache& cache, const std::vector<std::string>& argv,
                                       bool precompiledHeader, const std::string& object);

// How a command went through the cache.
struct CachedRun {
    int code = -1;
    std::string output;
    bool reused = false;       // taken from the cache, not compiled
    std::string cacheFailure;  // ccache's own complaint when it fell back to the plain command
};

// Runs argv (which writes `object`) through the cache; when ccache itself fails (an
// unwritable or broken cache folder) runs the plain command instead. ccache's verdict goes
// to object + ".ccache-stats", removed afterwards.
CachedRun runThroughCache(const ObjectCache& cache, const std::vector<std::string>& argv, bool precompiledHeader,
                          const std::string& object);

// True for ccache's own failure: it could not start, or it said so itself.
bool isObjectCacheFailure(int code, const std::string& output);

// Variables whose bundle, gen and obj folders are links under F/cache/build, the same path
// in every release; `variables` unchanged (and false) where links cannot be made.
bool stableCompileVariables(const RunContext& ctx, Variables& variables, std::string& detail);

}  // namespace vrek::prepare
