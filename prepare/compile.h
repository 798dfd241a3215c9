#pragma once
// The compile phase: the bundle's units, run in parallel, heaviest first.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prepare/failure.h"
#include "prepare/unit_timings.h"
#include "prepare/variables.h"

namespace vrek::prepare {

class RunContext;
struct ObjectCache;

struct CompileJob {
    std::vector<std::string> argv;
    std::string object;
    std::string label;   // file name of the unit's "source"
    double weight = 1;   // expected seconds
    std::string where;   // the unit's place in BUNDLE.json, for details
    std::string source;  // "source" as written: names the unit in every release
};

// 40 for the main recompiled unit, 5.5 for its shards, 1 for anything else.
double compileWeight(const std::string& source);

// What the compile phase knows when it estimates the time left. "Expected" is a unit's
// expected seconds (its weight, or its time in the last build): only their ratios count,
// scaled by how long the finished units of this build really took.
struct CompileProgress {
    struct Running {
        double expected = 0;
        double age = 0;  // seconds it has been compiling
    };
    double finishedExpected = 0;
    double finishedSeconds = 0;  // the finished units' own times, summed
    double untakenExpected = 0;
    std::vector<Running> running;
    int workers = 1;
};

// Seconds until the last unit is compiled, from the measured rate; -1 before any unit ended.
// A running unit never counts as nearer its end than its age allows, and the work left is
// never less than its longest running unit.
double remainingCompileSeconds(const CompileProgress& progress);

// Units of "compile" (groups in order) then of "on_machine_sources" (weight 1).
bool buildJobList(const nlohmann::json& bundle, const Variables& variables, std::vector<CompileJob>& jobs,
                  double& weightSum, std::string& detail);

struct PrecompiledHeader {
    std::string header_text;  // expanded
    std::string header;       // expanded path
    std::string source_text;  // as written
    std::string source;       // expanded path
    std::string object;       // expanded path
    std::vector<std::string> argv;
};

// BUNDLE.json "pch"; `present` is false when it is absent or null.
bool readPrecompiledHeader(const nlohmann::json& bundle, const Variables& variables, PrecompiledHeader& pch,
                           bool& present, std::string& detail);

// Failing to write the header's files gives exactly this detail, of kind CannotPlace.
inline constexpr const char* kPchWriteFailure = "cannot write the precompiled header sources";

// Builds "pch" when the bundle has one; nothing to do otherwise.
bool buildPrecompiledHeader(RunContext& ctx, const nlohmann::json& bundle, Failure& failure);

// What the object cache adds to a compilation; the defaults are the bundle's plain commands
// in weight order.
struct CompileSetup {
    const ObjectCache* cache = nullptr;    // units run through it
    Variables variables;                   // for the pch, when not empty
    const UnitTimings* timings = nullptr;  // times of the last build: the order
    bool skipPchCommand = false;           // units include the header's text instead
    // Filled by compileAll: the seconds of every unit compiled (not reused), the reused count.
    UnitTimings compiled;
    int reused = 0;
};

// The same through the object cache; a pch whose command is skipped leaves no stale pch
// object behind.
bool buildPrecompiledHeader(RunContext& ctx, const nlohmann::json& bundle, const CompileSetup& setup, Failure& failure);

// Runs the jobs on `threads` workers (at least 1); an object that leaves the game folder fails
// before anything runs. A failure keeps the first failing unit's
// detail and deletes its object; units already running finish, no new ones start. Cancel
// works the same way and gives "cancelled". On success the finished weight is added to
// ctx.units_done.
bool compileAll(RunContext& ctx, std::vector<CompileJob> jobs, int threads, Failure& failure);
// The same with the object cache and the measured order of `setup`.
bool compileAll(RunContext& ctx, std::vector<CompileJob> jobs, int threads, Failure& failure, CompileSetup& setup);

}  // namespace vrek::prepare
