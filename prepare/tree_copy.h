#pragma once
// Copies of downloaded trees into the game folder (the install's title and prelude folders,
// the game's executable), all or nothing: every error is reported with the system's reason.

#include <string>

#include "prepare/failure.h"

namespace vrek::prepare {

// Copies one regular file (its access bits, never set-user-id or set-group-id), holes and all:
// a sparse file stays sparse. The destination is replaced.
bool copyRegularFile(const std::string& from, const std::string& to, Failure& failure);

// Copies the tree at `from` to `to`, which must not exist yet. Entries are judged by
// entryBelongs (tree_check.h): a device, FIFO, socket, set-user-id file or link out of
// `from` fails the copy (kind Refused); links that stay inside are copied as links. The detail
// names the entry and the system's reason ("cannot copy X: No space left on device").
bool copyTree(const std::string& from, const std::string& to, Failure& failure);

}  // namespace vrek::prepare
