/*
 * Expands ${name} references in bundle strings and reads JSON string arrays. expandList combines
 * the two: readStringList checks and copies the array, then each copy is expanded in place.
 */
#include "prepare/variables.h"

#include <nlohmann/json.hpp>

namespace vrek::prepare {

std::string expandVariables(std::string_view text, const Variables& variables)
{
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == '$' && i + 1 < text.size() && text[i + 1] == '{') {
            const std::size_t close = text.find('}', i + 2);
            if (close != std::string_view::npos) {
                // The name ends at the first "}". In "${x${a}" the name "x${a" is unknown, so only
                // "$" is copied and the scan moves on by one; it then reaches "${a}" and still
                // expands it.
                const auto found = variables.find(std::string(text.substr(i + 2, close - i - 2)));
                if (found != variables.end()) {
                    out += found->second;
                    i = close + 1;
                    continue;
                }
            }
        }
        out += text[i];
        ++i;
    }
    return out;
}

bool readStringList(const nlohmann::json& array, std::vector<std::string>& out, std::string& detail,
                    std::string_view where)
{
    // Cleared up front and again on a bad element, so a failed call leaves an empty list, never a
    // partial one.
    out.clear();
    if (!array.is_array()) {
        detail = "BUNDLE.json: " + std::string(where) + " is not an array of strings";
        return false;
    }
    out.reserve(array.size());
    for (std::size_t i = 0; i < array.size(); ++i) {
        const auto& element = array[i];
        if (!element.is_string()) {
            detail = "BUNDLE.json: " + std::string(where) + "[" + std::to_string(i) + "] is not a string";
            out.clear();
            return false;
        }
        out.push_back(element.get_ref<const std::string&>());
    }
    return true;
}

bool expandList(const nlohmann::json& array, const Variables& variables, std::vector<std::string>& out,
                std::string& detail, std::string_view where)
{
    if (!readStringList(array, out, detail, where))
        return false;
    for (std::string& element : out)
        element = expandVariables(element, variables);
    return true;
}

}  // namespace vrek::prepare
