// Arbitrary settings text, key and value (separated by NUL bytes): reading and setting
// must never crash; a key and value the syntax can hold must read back after setting,
// and setting them again must change nothing.
#include "description/settings_file.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

using namespace vrek::launcher;

namespace {

// The trap kills the process, which the fuzzer records as a crash with its input. Unlike assert,
// it also works in builds that define NDEBUG.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

bool holdsNone(const QString& text, const char* characters)
{
    for (const char* c = characters; *c; ++c) {
        if (text.contains(QLatin1Char(*c)))
            return false;
    }
    return true;
}

// Narrower than what the writer accepts, which lets a key end in a closing bracket. A key turned
// away here merely skips the round trip.
bool representableKey(const QString& key)
{
    return !key.isEmpty() && key == key.trimmed() && holdsNone(key, "=#;[]\r\n");
}

// An empty value passes, and so does one with an equals sign, since a value runs from the first
// equals sign on.
bool representableValue(const QString& value) { return value == value.trimmed() && holdsNone(value, "#;\r\n"); }

void checkRoundTrip(const QString& text, const QString& key, const QString& value, const QString& lineEnd)
{
    const QString once = setSettingInTextWithLineEnd(text, key, value, lineEnd);
    QString read;
    require(findSettingValue(once, key, read) && read == value);
    // Starts as true, so the call has to store false itself for the next check to pass.
    bool changed = true;
    require(setSettingInTextWithLineEnd(once, key, value, lineEnd, &changed) == once);
    require(!changed);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Wraps the fuzzer's buffer without copying it, so bytes must not outlive this call.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // The input a=1, NUL, a, NUL, 2 gives text a=1, key a and value 2. Parts after the third are
    // ignored.
    const QList<QByteArray> parts = bytes.split('\0');
    const QString text = QString::fromUtf8(parts.value(0));
    const QString key = parts.size() > 1 ? QString::fromUtf8(parts[1]) : QStringLiteral("k.k");
    const QString value = parts.size() > 2 ? QString::fromUtf8(parts[2]) : QStringLiteral("v");

    QString section;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        require(!stripSettingComment(line).contains(QLatin1Char('#')));
        settingKeyOf(line, section);
    }
    QString found;
    findSettingValue(text, key, found);
    const QString result = setSettingInText(text, key, value);
    require(result.isEmpty() || result.endsWith(settingsLineEnd()));

    // Both line ends are tried whatever the platform's own is.
    if (representableKey(key) && representableValue(value)) {
        checkRoundTrip(text, key, value, QStringLiteral("\n"));
        checkRoundTrip(text, key, value, QStringLiteral("\r\n"));
    }
    return 0;
}
