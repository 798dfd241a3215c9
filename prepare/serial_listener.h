/*
 * Passes Listener calls on unchanged, holding one mutex until the target returns.
 */
#pragma once
// Forwards to the launcher's listener under one lock, so that no two calls ever overlap,
// whichever thread (run thread, compile worker) makes them.

#include <mutex>

#include "prepare/pipeline_types.h"

namespace vrek::prepare {

// A slow target therefore holds up the other threads that report. The target must not call back
// into this object from within a call, because std::mutex is not recursive and the thread would
// wait for itself.
class SerialListener final : public Listener {
public:
    // A null target is allowed: the calls then do nothing.
    explicit SerialListener(Listener* target) : target_(target) {}

    void progress(double fraction, double etaSeconds, const std::string& phaseText) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            target_->progress(fraction, etaSeconds, phaseText);
    }
    void phaseProgress(double fraction, double etaSeconds, const PhaseText& text) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            target_->phaseProgress(fraction, etaSeconds, text);
    }
    void failed(const std::string& userMessage, const std::string& logPath) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            target_->failed(userMessage, logPath);
    }
    void finished(const std::string& binaryPath) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            target_->finished(binaryPath);
    }
    void logLine(const std::string& line) override
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (target_)
            target_->logLine(line);
    }

private:
    std::mutex mutex_;
    // Not owned: nothing here deletes it, so it must outlive this object's last call.
    Listener* target_;
};

}  // namespace vrek::prepare
