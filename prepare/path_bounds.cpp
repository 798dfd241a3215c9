/*
 * Settles containment by comparing resolved paths component by component, not as text, so that a
 * sibling such as /games2 never passes for something inside /games.
 */
#include "prepare/path_bounds.h"

#include <filesystem>

#include "prepare/path_text.h"
#include "prepare/run_context.h"

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Absolute, links of the existing part followed, no trailing separator; empty on error.
fs::path resolved(const std::string& path)
{
    std::error_code error;
    const fs::path absolute = path.empty() ? fs::current_path(error) : fs::absolute(pathFromUtf8(path), error);
    if (error)
        return {};
    fs::path result = fs::weakly_canonical(absolute, error).lexically_normal();
    if (error)
        return {};
    // A trailing slash leaves an empty last component that would be compared like a name: "/game/"
    // becomes "/game", while a bare root stays.
    if (!result.has_filename() && result.has_relative_path())
        result = result.parent_path();
    return result;
}

}  // namespace

bool resolvesInside(const std::string& folder, const std::string& path)
{
    // resolved() reads empty text as the current folder, a meaning kept for `folder` alone.
    if (path.empty())
        return false;
    const fs::path base = resolved(folder);
    const fs::path target = resolved(path);
    if (base.empty() || target.empty())
        return false;
    auto t = target.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++t) {
        if (b->empty())  // the root's own trailing part
            continue;
        if (t == target.end() || *b != *t)
            return false;
    }
    // Something must be left over: /game/a leaves "a", /game itself leaves nothing and is refused.
    return t != target.end() && !t->empty();
}

bool requireInsideGameFolder(const RunContext& ctx, const std::string& path, std::string_view field,
                             std::string& detail)
{
    if (resolvesInside(ctx.request.folder, path))
        return true;
    detail = "BUNDLE.json: " + std::string(field) + " leaves the game folder: " + path;
    return false;
}

bool holdsControlCharacter(std::string_view text)
{
    for (const char c : text) {
        // char may be signed; UTF-8 bytes from 0x80 up would then be negative and pass for control
        // characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7f)
            return true;
    }
    return false;
}

}  // namespace vrek::prepare
