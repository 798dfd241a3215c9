#pragma once

#include <QCryptographicHash>
#include <QString>

namespace vrek::launcher {

// SHA-256 of bytes fed in pieces, as 64 lower-case hex digits.
class ContentHash {
public:
    void add(const char* data, qint64 size);
    QString hexDigest() const;

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
};

}  // namespace vrek::launcher
