#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

class QIODevice;

namespace vrek::launcher {

class DiscImageDevice;

// One record of an ISO 9660 image's root directory.
struct IsoRootEntry {
    QString name;              // Latin-1, cut at ';', upper case
    std::uint32_t extent = 0;  // first sector
    std::uint32_t size = 0;    // bytes
    bool isDirectory = false;
};

// A read-only reader of just enough ISO 9660 to judge a disc image: the primary volume
// descriptor, the root directory and one root file's SHA-256. The path forms open the
// image anew on every call; the device forms work over any open, seekable device (a
// QFile, or a QBuffer over bytes in memory) and leave its position anywhere.
// Failures return false or an empty text with one lower-case error text.

// Opens a disc image in any container the disc image reader knows. False with a reason;
// `unopenable` tells a path (or a file its sheet names) that could not be opened at all
// from a file that is no disc image.
bool openDiscImage(DiscImageDevice& image, const QString& path, QString* error = nullptr, bool* unopenable = nullptr);

bool readPrimaryVolumeDescriptor(QIODevice& device, QByteArray& descriptor, QString* error = nullptr);

bool listRootDirectory(const QString& imagePath, QList<IsoRootEntry>& entries, QString* error = nullptr);
bool listRootDirectory(QIODevice& device, QList<IsoRootEntry>& entries, QString* error = nullptr);

// Lower-case hex SHA-256 of a root file (not a directory), matched without regard to case.
QString hashRootFile(const QString& imagePath, const QString& fileName, QString* error = nullptr);
QString hashRootFile(QIODevice& device, const QString& fileName, QString* error = nullptr);

// The trimmed volume identifier; empty when there is no primary volume descriptor.
QString volumeIdentifier(const QString& imagePath);
QString volumeIdentifier(QIODevice& device);

}  // namespace vrek::launcher
