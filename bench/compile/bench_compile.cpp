// The compile phase against ninja running the very same commands from a build.ninja, both
// at J jobs, alternating, best of N rounds each. Prints the makespans and their ratio.
//
//   bench_compile RELEASE WORK JOBS ROUNDS
//
// RELEASE is a sample/make-release output; WORK an empty folder.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/compile/bench_support.h"
#include "prepare/compile.h"
#include "prepare/process.h"

namespace fs = std::filesystem;
using namespace vrek;

// Prepares the sample once in full, rebuilds the compile jobs from that result, then times
// compileAll and ninja in turn on the same list. Returns 2 for wrong usage and 1 when a step
// fails.
int main(int argc, char** argv)
{
    if (argc != 5) {
        std::fprintf(stderr, "usage: %s RELEASE WORK JOBS ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string release = fs::absolute(argv[1]).string();
    const std::string work = fs::absolute(argv[2]).string();
    // atoi gives 0 for text that is no number, so such an argument counts as 1.
    const int jobs = std::max(1, std::atoi(argv[3]));
    const int rounds = std::max(1, std::atoi(argv[4]));

    prepare::PrepareRequest request = bench::sampleRequest(release, work + "/game", jobs);
    prepare::PrepareResult done;
    if (!bench::preparePipeline(request, done))
        return 1;
    prepare::RunContext ctx(request);
    nlohmann::json bundle;
    if (!bench::restoreRun(done, ctx, bundle))
        return 1;
    std::vector<prepare::CompileJob> list;
    double weights = 0;
    std::string detail;
    if (!prepare::buildJobList(bundle, ctx.variables, list, weights, detail)) {
        std::fprintf(stderr, "%s\n", detail.c_str());
        return 1;
    }
    const std::string ninjaDir = work + "/ninja";
    // The folder must exist first, since opening the output stream for build.ninja does not create
    // it.
    fs::create_directories(ninjaDir);
    if (!bench::writeNinjaFile(ninjaDir + "/build.ninja", list))
        return 1;

    // Starts above any real time; as rounds is at least 1, both sides run and replace it.
    double bestOurs = 1e30, bestNinja = 1e30;
    for (int round = 0; round < rounds; ++round) {
        // Alternate who goes first so that drift hits both alike.
        for (int turn = 0; turn < 2; ++turn) {
            // Also removes ninja's log and deps, so each turn is a full build; done before the
            // clock starts so the deletions are not timed.
            bench::removeObjects(list, ninjaDir);
            const auto start = bench::Clock::now();
            // Round 0 runs compileAll and then ninja, round 1 ninja and then compileAll.
            if ((round + turn) % 2 == 0) {
                // The same context serves every round, so the count from the previous one is
                // cleared.
                ctx.units_done = 0;
                prepare::Failure failure;
                if (!prepare::compileAll(ctx, list, jobs, failure)) {
                    std::fprintf(stderr, "compile failed: %s\n", failure.detail.substr(0, 2000).c_str());
                    return 1;
                }
                bestOurs = std::min(bestOurs, bench::secondsSince(start));
            } else {
                std::string output;
                const int code = prepare::runCommand({"ninja", "-C", ninjaDir, "-j", std::to_string(jobs), "--quiet"},
                                                     true, "", &output);
                if (code != 0) {
                    std::fprintf(stderr, "ninja failed (%d): %s\n", code, output.substr(0, 2000).c_str());
                    return 1;
                }
                bestNinja = std::min(bestNinja, bench::secondsSince(start));
            }
        }
    }
    std::printf("units: %zu (weights %.1f), jobs: %d, rounds: %d\n", list.size(), weights, jobs, rounds);
    std::printf("compileAll makespan: %.3f s\n", bestOurs);
    std::printf("ninja -j%d makespan: %.3f s\n", jobs, bestNinja);
    // Below 1 compileAll was faster: 10.2 s against 10.0 s gives 1.020, just within the goal.
    std::printf("ratio compileAll/ninja: %.3f (goal <= 1.02)\n", bestOurs / bestNinja);
    return 0;
}
