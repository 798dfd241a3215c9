#pragma once
// The compile phase as the driver runs it: the launcher chosen for the run (ccache or
// none) and named in the log, the precompiled header, the units in the order the last
// build's times suggest, and the times kept for the next build.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prepare/compile.h"

namespace vrek::prepare {

class RunContext;

// The pch then every unit; ctx.result.units_reused counts the units taken from the object
// cache. A failure to write the pch's sources gives kPchWriteFailure as the detail.
bool compileUnits(RunContext& ctx, const nlohmann::json& bundle, const std::vector<CompileJob>& jobs, int threads,
                  Failure& failure);

}  // namespace vrek::prepare
