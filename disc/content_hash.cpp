#include "disc/content_hash.h"

namespace vrek::launcher {

void ContentHash::add(const char* data, qint64 size)
{
    hash_.addData(QByteArrayView(data, size));
}

QString ContentHash::hexDigest() const
{
    return QString::fromLatin1(hash_.result().toHex());
}

}  // namespace vrek::launcher
