#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace vrek::launcher {

// One entry of a binary key-value file as Steam writes it (shortcuts.vdf). Keys and
// values are kept as their raw bytes, so that whatever is read is written back unchanged.
struct VdfNode {
    enum Type : unsigned char {
        Map = 0x00,
        String = 0x01,
        Int32 = 0x02,
        Float32 = 0x03,
        Pointer = 0x04,
        Color = 0x06,
        UInt64 = 0x07,
        Int64 = 0x0a,
    };

    unsigned char type = Map;
    QByteArray key;
    QByteArray value;               // a string without its terminator, or the number's little-endian bytes
    std::vector<VdfNode> children;  // of a map

    static VdfNode string(const QByteArray& key, const QString& text);
    static VdfNode int32(const QByteArray& key, qint32 number);
    static VdfNode map(const QByteArray& key, std::vector<VdfNode> children = {});

    // The first child whose key matches without regard to ASCII case (Steam's own
    // files spell "AppName" and "appname"); nullptr when there is none.
    VdfNode* child(const char* key);
    const VdfNode* child(const char* key) const;
    QString text() const { return QString::fromUtf8(value); }
    void setText(const QString& text);
    void setInt32(qint32 number);
};

// The largest file read, and the deepest nesting of maps accepted.
constexpr qint64 kVdfMaxBytes = 16 * 1024 * 1024;
constexpr int kVdfMaxDepth = 16;

// The top level's entries. Strict: an unknown type, a string or a number cut off by the
// end, nesting deeper than kVdfMaxDepth, a missing end mark or bytes after it are
// "damaged" (false, with the offset in the detail).
bool readBinaryVdf(const QByteArray& bytes, std::vector<VdfNode>& entries, QString* detail = nullptr);
QByteArray writeBinaryVdf(const std::vector<VdfNode>& entries);

}  // namespace vrek::launcher
