// Arbitrary bytes through the description parser: it must never crash, and whatever it
// accepts must keep the record's promises (defaults filled, lists ordered, lookups sane).
#include "description/game_description.h"
#include "description/platform.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

using namespace vrek::launcher;

namespace {

// A trap ends the process at once, which the fuzzer reports as a crash together with its input. It
// works the same in builds where assert() is compiled out.
void require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

int osRank(const QString& os)
{
    // indexOf gives -1 for a system outside the list, so such systems share rank 3 and are ordered
    // among themselves by key alone.
    const int rank = QStringList{"macos", "windows", "linux"}.indexOf(os);
    return rank < 0 ? 3 : rank;
}

void checkRecord(const GameDescription& d)
{
    require(!d.id.isEmpty() && !d.name.isEmpty() && !d.fingerprint.file.isEmpty());
    require(!d.extensions.isEmpty() && !d.args.isEmpty());
    require(d.subfolders.size() >= 3 && d.subfolders[0].name == "memcards" && d.subfolders[1].name == "saves" &&
            d.subfolders[2].name == "cache");
    // Compares addresses: an alternate with the same file name must not hide the main fingerprint.
    require(d.findFingerprint(d.fingerprint.file) == &d.fingerprint);
    require(d.fingerprint.sha256 == d.fingerprint.sha256.toLower());
    for (qsizetype i = 0; i < d.targets.size(); ++i) {
        require(d.findTarget(d.targets[i].key) == &d.targets[i]);
        if (i > 0) {
            const GameTarget& a = d.targets[i - 1];
            const GameTarget& b = d.targets[i];
            // The order is strict, so a repeated key fails too. windows-arm64 passes before
            // windows-x86_64, and both before linux-arm64.
            require(osRank(a.os) < osRank(b.os) || (osRank(a.os) == osRank(b.os) && a.key < b.key));
        }
    }
    for (const SubfolderSpec& spec : d.subfolders)
        require(d.findSubfolder(spec.name) != nullptr);
    for (const SettingRowSpec& row : d.allSettingRows()) {
        require(!row.key.isEmpty());
        require(row.kind != "switch" || !row.choices.isEmpty());
    }
    for (const QString& os : {"windows", "linux", "macos"}) {
        const QString chosen = chooseTarget(d, os, "x86_64");
        // An empty answer is allowed, but a key that is returned must exist in the record.
        require(chosen.isEmpty() || d.findTarget(chosen) != nullptr);
    }
    // The results are dropped, because these calls only have to survive whatever templates the
    // input supplied.
    d.assetName("2024.1", "linux-x86_64");
    d.bundleFolderName("linux-x86_64");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // Wraps the input without copying it, so the bytes must not be used after this call returns.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isObject())
        return 0;
    GameDescription description;
    if (description.parse(document.object()))
        checkRecord(description);
    return 0;
}
