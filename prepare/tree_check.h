#pragma once
// What may stand in a tree that the pipeline unpacked or copies from a download: folders,
// regular files without set-user-id or set-group-id bits, and symbolic links that stay inside
// the tree. Devices, FIFOs and sockets do not belong in a bundle or a toolchain, and a link
// out of the tree would let a later write or copy land outside the game folder.

#include <filesystem>
#include <string>

#include "prepare/failure.h"

namespace vrek::prepare {

// Walks root (links are not followed) and refuses the first entry that does not belong, with
// a detail naming it: "refused fifo: <path>", "refused device: …", "refused socket: …",
// "refused set-user-id file: …", "refused set-group-id file: …", "refused link out of the
// tree: <path> -> <target>". A root that cannot be walked is refused too.
bool checkUnpackedTree(const std::string& root, std::string& detail);

// The same rule for one entry below root; the walk and the copy share it. A refusal is of
// kind Refused.
bool entryBelongs(const std::filesystem::path& root, const std::filesystem::directory_entry& entry, Failure& failure);

}  // namespace vrek::prepare
