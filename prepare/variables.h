#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace vrek::prepare {

// Names a bundle string may refer to as ${name}: folders, the disc image and the tools.
using Variables = std::map<std::string, std::string>;

// Replaces every ${name} whose name is a variable; anything else (an unknown name, a lone
// "$", a missing "}") is copied as written. Inserted values are never scanned again.
std::string expandVariables(std::string_view text, const Variables& variables);

// The elements of a JSON array of strings, as written. Fails (with a detail naming `where`)
// when the value is not an array or holds something other than a string.
bool readStringList(const nlohmann::json& array, std::vector<std::string>& out, std::string& detail,
                    std::string_view where);

// Expands every element of a JSON array of strings. Fails (with a detail naming `where`)
// when the value is not an array or holds something other than a string.
bool expandList(const nlohmann::json& array, const Variables& variables, std::vector<std::string>& out,
                std::string& detail, std::string_view where);

}  // namespace vrek::prepare
