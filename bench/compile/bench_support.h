#pragma once
// Shared by the compile, cache-hit and object-cache benchmarks: a full preparation of the
// sample release into a work folder, the pipeline's variables rebuilt from its result, and
// a build.ninja of the same compile commands for the ninja peer.

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "prepare/bundle.h"
#include "prepare/bundle_json.h"
#include "prepare/compile.h"
#include "prepare/prepare_pipeline.h"
#include "prepare/run_context.h"
#include "prepare/toolchain.h"

namespace vrek::bench {

using Clock = std::chrono::steady_clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

class QuietListener : public prepare::Listener {
public:
    void progress(double, double, const std::string&) override {}
    void failed(const std::string& message, const std::string&) override
    {
        std::fprintf(stderr, "failed: %s\n", message.c_str());
    }
    void finished(const std::string&) override {}
};

inline prepare::PrepareRequest sampleRequest(const std::string& release, const std::string& game, int jobs)
{
    prepare::PrepareRequest request;
    request.index_url = "file://" + release + "/release/releases.json";
    request.iso = release + "/discs/korvane-sample.iso";
    request.folder = game;
    request.jobs = jobs;
    request.keep_work = true;
    return request;
}

// Runs one preparation, heard by `listener` (a quiet one when none); false (with the detail
// on stderr) when it fails.
inline bool preparePipeline(const prepare::PrepareRequest& request, prepare::PrepareResult& result,
                            prepare::Listener* listener = nullptr)
{
    QuietListener quiet;
    prepare::PreparePipeline pipeline(request, listener ? listener : &quiet);
    const bool ok = pipeline.run();
    result = pipeline.result();
    if (!ok)
        std::fprintf(stderr, "prepare failed in %s: %s\n", prepare::phaseName(result.failed_phase),
                     result.failure.c_str());
    return ok;
}

// The variables and BUNDLE.json of a finished preparation, as its run had them.
inline bool restoreRun(const prepare::PrepareResult& done, prepare::RunContext& ctx, nlohmann::json& bundle)
{
    std::string detail;
    prepare::BundleFacts facts;
    if (!prepare::loadBundleFile(done.bundle_dir + "/BUNDLE.json", bundle, detail) ||
        !prepare::readBundleFacts(bundle, facts, detail)) {
        std::fprintf(stderr, "%s\n", detail.c_str());
        return false;
    }
    ctx.result = done;
    ctx.variables["bundle"] = done.bundle_dir;
    ctx.variables["gen_root"] = done.work_dir + "/gen";
    ctx.variables["obj"] = done.work_dir + "/obj";
    ctx.variables["iso"] = ctx.request.iso;
    ctx.variables["out"] = ctx.request.folder + "/" + facts.binary_name;
    ctx.variables["jobs"] = std::to_string(ctx.request.jobs);
    prepare::Failure failure;
    if (!prepare::discoverToolchain(ctx, failure)) {
        std::fprintf(stderr, "%s\n", failure.detail.c_str());
        return false;
    }
    return true;
}

// Ninja's own escaping for paths in build lines, and POSIX shell quoting for commands.
inline std::string ninjaPath(const std::string& path)
{
    std::string out;
    for (char c : path) {
        if (c == '$' || c == ' ' || c == ':')
            out += '$';
        out += c;
    }
    return out;
}

inline std::string shellWord(const std::string& word)
{
    std::string out = "'";
    for (char c : word)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

inline std::string ninjaCommand(const std::vector<std::string>& argv)
{
    std::string line;
    for (const std::string& word : argv) {
        if (!line.empty())
            line += ' ';
        for (char c : shellWord(word))
            line += c == '$' ? std::string("$$") : std::string(1, c);
    }
    return line;
}

inline bool writeNinjaFile(const std::string& path, const std::vector<prepare::CompileJob>& jobs)
{
    std::ofstream out(path);
    out << "rule run\n  command = $cmd\n  description = $out\n\n";
    for (const prepare::CompileJob& job : jobs)
        out << "build " << ninjaPath(job.object) << ": run\n  cmd = " << ninjaCommand(job.argv) << "\n";
    return bool(out);
}

inline void removeObjects(const std::vector<prepare::CompileJob>& jobs, const std::string& ninjaDir)
{
    std::error_code error;
    for (const prepare::CompileJob& job : jobs)
        std::filesystem::remove(job.object, error);
    std::filesystem::remove(ninjaDir + "/.ninja_log", error);
    std::filesystem::remove(ninjaDir + "/.ninja_deps", error);
}

}  // namespace vrek::bench
