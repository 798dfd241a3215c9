/*
 * Adapts Qt's sizes and strings to the Sha256 hasher; hexDigest comes last.
 */
#include "disc/content_hash.h"

namespace vrek::launcher {

void ContentHash::add(const char* data, qint64 size) { m_hash.update(data, std::size_t(size)); }

QString ContentHash::hexDigest() { return QString::fromStdString(m_hash.finish()); }

}  // namespace vrek::launcher
