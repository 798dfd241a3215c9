#pragma once
// The bundle's generator steps: each a list of commands run in order, expanded against
// the run's variables.

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prepare/failure.h"
#include "prepare/variables.h"

namespace vrek::prepare {

class RunContext;

struct StepCommand {
    std::vector<std::string> argv;  // expanded; never empty
    std::string folder;             // expanded "cd"; empty = the launcher's own folder
    std::string where;              // its place in BUNDLE.json ("steps[2].steps[0]")
};

// The commands of one step object, expanded.
bool readStepCommands(const nlohmann::json& step, std::string_view where, const Variables& variables,
                      std::vector<StepCommand>& commands, std::string& detail);

// The steps of BUNDLE.json "steps" whose "kind" is `kind`, in file order. Steps of other
// kinds are never run, so only their "kind" is read.
bool readStepsOfKind(const nlohmann::json& bundle, std::string_view kind, const Variables& variables,
                     std::vector<std::vector<StepCommand>>& steps, std::string& detail);

// Runs one step's commands in order. A "cd" or an output under gen_root that leaves the game
// folder fails before anything runs or is created. On failure *exitCode (when given) receives the failing
// command's exit code.
bool runStepCommands(RunContext& ctx, const std::vector<StepCommand>& commands, Failure& failure,
                     int* exitCode = nullptr);

// Reads every step of `kind` first (a malformed bundle runs nothing), then runs them with a
// cancel check ("cancelled") before each. *exitCode is 0 unless a command failed.
bool runStepsOfKind(RunContext& ctx, const nlohmann::json& bundle, std::string_view kind, Failure& failure,
                    int* exitCode = nullptr);

}  // namespace vrek::prepare
