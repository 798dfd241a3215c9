/*
 * Builds ISO 9660 images in memory. The record and descriptor builders return raw bytes, and
 * standardImage places them by sector on a FixtureImage that grows as it is written. Values are
 * not checked, so tests can also compose damaged layouts.
 */
#include "iso_fixture.h"

#include <QFile>
#include <QList>

namespace vrek::test {

namespace {

void putLittleEndian32(QByteArray& bytes, int offset, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Both-endian field: little-endian half, then big-endian half.
void putBothEndian32(QByteArray& bytes, int offset, std::uint32_t value)
{
    putLittleEndian32(bytes, offset, value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + 4 + i] = char((value >> (8 * (3 - i))) & 0xFF);
}

}  // namespace

QByteArray directoryRecord(const QByteArray& identifier, std::uint32_t extent, std::uint32_t size, bool directory)
{
    int length = 33 + int(identifier.size());
    // Records have an even length: "BOOT.ELF;1" has 10 characters, so 33 + 10 = 43 becomes 44.
    length += length % 2;
    QByteArray record(length, '\0');
    record[0] = char(length);
    putBothEndian32(record, 2, extent);
    putBothEndian32(record, 10, size);
    record[25] = char(directory ? 2 : 0);
    record[32] = char(identifier.size());
    record.replace(33, identifier.size(), identifier);
    return record;
}

QByteArray volumeDescriptor(int type)
{
    QByteArray sector(kSector, '\0');
    sector[0] = char(type);
    sector.replace(1, 5, "CD001");
    sector[6] = 1;
    return sector;
}

QByteArray primaryDescriptor(const QByteArray& volumeId, std::uint32_t rootExtent, std::uint32_t rootLength)
{
    QByteArray sector = volumeDescriptor(1);
    // Padded or cut to exactly 32 bytes, so the replacement cannot shift later fields.
    sector.replace(40, 32, volumeId.leftJustified(32, ' ', true));
    // A one-byte identifier makes the record 34 bytes, exactly the room there is.
    sector.replace(156, 34, directoryRecord(QByteArray(1, '\0'), rootExtent, rootLength, true));
    return sector;
}

void FixtureImage::put(qint64 offset, const QByteArray& bytes)
{
    if (m_bytes.size() < offset + bytes.size())
        m_bytes.resize(offset + bytes.size(), '\0');
    m_bytes.replace(offset, bytes.size(), bytes);
}

FixtureImage standardImage(const QList<FixtureFile>& files, const QByteArray& volumeId)
{
    FixtureImage image;
    image.putSector(16, primaryDescriptor(volumeId, 18, kSector));
    image.putSector(17, volumeDescriptor(255));
    QByteArray root = directoryRecord(QByteArray(1, '\0'), 18, kSector, true) +
                      directoryRecord(QByteArray(1, '\1'), 18, kSector, true);
    std::uint32_t next = 20;
    for (const FixtureFile& file : files) {
        root += directoryRecord(file.identifier, next, std::uint32_t(file.data.size()), file.directory);
        image.putSector(next, file.data);
        // Rounds up to whole sectors and leaves one free: 2 bytes at sector 20 put the next file
        // at 22.
        next += std::uint32_t((file.data.size() + kSector - 1) / kSector) + 1;
    }
    // Pads the directory to its declared size; records beyond one sector would be cut off.
    root.resize(kSector, '\0');
    image.putSector(18, root);
    // Fills out the last sectors: a single 2-byte file gives 22 * 2048 = 45056 bytes.
    image.resize(qint64(next) * kSector);
    return image;
}

}  // namespace vrek::test
