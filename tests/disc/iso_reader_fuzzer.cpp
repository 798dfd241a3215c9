// Fuzzes the ISO 9660 root reader over an in-memory image. The input is the image from
// sector 16 on: the 32 KiB system area before it is never read, so it is prepended here
// and the mutations spend their effort on descriptors, the root directory and file data.
#include "disc/iso_reader.h"

#include <QBuffer>

#include <cstddef>
#include <cstdint>

using namespace vrek::launcher;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr qsizetype kSystemArea = 16 * 2048;
    QByteArray image(kSystemArea, '\0');
    image.append(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer device(&image);
    device.open(QIODevice::ReadOnly);

    QList<IsoRootEntry> entries;
    QString error;
    if (listRootDirectory(device, entries, &error)) {
        int hashed = 0;
        for (const IsoRootEntry& entry : entries) {
            if (!entry.isDirectory && hashed++ < 4)
                hashRootFile(device, entry.name, &error);
        }
    }
    hashRootFile(device, QStringLiteral("BOOT.ELF"), &error);
    volumeIdentifier(device);
    return 0;
}
