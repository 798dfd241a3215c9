#pragma once
// Unpacking archives with tar into folders marked by the archive's SHA-256.

#include <string>

#include "prepare/failure.h"

namespace vrek::prepare {

class RunContext;

// The marker file inside an unpack folder.
inline constexpr const char* kUnpackMarker = ".unpacked.sha256";

// Skips the work when destination's marker equals expectedSha256; otherwise rebuilds
// destination from scratch with tar and writes the marker. The archive is listed first: a
// device, FIFO or socket member, or a tree larger than the free space, fails before the old
// folder is touched. tar never restores owners or set-user-id bits, and the unpacked tree
// must pass checkUnpackedTree (tree_check.h) or it is removed again. A link standing where
// the destination should be is removed itself, never what it points to.
bool unpackArchive(RunContext& ctx, const std::string& archive, const std::string& destination,
                   const std::string& expectedSha256, Failure& failure);

// root itself when root/relative exists, else the first folder below root (depth-first,
// directory order, at most `depth` levels down) that holds it; empty when none does.
// Unreadable folders count as absent.
std::string findFolderContaining(const std::string& root, const std::string& relative, int depth);

}  // namespace vrek::prepare
