/*
 * Turns the JSON description of one game into a filled GameDescription and answers lookups on it.
 * load reads the file within a size limit and hands its root object to parse, which goes through
 * it section by section and puts defaults where the file gives none. Identity comes first, because
 * the targets fall back on its binary name, and a section that fails ends the parse at once. Texts
 * keep their plain field and variants side by side, so followLanguage can run again after every
 * change of language without another load.
 */
#include "description/game_description.h"

#include "description/json_values.h"
#include "description/language.h"
#include "prepare/minisign.h"

#include "description/bounded_read.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>

namespace vrek::launcher {

namespace {

// Returns false in every case, so that a reader can report and leave in one statement; with a null
// error the text is dropped.
bool fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return false;
}

// The plain member `key` (else the fallback) with its variants "key@<language>"; a variant
// that is not a string, or is empty, is left out, so that the plain text shows instead.
LocalText localTextOf(const QJsonObject& object, const char* key, const LocalText& fallback = {})
{
    const QJsonValue plain = object.value(QLatin1String(key));
    // A plain string wins even when it is empty; the fallback steps in only for a missing member
    // or another type, and keeps its own translation context. With "label" absent and "label@de"
    // present, the variant is added on top of the fallback.
    LocalText text = plain.isString() ? LocalText(plain.toString()) : fallback;
    const QString prefix = QLatin1String(key) + QLatin1Char('@');
    for (auto it = object.begin(); it != object.end(); ++it) {
        // The size test skips a bare "label@" without a language code. For "label@de" the prefix
        // is six characters long, and mid(6) leaves "de" as the hash key.
        if (it.key().size() > prefix.size() && it.key().startsWith(prefix) && it.value().isString() &&
            !it.value().toString().isEmpty())
            text.variants.insert(it.key().mid(prefix.size()), it.value().toString());
    }
    return text;
}

// One record per array element, in order; an element that is not an object reads as {}.
template <typename Reader>
auto listOf(const QJsonObject& object, const char* key, Reader read)
{
    // The element type is whatever the reader returns for an object; decltype does not run the
    // call.
    QList<decltype(read(QJsonObject()))> list;
    for (const QJsonValue& element : arrayOf(object, key))
        list.append(read(element.toObject()));
    return list;
}

// supportedByDefault lets one reader serve both the main disc, which passes true, and the
// alternates, which pass false.
DiscFingerprint readFingerprint(const QJsonObject& object, bool supportedByDefault)
{
    DiscFingerprint fingerprint;
    fingerprint.file = stringOf(object, "file");
    fingerprint.region = stringOf(object, "region");
    fingerprint.region_label = localTextOf(object, "region_label");
    fingerprint.id = stringOf(object, "id");
    fingerprint.sha256 = stringOf(object, "sha256").toLower();
    fingerprint.supported = boolOf(object, "supported", supportedByDefault);
    fingerprint.reason = localTextOf(object, "reason");
    return fingerprint;
}

// An OS outside the list gets rank 3, the size of the list, and so sorts behind macos (0), windows
// (1) and linux (2).
int osRank(const QString& os)
{
    static const QStringList order{QStringLiteral("macos"), QStringLiteral("windows"), QStringLiteral("linux")};
    const qsizetype index = order.indexOf(os);
    return index < 0 ? int(order.size()) : int(index);
}

GameTarget readTarget(const QString& key, const QJsonObject& object, const QString& binaryName)
{
    // Only the first hyphen splits: "windows-x86_64" gives os "windows" and arch "x86_64". Without
    // a hyphen the whole key is the os and arch is empty. Both are just fallbacks for the members
    // of those names.
    const qsizetype hyphen = key.indexOf(QLatin1Char('-'));
    GameTarget target;
    target.key = key;
    target.label = localTextOf(object, "label", LocalText(key));
    target.os = stringOf(object, "os", hyphen < 0 ? key : key.left(hyphen));
    target.arch = stringOf(object, "arch", hyphen < 0 ? QString() : key.mid(hyphen + 1));
    target.binary = stringOf(object, "binary", binaryName);
    return target;
}

QList<GameTarget> readTargets(const QJsonObject& targets, const QString& binaryName)
{
    QList<GameTarget> list;
    for (auto it = targets.begin(); it != targets.end(); ++it)
        list.append(readTarget(it.key(), it.value().toObject(), binaryName));
    // Object keys are distinct, so comparing them on equal rank settles every pair, and the result
    // does not depend on std::sort being stable.
    std::sort(list.begin(), list.end(), [](const GameTarget& a, const GameTarget& b) {
        const int rankA = osRank(a.os);
        const int rankB = osRank(b.os);
        return rankA != rankB ? rankA < rankB : a.key < b.key;
    });
    return list;
}

SubfolderSpec readSubfolder(const QString& name, const QJsonObject& object)
{
    SubfolderSpec spec;
    spec.name = name;
    spec.label = localTextOf(object, "label", LocalText(name));
    spec.default_ = stringOf(object, "default", name);
    spec.key = stringOf(object, "key");
    spec.help = localTextOf(object, "help");
    // The cache folder is the one whose ask is off by default.
    spec.ask = boolOf(object, "ask", name != QLatin1String("cache"));
    return spec;
}

// The three built-in folders always come first, whatever the file names.
QList<SubfolderSpec> readSubfolders(const QJsonObject& subfolders)
{
    const QStringList builtIn{QStringLiteral("memcards"), QStringLiteral("saves"), QStringLiteral("cache")};
    QList<SubfolderSpec> list;
    // A built-in folder the file does not name gives an undefined value, whose toObject is empty,
    // so it still gets an entry made of defaults.
    for (const QString& name : builtIn)
        list.append(readSubfolder(name, subfolders.value(name).toObject()));
    QStringList others = subfolders.keys();
    std::sort(others.begin(), others.end());
    // The test below keeps a built-in folder that the file also names from being listed twice.
    for (const QString& name : others) {
        if (!builtIn.contains(name))
            list.append(readSubfolder(name, subfolders.value(name).toObject()));
    }
    return list;
}

SettingChoice readChoice(const QJsonObject& object)
{
    SettingChoice choice;
    choice.value = stringOf(object, "value");
    // Falls back on the value read just above, so the value has to be read first.
    choice.label = localTextOf(object, "label", LocalText(choice.value));
    choice.platforms = stringListOf(object, "platforms");
    return choice;
}

SettingRowSpec readRow(const QJsonObject& object)
{
    SettingRowSpec row;
    row.key = stringOf(object, "key");
    row.label = localTextOf(object, "label", LocalText(row.key));
    row.kind = stringOf(object, "kind", QStringLiteral("choice"));
    row.default_ = stringOf(object, "default");
    row.help = localTextOf(object, "help");
    row.choices = listOf(object, "choices", readChoice);
    // A switch without choices of its own gets off, then on. Their labels carry a translation
    // context, so they follow the language; LocalText keeps only the pointer to that context,
    // which is why a string literal is passed.
    if (row.kind == QLatin1String("switch") && row.choices.isEmpty()) {
        row.choices.append({QStringLiteral("off"),
                            LocalText::translated("GameDescription", QT_TRANSLATE_NOOP("GameDescription", "Off")),
                            {}});
        row.choices.append({QStringLiteral("on"),
                            LocalText::translated("GameDescription", QT_TRANSLATE_NOOP("GameDescription", "On")),
                            {}});
    }
    const QJsonObject lock = objectOf(object, "locked_by");
    row.locked_by_key = stringOf(lock, "key");
    row.locked_by_value = stringOf(lock, "value");
    row.locked_by_help = localTextOf(lock, "help");
    return row;
}

SettingsGroupSpec readGroup(const QJsonObject& object)
{
    SettingsGroupSpec group;
    group.title = localTextOf(object, "title");
    group.rows = listOf(object, "rows", readRow);
    // Rows without a key are dropped, and with them array elements that were not objects, since
    // listOf reads those as {}.
    group.rows.removeIf([](const SettingRowSpec& row) { return row.key.isEmpty(); });
    return group;
}

LicenceEntry readLicence(const QJsonObject& object)
{
    LicenceEntry licence;
    licence.label = localTextOf(object, "label");
    // "file" wins; "path" is accepted in its place.
    licence.file = stringOf(object, "file", stringOf(object, "path"));
    return licence;
}

UnsupportedNote readNote(const QJsonObject& object)
{
    return {localTextOf(object, "label"), localTextOf(object, "reason")};
}

// Defaults that depend on another member use that member's final value.
bool readIdentity(const QJsonObject& object, GameDescription& d, QString* error)
{
    d.id = stringOf(object, "id");
    d.name = localTextOf(object, "name");
    // The order of these lines matters: product falls back on the name, then the data folder and
    // the binary name on the product. A name "Foo" alone gives product "Foo" and binary "foo".
    // product is a copy, so followLanguage later changes the name but not the product or the asset
    // names built from it.
    d.product = stringOf(object, "product", d.name);
    d.description = localTextOf(object, "description");
    d.app_data_folder = stringOf(object, "app_data_folder", d.product);
    d.binary_name = stringOf(object, "binary_name", d.product.toLower());
    // Tested after the assignments, so d already holds the new values when this fails.
    if (d.id.isEmpty() || d.name.isEmpty())
        return fail(error, QStringLiteral("the game description needs an id and a name"));
    return true;
}

bool readDisc(const QJsonObject& disc, GameDescription& d, QString* error)
{
    d.fingerprint = readFingerprint(objectOf(disc, "fingerprint"), true);
    if (d.fingerprint.file.isEmpty())
        return fail(error, QStringLiteral("the game description needs disc.fingerprint.file"));
    d.alternates = listOf(disc, "alternates", [](const QJsonObject& object) { return readFingerprint(object, false); });
    d.extensions = stringListOf(disc, "extensions");
    // An empty list counts as not given, so a description cannot ask for no extensions at all.
    if (d.extensions.isEmpty())
        d.extensions = QStringList{QStringLiteral(".iso")};
    d.required_files = stringListOf(disc, "required_files");
    d.modified_reason = localTextOf(disc, "modified_reason", defaultModifiedReason());
    return true;
}

// Unlike every other member, a key that is there but unusable is an error: falling back to
// "no key" would quietly turn the signature checks off.
bool readPublicKey(const QJsonObject& release, GameDescription& d, QString* error)
{
    // Cleared before the lookup, so that parsing a description without a key does not keep the key
    // of an earlier parse.
    d.minisign_public_key.clear();
    const auto found = release.find(QLatin1String("minisign_public_key"));
    // Only an absent member passes as "no key"; a JSON null is found, is not a string and fails
    // below.
    if (found == release.end())
        return true;
    // Preset for the first half of the test below: a value that is not a string never reaches
    // parseMinisignKey, which would otherwise supply the detail.
    std::string detail = "it is not a string";
    vrek::prepare::MinisignKey key;
    if (!found->isString() || !vrek::prepare::parseMinisignKey(found->toString().toStdString(), key, detail))
        return fail(error, QStringLiteral("release.minisign_public_key is not a minisign public key: %1")
                               .arg(QString::fromStdString(detail)));
    d.minisign_public_key = found->toString().trimmed();
    return true;
}

bool readRelease(const QJsonObject& release, GameDescription& d, QString* error)
{
    d.repo = stringOf(release, "repo");
    // The placeholders stay in the stored pattern; assetName fills them for each tag and platform.
    d.asset_pattern = stringOf(release, "asset_pattern", QStringLiteral("${product}-${tag}-${platform}.zip"));
    d.bundle_folder = stringOf(release, "bundle_folder", QStringLiteral("${product}-${platform}"));
    d.index_url = stringOf(release, "index_url");
    d.estimate = localTextOf(release, "estimate");
    return readPublicKey(release, d, error);
}

void readGameFolder(const QJsonObject& gameFolder, GameDescription& d)
{
    d.config = stringOf(gameFolder, "config", QStringLiteral("korvane.ini"));
    d.portable_note = localTextOf(gameFolder, "portable_note");
    d.default_folder = stringOf(gameFolder, "default");
    d.subfolders = readSubfolders(objectOf(gameFolder, "subfolders"));
}

void readRun(const QJsonObject& run, GameDescription& d)
{
    d.args = stringListOf(run, "args");
    // An empty list is replaced by the default arguments, while resume_args below has no default
    // and may stay empty.
    if (d.args.isEmpty()) {
        d.args = QStringList{QStringLiteral("--iso"), QStringLiteral("${iso}"), QStringLiteral("--config"),
                             QStringLiteral("${config}")};
    }
    d.resume_args = stringListOf(run, "resume_args");
    const QJsonObject saveStates = objectOf(run, "save_states");
    d.save_state_folder = stringOf(saveStates, "folder", QStringLiteral("${saves}"));
    d.save_state_extension = stringOf(saveStates, "extension", QStringLiteral(".ps2st"));
    d.meta_extension = stringOf(saveStates, "meta_extension", QStringLiteral(".meta"));
    d.thumbnail_extension = stringOf(saveStates, "thumbnail_extension", QStringLiteral(".png"));
}

void readSettings(const QJsonObject& settings, GameDescription& d)
{
    d.settings_note = localTextOf(settings, "note");
    d.groups = listOf(settings, "groups", readGroup);
}

// Replacements run one after another over the whole text, so their order counts: a placeholder
// inside an inserted value is filled too if its turn comes later.
QString fillTemplate(QString text, const QList<QPair<QString, QString>>& replacements)
{
    for (const auto& [placeholder, value] : replacements)
        text.replace(placeholder, value);
    return text;
}

}  // namespace

QString LocalText::shown() const
{
    // A variant for the language in use comes first, then the translation of a launcher text, then
    // the plain field. The lookup never starts from the QString itself, which follow() may already
    // have overwritten with another language.
    const auto variant = variants.constFind(currentLanguage());
    if (variant != variants.constEnd())
        return *variant;
    if (m_context)
        return QCoreApplication::translate(m_context, m_plain.toUtf8().constData());
    return m_plain;
}

// Each LocalText member of the description and its nested records has to be reached here; a new
// one left out would keep its old language after a switch.
void GameDescription::followLanguage()
{
    const auto fingerprint = [](DiscFingerprint& disc) {
        disc.region_label.follow();
        disc.reason.follow();
    };
    for (LocalText* text : {&name, &description, &modified_reason, &estimate, &portable_note, &settings_note})
        text->follow();
    // The lambda above hides the member of the same name, hence this->.
    fingerprint(this->fingerprint);
    for (DiscFingerprint& disc : alternates)
        fingerprint(disc);
    for (GameTarget& target : targets)
        target.label.follow();
    for (UnsupportedNote& note : unsupported) {
        note.label.follow();
        note.reason.follow();
    }
    for (SubfolderSpec& sub : subfolders) {
        sub.label.follow();
        sub.help.follow();
    }
    for (SettingsGroupSpec& group : groups) {
        group.title.follow();
        for (SettingRowSpec& row : group.rows) {
            row.label.follow();
            row.help.follow();
            row.locked_by_help.follow();
            for (SettingChoice& choice : row.choices)
                choice.label.follow();
        }
    }
    for (LicenceEntry& licence : licences)
        licence.label.follow();
}

// The adjacent literals join into one source string, which is also the key of the translation, so
// a change to the English wording needs the translations updated with it.
LocalText defaultModifiedReason()
{
    return LocalText::translated("GameDescription",
                                 QT_TRANSLATE_NOOP("GameDescription",
                                                   "This disc image carries the right game but its code differs "
                                                   "from the original disc, so it cannot be prepared."));
}

bool GameDescription::load(const QString& filePath, QString* error)
{
    QByteArray data;
    const BoundedRead read = readBoundedFile(filePath, data);
    // Up to here, and through the JSON check below, a failure leaves the description as it was.
    if (read != BoundedRead::Read)
        return fail(error, boundedReadError(filePath, read));
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(data, &parseError);
    if (!document.isObject()) {
        return fail(error, QStringLiteral("%1 is not a game description: %2").arg(filePath, parseError.errorString()));
    }
    // Set before parsing, so path names the new file even when parse fails.
    path = filePath;
    return parse(document.object(), error);
}

// Lists are replaced, not extended; a failed parse leaves what the steps before it wrote.
bool GameDescription::parse(const QJsonObject& object, QString* error)
{
    if (!readIdentity(object, *this, error) || !readDisc(objectOf(object, "disc"), *this, error))
        return false;
    if (!readRelease(objectOf(object, "release"), *this, error))
        return false;
    // Needs the binary_name that readIdentity has settled; a target without its own binary takes
    // it.
    targets = readTargets(objectOf(object, "targets"), binary_name);
    unsupported = listOf(object, "unsupported", readNote);
    readGameFolder(objectOf(object, "game_folder"), *this);
    readRun(objectOf(object, "run"), *this);
    readSettings(objectOf(object, "settings"), *this);
    licences = listOf(object, "licences", readLicence);
    return true;
}

// Returns copies, with the main disc first and the alternates in file order.
QList<DiscFingerprint> GameDescription::fingerprints() const
{
    QList<DiscFingerprint> list{fingerprint};
    list.append(alternates);
    return list;
}

// The main disc is tried before the alternates and wins when names differ only in case. The
// pointer leads into this object, so it must not be kept across another parse, which replaces the
// alternates.
const DiscFingerprint* GameDescription::findFingerprint(const QString& file) const
{
    if (fingerprint.file.compare(file, Qt::CaseInsensitive) == 0)
        return &fingerprint;
    for (const DiscFingerprint& alternate : alternates) {
        if (alternate.file.compare(file, Qt::CaseInsensitive) == 0)
            return &alternate;
    }
    return nullptr;
}

// Unlike disc file names, keys are compared with case. The pointer is valid until the targets are
// replaced; nullptr means no such target.
const GameTarget* GameDescription::findTarget(const QString& key) const
{
    for (const GameTarget& target : targets) {
        if (target.key == key)
            return &target;
    }
    return nullptr;
}

// After a successful parse memcards, saves and cache are found even if the file leaves them out;
// for other names callers must expect nullptr.
const SubfolderSpec* GameDescription::findSubfolder(const QString& folderName) const
{
    for (const SubfolderSpec& spec : subfolders) {
        if (spec.name == folderName)
            return &spec;
    }
    return nullptr;
}

// Copies the rows in group order; a key used in two groups appears twice.
QList<SettingRowSpec> GameDescription::allSettingRows() const
{
    QList<SettingRowSpec> rows;
    for (const SettingsGroupSpec& group : groups)
        rows.append(group.rows);
    return rows;
}

// With the default pattern, product "Foo", tag "v1.2" and platform "linux-x86_64" give
// "Foo-v1.2-linux-x86_64.zip".
QString GameDescription::assetName(const QString& tag, const QString& platform) const
{
    return fillTemplate(asset_pattern, {{QStringLiteral("${product}"), product},
                                        {QStringLiteral("${tag}"), tag},
                                        {QStringLiteral("${platform}"), platform}});
}

// No tag is passed here, so a ${tag} in bundle_folder stays as written.
QString GameDescription::bundleFolderName(const QString& platform) const
{
    return fillTemplate(bundle_folder,
                        {{QStringLiteral("${product}"), product}, {QStringLiteral("${platform}"), platform}});
}

}  // namespace vrek::launcher
