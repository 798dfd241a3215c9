#pragma once
// Disc images built byte by byte, for the reader and identity tests of damaged and unusual
// layouts; written out with writeFile.

#include "tests/support/files.h"

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace vrek::test {

// Byte-level ISO 9660 pieces, for images that xorriso would never write.
inline constexpr int kSector = 2048;

QByteArray directoryRecord(const QByteArray& identifier, std::uint32_t extent, std::uint32_t size,
                           bool directory = false);
// Type byte, "CD001" and version 1; the rest zero.
QByteArray volumeDescriptor(int type);
QByteArray primaryDescriptor(const QByteArray& volumeId, std::uint32_t rootExtent, std::uint32_t rootLength);

// An image grown on demand: writing past the end extends it with zero bytes.
class FixtureImage {
public:
    void put(qint64 offset, const QByteArray& bytes);
    void putSector(std::uint32_t sector, const QByteArray& bytes) { put(qint64(sector) * kSector, bytes); }
    void resize(qint64 size) { m_bytes.resize(size, '\0'); }
    const QByteArray& bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// A well-formed image: primary descriptor at 16, terminator at 17, root directory at 18
// (one sector, with "." and ".."), and each file's data from sector 20 on.
struct FixtureFile {
    QByteArray identifier;  // as recorded, e.g. "BOOT.ELF;1"
    QByteArray data;
    bool directory = false;
};
FixtureImage standardImage(const QList<FixtureFile>& files, const QByteArray& volumeId = "FIXTURE");

}  // namespace vrek::test
