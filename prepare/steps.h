#pragma once
// The bundle's generator steps: each a list of commands run in order, expanded against
// the run's variables.

#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace vrek::prepare {

class RunContext;

// Runs every command of one step object. On failure *exitCode (when given) receives the
// failing command's exit code, or 0 when the bundle itself is at fault.
bool runStep(RunContext& ctx, const nlohmann::json& step, std::string_view where,
             std::string& detail, int* exitCode = nullptr);

// Runs the steps of BUNDLE.json "steps" whose "kind" is `kind`, in file order, with a cancel
// check ("cancelled") before each.
bool runStepsOfKind(RunContext& ctx, const nlohmann::json& bundle, std::string_view kind,
                    std::string& detail, int* exitCode = nullptr);

}  // namespace vrek::prepare
