/*
 * Reads the few parts of an ISO 9660 volume the launcher needs: the primary descriptor, the root
 * directory, the volume name and the hash of one root file. The descriptor gives the root
 * directory's place and length, readRootData loads it, walkRecords turns it into entries, and
 * hashRootFile picks one and streams its content through ContentHash. Overloads that take a path
 * open a DiscImageDevice and pass it to the overload for a device. Failure is false or an empty
 * string; listing and hashing also give a reason.
 */
#include "disc/iso_reader.h"

#include "disc/content_hash.h"
#include "disc/disc_image_device.h"
#include "discimage/iso9660_layout.h"
#include "discimage/iso_root.h"

#include <QIODevice>

#include <algorithm>
#include <vector>

namespace vrek::launcher {

namespace {

using namespace discimage::iso9660;

constexpr qint64 kSectorSize = 2048;
// The image must reach the end of the first descriptor: with that at sector 16, 17 * 2048 = 34816
// bytes.
constexpr qint64 kSmallestImage = (kFirstDescriptorSector + 1) * kSectorSize;
// Limits the reading that a damaged size field can cause. A file of exactly 64 MiB is still
// hashed; one byte more is refused.
constexpr qint64 kMaxHashedSize = 64 * 1024 * 1024;
constexpr qint64 kHashChunk = 1024 * 1024;

constexpr int kDescriptorPrimary = 1;
constexpr int kDescriptorTerminator = 255;
constexpr int kVolumeIdOffset = 40;
constexpr int kVolumeIdLength = 32;

const char* const kNoPrimary = "no primary volume descriptor";

bool fail(QString* error, const QString& text)
{
    // Callers may pass no error pointer. The fixed false lets `return fail(...)` end a function.
    if (error)
        *error = text;
    return false;
}

// Positions the device for reading. An offset past the end lands at the end, so reads give
// nothing, as they would from a file; devices other than files refuse to go further.
bool placeAt(QIODevice& device, qint64 offset)
{
    if (device.isSequential() || offset < 0)
        return false;
    return device.seek(std::min(offset, device.size()));
}

// Reads until `length` bytes arrived or the device gives no more; returns the count, or -1
// when the device failed (a damaged container: its error string says how).
qint64 readFully(QIODevice& device, char* data, qint64 length)
{
    qint64 total = 0;
    while (total < length) {
        const qint64 got = device.read(data + total, length - total);
        // A failure discards the count of bytes that arrived before it, so -1 stays distinct from
        // an early end, which gives a short count.
        if (got < 0)
            return -1;
        if (got == 0)
            break;
        total += got;
    }
    return total;
}

// The reason of a short read: the device's own when it failed, else `ended`.
QString shortRead(QIODevice& device, qint64 got, const QString& ended)
{
    return got < 0 ? device.errorString() : ended;
}

// Walks the records of the root directory's data, as the pipeline's check of a disc copy does.
void walkRecords(const QByteArray& data, QList<IsoRootEntry>& entries)
{
    for (const discimage::DirectoryRecord& record :
         discimage::directoryRecords(data.constData(), std::size_t(data.size()))) {
        IsoRootEntry entry;
        // Latin-1 maps each byte to one character, so no name fails to decode. Upper case makes
        // the later comparisons ignore case.
        entry.name = QString::fromLatin1(record.name.data(), qsizetype(record.name.size())).toUpper();
        entry.extent = record.extent;
        entry.size = record.size;
        entry.isDirectory = record.directory;
        entries.append(entry);
    }
}

bool readRootData(QIODevice& device, QByteArray& data, QString* error)
{
    QByteArray descriptor;
    if (!readPrimaryVolumeDescriptor(device, descriptor, error))
        return false;
    // The descriptor embeds the root directory's own record, which gives its first sector and its
    // length in bytes.
    const char* root = descriptor.constData() + kRootRecordOffset;
    const std::uint32_t extent = littleEndian32(root + kRecordExtent);
    const std::uint32_t length = littleEndian32(root + kRecordSize);
    // The length is checked before the buffer is sized from it, so a damaged record cannot demand
    // a huge allocation.
    if (extent == 0 || length == 0 || length > kMaxRootLength)
        return fail(error, QStringLiteral("the root directory record is damaged"));
    // Widened before multiplying: sector 3,000,000 is byte 6,144,000,000, beyond 32 bits. A sector
    // past the end passes here and shows up as a short read.
    if (!placeAt(device, qint64(extent) * kSectorSize))
        return fail(error, QStringLiteral("cannot read the root directory"));
    data.resize(length);
    const qint64 got = readFully(device, data.data(), length);
    // Covers both an early end and the -1 of a failed device; shortRead picks the matching reason.
    if (got < length)
        return fail(error, shortRead(device, got, QStringLiteral("the image ends before its root directory")));
    return true;
}

const IsoRootEntry* findRootFile(const QList<IsoRootEntry>& entries, const QString& fileName)
{
    const QString wanted = fileName.toUpper();
    for (const IsoRootEntry& entry : entries) {
        // A directory of the same name is passed over. The pointer leads into `entries` and holds
        // only while that list is unchanged.
        if (!entry.isDirectory && entry.name == wanted)
            return &entry;
    }
    return nullptr;
}

QString hashExtent(QIODevice& device, const IsoRootEntry& file, const QString& fileName, QString* error)
{
    if (!placeAt(device, qint64(file.extent) * kSectorSize)) {
        fail(error, QStringLiteral("cannot read %1").arg(fileName));
        return {};
    }
    // The buffer is no larger than the file. Each read asks for at most the remaining bytes, so it
    // fits: a 2.5 MiB file takes reads of 1, 1 and 0.5 MiB when the device fills them.
    std::vector<char> chunk(std::min<qint64>(kHashChunk, file.size));
    ContentHash hash;
    qint64 remaining = file.size;
    while (remaining > 0) {
        const qint64 got = device.read(chunk.data(), std::min<qint64>(remaining, kHashChunk));
        // Zero counts as failure too, because bytes are still due. A truncated file therefore
        // gives no hash at all instead of the hash of its first part.
        if (got <= 0) {
            fail(error, shortRead(device, got, QStringLiteral("the image ends before %1 does").arg(fileName)));
            return {};
        }
        hash.add(chunk.data(), got);
        remaining -= got;
    }
    return hash.hexDigest();
}

}  // namespace

bool openDiscImage(DiscImageDevice& image, const QString& path, QString* error, bool* unopenable)
{
    return image.openImage(path, error, unopenable);
}

bool readPrimaryVolumeDescriptor(QIODevice& device, QByteArray& descriptor, QString* error)
{
    if (device.size() < kSmallestImage)
        return fail(error, QStringLiteral("too small to be a disc image"));
    QByteArray sector(kSectorSize, '\0');
    // Descriptors lie in consecutive sectors. The search ends at the primary one, at the
    // terminator or after kDescriptorsExamined sectors, so a damaged image cannot prolong it.
    for (int i = 0; i < kDescriptorsExamined; ++i) {
        if (!placeAt(device, (kFirstDescriptorSector + i) * kSectorSize))
            return fail(error, QString::fromLatin1(kNoPrimary));
        const qint64 got = readFully(device, sector.data(), kSectorSize);
        if (got < kSectorSize)
            return fail(error, shortRead(device, got, QString::fromLatin1(kNoPrimary)));
        // Byte 0 is the descriptor's type and bytes 1 to 5 are the standard's mark. Without the
        // mark in the first sector this is no ISO 9660 volume; further on, the descriptors ended
        // without a primary one.
        if (QByteArrayView(sector).sliced(1, 5) != "CD001") {
            return fail(error, i == 0 ? QStringLiteral("no ISO 9660 volume descriptor at sector 16")
                                      : QString::fromLatin1(kNoPrimary));
        }
        const int type = static_cast<unsigned char>(sector[0]);
        if (type == kDescriptorPrimary) {
            // The caller's array is written only on success and then holds the whole 2048-byte
            // sector, so fixed offsets into it are valid.
            descriptor = sector;
            return true;
        }
        if (type == kDescriptorTerminator)
            break;
    }
    return fail(error, QString::fromLatin1(kNoPrimary));
}

bool listRootDirectory(QIODevice& device, QList<IsoRootEntry>& entries, QString* error)
{
    // Cleared before anything can fail, so a failed call leaves no entries from an earlier disc.
    entries.clear();
    QByteArray data;
    if (!readRootData(device, data, error))
        return false;
    walkRecords(data, entries);
    return true;
}

bool listRootDirectory(const QString& imagePath, QList<IsoRootEntry>& entries, QString* error)
{
    entries.clear();
    DiscImageDevice image;
    if (!openDiscImage(image, imagePath, error))
        return false;
    return listRootDirectory(image, entries, error);
}

QString hashRootFile(QIODevice& device, const QString& fileName, QString* error)
{
    QList<IsoRootEntry> entries;
    if (!listRootDirectory(device, entries, error))
        return {};
    const IsoRootEntry* file = findRootFile(entries, fileName);
    if (!file) {
        fail(error, QStringLiteral("%1 is not on the disc").arg(fileName));
        return {};
    }
    // An empty file is refused like an oversized one, so hashExtent has at least one byte to read.
    if (file->size == 0 || file->size > kMaxHashedSize) {
        fail(error, QStringLiteral("%1 has an impossible size").arg(fileName));
        return {};
    }
    return hashExtent(device, *file, fileName, error);
}

QString hashRootFile(const QString& imagePath, const QString& fileName, QString* error)
{
    DiscImageDevice image;
    if (!openDiscImage(image, imagePath, error))
        return {};
    return hashRootFile(image, fileName, error);
}

QString volumeIdentifier(QIODevice& device)
{
    QByteArray descriptor;
    if (!readPrimaryVolumeDescriptor(device, descriptor))
        return {};
    // Some mastering tools pad the field with NUL bytes instead of blanks: both are padding.
    QString id = QString::fromLatin1(descriptor.constData() + kVolumeIdOffset, kVolumeIdLength);
    // fromLatin1 with an explicit length keeps NUL bytes as characters, so they have to be tested
    // for here.
    const auto isPadding = [](QChar c) { return c.isSpace() || c.isNull(); };
    qsizetype end = id.size();
    // Only the ends are trimmed; blanks inside the name stay. A field of nothing but padding
    // brings `end` to 0, and the result is empty.
    while (end > 0 && isPadding(id.at(end - 1)))
        --end;
    qsizetype begin = 0;
    while (begin < end && isPadding(id.at(begin)))
        ++begin;
    return id.mid(begin, end - begin);
}

QString volumeIdentifier(const QString& imagePath)
{
    DiscImageDevice image;
    // An image that cannot be opened gives an empty name, the same as a volume without one.
    if (!openDiscImage(image, imagePath))
        return {};
    return volumeIdentifier(image);
}

}  // namespace vrek::launcher
