#pragma once
// A Listener that keeps every call, for assertions.

#include "prepare/pipeline_types.h"
#include "prepare/prepare_pipeline.h"

#include <mutex>
#include <string>
#include <vector>

namespace vrek::prepare::testing {

struct ProgressCall {
    double fraction;
    double eta;
    std::string text;
};

class RecordingListener : public Listener {
public:
    void progress(double fraction, double eta, const std::string& text) override
    {
        std::lock_guard lock(mutex);
        progressCalls.push_back({fraction, eta, text});
    }
    void failed(const std::string& message, const std::string& logPath) override
    {
        std::lock_guard lock(mutex);
        failures.push_back(message + " | " + logPath);
    }
    void finished(const std::string& binaryPath) override
    {
        std::lock_guard lock(mutex);
        finishes.push_back(binaryPath);
    }
    void logLine(const std::string& line) override
    {
        std::lock_guard lock(mutex);
        lines.push_back(line);
    }

    bool logged(const std::string& fragment) const
    {
        std::lock_guard lock(mutex);
        for (const std::string& line : lines)
            if (line.find(fragment) != std::string::npos)
                return true;
        return false;
    }

    mutable std::mutex mutex;
    std::vector<ProgressCall> progressCalls;
    std::vector<std::string> failures;
    std::vector<std::string> finishes;
    std::vector<std::string> lines;
};

// One whole run of the pipeline; its result whatever the outcome.
inline bool runPipeline(const PrepareRequest& request, RecordingListener& listener, PrepareResult& result)
{
    PreparePipeline pipeline(request, &listener);
    const bool ok = pipeline.run();
    result = pipeline.result();
    return ok;
}

}  // namespace vrek::prepare::testing
