#pragma once

#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "prepare/variables.h"

namespace vrek::prepare {

// BUNDLE.json is downloaded input, and a throw on the run thread would end the launcher, so
// it is only ever read through these checks. Each fails with a detail that names the value's
// place in the file ("BUNDLE.json: link.command[2] is not a string").

// Reads and parses the file; a document that is not a JSON object is refused too.
bool loadBundleFile(const std::string& path, nlohmann::json& bundle, std::string& detail);
bool parseBundleText(const std::string& text, nlohmann::json& bundle, std::string& detail);

// "where.key", or just key at the top level.
std::string bundleKeyPath(std::string_view where, std::string_view key);
// "where[index]".
std::string bundleIndexPath(std::string_view where, std::size_t index);

// The member, or nullptr when `object` is not an object or the key is absent or null.
const nlohmann::json* bundleMember(const nlohmann::json& object, std::string_view key);

// A string member; absent or null gives `fallback`.
bool readBundleString(const nlohmann::json& object, std::string_view key, std::string_view where, std::string& out,
                      std::string& detail, std::string_view fallback = {});

// As readBundleString, then expanded.
bool readExpandedString(const nlohmann::json& object, std::string_view key, std::string_view where,
                        const Variables& variables, std::string& out, std::string& detail);

// As readExpandedString, but absent or null is an error ("… is missing").
bool readRequiredString(const nlohmann::json& object, std::string_view key, std::string_view where,
                        const Variables& variables, std::string& out, std::string& detail);

// A member that must be a string array, each element expanded; absent is an error.
bool readExpandedList(const nlohmann::json& object, std::string_view key, std::string_view where,
                      const Variables& variables, std::vector<std::string>& out, std::string& detail);

// An object member; absent or null leaves `out` null and succeeds.
bool readBundleObject(const nlohmann::json& object, std::string_view key, std::string_view where,
                      const nlohmann::json*& out, std::string& detail);

// An array member; absent or null leaves `out` null and succeeds.
bool readBundleArray(const nlohmann::json& object, std::string_view key, std::string_view where,
                     const nlohmann::json*& out, std::string& detail);

}  // namespace vrek::prepare
