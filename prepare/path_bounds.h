#pragma once
// Where the pipeline may create, write or delete: inside the game folder, after ".." and
// symbolic links are followed. Paths that come from BUNDLE.json or the index are outside
// input, so every such path passes through here before it is touched.

#include <string>
#include <string_view>

namespace vrek::prepare {

class RunContext;

// True when `path` lies strictly below `folder` once both are made absolute, the existing
// part of each is resolved through its links and the rest is normalised by its text. An
// empty folder stands for the current folder. A path that cannot be resolved (a link loop)
// is not inside.
bool resolvesInside(const std::string& folder, const std::string& path);

// resolvesInside for the run's game folder; otherwise detail is
// "BUNDLE.json: <field> leaves the game folder: <path>".
bool requireInsideGameFolder(const RunContext& ctx, const std::string& path, std::string_view field,
                             std::string& detail);

// A byte below 0x20 or DEL: such text must never reach a settings line or a folder name.
bool holdsControlCharacter(std::string_view text);

}  // namespace vrek::prepare
