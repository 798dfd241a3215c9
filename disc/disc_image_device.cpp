/*
 * Presents a disc image as a seekable Qt device over its sectors. openImage lets the image reader
 * open the path and then opens the base device; from there each read reaches readData, which turns
 * the byte position into runs of whole sectors, loads them into m_run and copies out the wanted
 * part.
 */
#include "disc/disc_image_device.h"

#include <algorithm>
#include <vector>

namespace vrek::launcher {

namespace {
// Reads are split into runs of this many sectors so that a large read needs no large buffer.
constexpr std::uint32_t kRunSectors = 256;
}  // namespace

DiscImageDevice::~DiscImageDevice() = default;

bool DiscImageDevice::openImage(const QString& path, QString* error, bool* unopenable)
{
    // Drops an image opened before, so the object can be reused and a failed open leaves it empty,
    // with size 0.
    close();
    std::string why;
    discimage::OpenFailure failure = discimage::OpenFailure::None;
    m_image = discimage::openDiscImage(path.toStdString(), why, &failure);
    if (unopenable)
        *unopenable = failure == discimage::OpenFailure::CannotOpen;
    if (!m_image) {
        if (error)
            *error = QString::fromStdString(why);
        return false;
    }
    return QIODevice::open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 DiscImageDevice::size() const
{
    return m_image ? qint64(m_image->byteSize()) : 0;
}

void DiscImageDevice::close()
{
    if (isOpen())
        QIODevice::close();
    m_image.reset();
}

qint64 DiscImageDevice::readData(char* data, qint64 maxSize)
{
    if (!m_image)
        return -1;
    const qint64 at = pos();
    const qint64 end = std::min<qint64>(size(), at + maxSize);
    if (at >= end)
        return 0;
    std::vector<char>& run = m_run;
    qint64 done = 0;
    while (at + done < end) {
        const qint64 offset = at + done;
        // A 3000-byte read at 5000 starts 904 bytes into sector 2 and ends in sector 3, so two
        // sectors are loaded and 3000 of their bytes copied.
        const std::uint64_t first = std::uint64_t(offset) / discimage::kSectorSize;
        const qint64 within = offset % discimage::kSectorSize;
        const std::uint64_t last = std::uint64_t(end - 1) / discimage::kSectorSize;
        const auto count = std::uint32_t(std::min<std::uint64_t>(last - first + 1, kRunSectors));
        run.resize(std::size_t(count) * discimage::kSectorSize);
        std::string error;
        if (!m_image->readSectors(first, count, run.data(), error)) {
            setErrorString(QString::fromStdString(error));
            // Bytes already copied are delivered first; a lasting failure is then reported as -1
            // by the next read.
            return done > 0 ? done : -1;
        }
        const qint64 take = std::min<qint64>(qint64(run.size()) - within, end - offset);
        std::copy_n(run.data() + within, take, data + done);
        done += take;
    }
    return done;
}

}  // namespace vrek::launcher
