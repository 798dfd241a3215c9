/*
 * Reads the settings text into a flat map from full key to trimmed value and answers typed
 * questions about it. load passes the file's bytes to parse, and isOn, number and value fall back
 * to the caller's default when a key is missing or has no text. Loading again adds to the map and
 * does not clear it.
 */
#include "settings_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace korvane {
namespace {

std::string trimmed(const std::string& text) {
    const char* space = " \t\r\n\f\v";
    auto first = text.find_first_not_of(space);
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

}  // namespace

bool SettingsFile::load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    std::ostringstream text;
    text << in.rdbuf();
    parse(text.str());
    return true;
}

void SettingsFile::parse(const std::string& text) {
    // Editors on Windows may start the file with a UTF-8 byte-order mark; the launcher
    // drops it, so the first key must not differ here.
    const std::string bom = "\xEF\xBB\xBF";
    const bool marked = text.compare(0, bom.size(), bom) == 0;
    std::istringstream lines(marked ? text.substr(bom.size()) : text);
    std::string line, section;
    while (std::getline(lines, line)) {
        // The comment is cut off before the line is looked at, so "a = b ; c" stores "b" and a
        // value cannot hold # or ;.
        line = trimmed(line.substr(0, line.find_first_of("#;")));
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            section = trimmed(line.substr(1, line.size() - 2));
            continue;
        }
        auto equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string name = trimmed(line.substr(0, equals));
        // Under [video], "scale" becomes "video.scale", while a name that already has a dot, such
        // as "ui.scale", is kept as it is.
        std::string key = section.empty() || name.find('.') != std::string::npos
                              ? name : section + "." + name;
        values_.emplace(key, trimmed(line.substr(equals + 1)));  // first one wins
    }
}

std::string SettingsFile::value(const std::string& key, const std::string& fallback) const {
    auto it = values_.find(key);
    return it == values_.end() || it->second.empty() ? fallback : it->second;
}

bool SettingsFile::isOn(const std::string& key, bool fallback) const {
    auto it = values_.find(key);
    if (it == values_.end() || it->second.empty())
        return fallback;
    // The comparison is case-sensitive, and any other non-empty text means off even when fallback
    // is true.
    const std::string& v = it->second;
    return v == "on" || v == "true" || v == "1" || v == "yes";
}

long long SettingsFile::number(const std::string& key, long long fallback, long long low,
                               long long high) const {
    std::string text = value(key);
    char* end = nullptr;
    long long parsed = std::strtoll(text.c_str(), &end, 10);
    // strtoll accepts a leading number, so the check on end refuses "12px". Empty text would pass
    // that check as 0 and is tested separately.
    if (text.empty() || *end != '\0' || parsed < low || parsed > high)
        return fallback;
    return parsed;
}

}  // namespace korvane
