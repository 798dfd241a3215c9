#include "disc/content_hash.h"

namespace vrek::launcher {

void ContentHash::add(const char* data, qint64 size) { hash_.update(data, std::size_t(size)); }

QString ContentHash::hexDigest() { return QString::fromStdString(hash_.finish()); }

}  // namespace vrek::launcher
