#pragma once
// The game's reading of its settings file: "key = value" lines, "[section]" headers
// that prefix undotted names, "#" and ";" comments, the first line of a key wins.

#include <map>
#include <string>

namespace korvane {

class SettingsFile {
public:
    bool load(const std::string& path);
    void parse(const std::string& text);

    std::string value(const std::string& key, const std::string& fallback = {}) const;
    // Values like "on", "true", "1", "yes" are on.
    bool isOn(const std::string& key, bool fallback) const;
    long long number(const std::string& key, long long fallback, long long low, long long high) const;
    std::size_t size() const { return values_.size(); }

private:
    std::map<std::string, std::string> values_;
};

}  // namespace korvane
