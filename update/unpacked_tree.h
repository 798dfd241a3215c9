#pragma once

#include <QString>

namespace vrek::launcher {

// The checks an update archive passes before anything of it is handed over. The digest
// only says the archive is the one the release lists, not that its entries are harmless:
// its names, links, file kinds and mode bits are judged here as hostile input.

// The first name in an archive listing (one name a line) that is absolute or climbs with
// "..", so that no unpacker gets to write it somewhere else; empty when every name is safe.
QString firstUnsafeEntry(const QString& listing);

// The pipeline's own rule for unpacked downloads, over the tree that is handed over: false,
// with a short lower-case detail, when a link leads outside newRoot, an entry is a device,
// FIFO or socket, or a file carries the set-user-id or set-group-id bit.
bool checkUnpackedTree(const QString& newRoot, QString* detail);

}  // namespace vrek::launcher
