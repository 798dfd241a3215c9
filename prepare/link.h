#pragma once
// Linking the game binary: into "<final>.part", moved into place only when the link worked.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "prepare/failure.h"
#include "prepare/variables.h"

namespace vrek::prepare {

class RunContext;

// link "command", expanded against `variables`.
bool readLinkCommand(const nlohmann::json& bundle, const Variables& variables, std::vector<std::string>& argv,
                     std::string& detail);

// Runs link "command" with ${out} = finalPath + ".part", then renames it to finalPath.
// A failing command gives "link: exit …" and leaves no .part file; a failing rename gives
// "cannot place …" of kind CannotPlace. The old binary stays in place in both cases.
bool linkBinary(RunContext& ctx, const nlohmann::json& bundle, const std::string& finalPath, Failure& failure);

}  // namespace vrek::prepare
