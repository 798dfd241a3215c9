// A cache-hit re-run of the pipeline against its irreducible work done by hand: hashing the
// two archives and the binary with `openssl dgst -sha256`, plus the disc's extract step.
// Alternating, best of N rounds each. Prints both times and their ratio.
//
//   bench_cache_hit RELEASE WORK ROUNDS
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "bench/compile/bench_support.h"
#include "prepare/process.h"
#include "prepare/steps.h"

namespace {

namespace fs = std::filesystem;
using namespace vrek;

// Does the reference work of one round: a single openssl call hashes all the files, then each
// extract command runs in its own folder. The first failure ends it with false, so a partial run
// is never timed.
bool runPeer(const std::vector<std::string>& openssl, const std::vector<std::vector<prepare::StepCommand>>& extract)
{
    std::string output;
    if (prepare::runCommand(openssl, true, "", &output) != 0) {
        std::fprintf(stderr, "openssl failed: %s\n", output.c_str());
        return false;
    }
    for (const auto& step : extract)
        for (const prepare::StepCommand& command : step)
            if (prepare::runCommand(command.argv, false, command.folder, &output) != 0) {
                std::fprintf(stderr, "extract failed: %s\n", output.c_str());
                return false;
            }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s RELEASE WORK ROUNDS\n", argv[0]);
        return 2;
    }
    const std::string release = fs::absolute(argv[1]).string();
    const std::string work = fs::absolute(argv[2]).string();
    // At least one round runs, even for 0 or text that is no number, so both best times get
    // measured.
    const int rounds = std::max(1, std::atoi(argv[3]));

    const prepare::PrepareRequest request = bench::sampleRequest(release, work + "/game", 0);
    prepare::PrepareResult done;
    // This untimed run fills the cache and yields the binary path; without it the first timed run
    // could be a real build.
    if (!bench::preparePipeline(request, done))
        return 1;

    prepare::RunContext ctx(request);
    nlohmann::json bundle;
    // Restoring the finished run supplies the bundle and the variables that the extract steps
    // need, so the peer runs the pipeline's own commands.
    if (!bench::restoreRun(done, ctx, bundle))
        return 1;
    std::vector<std::vector<prepare::StepCommand>> extract;
    std::string detail;
    if (!prepare::readStepsOfKind(bundle, "extract", ctx.variables, extract, detail)) {
        std::fprintf(stderr, "%s\n", detail.c_str());
        return 1;
    }
    const std::string downloads = request.folder + "/cache/downloads/";
    std::vector<std::string> archives;
    for (const auto& entry : fs::directory_iterator(downloads))
        if (entry.path().extension() == ".xz")
            archives.push_back(entry.path().string());
    std::vector<std::string> openssl = {"openssl", "dgst", "-sha256"};
    openssl.insert(openssl.end(), archives.begin(), archives.end());
    openssl.push_back(done.binary_path);
    // The byte total is only for the report and takes no part in the ratio.
    std::uintmax_t bytes = fs::file_size(done.binary_path);
    for (const std::string& archive : archives)
        bytes += fs::file_size(archive);

    double bestOurs = 1e30, bestPeer = 1e30;
    for (int round = 0; round < rounds; ++round) {
        for (int turn = 0; turn < 2; ++turn) {
            const auto start = bench::Clock::now();
            // The order swaps each round, so neither side always goes first: round 0 runs the
            // pipeline and then the peer, round 1 the peer and then the pipeline.
            if ((round + turn) % 2 == 0) {
                prepare::PrepareResult again;
                // A run that missed the cache would time a build instead of the re-run, so the
                // benchmark stops rather than report it.
                if (!bench::preparePipeline(request, again) || !again.cache_hit) {
                    std::fprintf(stderr, "the re-run was not a cache hit\n");
                    return 1;
                }
                bestOurs = std::min(bestOurs, bench::secondsSince(start));
            } else {
                if (!runPeer(openssl, extract))
                    return 1;
                bestPeer = std::min(bestPeer, bench::secondsSince(start));
            }
        }
    }
    std::printf("hashed: %zu archives and the binary, %.1f MiB; rounds: %d\n", archives.size(),
                static_cast<double>(bytes) / 1048576.0, rounds);
    std::printf("cache-hit re-run:         %.4f s\n", bestOurs);
    std::printf("openssl + extract step:   %.4f s\n", bestPeer);
    // A ratio of 1.1 means the re-run took 10 percent longer than the bare work.
    std::printf("ratio re-run/peer: %.3f (goal <= 1.2)\n", bestOurs / bestPeer);
    return 0;
}
