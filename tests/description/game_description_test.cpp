/*
 * Checks how the JSON of a game description becomes a GameDescription: its defaults, its ordering,
 * its lookups and the inputs it refuses. Most parsing cases are table rows whose members go
 * through minimalWith() into parse(), after which field() flattens one part of the record to a
 * line, so that one string comparison covers it. Refusals go through load() with real paths in a
 * temporary folder, because a missing file, a special file and an oversized one must give
 * different messages. The target choice is tried on records built by targetsOf(), apart from the
 * parser. The last tests switch the installed language, which is shared state, and ask an already
 * parsed record for its texts again.
 */
#include "description/game_description.h"
#include "description/language.h"
#include "description/platform.h"
#include "tests/support/committed_translation.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace vrek::launcher;
using vrek::test::committedGerman;
using vrek::test::EnglishAfterwards;

namespace {

// Holds the three values whose absence is refused in rejectsWhatIsNoDescription. Whatever else a
// test finds in the record therefore came from its own members or from a default.
const char* const kMinimal = R"({"id":"g","name":"Game","disc":{"fingerprint":{"file":"BOOT.ELF"}}})";

// The minimal description with the given top-level members added or replaced.
QJsonObject minimalWith(const QByteArray& members)
{
    QJsonObject object = QJsonDocument::fromJson(kMinimal).object();
    // The members must be a valid JSON object. For broken JSON fromJson() gives a null document
    // with an empty object, and the row would quietly run on kMinimal alone.
    const QJsonObject extra = QJsonDocument::fromJson(members).object();
    // The merge is shallow: insert() replaces a whole top-level value. A row that gives its own
    // "disc" loses the fingerprint of kMinimal, so such rows repeat a fingerprint with a file,
    // without which parse() would refuse them.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        object.insert(it.key(), it.value());
    return object;
}

// An empty element keeps its comma, so {".iso", "", ".bin"} reads ".iso,,.bin". An empty list and
// a list of one empty string both read as the empty text.
QString joined(const QStringList& list) { return list.join(QLatin1Char(',')); }

// Seven slots in a fixed order, with empty ones kept, so an expected text can be counted off by
// its bars. A fingerprint with nothing set and no support reads "|||||no|".
QString describe(const DiscFingerprint& f)
{
    return QStringList{f.file, f.region, f.region_label, f.id, f.sha256, f.supported ? "yes" : "no", f.reason}.join(
        '|');
}

// One field of the record as text, so that a table can say what each case expects.
QString field(const GameDescription& d, const QString& name)
{
    // Names of single values and plain lists return at once; names of record lists fill parts,
    // joined by semicolons at the end. A name that matches no branch comes out as an empty text,
    // so a mistyped one would pass in a row that expects nothing.
    QStringList parts;
    if (name == "identity")
        return QStringList{d.id, d.name, d.product, d.app_data_folder, d.binary_name}.join('|');
    if (name == "extensions")
        return joined(d.extensions);
    if (name == "required_files")
        return joined(d.required_files);
    // Both command lines share one text, split by " / ". A description without resume arguments
    // therefore ends in that separator, trailing space included.
    if (name == "args")
        return joined(d.args) + " / " + joined(d.resume_args);
    if (name == "save_states")
        return QStringList{d.save_state_folder, d.save_state_extension, d.meta_extension, d.thumbnail_extension}.join(
            '|');
    if (name == "game_folder")
        return QStringList{d.config, d.portable_note, d.default_folder}.join('|');
    if (name == "release")
        return QStringList{d.repo, d.asset_pattern, d.bundle_folder, d.index_url, d.estimate}.join('|');
    if (name == "minisign_public_key")
        return d.minisign_public_key;
    if (name == "fingerprint")
        return describe(d.fingerprint);
    if (name == "alternates") {
        for (const auto& f : d.alternates)
            parts << describe(f);
    } else if (name == "targets") {
        // Goes through the list as stored, so the expected text pins the sort order as well as the
        // contents.
        for (const auto& t : d.targets)
            parts << QStringList{t.key, t.label, t.os, t.arch, t.binary}.join('|');
    } else if (name == "subfolders") {
        for (const auto& s : d.subfolders)
            parts << QStringList{s.name, s.label, s.default_, s.key, s.help, s.ask ? "ask" : "-"}.join('|');
    } else if (name == "groups") {
        for (const auto& g : d.groups) {
            QStringList rows;
            for (const auto& r : g.rows) {
                QStringList choices;
                // A choice reads value=label, with @ and its systems added when it is limited to
                // some, as in "dx=dx@windows". Choices are parted by spaces, because the comma
                // already parts the systems of one choice.
                for (const auto& c : r.choices)
                    choices << c.value + '=' + c.label + (c.platforms.isEmpty() ? "" : '@' + joined(c.platforms));
                // Nine slots: key, label, kind, default, help, choices, then the key, value and
                // help of the lock. A row with just a key and a kind thus ends in six bars.
                rows << QStringList{r.key,           r.label,           r.kind,          r.default_,
                                    r.help,          choices.join(' '), r.locked_by_key, r.locked_by_value,
                                    r.locked_by_help}
                            .join('|');
            }
            // The brackets mark where a group starts and ends, so a group with neither title nor
            // rows still shows as "[]" and cannot be mistaken for a missing one.
            parts << g.title + '[' + rows.join(';') + ']';
        }
    } else if (name == "licences") {
        for (const auto& l : d.licences)
            parts << l.label + '|' + l.file;
    } else if (name == "unsupported") {
        for (const auto& u : d.unsupported)
            parts << u.label + '|' + u.reason;
    } else if (name == "modified_reason") {
        return d.modified_reason;
    } else if (name == "settings_note") {
        return d.settings_note;
    }
    return parts.join(';');
}

// Builds a record straight from target keys and keeps their order, without the parser's sorting.
// The key is split at its first hyphen: in "windows-x86_64" that is index 7, giving "windows" and
// "x86_64". Pass hyphenated keys: without a hyphen the index is -1, and both left() and mid()
// return the whole key.
GameDescription targetsOf(const QStringList& keys)
{
    GameDescription d;
    for (const QString& key : keys) {
        const qsizetype hyphen = key.indexOf('-');
        d.targets.append({key, key, key.left(hyphen), key.mid(hyphen + 1), "game"});
    }
    return d;
}

}  // namespace

// Holds no state of its own: the tests build the records they need, so they do not depend on their
// order. Qt Test pairs a test with the slot of the same name ending in _data and runs the test
// once per row of that table, so the two names must be changed together.
class GameDescriptionTest : public QObject {
    Q_OBJECT

private slots:
    void parsesFieldsWithDefaults_data();
    void parsesFieldsWithDefaults();
    void rejectsWhatIsNoDescription_data();
    void rejectsWhatIsNoDescription();
    void loadsFromFileAndReplacesLists();
    void looksUpFingerprintsTargetsAndFolders();
    void fillsNameTemplates_data();
    void fillsNameTemplates();
    void normalisesArchitectureNames();
    void choosesTargetForComputer_data();
    void choosesTargetForComputer();
    void offersChoicesByPlatform();
    void shippedDescriptionsLoad();
    void showsTheVariantOfTheLanguageInUse_data();
    void showsTheVariantOfTheLanguageInUse();
    void sampleTitleSpeaksGerman();
};

void GameDescriptionTest::parsesFieldsWithDefaults_data()
{
    // The column types must match both the QFETCH lines of the test and the values streamed in. Qt
    // stores a bare literal as a QString, which is why the JSON is wrapped in QByteArray while the
    // other two columns take plain literals.
    QTest::addColumn<QByteArray>("members");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");

    // The slots are name, label, default, key, help and whether to ask. The built-in folders come
    // in this order, and the cache is the one not asked about.
    const QString builtInFolders =
        "memcards|memcards|memcards|||ask;saves|saves|saves|||ask;"
        "cache|cache|cache|||-";
    // The defaults build on one another: the product falls back to the name, the data folder to
    // the product, and the binary name to the product in lower case. The next row shows the chain,
    // where "Korv Ane" gives the folder "Korv Ane" and the binary "korv ane", space included.
    QTest::newRow("identity defaults") << QByteArray("{}") << "identity"
                                       << "g|Game|Game|Game|game";
    QTest::newRow("product feeds folder and binary") << QByteArray(R"({"product":"Korv Ane"})") << "identity"
                                                     << "g|Game|Korv Ane|Korv Ane|korv ane";
    // A number, a null and a boolean count as missing and are not turned into text: 5 does not
    // become "5" but gives way to the default.
    QTest::newRow("product of wrong type is missing")
        << QByteArray(R"({"product":5,"app_data_folder":null,"binary_name":true})") << "identity"
        << "g|Game|Game|Game|game";
    QTest::newRow("explicit identity") << QByteArray(R"({"product":"P","app_data_folder":"Data","binary_name":"Bin"})")
                                       << "identity"
                                       << "g|Game|P|Data|Bin";
    QTest::newRow("extensions default") << QByteArray("{}") << "extensions"
                                        << ".iso";
    // An empty list gets the same default as a missing one, so a description cannot end up with no
    // extension at all this way.
    QTest::newRow("extensions empty array")
        << QByteArray(R"({"disc":{"fingerprint":{"file":"B"},"extensions":[]}})") << "extensions"
        << ".iso";
    // The 7 is not dropped but keeps its place as an empty text, so the list still has three
    // entries.
    QTest::newRow("extensions keep non-strings as empty")
        << QByteArray(R"({"disc":{"fingerprint":{"file":"B"},"extensions":[".iso",7,".bin"]}})") << "extensions"
        << ".iso,,.bin";
    QTest::newRow("required files") << QByteArray(
                                           R"({"disc":{"fingerprint":{"file":"B"},"required_files":["SYSTEM.CNF"]}})")
                                    << "required_files"
                                    << "SYSTEM.CNF";
    QTest::newRow("modified reason default")
        << QByteArray("{}") << "modified_reason"
        << "This disc image carries the right game but its code differs from the original disc, "
           "so it cannot be prepared.";
    QTest::newRow("fingerprint lower-cases sha256, supported by default")
        << QByteArray(
               R"({"disc":{"fingerprint":{"file":"BOOT.ELF","region":"EU","region_label":"European","id":"SLES-1","sha256":"ABCDEF01"}}})")
        << "fingerprint"
        << "BOOT.ELF|EU|European|SLES-1|abcdef01|yes|";
    // The default is the reverse of the main fingerprint's: an alternate counts as unsupported
    // unless it says otherwise. The 3, which is no object, still makes an entry with nothing set.
    QTest::newRow("alternates unsupported by default, non-objects empty")
        << QByteArray(
               R"({"disc":{"fingerprint":{"file":"B"},"alternates":[{"file":"X","reason":"R"},{"file":"Y","supported":true},3]}})")
        << "alternates"
        << "X|||||no|R;Y|||||yes|;|||||no|";
    // The name patterns are stored with their placeholders unfilled. They are filled later, when
    // assetName() and bundleFolderName() know the tag and the platform.
    QTest::newRow("release defaults") << QByteArray("{}") << "release"
                                      << "|${product}-${tag}-${platform}.zip|${product}-${platform}||";
    QTest::newRow("release values")
        << QByteArray(
               R"({"release":{"repo":"o/n","asset_pattern":"a","bundle_folder":"b","index_url":"u","estimate":"e"}})")
        << "release"
        << "o/n|a|b|u|e";
    // A description without a key is accepted and leaves the field empty. That differs from a key
    // that is present but unusable, which the table of refusals below covers.
    QTest::newRow("no key: releases unsigned") << QByteArray("{}") << "minisign_public_key"
                                               << "";
    // The line break at the very end is trimmed, while the one between the comment and the key
    // stays.
    QTest::newRow("key with its comment line")
        << QByteArray(
               R"({"release":{"minisign_public_key":"untrusted comment: minisign public key A325EBC063DED32B\nRWQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Qog59\n"}})")
        << "minisign_public_key"
        << "untrusted comment: minisign public key "
           "A325EBC063DED32B\nRWQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Qog59";
    // The order of systems is macos, windows, linux, then others, and within a system it goes by
    // key, so windows-arm64 comes before windows-x86_64. The order in the file cannot count, since
    // QJsonObject keeps its members sorted by key.
    QTest::newRow("targets sorted by system then key")
        << QByteArray(
               R"({"targets":{"linux-x86_64":{},"windows-arm64":{},"windows-x86_64":{},"macos-arm64":{},"freebsd-x86_64":{}}})")
        << "targets"
        << "macos-arm64|macos-arm64|macos|arm64|game;windows-arm64|windows-arm64|windows|arm64|game;"
           "windows-x86_64|windows-x86_64|windows|x86_64|game;linux-x86_64|linux-x86_64|linux|x86_64|game;"
           "freebsd-x86_64|freebsd-x86_64|freebsd|x86_64|game";
    // Only the first hyphen parts system from architecture, so "windows-arm-64" gives "windows"
    // and "arm-64". A key without a hyphen is all system: "linux" has an empty architecture.
    QTest::newRow("target keys split at the first hyphen")
        << QByteArray(R"({"targets":{"linux":{},"windows-arm-64":{"label":"Arm","binary":"g.exe"}}})") << "targets"
        << "windows-arm-64|Arm|windows|arm-64|g.exe;linux|linux|linux||game";
    // The two members override their halves separately. "a-b" names just its system, so the result
    // pairs "macos" from the member with "b" from the key.
    QTest::newRow("target os and arch override the key")
        << QByteArray(R"({"targets":{"win64":{"os":"windows","arch":"x86_64"},"a-b":{"os":"macos"}}})") << "targets"
        << "a-b|a-b|macos|b|game;win64|win64|windows|x86_64|game";
    QTest::newRow("targets as an array give none") << QByteArray(R"({"targets":[{"os":"linux"}]})") << "targets"
                                                   << "";
    QTest::newRow("unsupported notes") << QByteArray(R"({"unsupported":[{"label":"Net","reason":"No"},{}]})")
                                       << "unsupported"
                                       << "Net|No;|";
    QTest::newRow("game folder defaults") << QByteArray("{}") << "game_folder"
                                          << "korvane.ini||";
    QTest::newRow("game folder values")
        << QByteArray(R"({"game_folder":{"config":"g.ini","portable_note":"n","default":"~/G"}})") << "game_folder"
        << "g.ini|n|~/G";
    QTest::newRow("subfolders built in") << QByteArray("{}") << "subfolders" << builtInFolders;
    // The built-in folders keep their places at the front and are merged member by member:
    // memcards takes the default "mc" and stops asking, yet keeps its label. New folders follow by
    // name, take that name as label and default, and are asked about unless they say no, as "a"
    // does.
    QTest::newRow("subfolders merge built-ins and sort the rest")
        << QByteArray(
               R"({"game_folder":{"subfolders":{"b":{},"saves":{"label":"Save states","key":"paths.saves","help":"h"},"a":{"ask":false},"cache":{"ask":true,"key":"paths.cache"},"memcards":{"ask":false,"key":"paths.mc","default":"mc"}}}})")
        << "subfolders"
        << "memcards|memcards|mc|paths.mc||-;saves|Save states|saves|paths.saves|h|ask;"
           "cache|cache|cache|paths.cache||ask;a|a|a|||-;b|b|b|||ask";
    QTest::newRow("run defaults") << QByteArray("{}") << "args"
                                  << "--iso,${iso},--config,${config} / ";
    QTest::newRow("run values") << QByteArray(
                                       R"({"run":{"args":["--x","${iso}"],"resume_args":["--state","${state}"]}})")
                                << "args"
                                << "--x,${iso} / --state,${state}";
    QTest::newRow("save states defaults") << QByteArray("{}") << "save_states"
                                          << "${saves}|.ps2st|.meta|.png";
    // The same member at the top level is ignored: its folder "top" does not show up in the
    // result.
    QTest::newRow("save states live inside run")
        << QByteArray(
               R"({"save_states":{"folder":"top"},"run":{"save_states":{"folder":"${cache}/s","extension":".st","meta_extension":".m","thumbnail_extension":".jpg"}}})")
        << "save_states"
        << "${cache}/s|.st|.m|.jpg";
    QTest::newRow("settings note") << QByteArray(R"({"settings":{"note":"N"}})") << "settings_note"
                                   << "N";
    // v.sync has no choices and gets off and on, while v.mode brings its own and keeps them. A
    // choice without a label shows its value, hence "a=a", and v.api without a kind becomes a
    // "choice". Rows without a key are dropped, but their group stays, as "Empty[]" shows. Rows
    // that are not an array count as none.
    QTest::newRow("switch rows get off and on, keyless rows go, empty groups stay")
        << QByteArray(R"({"settings":{"groups":[
            {"title":"Video","rows":[
              {"key":"v.sync","kind":"switch"},
              {"key":"v.mode","kind":"switch","choices":[{"value":"a"}]},
              {"label":"no key"},
              {"key":"v.api","label":"API","default":"vk","help":"H","choices":[{"value":"vk","label":"Vulkan"},{"value":"dx","platforms":["windows"]}],
               "locked_by":{"key":"v.sync","value":"on","help":"L"}}]},
            {"title":"Empty","rows":[{"kind":"switch"}]},
            {"rows":"x"}]}})")
        << "groups"
        << "Video[v.sync|v.sync|switch|||off=Off on=On|||;v.mode|v.mode|switch|||a=a|||;"
           "v.api|API|choice|vk|H|vk=Vulkan dx=dx@windows|v.sync|on|L];Empty[];[]";
    // "Switch" is kept as written but is not taken for a switch, so the row gets no off and on
    // choices. Its label falls back to the key.
    QTest::newRow("kind is compared exactly")
        << QByteArray(R"({"settings":{"groups":[{"rows":[{"key":"k","kind":"Switch"}]}]}})") << "groups"
        << "[k|k|Switch||||||]";
    // When both members are given, file wins over path. A file that is not a string counts as
    // missing, so the last entry takes "c" from its path.
    QTest::newRow("licence file from path, file wins")
        << QByteArray(
               R"({"licences":[{"label":"A","path":"a.txt"},{"label":"B","file":"b.txt","path":"x"},{"file":3,"path":"c"}]})")
        << "licences"
        << "A|a.txt;B|b.txt;|c";
}

void GameDescriptionTest::parsesFieldsWithDefaults()
{
    QFETCH(QByteArray, members);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    GameDescription description;
    QString error;
    QVERIFY2(description.parse(minimalWith(members), &error), qPrintable(error));
    // The leading colons are needed: QFETCH has declared a local variable called field, which
    // hides the function of that name.
    QCOMPARE(::field(description, field), expected);
}

void GameDescriptionTest::rejectsWhatIsNoDescription_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");  // %1 is the path
    // An array is valid JSON, so the parser reports no error and its text for that case is spelled
    // out here. The rows with %2 leave the wording to the parser of the Qt in use.
    QTest::newRow("top level array") << QByteArray("[]") << "%1 is not a game description: no error occurred";
    QTest::newRow("scalar") << QByteArray("42") << "%1 is not a game description: %2";
    QTest::newRow("syntax error") << QByteArray("{\"id\":") << "%1 is not a game description: %2";
    QTest::newRow("empty file") << QByteArray("") << "%1 is not a game description: %2";
    QTest::newRow("no id") << QByteArray(R"({"name":"G","disc":{"fingerprint":{"file":"B"}}})")
                           << "the game description needs an id and a name";
    // A name of the wrong type counts as missing and gets the same message as an absent one.
    QTest::newRow("name not a string") << QByteArray(R"({"id":"g","name":7,"disc":{"fingerprint":{"file":"B"}}})")
                                       << "the game description needs an id and a name";
    QTest::newRow("no fingerprint file") << QByteArray(R"({"id":"g","name":"G","disc":{"fingerprint":{"file":""}}})")
                                         << "the game description needs disc.fingerprint.file";
    QTest::newRow("disc not an object") << QByteArray(R"({"id":"g","name":"G","disc":["B"]})")
                                        << "the game description needs disc.fingerprint.file";
    // A key that is there but unusable must not turn the signature checks off.
    const QByteArray withKey =
        R"({"id":"g","name":"G","disc":{"fingerprint":{"file":"B"}},"release":{"minisign_public_key":%1}})";
    // This %1 takes the reason and is filled while the table is built, so these rows carry no
    // path. The %1 in withKey is replaced by raw JSON, quotes included, which lets the last row
    // put in an array instead of a string.
    const QString badKey = QStringLiteral("release.minisign_public_key is not a minisign public key: %1");
    QTest::newRow("key not base64") << QByteArray(withKey).replace("%1", "\"RWQ not a key\"")
                                    << badKey.arg("not the base64 of a minisign public key");
    // Four characters are gone from the end, which is three bytes once decoded. What is left is
    // still well-formed base64, so this row is about the length and not about stray characters.
    QTest::newRow("key cut short") << QByteArray(withKey).replace(
                                          "%1", "\"RWQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Q\"")
                                   << badKey.arg("not the base64 of a minisign public key");
    // Same length as the accepted key above, with just the second character changed. It gets past
    // the base64 check and must draw the message about the algorithm instead.
    QTest::newRow("key of another algorithm")
        << QByteArray(withKey).replace("%1", "\"RXQr095jwOslo0jEd2OZK93Zvhh1kCHLutwyCNvTpIBIUw5VNu5Qog59\"")
        << badKey.arg("not an Ed25519 minisign public key");
    QTest::newRow("key empty") << QByteArray(withKey).replace("%1", "\"\"")
                               << badKey.arg("not the base64 of a minisign public key");
    // Elsewhere a value of the wrong type counts as missing, but here that would mean unsigned
    // releases, so it is refused.
    QTest::newRow("key not a string") << QByteArray(withKey).replace("%1", "[\"RWQr\"]")
                                      << badKey.arg("it is not a string");
}

void GameDescriptionTest::rejectsWhatIsNoDescription()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString path = dir.filePath("game.json");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes the buffered content. load() opens the file anew by its path and could
    // otherwise find it empty.
    file.close();

    // Parses the same bytes with Qt directly to learn its error text, so the expected message
    // follows the parser's own wording.
    QJsonParseError parseError;
    QJsonDocument::fromJson(content, &parseError);
    // The path goes in first and the parser's text second, because arg() fills the lowest numbered
    // marker. Messages without a marker come through unchanged, though Qt logs a warning for them.
    QString expectedText = expected.arg(path);
    if (expectedText.contains("%2"))
        expectedText = expectedText.arg(parseError.errorString());

    GameDescription description;
    QString error;
    QVERIFY(!description.load(path, &error));
    QCOMPARE(error, expectedText);
    QVERIFY(!GameDescription().load(path));  // no error text wanted: fails the same, silently
}

void GameDescriptionTest::loadsFromFileAndReplacesLists()
{
    QTemporaryDir dir;
    QString error;
    GameDescription description;
    QVERIFY(!description.load(dir.filePath("missing.json"), &error));
    QCOMPARE(error, "cannot read " + dir.filePath("missing.json"));
    // A folder exists but is no regular file, so its message goes further than the one for a
    // missing path.
    QVERIFY(!description.load(dir.path(), &error));
    QCOMPARE(error, "cannot read " + dir.path() + ": not a regular file");
    // Neither hangs: a device never ends, a FIFO waits for a writer.
    const QString fifo = dir.filePath("fifo.json");
    // The FIFO has to exist before load() sees it, or the path would count as missing and give the
    // other message.
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString& special : {QStringLiteral("/dev/zero"), fifo}) {
        QVERIFY(!description.load(special, &error));
        QCOMPARE(error, "cannot read " + special + ": not a regular file");
    }
    {
        QFile big(dir.filePath("big.json"));
        // One byte over the limit: 16 << 20 is 16777216, so the file has 16777217 bytes. resize()
        // sets the size without any content being written, and the enclosing block closes the file
        // before it is loaded.
        QVERIFY(big.open(QIODevice::WriteOnly) && big.resize((16 << 20) + 1));
    }
    QVERIFY(!description.load(dir.filePath("big.json"), &error));
    QCOMPARE(error, "cannot read " + dir.filePath("big.json") + ": larger than 16 MiB");

    // Writes a full description and returns its path. The file is closed when the lambda returns,
    // so its content is flushed by the time load() reads it.
    const auto write = [&](const QString& name, const QByteArray& members) {
        QFile file(dir.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(QJsonDocument(minimalWith(members)).toJson());
        return dir.filePath(name);
    };
    // The first file fills the targets, licences, alternates and arguments; the second sets
    // targets alone. Both are loaded into the same record to show that nothing of the first
    // survives.
    const QString first = write("a.json", R"({"targets":{"linux-x86_64":{}},"licences":[{"file":"a"}],
        "disc":{"fingerprint":{"file":"B"},"alternates":[{"file":"X"}]},"run":{"args":["-a"]}})");
    const QString second = write("b.json", R"({"targets":{"macos-arm64":{}}})");
    QVERIFY2(description.load(first, &error), qPrintable(error));
    QCOMPARE(description.path, first);
    QVERIFY2(description.load(second, &error), qPrintable(error));
    QCOMPARE(description.path, second);
    // One target and not two: the second load replaces the list and does not append to it.
    // Likewise the arguments below are back to their default and no longer "-a".
    QCOMPARE(field(description, "targets"), "macos-arm64|macos-arm64|macos|arm64|game");
    QVERIFY(description.alternates.isEmpty());
    QVERIFY(description.licences.isEmpty());
    QCOMPARE(joined(description.args), "--iso,${iso},--config,${config}");
}

void GameDescriptionTest::looksUpFingerprintsTargetsAndFolders()
{
    GameDescription d;
    QVERIFY(d.parse(minimalWith(R"({
        "disc":{"fingerprint":{"file":"MAIN.BIN","region":"EU"},
                "alternates":[{"file":"main.bin","region":"US"},{"file":"OTHER.ELF","region":"JP"}]},
        "targets":{"linux-x86_64":{},"windows-x86_64":{}},
        "game_folder":{"subfolders":{"shaders":{}}},
        "settings":{"groups":[{"rows":[{"key":"a"},{"key":"b"}]},{"rows":[]},{"rows":[{"key":"c"}]}]}})")));

    // "main.bin" fits both the main fingerprint and the first alternate, since case is ignored.
    // Comparing addresses proves that the main one wins. The pointer leads into the record, so it
    // is valid only as long as the record lives and is not parsed again.
    QCOMPARE(d.findFingerprint("main.bin"), &d.fingerprint);
    QCOMPARE(d.findFingerprint("other.elf")->region, "JP");
    // The whole file name has to match; the start of one is not enough.
    QVERIFY(!d.findFingerprint("MAIN"));
    QCOMPARE(d.fingerprints().size(), 3);
    // The combined list puts the main fingerprint first and the alternates after it, so index 1 is
    // the first alternate.
    QCOMPARE(d.fingerprints().at(1).region, "US");

    QCOMPARE(d.findTarget("windows-x86_64")->os, "windows");
    // Unlike the file names on a disc, the keys of targets and the names of sub-folders are
    // compared with their case. The built-in "saves" is therefore not found as "Saves" below.
    QVERIFY(!d.findTarget("Windows-x86_64"));
    QCOMPARE(d.findSubfolder("shaders")->label, "shaders");
    QVERIFY(!d.findSubfolder("Saves"));

    QStringList keys;
    // Rows of all groups come as one list in the order of the description, and the empty group in
    // the middle adds nothing.
    for (const auto& row : d.allSettingRows())
        keys << row.key;
    QCOMPARE(keys, QStringList({"a", "b", "c"}));
}

void GameDescriptionTest::fillsNameTemplates_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    // The empty pattern tells the test to leave asset_pattern out, so this row checks the built-in
    // pattern.
    QTest::newRow("default") << QString() << "Game-2024.1-windows-x86_64.zip";
    QTest::newRow("tag twice") << "${tag}/${product}-${tag}.zip"
                               << "2024.1/Game-2024.1.zip";
    // Placeholders that are not known stay in the name as written, and "${Product}" is not
    // "${product}".
    QTest::newRow("others kept, case-sensitive") << "${Product}-${arch}-${platform}"
                                                 << "${Product}-${arch}-windows-x86_64";
}

void GameDescriptionTest::fillsNameTemplates()
{
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    const QByteArray release =
        pattern.isEmpty() ? QByteArray("{}")
                          : QJsonDocument(QJsonObject{{"release", QJsonObject{{"asset_pattern", pattern}}}}).toJson();
    GameDescription d;
    QVERIFY(d.parse(minimalWith(release)));
    QCOMPARE(d.assetName("2024.1", "windows-x86_64"), expected);
    // No row sets a bundle folder, so the built-in "${product}-${platform}" applies throughout and
    // gives the same name each time.
    QCOMPARE(d.bundleFolderName("linux-arm64"), "Game-linux-arm64");
}

void GameDescriptionTest::normalisesArchitectureNames()
{
    // Known aliases become the names used in target keys, and other names pass through unchanged.
    // The comparison is exact, so "AMD64" stays as it is, and so does an empty name.
    const QList<QPair<QString, QString>> cases{
        {"arm64", "arm64"}, {"aarch64", "arm64"}, {"x86_64", "x86_64"}, {"amd64", "x86_64"},
        {"x64", "x86_64"},  {"i386", "i386"},     {"AMD64", "AMD64"},   {"", ""}};
    for (const auto& [reported, expected] : cases)
        QCOMPARE(normalizeArchName(reported), expected);
#if defined(_WIN32)
    QCOMPARE(currentOsName(), "windows");
#elif defined(__APPLE__)
    QCOMPARE(currentOsName(), "macos");
#else
    QCOMPARE(currentOsName(), "linux");
#endif
    // Builds a target for the very computer the test runs on, so the expected key is computed and
    // not written out. The second one belongs to another system unless this is a Mac.
    GameDescription d = targetsOf({currentOsName() + "-" + currentArchName(), "macos-arm64"});
    QCOMPARE(currentTarget(d), currentOsName() + "-" + currentArchName());
}

void GameDescriptionTest::choosesTargetForComputer_data()
{
    QTest::addColumn<QStringList>("targets");  // already in sorted order
    QTest::addColumn<QString>("os");
    QTest::addColumn<QString>("reportedArch");
    QTest::addColumn<QString>("expected");
    // The wanted target is second here, so the x86_64 rows fail if the first target of the system
    // is taken without looking at the architecture.
    const QStringList windowsBoth{"windows-arm64", "windows-x86_64"};
    QTest::newRow("x86_64") << windowsBoth << "windows"
                            << "x86_64"
                            << "windows-x86_64";
    QTest::newRow("amd64") << windowsBoth << "windows"
                           << "amd64"
                           << "windows-x86_64";
    QTest::newRow("x64") << windowsBoth << "windows"
                         << "x64"
                         << "windows-x86_64";
    QTest::newRow("arm falls back to the first of its system") << QStringList{"windows-x86_64"} << "windows"
                                                               << "arm64"
                                                               << "windows-x86_64";
    QTest::newRow("no target for the system") << QStringList{"macos-arm64", "linux-x86_64"} << "windows"
                                              << "x86_64"
                                              << "";
    // "i386" is not an alias of anything and must match by its own name. A fall back to the first
    // Linux target would give linux-arm64 instead.
    QTest::newRow("unknown arch matches only itself")
        << QStringList{"linux-arm64", "linux-i386", "linux-x86_64"} << "linux"
        << "i386"
        << "linux-i386";
    QTest::newRow("linux") << QStringList{"macos-arm64", "windows-x86_64", "linux-arm64", "linux-x86_64"} << "linux"
                           << "x86_64"
                           << "linux-x86_64";
    QTest::newRow("none") << QStringList{} << "linux"
                          << "x86_64"
                          << "";
}

void GameDescriptionTest::choosesTargetForComputer()
{
    QFETCH(QStringList, targets);
    QFETCH(QString, os);
    QFETCH(QString, reportedArch);
    QFETCH(QString, expected);
    // The table holds names as a computer may report them, and they are normalised first: "amd64"
    // arrives as "x86_64" and so matches the key.
    QCOMPARE(chooseTarget(targetsOf(targets), os, normalizeArchName(reportedArch)), expected);
}

void GameDescriptionTest::offersChoicesByPlatform()
{
    const SettingChoice linuxOnly{"a", "A", {"linux"}};
    const SettingChoice both{"b", "B", {"windows", "linux"}};
    // An empty list of systems means no limit, so this choice is offered on any system.
    const SettingChoice everywhere{"c", "C", {}};
    QVERIFY(!choiceOfferedOn(linuxOnly, "windows"));
    QVERIFY(choiceOfferedOn(both, "windows"));
    QVERIFY(choiceOfferedOn(everywhere, "windows"));
    // Names of systems are compared with their case: "Windows" in a description does not cover
    // "windows".
    QVERIFY(!choiceOfferedOn(SettingChoice{"d", "D", {"Windows"}}, "windows"));
    // The form without a system uses the one the test runs on, so the expected answer has to be
    // worked out here.
    QCOMPARE(choiceOffered(linuxOnly), currentOsName() == "linux");
}

void GameDescriptionTest::shippedDescriptionsLoad()
{
    // The path is joined from two literals at compile time, so the build has to define
    // VREK_SOURCE_DIR as a quoted string.
    const QDir titles(QStringLiteral(VREK_SOURCE_DIR "/titles"));
    const QStringList files = titles.entryList({"*.json"}, QDir::Files);
    // Without this check a wrong or empty folder would pass, since the loop below would have
    // nothing to load.
    QVERIFY(!files.isEmpty());
    for (const QString& name : files) {
        GameDescription description;
        QString error;
        QVERIFY2(description.load(titles.filePath(name), &error), qPrintable(error));
    }
}

// One parsed description answers in whichever language is in use when a text is shown.
void GameDescriptionTest::showsTheVariantOfTheLanguageInUse_data()
{
    // The first column names an entry of the texts map in the test. A new row needs an entry there
    // too, because an unknown name looks up a null pointer that the test then follows.
    QTest::addColumn<QString>("which");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("german");
    // The launcher's own texts are translated by the launcher and not by the description, so their
    // German is looked up and not spelled out here.
    const QString off = committedGerman("GameDescription", "Off");
    QTest::newRow("variant") << "row label"
                             << "Renderer"
                             << "Darstellung";
    // The choice has a German label but no plain one. English therefore shows its value "fast",
    // and the variant still applies on top of that default.
    QTest::newRow("variant beside a default") << "choice label"
                                              << "fast"
                                              << "schnell";
    QTest::newRow("missing") << "row help"
                             << "How it draws."
                             << "How it draws.";
    // The variant is the number 5, which is ignored, so German shows the plain name. An empty
    // variant and one that is an array fall back in the same way in the rows below.
    QTest::newRow("not a string") << "name"
                                  << "Game"
                                  << "Game";
    QTest::newRow("empty") << "group title"
                           << "Video"
                           << "Video";
    // There is a French variant but no German one. German shows the plain text and does not borrow
    // from another language.
    QTest::newRow("other language only") << "estimate"
                                         << "Usually soon."
                                         << "Usually soon.";
    QTest::newRow("guarded object") << "lock help"
                                    << "Locked."
                                    << "Locked.";
    QTest::newRow("launcher's own switch text") << "switch off"
                                                << "Off" << off;
    QTest::newRow("launcher's own reason") << "modified reason" << QString(defaultModifiedReason())
                                           << committedGerman("GameDescription", defaultModifiedReason());
    QTest::newRow("variant over the folder's name") << "sub-folder label"
                                                    << "cache"
                                                    << "Zwischenspeicher";
}

void GameDescriptionTest::showsTheVariantOfTheLanguageInUse()
{
    QFETCH(QString, which);
    QFETCH(QString, english);
    QFETCH(QString, german);
    GameDescription d;
    QVERIFY(d.parse(minimalWith(R"({
        "name@de": 5,
        "release": {"estimate": "Usually soon.", "estimate@fr": "Bientôt."},
        "game_folder": {"subfolders": {"cache": {"label@de": "Zwischenspeicher"}}},
        "settings": {"groups": [{"title": "Video", "title@de": "", "rows": [
            {"key": "r", "label": "Renderer", "label@de": "Darstellung", "help": "How it draws.",
             "choices": [{"value": "fast", "label@de": "schnell"}]},
            {"key": "s", "kind": "switch", "locked_by": {"help": "Locked.", "help@de": ["Gesperrt."]}}]}]}
    })")));
    const SettingRowSpec& row = d.groups.at(0).rows.at(0);
    // The pointers lead into d, so it must not be parsed again or have its lists changed while
    // they are in use.
    const QHash<QString, const LocalText*> texts{
        {"row label", &row.label},
        {"choice label", &row.choices.at(0).label},
        {"row help", &row.help},
        {"name", &d.name},
        {"group title", &d.groups.at(0).title},
        {"estimate", &d.estimate},
        {"lock help", &d.groups.at(0).rows.at(1).locked_by_help},
        {"switch off", &d.groups.at(0).rows.at(1).choices.at(0).label},
        {"modified reason", &d.modified_reason},
        {"sub-folder label", &d.findSubfolder("cache")->label},
    };
    const LocalText& text = *texts.value(which);
    // The trailing underscore keeps the name apart from the english column that QFETCH has
    // declared. It stands before the first switch of language.
    EnglishAfterwards english_;
    QCOMPARE(text.shown(), english);
    QVERIFY(installLanguage(QStringLiteral("de")));
    QCOMPARE(text.shown(), german);
    // Going back to English shows that the text is chosen anew at each call and that no German is
    // left behind in the record.
    QVERIFY(installLanguage(QStringLiteral("en")));
    QCOMPARE(text.shown(), english);
    QCOMPARE(QString(text), english);  // the plain field, for every caller that does not show it
}

void GameDescriptionTest::sampleTitleSpeaksGerman()
{
    GameDescription d;
    QVERIFY(d.load(QStringLiteral(VREK_SOURCE_DIR "/titles/korvane-sample.json")));
    EnglishAfterwards english;
    QVERIFY(installLanguage(QStringLiteral("de")));
    QCOMPARE(d.name.shown(), QStringLiteral("Korvane-Beispiel"));
    QCOMPARE(d.estimate.shown(), QStringLiteral("Auf einem aktuellen Computer üblicherweise unter zwei Minuten."));
    QCOMPARE(d.findSubfolder("saves")->label.shown(), QStringLiteral("Speicherstände"));
    // German is still installed at this point, yet the plain field keeps its English text; only
    // shown() follows the language.
    QCOMPARE(QString(d.name), QStringLiteral("Korvane Sample"));
}

// The guiless main sets up a QCoreApplication, so the tests run without a display. The moc file is
// included below because the class with Q_OBJECT is defined in this source file and not in a
// header.
QTEST_GUILESS_MAIN(GameDescriptionTest)
#include "game_description_test.moc"
