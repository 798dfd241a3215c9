/*
 * Turns binary key-value files into trees of VdfNode and back. readBinaryVdf() runs a Reader once
 * over the bytes: entries() calls itself for each map while a single offset moves forward.
 * writeBinaryVdf() walks the tree in order and closes each list with the end mark, so an int32 n =
 * 1 inside a map a becomes 00 61 00 02 6e 00 01 00 00 00 08 08. The setters of VdfNode change type
 * and value together, because write() picks the layout by type.
 */
#include "library/binary_vdf.h"

#include <QtEndian>

namespace vrek::launcher {

namespace {

constexpr char kEnd = 0x08;

// A NUL ends a string on disk: text past one would turn into keys of its own.
QByteArray cString(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return nul < 0 ? bytes : bytes.left(nul);
}

// The file stores no length for a number, so its type must give it; -1 means the entry's end
// cannot be known.
int valueSize(unsigned char type)
{
    switch (type) {
    case VdfNode::Int32:
    case VdfNode::Float32:
    case VdfNode::Pointer:
    case VdfNode::Color:
        return 4;
    case VdfNode::UInt64:
    case VdfNode::Int64:
        return 8;
    default:
        return -1;
    }
}

class Reader {
public:
    explicit Reader(const QByteArray& bytes) : m_bytes(bytes) {}

    // Reads up to this list's own end mark and leaves m_at just past it, where the parent map's
    // next entry starts. The top level is depth 0, so sixteen maps inside one another pass and a
    // seventeenth fails, which also bounds the recursion.
    bool entries(std::vector<VdfNode>& out, int depth)
    {
        if (depth > kVdfMaxDepth)
            return fail(QStringLiteral("nested deeper than %1").arg(kVdfMaxDepth));
        while (m_at < m_bytes.size()) {
            const auto type = static_cast<unsigned char>(m_bytes.at(m_at++));
            if (type == kEnd)
                return true;
            VdfNode node;
            node.type = type;
            // Within the class this is the member that reads at m_at, not the free function that
            // cuts at a NUL.
            if (!cString(node.key))
                return false;
            if (type == VdfNode::Map) {
                if (!entries(node.children, depth + 1))
                    return false;
            } else if (type == VdfNode::String) {
                if (!cString(node.value))
                    return false;
            } else {
                const int size = valueSize(type);
                if (size < 0)
                    return fail(QStringLiteral("unknown type %1").arg(int(type)));
                // Checked first because mid() would quietly return fewer bytes: an Int32 with 3
                // bytes left fails here.
                if (m_bytes.size() - m_at < size)
                    return fail(QStringLiteral("number cut off"));
                node.value = m_bytes.mid(m_at, size);
                m_at += size;
            }
            out.push_back(std::move(node));
        }
        // Running out of bytes is a failure at every depth, so an empty file fails too.
        return fail(QStringLiteral("no end mark"));
    }

    bool atEnd() const { return m_at == m_bytes.size(); }
    QString detail() const { return m_detail; }
    bool fail(const QString& what)
    {
        if (m_detail.isEmpty())
            m_detail = QStringLiteral("%1 at byte %2").arg(what).arg(m_at);
        return false;
    }

private:
    bool cString(QByteArray& out)
    {
        const qsizetype nul = m_bytes.indexOf('\0', m_at);
        if (nul < 0)
            return fail(QStringLiteral("text cut off"));
        out = m_bytes.mid(m_at, nul - m_at);
        m_at = nul + 1;
        return true;
    }

    // Held by reference: the array must outlive the Reader.
    const QByteArray& m_bytes;
    qsizetype m_at = 0;
    QString m_detail;
};

void write(const std::vector<VdfNode>& entries, QByteArray& out)
{
    for (const VdfNode& node : entries) {
        out.append(char(node.type));
        out.append(cString(node.key)).append('\0');
        // A number's bytes go out as they stand. They must be as long as valueSize() gives for the
        // type, or reading back would lose its place.
        if (node.type == VdfNode::Map)
            write(node.children, out);
        else if (node.type == VdfNode::String)
            out.append(cString(node.value)).append('\0');
        else
            out.append(node.value);
    }
    // Written for an empty list as well: an empty top level is the single byte 0x08.
    out.append(kEnd);
}

}  // namespace

VdfNode VdfNode::string(const QByteArray& key, const QString& text)
{
    VdfNode node;
    node.type = String;
    node.key = key;
    node.setText(text);
    return node;
}

VdfNode VdfNode::int32(const QByteArray& key, qint32 number)
{
    VdfNode node;
    node.type = Int32;
    node.key = key;
    node.setInt32(number);
    return node;
}

VdfNode VdfNode::map(const QByteArray& key, std::vector<VdfNode> children)
{
    VdfNode node;
    node.type = Map;
    node.key = key;
    node.children = std::move(children);
    return node;
}

VdfNode* VdfNode::child(const char* name)
{
    for (VdfNode& node : children) {
        if (node.key.compare(name, Qt::CaseInsensitive) == 0)
            return &node;
    }
    return nullptr;
}

const VdfNode* VdfNode::child(const char* name) const { return const_cast<VdfNode*>(this)->child(name); }

void VdfNode::setText(const QString& text)
{
    type = String;
    value = cString(text.toUtf8());
}

void VdfNode::setInt32(qint32 number)
{
    type = Int32;
    value = QByteArray(4, '\0');
    // Lowest byte first on any machine: 258 is stored as 02 01 00 00.
    qToLittleEndian(number, value.data());
}

bool readBinaryVdf(const QByteArray& bytes, std::vector<VdfNode>& entries, QString* detail)
{
    entries.clear();
    Reader reader(bytes);
    bool ok = bytes.size() <= kVdfMaxBytes ? reader.entries(entries, 0)
                                           : reader.fail(QStringLiteral("larger than %1 bytes").arg(kVdfMaxBytes));
    if (ok && !reader.atEnd())
        ok = reader.fail(QStringLiteral("bytes after the end"));
    if (!ok) {
        // Entries read before the damage are dropped, so the caller gets the whole tree or
        // nothing.
        entries.clear();
        if (detail)
            *detail = reader.detail();
    }
    return ok;
}

QByteArray writeBinaryVdf(const std::vector<VdfNode>& entries)
{
    QByteArray out;
    write(entries, out);
    return out;
}

}  // namespace vrek::launcher
