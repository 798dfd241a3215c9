#include "prepare/tree_check.h"

#include "prepare/path_bounds.h"
#include "prepare/path_text.h"

namespace vrek::prepare {

namespace fs = std::filesystem;

namespace {

// Returns nullptr for the kinds that are allowed. Types not listed, unknown ones included, fall to
// the default and are refused.
const char* foreignKind(fs::file_type type)
{
    switch (type) {
    case fs::file_type::fifo:
        return "fifo";
    case fs::file_type::block:
    case fs::file_type::character:
        return "device";
    case fs::file_type::socket:
        return "socket";
    case fs::file_type::regular:
    case fs::file_type::directory:
    case fs::file_type::symlink:
        return nullptr;
    default:
        return "special file";
    }
}

// Its text must stay inside, and so must what it really leads to (links on its way may turn
// a harmless-looking ".." outward). The way is resolved from the link's folder, not from the
// link: a dangling link resolves to itself, and whatever later writes through it would land
// where its way leads.
bool linkStaysInside(const fs::path& root, const fs::path& link, fs::path& target)
{
    std::error_code error;
    target = fs::read_symlink(link, error);
    if (error)
        return false;
    const fs::path way = target.is_absolute() ? target : link.parent_path() / target;
    return resolvesInside(utf8FromPath(root), utf8FromPath(way.lexically_normal())) &&
           resolvesInside(utf8FromPath(root), utf8FromPath(way));
}

}  // namespace

bool entryBelongs(const fs::path& root, const fs::directory_entry& entry, Failure& failure)
{
    std::error_code error;
    const fs::file_status status = entry.symlink_status(error);
    if (error)
        return failure.set(FailureKind::Other, "cannot read " + utf8FromPath(entry.path()) + ": " + error.message());
    if (const char* kind = foreignKind(status.type()))
        return failure.set(FailureKind::Refused, std::string("refused ") + kind + ": " + utf8FromPath(entry.path()));
    if (status.type() == fs::file_type::regular) {
        const fs::perms perms = status.permissions();
        const char* bit = (perms & fs::perms::set_uid) != fs::perms::none   ? "set-user-id"
                          : (perms & fs::perms::set_gid) != fs::perms::none ? "set-group-id"
                                                                            : nullptr;
        if (bit)
            return failure.set(FailureKind::Refused,
                               std::string("refused ") + bit + " file: " + utf8FromPath(entry.path()));
    }
    fs::path target;
    if (status.type() == fs::file_type::symlink && !linkStaysInside(root, entry.path(), target))
        return failure.set(FailureKind::Refused, "refused link out of the tree: " + utf8FromPath(entry.path()) +
                                                     " -> " + utf8FromPath(target));
    return true;
}

bool checkUnpackedTree(const std::string& root, std::string& detail)
{
    const fs::path base = pathFromUtf8(root);
    std::error_code error;
    fs::recursive_directory_iterator it(base, fs::directory_options::none, error);
    Failure failure;
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        if (!entryBelongs(base, *it, failure)) {
            detail = failure.detail;
            return false;
        }
    }
    if (error) {
        detail = "cannot walk " + root + ": " + error.message();
        return false;
    }
    return true;
}

}  // namespace vrek::prepare
