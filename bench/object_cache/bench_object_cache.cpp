// The object cache on the sample with an engine update, J jobs, ROUNDS rounds, printed side
// by side:
//   (a) the first build's compile phase, object cache empty, against the pch then
//       `ninja -jJ` on the bundle's plain commands (goal <= 1.1);
//   (b) the update's compile phase against the first build's (goal <= 0.2);
//   (c) the update's compile phase against the lower bound of that very run:
//       pch + max(sum of unit times / J, longest unit) (goal <= 1.05).
//
// A unit's time is what running it costs the worker that ran it: from the moment the worker
// is free (the phase's start or its previous unit reported) to the moment it reports this
// one, so starting ccache, waiting for it and reading its verdict all count. What is left
// over is the phase's own cost: the pch, the slots idle while the last units run, the
// threads and the bookkeeping around them. The listener sees these moments in the run
// itself; a wrapper process around ccache would add a process start of its own to every
// unit and charge it to the pipeline.
//
//   bench_object_cache BASE UPDATE WORK JOBS ROUNDS
//
// BASE and UPDATE are sample/make-release outputs (the second with --engine-update); WORK an
// empty folder. ccache is taken from PATH, as the launcher takes it.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/resource.h>

#include "bench/compile/bench_support.h"
#include "prepare/compile.h"
#include "prepare/process.h"

namespace fs = std::filesystem;
using namespace vrek;

namespace {

// CPU seconds of the children reaped so far: on a shared machine the wall times of two runs
// differ by how busy it was, their CPU times much less.
double childCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The moments of one build's compile phase, as the pipeline reports them.
class UnitTimeline : public prepare::Listener {
public:
    void progress(double, double, const std::string& phaseText) override
    {
        if (phaseText.rfind("Preparing your game (", 0) != 0)
            return;
        std::lock_guard lock(mutex_);
        finished_[std::this_thread::get_id()].push_back(bench::Clock::now());
    }
    void failed(const std::string& message, const std::string&) override
    {
        std::fprintf(stderr, "failed: %s\n", message.c_str());
    }
    void finished(const std::string&) override {}
    void logLine(const std::string& line) override
    {
        std::lock_guard lock(mutex_);
        if (line.rfind("compiler launcher: ", 0) == 0) {
            launcher_ = true;
            cpuStart_ = childCpuSeconds();
        } else if (line.find(" units reused from the object cache") != std::string::npos)
            cpu_ = childCpuSeconds() - cpuStart_;
        if (launcher_ && !pchStarted_ && (line.rfind("$ ", 0) == 0 || line.rfind("pch not built", 0) == 0)) {
            pchStarted_ = true;
            pchStart_ = bench::Clock::now();
        } else if (launcher_ && !unitsStarted_ && line.rfind("compiling ", 0) == 0) {
            unitsStarted_ = true;
            unitsStart_ = bench::Clock::now();
        }
    }

    // pch + max(sum / J, longest) over the units of this build.
    double lowerBound(int jobs, int& units) const
    {
        std::lock_guard lock(mutex_);
        double sum = 0, longest = 0;
        units = 0;
        for (const auto& [thread, ends] : finished_) {
            bench::Clock::time_point free = unitsStart_;
            for (const bench::Clock::time_point end : ends) {
                const double seconds = std::chrono::duration<double>(end - free).count();
                sum += seconds;
                longest = std::max(longest, seconds);
                free = end;
                ++units;
            }
        }
        const double pch = pchStarted_ ? std::chrono::duration<double>(unitsStart_ - pchStart_).count() : 0.0;
        return pch + std::max(sum / jobs, longest);
    }

    // CPU seconds of the pch and the units.
    double cpu() const
    {
        std::lock_guard lock(mutex_);
        return cpu_;
    }

private:
    mutable std::mutex mutex_;
    double cpuStart_ = 0, cpu_ = 0;
    bool launcher_ = false, pchStarted_ = false, unitsStarted_ = false;
    bench::Clock::time_point pchStart_, unitsStart_;
    std::map<std::thread::id, std::vector<bench::Clock::time_point>> finished_;
};

struct Round {
    double first = 0, ninja = 0, update = 0, bound = 0;
    double firstCpu = 0, ninjaCpu = 0;
    int reused = 0, units = 0;
};

bool ninjaPeer(const prepare::PrepareRequest& request, const prepare::PrepareResult& done, int jobs,
               const std::string& ninjaDir, double& seconds, double& cpu)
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
    const double cpuStart = childCpuSeconds();
    const auto start = bench::Clock::now();
    if ((present && prepare::runCommand(pch.argv, false, "", &output) != 0) ||
        prepare::runCommand({"ninja", "-C", ninjaDir, "-j", std::to_string(jobs), "--quiet"}, true, "", &output) != 0) {
        std::fprintf(stderr, "ninja peer failed: %s\n", output.substr(0, 2000).c_str());
        return false;
    }
    seconds = bench::secondsSince(start);
    cpu = childCpuSeconds() - cpuStart;
    return true;
}

prepare::PrepareRequest cachedRequest(const std::string& release, const std::string& game, int jobs)
{
    prepare::PrepareRequest request = bench::sampleRequest(release, game, jobs);
    request.object_cache = true;
    return request;
}

bool runRound(const std::string& base, const std::string& update, const std::string& work, int round, int jobs,
              Round& r)
{
    const std::string game = work + "/game-" + std::to_string(round);
    const prepare::PrepareRequest firstRequest = cachedRequest(base, game, jobs);
    prepare::PrepareResult first, second;
    UnitTimeline firstTimes, updateTimes;
    if (!bench::preparePipeline(firstRequest, first, &firstTimes) ||
        !ninjaPeer(firstRequest, first, jobs, work + "/ninja-" + std::to_string(round), r.ninja, r.ninjaCpu) ||
        !bench::preparePipeline(cachedRequest(update, game, jobs), second, &updateTimes))
        return false;
    r.first = first.phase_seconds["compile"];
    r.update = second.phase_seconds["compile"];
    r.firstCpu = firstTimes.cpu();
    r.reused = second.units_reused;
    r.bound = updateTimes.lowerBound(jobs, r.units);
    std::error_code error;
    fs::remove_all(game, error);
    return true;
}

double best(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 6) {
        std::fprintf(stderr, "usage: %s BASE UPDATE WORK JOBS ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string base = fs::absolute(argv[1]).string();
    const std::string update = fs::absolute(argv[2]).string();
    const std::string work = fs::absolute(argv[3]).string();
    const int jobs = std::max(1, std::atoi(argv[4]));
    const int rounds = std::max(1, std::atoi(argv[5]));

    std::vector<double> as, bs, cs, cpus;
    std::printf("round  first  ninja   (a)  cpu(a)  update   (b)  bound   (c)  reused\n");
    for (int round = 0; round < rounds; ++round) {
        Round r;
        if (!runRound(base, update, work, round, jobs, r))
            return 1;
        as.push_back(r.first / r.ninja);
        cpus.push_back(r.firstCpu / r.ninjaCpu);
        bs.push_back(r.update / r.first);
        cs.push_back(r.update / r.bound);
        std::printf("%5d %6.2f %6.2f %5.3f  %5.3f %7.2f %5.3f %6.2f %5.3f  %d/%d\n", round + 1, r.first, r.ninja,
                    as.back(), cpus.back(), r.update, bs.back(), r.bound, cs.back(), r.reused, r.units);
    }
    // The machine may be shared: the best round is the one least disturbed, the median says
    // how much the others were.
    std::printf("jobs: %d, %d rounds, best and median\n", jobs, rounds);
    std::printf("(a) first build, empty object cache / pch + ninja -j%d: %.3f %.3f (goal <= 1.1)\n", jobs, best(as),
                median(as));
    std::printf("    the same in CPU seconds of the compilers and ccache:  %.3f %.3f\n", best(cpus), median(cpus));
    std::printf("(b) engine update / first build:                      %.3f %.3f (goal <= 0.2)\n", best(bs),
                median(bs));
    std::printf("(c) engine update / pch + max(sum/J, longest unit):   %.3f %.3f (goal <= 1.05)\n", best(cs),
                median(cs));
    return 0;
}
