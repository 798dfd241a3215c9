#include "prepare/compile_phase.h"

#include <nlohmann/json.hpp>

#include "prepare/object_cache.h"
#include "prepare/run_context.h"
#include "prepare/unit_timings.h"

namespace vrek::prepare {

namespace {

// Units and pch on paths that are the same in every release, so that an engine update
// finds what the last one compiled; the release's own paths where links cannot be made.
void useStablePaths(RunContext& ctx, const nlohmann::json& bundle, CompileSetup& setup, std::vector<CompileJob>& jobs)
{
    Variables stable = ctx.variables;
    std::string detail;
    std::vector<CompileJob> relinked;
    double weights = 0;
    if (!stableCompileVariables(ctx, stable, detail) || !buildJobList(bundle, stable, relinked, weights, detail) ||
        relinked.size() != jobs.size()) {
        ctx.log.logLine("object cache: release paths (" + detail + ")");
        return;
    }
    setup.variables = std::move(stable);
    jobs = std::move(relinked);
}

}  // namespace

bool compileUnits(RunContext& ctx, const nlohmann::json& bundle, const std::vector<CompileJob>& planned, int threads,
                  Failure& failure)
{
    std::string why;
    const ObjectCache cache = chooseObjectCache(ctx, why);
    ctx.log.logLine(launcherLogLine(cache, why));
    std::vector<CompileJob> jobs = planned;
    if (!ctx.request.object_cache) {
        if (!buildPrecompiledHeader(ctx, bundle, failure))
            return false;
        ctx.log.logLine("compiling " + std::to_string(jobs.size()) + " translation units with " +
                        std::to_string(threads) + " jobs");
        return compileAll(ctx, std::move(jobs), threads, failure);
    }

    CompileSetup setup;
    const std::string timingsPath = unitTimingsPath(ctx.request.folder);
    const UnitTimings previous = readUnitTimings(timingsPath);
    setup.timings = &previous;
    if (cache.active) {
        setup.cache = &cache;
        setup.skipPchCommand = !cache.prefix.empty();
        useStablePaths(ctx, bundle, setup, jobs);
    }
    if (!buildPrecompiledHeader(ctx, bundle, setup, failure))
        return false;
    ctx.log.logLine("compiling " + std::to_string(jobs.size()) + " translation units with " + std::to_string(threads) +
                    " jobs");
    const bool compiled = compileAll(ctx, jobs, threads, failure, setup);
    ctx.result.units_reused = setup.reused;
    if (cache.active)
        ctx.log.logLine(std::to_string(setup.reused) + " of " + std::to_string(jobs.size()) +
                        " units reused from the object cache");
    // The times only ever change the order: a file that cannot be written costs nothing else.
    if (!writeUnitTimings(timingsPath, mergedTimings(jobs, previous, setup.compiled)))
        ctx.log.logLine("cannot write " + timingsPath);
    return compiled;
}

}  // namespace vrek::prepare
