#pragma once
// One run of the driver: the phases in order and what they hand each other. Private to
// PreparePipeline.

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "prepare/bundle.h"
#include "prepare/compile.h"
#include "prepare/download.h"
#include "prepare/install.h"
#include "prepare/pipeline_types.h"
#include "prepare/prepare_pipeline.h"
#include "prepare/release_index.h"

namespace vrek::prepare {

class FolderLock;
class RunContext;

class PipelineRun {
public:
    PipelineRun(RunContext& ctx, FolderLock& lock) : ctx_(ctx), lock_(lock) {}
    bool run();

private:
    using Clock = std::chrono::steady_clock;

    bool runPhases();
    // False (with the detail) when another run holds the game folder.
    bool start(std::string& busy);
    bool checkDisc();
    bool indexPhase();
    bool downloadPhase();
    bool checkSignature();
    bool unpackPhase();
    bool readBundle();
    bool discPhase();
    bool skipRule();
    bool generatePhase();
    bool checkManifests(Failure& failure);
    bool compilePhase();
    bool linkPhase();
    bool writePhase();
    bool installInputs(InstallInputs& inputs, std::string& detail);
    // Records the failure, logs it and tells the listener (the stop message after a cancel).
    bool fail(Phase phase, const std::string& detail, const char* message);
    // The same with the message for what failed and how.
    bool fail(Phase phase, FailureStage stage, const Failure& failure);
    void succeed();
    void beginPhase(Phase phase);
    // Starts `phase` where the last timed phase ended.
    void followPhase(Phase phase);
    void endPhase(Phase phase);
    void setProgress(double eta, PhaseText text);

    std::string inFolder(const std::string& relative) const;
    int compileThreads() const;

    RunContext& ctx_;
    FolderLock& lock_;
    Phase current_ = Phase::Disc;
    Clock::time_point phase_start_;
    bool reported_ = false;  // finished or failed has been called
    bool succeeded_ = false;

    ReleaseAsset bundle_asset_;
    ReleaseAsset compiler_asset_;
    IndexChoice release_;    // where the checksum list and its signature are
    std::string signed_at_;  // the release signature's time; empty when unsigned
    nlohmann::json bundle_;
    BundleFacts facts_;
    std::string gen_root_;
    std::string obj_dir_;
    std::vector<CompileJob> jobs_;
};

}  // namespace vrek::prepare
