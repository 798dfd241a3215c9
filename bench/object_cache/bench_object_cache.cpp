// The object cache on the sample with an engine update, J jobs, ROUNDS rounds, printed side
// by side:
//   (a) the first build's compile phase, object cache empty, against the pch then
//       `ninja -jJ` on the bundle's plain commands (goal <= 1.1);
//   (b) the update's compile phase against the first build's (goal <= 0.2);
//   (c) the update's compile phase against the lower bound of that very run:
//       pch + max(sum of unit times / J, longest unit), the times taken by a clock around
//       every ccache call (goal <= 1.05).
//
//   bench_object_cache BASE UPDATE WORK JOBS ROUNDS UNIT_CLOCK CCACHE
//
// BASE and UPDATE are sample/make-release outputs (the second with --engine-update); WORK an
// empty folder; UNIT_CLOCK the bench_unit_clock program; CCACHE the real ccache.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "bench/compile/bench_support.h"
#include "prepare/compile.h"
#include "prepare/process.h"

namespace fs = std::filesystem;
using namespace vrek;

namespace {

struct Round {
    double first = 0, ninja = 0, update = 0, bound = 0;
    int reused = 0, units = 0;
};

// pch + max(sum / J, longest) from the clock's lines of one build.
double lowerBound(const std::string& log, int jobs, int& units)
{
    std::ifstream in(log);
    double pch = 0, sum = 0, longest = 0;
    double start = 0, end = 0;
    std::string output;
    units = 0;
    while (in >> start >> end >> output) {
        const double seconds = end - start;
        if (output.size() > 4 && output.compare(output.size() - 4, 4, ".pch") == 0) {
            pch += seconds;
            continue;
        }
        ++units;
        sum += seconds;
        longest = std::max(longest, seconds);
    }
    return pch + std::max(sum / jobs, longest);
}

bool ninjaPeer(const prepare::PrepareRequest& request, const prepare::PrepareResult& done, int jobs,
               const std::string& ninjaDir, double& seconds)
{
    prepare::RunContext ctx(request);
    nlohmann::json bundle;
    if (!bench::restoreRun(done, ctx, bundle))
        return false;
    std::vector<prepare::CompileJob> list;
    double weights = 0;
    prepare::PrecompiledHeader pch;
    bool present = false;
    std::string detail;
    if (!prepare::buildJobList(bundle, ctx.variables, list, weights, detail) ||
        !prepare::readPrecompiledHeader(bundle, ctx.variables, pch, present, detail)) {
        std::fprintf(stderr, "%s\n", detail.c_str());
        return false;
    }
    fs::create_directories(ninjaDir);
    if (!bench::writeNinjaFile(ninjaDir + "/build.ninja", list))
        return false;
    bench::removeObjects(list, ninjaDir);
    std::error_code error;
    fs::remove(pch.object, error);
    std::string output;
    const auto start = bench::Clock::now();
    if ((present && prepare::runCommand(pch.argv, false, "", &output) != 0) ||
        prepare::runCommand({"ninja", "-C", ninjaDir, "-j", std::to_string(jobs), "--quiet"}, true, "", &output) != 0) {
        std::fprintf(stderr, "ninja peer failed: %s\n", output.substr(0, 2000).c_str());
        return false;
    }
    seconds = bench::secondsSince(start);
    return true;
}

prepare::PrepareRequest cachedRequest(const std::string& release, const std::string& game, int jobs,
                                      const std::string& clock)
{
    prepare::PrepareRequest request = bench::sampleRequest(release, game, jobs);
    request.object_cache = true;
    request.ccache = clock;
    return request;
}

bool cachedBuild(const prepare::PrepareRequest& request, const std::string& unitLog, prepare::PrepareResult& done)
{
    ::setenv("VREK_BENCH_UNIT_LOG", unitLog.c_str(), 1);
    return bench::preparePipeline(request, done);
}

bool runRound(const std::string& base, const std::string& update, const std::string& work, int round, int jobs,
              const std::string& clock, Round& r)
{
    const std::string game = work + "/game-" + std::to_string(round);
    const std::string logs = work + "/units-" + std::to_string(round);
    const prepare::PrepareRequest firstRequest = cachedRequest(base, game, jobs, clock);
    prepare::PrepareResult first, second;
    if (!cachedBuild(firstRequest, logs + "-first.log", first) ||
        !ninjaPeer(firstRequest, first, jobs, work + "/ninja-" + std::to_string(round), r.ninja) ||
        !cachedBuild(cachedRequest(update, game, jobs, clock), logs + "-update.log", second))
        return false;
    r.first = first.phase_seconds["compile"];
    r.update = second.phase_seconds["compile"];
    r.reused = second.units_reused;
    r.bound = lowerBound(logs + "-update.log", jobs, r.units);
    std::error_code error;
    fs::remove_all(game, error);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 8) {
        std::fprintf(stderr, "usage: %s BASE UPDATE WORK JOBS ROUNDS UNIT_CLOCK CCACHE\n", argv[0]);
        return 2;
    }
    const std::string base = fs::absolute(argv[1]).string();
    const std::string update = fs::absolute(argv[2]).string();
    const std::string work = fs::absolute(argv[3]).string();
    const int jobs = std::max(1, std::atoi(argv[4]));
    const int rounds = std::max(1, std::atoi(argv[5]));
    ::setenv("VREK_BENCH_CCACHE", argv[7], 1);

    double bestA = 1e30, bestB = 1e30, bestC = 1e30;
    std::printf("round  first  ninja   (a)  update   (b)  bound   (c)  reused\n");
    for (int round = 0; round < rounds; ++round) {
        Round r;
        if (!runRound(base, update, work, round, jobs, argv[6], r))
            return 1;
        const double a = r.first / r.ninja, b = r.update / r.first, c = r.update / r.bound;
        bestA = std::min(bestA, a);
        bestB = std::min(bestB, b);
        bestC = std::min(bestC, c);
        std::printf("%5d %6.2f %6.2f %5.3f %7.2f %5.3f %6.2f %5.3f  %d/%d\n", round + 1, r.first, r.ninja, a, r.update,
                    b, r.bound, c, r.reused, r.units);
    }
    std::printf("jobs: %d, best of %d rounds\n", jobs, rounds);
    std::printf("(a) first build, empty object cache / pch + ninja -j%d: %.3f (goal <= 1.1)\n", jobs, bestA);
    std::printf("(b) engine update / first build:                      %.3f (goal <= 0.2)\n", bestB);
    std::printf("(c) engine update / pch + max(sum/J, longest unit):   %.3f (goal <= 1.05)\n", bestC);
    return 0;
}
