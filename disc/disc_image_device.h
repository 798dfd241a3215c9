#pragma once

#include "discimage/disc_image.h"

#include <QIODevice>
#include <QString>

#include <memory>
#include <vector>

namespace vrek::launcher {

// The data track of any disc image the reader knows, as a read-only random-access device of
// its 2048-byte sectors: the ISO 9660 reader runs over it unchanged and reads only the
// sectors it asks for.
class DiscImageDevice : public QIODevice {
public:
    DiscImageDevice() = default;
    ~DiscImageDevice() override;

    // Opens `path` read-only. False with a lower-case reason; `unopenable` is set when the
    // path (or a file its sheet names) cannot be opened at all.
    bool openImage(const QString& path, QString* error = nullptr, bool* unopenable = nullptr);

    bool isSequential() const override { return false; }
    qint64 size() const override;
    void close() override;

protected:
    qint64 readData(char* data, qint64 maxSize) override;
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    std::unique_ptr<discimage::DiscImage> m_image;
    std::vector<char> m_run;  // kept between reads: a large buffer is costly to map anew
};

}  // namespace vrek::launcher
