#pragma once
// This engine also reads a disc kept as a cue sheet whose data track is MODE1/2048 in one
// file, that is a plain ISO under a sheet. Shared by the game and the bundle's extractor.

#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>
#include <string>

namespace korvane {

inline std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The file to read for the disc at `path`: the path itself, or for a sheet the file its data
// track is in; empty for a sheet this engine cannot follow.
inline std::string discDataFile(const std::string& path) {
    const std::string suffix = ".cue";
    if (path.size() < suffix.size() || lowerCase(path.substr(path.size() - suffix.size())) != suffix)
        return path;
    std::ifstream in(path);
    std::string line, name, mode;
    for (int count = 0; count < 1000 && std::getline(in, line) && mode.empty(); ++count) {
        std::istringstream words(line);
        std::string keyword;
        words >> keyword;
        keyword = lowerCase(keyword);
        if (keyword == "file" && name.empty()) {
            words >> std::ws;
            if (words.peek() == '"') {
                words.get();
                std::getline(words, name, '"');
            } else {
                words >> name;
            }
        } else if (keyword == "track") {
            std::string number;
            words >> number >> mode;
        }
    }
    // The file must lie beside the sheet.
    if (lowerCase(mode) != "mode1/2048" || name.empty() || name == ".." ||
        name.find_first_of("/\\") != std::string::npos)
        return {};
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? name : path.substr(0, slash + 1) + name;
}

}  // namespace korvane
