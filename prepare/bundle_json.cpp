/*
 * Gives checked access to the parsed bundle: loading turns bad text into an error string, and the
 * readers report a wrong type the same way instead of throwing. Lookups go through bundleMember,
 * which treats null as absent, and each reader then decides whether absence means a fallback, a
 * null result or an error. The where argument only helps to build the place named in an error; the
 * lookup itself uses key alone.
 */
#include "prepare/bundle_json.h"

#include "prepare/platform_files.h"

namespace vrek::prepare {

namespace {

std::string missing(std::string_view where, std::string_view key)
{
    return "BUNDLE.json: " + bundleKeyPath(where, key) + " is missing";
}

std::string wrongType(std::string_view where, std::string_view key, std::string_view expected)
{
    return "BUNDLE.json: " + bundleKeyPath(where, key) + " is not " + std::string(expected);
}

// Absent or null leaves `out` null and succeeds.
bool readMemberOfType(const nlohmann::json& object, std::string_view key, std::string_view where,
                      nlohmann::json::value_t type, std::string_view typeName, const nlohmann::json*& out,
                      std::string& detail)
{
    // bundleMember has already turned a JSON null into nullptr, so only a present value reaches
    // the type check.
    out = bundleMember(object, key);
    if (out && out->type() != type) {
        detail = wrongType(where, key, typeName);
        // Cleared so that a caller cannot go on with a value of the wrong type.
        out = nullptr;
        return false;
    }
    return true;
}

}  // namespace

bool loadBundleFile(const std::string& path, nlohmann::json& bundle, std::string& detail)
{
    std::string text;
    if (!readTextFile(path, text)) {
        detail = "cannot read BUNDLE.json";
        return false;
    }
    return parseBundleText(text, bundle, detail);
}

bool parseBundleText(const std::string& text, nlohmann::json& bundle, std::string& detail)
{
    // The third argument turns exceptions off: bad text gives a discarded value instead of a
    // throw.
    bundle = nlohmann::json::parse(text, nullptr, false);
    if (bundle.is_discarded()) {
        // Parse again with exceptions only to get the reader's own message.
        try {
            [[maybe_unused]] const nlohmann::json again = nlohmann::json::parse(text);
            detail = "BUNDLE.json: parse error";
        } catch (const nlohmann::json::exception& error) {
            detail = std::string("BUNDLE.json: ") + error.what();
        }
        // Leaves a plain JSON null, on which every bundleMember lookup gives nullptr.
        bundle = nullptr;
        return false;
    }
    // Valid JSON such as [] or 3 parses but has no members to look up.
    if (!bundle.is_object()) {
        detail = "BUNDLE.json: the document is not an object";
        bundle = nullptr;
        return false;
    }
    return true;
}

// The parts link and command give link.command; an empty where gives command alone.
std::string bundleKeyPath(std::string_view where, std::string_view key)
{
    if (where.empty())
        return std::string(key);
    return std::string(where) + "." + std::string(key);
}

std::string bundleIndexPath(std::string_view where, std::size_t index)
{
    return std::string(where) + "[" + std::to_string(index) + "]";
}

// The pointer refers into object, so it is valid only while that document lives unchanged.
const nlohmann::json* bundleMember(const nlohmann::json& object, std::string_view key)
{
    if (!object.is_object())
        return nullptr;
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return nullptr;
    return &*found;
}

bool readBundleString(const nlohmann::json& object, std::string_view key, std::string_view where, std::string& out,
                      std::string& detail, std::string_view fallback)
{
    const nlohmann::json* value = bundleMember(object, key);
    if (!value) {
        out = std::string(fallback);
        return true;
    }
    // On a wrong type out keeps its old value.
    if (!value->is_string()) {
        detail = wrongType(where, key, "a string");
        return false;
    }
    // get_ref would throw on another type; the check above rules that out.
    out = value->get_ref<const std::string&>();
    return true;
}

bool readExpandedString(const nlohmann::json& object, std::string_view key, std::string_view where,
                        const Variables& variables, std::string& out, std::string& detail)
{
    std::string raw;
    if (!readBundleString(object, key, where, raw, detail))
        return false;
    out = expandVariables(raw, variables);
    return true;
}

bool readRequiredString(const nlohmann::json& object, std::string_view key, std::string_view where,
                        const Variables& variables, std::string& out, std::string& detail)
{
    // Checked first because readExpandedString takes an absent member as an empty string. A member
    // that is present but empty passes.
    if (!bundleMember(object, key)) {
        detail = missing(where, key);
        return false;
    }
    return readExpandedString(object, key, where, variables, out, detail);
}

bool readExpandedList(const nlohmann::json& object, std::string_view key, std::string_view where,
                      const Variables& variables, std::vector<std::string>& out, std::string& detail)
{
    const nlohmann::json* value = bundleMember(object, key);
    if (!value) {
        detail = missing(where, key);
        return false;
    }
    // The full key path goes along so that a bad element can be named by its place.
    return expandList(*value, variables, out, detail, bundleKeyPath(where, key));
}

bool readBundleObject(const nlohmann::json& object, std::string_view key, std::string_view where,
                      const nlohmann::json*& out, std::string& detail)
{
    return readMemberOfType(object, key, where, nlohmann::json::value_t::object, "an object", out, detail);
}

bool readBundleArray(const nlohmann::json& object, std::string_view key, std::string_view where,
                     const nlohmann::json*& out, std::string& detail)
{
    return readMemberOfType(object, key, where, nlohmann::json::value_t::array, "an array", out, detail);
}

}  // namespace vrek::prepare
