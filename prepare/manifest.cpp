/*
 * Checks files on disk against a list of pinned hashes. checkManifest reads the list,
 * parseManifest turns its lines into rows through parseRow, and each row's file under root is
 * hashed until one differs.
 */
#include "prepare/manifest.h"

#include <filesystem>
#include <sstream>

#include "prepare/path_text.h"
#include "prepare/platform_files.h"
#include "prepare/run_context.h"
#include "prepare/sha256.h"

namespace vrek::prepare {

namespace {

// Includes the carriage return, so lines with CRLF endings lose it in the trim. The newline is
// already gone after getline.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// One line, or false when it is not a row.
bool parseRow(std::string line, ManifestRow& row)
{
    while (!line.empty() && isBlank(line.back()))
        line.pop_back();
    if (line.empty() || line[0] == '#')
        return false;
    // For 64 hash characters, two blanks and "*a b.cpp", hashEnd is 64, pathStart is 66 and the
    // path becomes "a b.cpp". Only the first run of blanks separates, so later ones stay in the
    // path.
    std::size_t hashEnd = 0;
    while (hashEnd < line.size() && !isBlank(line[hashEnd]))
        ++hashEnd;
    std::size_t pathStart = hashEnd;
    while (pathStart < line.size() && isBlank(line[pathStart]))
        ++pathStart;
    if (hashEnd != 64 || pathStart == hashEnd || pathStart >= line.size())
        return false;
    row.sha256 = line.substr(0, hashEnd);
    row.path = line.substr(pathStart);
    if (row.path[0] == '*')
        row.path.erase(0, 1);
    return !row.path.empty();
}

}  // namespace

std::vector<ManifestRow> parseManifest(const std::string& text)
{
    std::vector<ManifestRow> rows;
    std::istringstream lines(text);
    std::string line;
    // Can be reused because parseRow overwrites both fields before it returns true.
    ManifestRow row;
    while (std::getline(lines, line))
        if (parseRow(line, row))
            rows.push_back(row);
    return rows;
}

bool checkManifest(RunContext& ctx, const std::string& manifestPath, const std::string& root, std::string& detail)
{
    std::string text;
    if (!readTextFile(manifestPath, text)) {
        detail = "cannot read " + manifestPath;
        return false;
    }
    const std::vector<ManifestRow> rows = parseManifest(text);
    for (const ManifestRow& row : rows) {
        const std::string computed = sha256File(utf8FromPath(pathFromUtf8(root) / row.path));
        if (computed != row.sha256) {
            detail = row.path + ": generated sha256 " + computed + " != pinned " + row.sha256;
            return false;
        }
    }
    // With no rows the loop above compares nothing, so an empty list has to fail here.
    if (rows.empty()) {
        detail = manifestPath + " has no rows";
        return false;
    }
    ctx.log.logLine(utf8FromPath(pathFromUtf8(manifestPath).filename()) + ": " + std::to_string(rows.size()) +
                    " rows match (" + root + ")");
    return true;
}

}  // namespace vrek::prepare
