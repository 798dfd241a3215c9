/*
 * Builds the game descriptions that tests run on, by three routes: loading a shipped JSON file,
 * filling the fields by hand, and parsing JSON text held here. The text route takes its
 * fingerprint from testBootCode(), the same bytes that the disc makers put into BOOT.ELF, so
 * description and supported disc agree without a stored hash. Each call builds a new value, so a
 * test can alter its copy without affecting another.
 */
#include "tests/support/sample_description.h"

#include "description/platform.h"
#include "tests/support/sample_discs.h"

#include <QCryptographicHash>
#include <QJsonDocument>

namespace vrek::test {

using vrek::launcher::GameDescription;
using vrek::launcher::GameTarget;
using vrek::launcher::SubfolderSpec;

GameDescription sampleDescription()
{
    GameDescription description;
    description.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json"));
    return description;
}

GameDescription handmadeSampleDescription()
{
    GameDescription description;
    description.id = QStringLiteral("korvane-sample");
    description.name = QStringLiteral("Korvane Sample");
    description.product = QStringLiteral("Korvane");
    description.app_data_folder = QStringLiteral("Korvane");
    description.binary_name = QStringLiteral("korvane-game");
    description.config = QStringLiteral("korvane.ini");
    // The one target takes its system and architecture from the running machine, so the
    // description fits whatever host the tests run on.
    description.targets = {GameTarget{QStringLiteral("here-target"), QStringLiteral("This computer"),
                                      vrek::launcher::currentOsName(), vrek::launcher::currentArchName(),
                                      QStringLiteral("korvane-game")}};
    // The fields are positional, so their order must follow SubfolderSpec. Memcards and saves
    // carry a settings key and end in true; cache has an empty key and ends in false, which makes
    // it the fixed one.
    description.subfolders = {
        SubfolderSpec{QStringLiteral("memcards"), QStringLiteral("Memory cards"), QStringLiteral("memcards"),
                      QStringLiteral("paths.mc_dir"), QString(), true},
        SubfolderSpec{QStringLiteral("saves"), QStringLiteral("Save states"), QStringLiteral("saves"),
                      QStringLiteral("paths.savestate_dir"), QString(), true},
        SubfolderSpec{QStringLiteral("cache"), QStringLiteral("Cache"), QStringLiteral("cache"), QString(), QString(),
                      false},
    };
    // The ${...} parts are plain text here and stay unexpanded in the description.
    description.args = {QStringLiteral("--iso"),     QStringLiteral("${iso}"),  QStringLiteral("--config"),
                        QStringLiteral("${config}"), QStringLiteral("--saves"), QStringLiteral("${saves}")};
    description.resume_args = {QStringLiteral("--state"), QStringLiteral("${state}")};
    description.save_state_folder = QStringLiteral("${saves}");
    description.save_state_extension = QStringLiteral(".ps2st");
    description.meta_extension = QStringLiteral(".meta");
    description.thumbnail_extension = QStringLiteral(".png");
    return description;
}

QByteArray testDescriptionJson()
{
    // Hashed on each call, so a change to testBootCode() carries over to the fingerprint with no
    // edit here.
    const QString sha =
        QString::fromLatin1(QCryptographicHash::hash(testBootCode(), QCryptographicHash::Sha256).toHex());
    // A raw string, so the backslashes around "European" reach the JSON parser as its own escapes.
    // %1 is the sole place marker and receives the hash; another percent sign followed by a digit
    // would be taken for a marker too. The saves default lies inside the cache folder
    // ("cache/saves"), unlike the handmade description, where the two are siblings. Cache has no
    // "key" entry.
    return QStringLiteral(R"({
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
}

GameDescription testDescription()
{
    GameDescription description;
    // Goes through the same text that testDescriptionJson() hands out, so the two cannot drift
    // apart. Malformed text would give a null document, and parse would then receive an empty
    // object.
    description.parse(QJsonDocument::fromJson(testDescriptionJson()).object());
    return description;
}

}  // namespace vrek::test
