/*
 * Provides a small made-up game for tests: its boot file, the JSON description that names that
 * file's hash, and disc images that do or do not match it. The boot bytes are the link between
 * them, since the description hashes the same bytes that the supported image contains. Images are
 * made by the xorriso program, which must be installed. File helpers and an environment scope
 * complete the set.
 */
#include "tests/support/model_fixtures.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

namespace model_test {

// The explicit length makes one piece 19 bytes, and 64 of them give 1216. The literal is split so
// that the E is not read as part of the hex escape.
QByteArray bootCode()
{
    return QByteArray(
               "\x7f"
               "ELF test boot code ",
               19)
        .repeated(64);
}

QByteArray testDescriptionJson()
{
    // Computed from bootCode and not written out, so the description keeps matching the supported
    // image when the boot bytes change.
    const QString sha = QString::fromLatin1(QCryptographicHash::hash(bootCode(), QCryptographicHash::Sha256).toHex());
    // The text is a raw string, so the backslashes before the inner quotes reach the JSON parser,
    // which needs them. arg() fills in %1, so another percent sign followed by a digit in this
    // text would be taken as a placeholder too.
    const QByteArray json = QStringLiteral(R"({
      "id": "model-test", "name": "Model Test", "product": "ModelTest",
      "app_data_folder": "ModelTest", "binary_name": "game",
      "disc": {
        "fingerprint": {"file": "BOOT.ELF", "region": "NTSC-U", "id": "MT-1", "sha256": "%1"},
        "alternates": [{"file": "BOOT_EU.ELF", "region": "PAL", "id": "MT-5",
                        "reason": "This is the \"European\" disc."}],
        "required_files": ["SYSTEM.CNF"]
      },
      "targets": {"linux-x86_64": {"binary": "game"}, "windows-x86_64": {"binary": "game.exe"},
                  "macos-arm64": {"binary": "Game.app"}},
      "game_folder": {
        "config": "game.ini",
        "subfolders": {
          "memcards": {"default": "memcards", "key": "paths.mc_dir"},
          "saves": {"default": "cache/saves", "key": "paths.savestate_dir"},
          "cache": {"default": "cache"}
        }
      },
      "run": {"args": ["--iso", "${iso}", "--config", "${config}"],
              "resume_args": ["--state", "${state}"]},
      "settings": {"groups": [{"title": "Video", "rows": [
        {"key": "video.vsync", "kind": "switch", "default": "true"},
        {"key": "video.scale", "default": "2", "choices": [{"value": "1"}, {"value": "2"}]}]}]}
    })")
                                .arg(sha)
                                .toUtf8();
    return json;
}

// Goes through the real parser, so tests that use it depend on the JSON above being valid; text
// that fails to parse would arrive here as an empty object.
vrek::launcher::GameDescription testDescription()
{
    vrek::launcher::GameDescription description;
    description.parse(QJsonDocument::fromJson(testDescriptionJson()).object());
    return description;
}

// Lays the files out in a temporary folder, each key being a path inside the disc, and packs that
// folder into an image. The folder is deleted on return, so isoPath has to lie elsewhere.
bool makeIso(const QString& isoPath, const QMap<QString, QByteArray>& files)
{
    QTemporaryDir root;
    if (!root.isValid())
        return false;
    for (auto it = files.begin(); it != files.end(); ++it) {
        if (!writeFile(root.filePath(it.key()), it.value()))
            return false;
    }
    QProcess xorriso;
    xorriso.setProcessChannelMode(QProcess::MergedChannels);
    xorriso.start(QStringLiteral("xorriso"),
                  {QStringLiteral("-as"), QStringLiteral("mkisofs"), QStringLiteral("-quiet"), QStringLiteral("-V"),
                   QStringLiteral("MODELTEST"), QStringLiteral("-o"), isoPath, root.path()});
    // False when xorriso is missing, needs more than 60 seconds, crashes or reports an error.
    return xorriso.waitForFinished(60000) && xorriso.exitStatus() == QProcess::NormalExit && xorriso.exitCode() == 0;
}

bool makeSupportedIso(const QString& isoPath)
{
    return makeIso(isoPath, {{QStringLiteral("BOOT.ELF"), bootCode()},
                             {QStringLiteral("SYSTEM.CNF"), "BOOT = cdrom0:\\BOOT.ELF;1\n"}});
}

// The seven added bytes change the hash while the file names and SYSTEM.CNF stay as in the
// supported image, so only the fingerprint tells the two apart.
bool makeModifiedIso(const QString& isoPath)
{
    return makeIso(isoPath, {{QStringLiteral("BOOT.ELF"), bootCode() + "patched"},
                             {QStringLiteral("SYSTEM.CNF"), "BOOT = cdrom0:\\BOOT.ELF;1\n"}});
}

bool writeFile(const QString& path, const QByteArray& content, bool executable)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        return false;
    // Flushes the buffered bytes before the mode is changed.
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return true;
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

EnvironmentScope::EnvironmentScope(std::initializer_list<QPair<const char*, QString>> values)
{
    for (const auto& [name, value] : values) {
        // The flag is stored beside the value because an unset variable and an empty one both read
        // as an empty array.
        m_saved.append({QByteArray(name), qgetenv(name), qEnvironmentVariableIsSet(name)});
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value.toUtf8());
    }
}

EnvironmentScope::~EnvironmentScope()
{
    for (const Saved& entry : m_saved) {
        if (entry.wasSet)
            qputenv(entry.name.constData(), entry.value);
        else
            qunsetenv(entry.name.constData());
    }
}

}  // namespace model_test
