#pragma once

#include "prepare/sha256.h"

#include <QString>

namespace vrek::launcher {

// SHA-256 of bytes fed in pieces, as 64 lower-case hex digits. The pipeline's hasher uses
// the processor's SHA instructions, several times faster than QCryptographicHash here.
class ContentHash {
public:
    void add(const char* data, qint64 size);
    // Spends the object.
    QString hexDigest();

private:
    vrek::prepare::Sha256 m_hash;
};

}  // namespace vrek::launcher
