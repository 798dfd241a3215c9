/*
 * Manages where the game lives: its main folder, the subfolders inside or outside it, the record
 * of its preparation, and the arguments it is started with. The main folder is stored in the
 * launcher's data, while subfolder paths are stored in the game's own settings file. Choices not
 * yet written there wait in m_choices, which subfolderValue() consults first. Inside the class a
 * subfolder is kept relative to the main folder where possible, so it moves along when the folder
 * changes; it becomes absolute only when written or used.
 */
#include "library/game_folder.h"

#include "description/game_description.h"
#include "description/platform.h"
#include "description/settings_file.h"
#include "description/whole_file_write.h"
#include "discimage/disc_image.h"
#include "library/launcher_data.h"
#include "prepare/disc_copy.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

namespace vrek::launcher {

namespace {

const QString kGameFolderKey = QStringLiteral("game_folder");
const QString kPreparedName = QStringLiteral("prepared.json");

QString documentsFolder(const QString& homeFolder)
{
    // An explicit USERPROFILE names the home the player means; otherwise ask the system.
    if (!qEnvironmentVariable("USERPROFILE").isEmpty())
        return homeFolder + QStringLiteral("/Documents");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return documents.isEmpty() ? homeFolder + QStringLiteral("/Documents") : QDir::cleanPath(documents);
}

}  // namespace

QString sanitizeName(const QString& name)
{
    static const QString forbidden = QStringLiteral(":/\\*?\"<>|");
    QString result = name;
    for (QChar& c : result) {
        if (forbidden.contains(c))
            c = QLatin1Char(' ');
    }
    result = result.simplified();
    while (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result.isEmpty() ? QStringLiteral("Game") : result;
}

// Gives "saves" for "/g/saves" under "/g", "." for the base itself, and the cleaned path unchanged
// when it lies elsewhere. absoluteFrom() undoes it with the same base.
QString relativeTo(const QString& path, const QString& base)
{
    const QString cleanPath = QDir::cleanPath(path);
    const QString cleanBase = QDir::cleanPath(base);
    if (cleanPath.isEmpty() || cleanBase.isEmpty())
        return cleanPath;
    if (cleanPath == cleanBase)
        return QStringLiteral(".");
    // One more character is skipped for the separator, except when the base is the root, which
    // ends in it already.
    if (isStrictlyInside(cleanPath, cleanBase))
        return cleanPath.mid(cleanBase.size() + (cleanBase.endsWith(QLatin1Char('/')) ? 0 : 1));
    return cleanPath;
}

QString absoluteFrom(const QString& path, const QString& base)
{
    // Without a base a relative path stays relative rather than landing at the root.
    if (QDir::isAbsolutePath(path) || base.isEmpty())
        return QDir::cleanPath(path);
    return QDir::cleanPath(base + QLatin1Char('/') + path);
}

GameFolder::GameFolder(LauncherData& data, const GameDescription& description)
    : m_data(data), m_description(description)
{
}

bool GameFolder::hasFolder() const { return !folder().isEmpty(); }

// Empty until a folder has been set; hasFolder() rests on that.
QString GameFolder::folder() const { return m_data.value(kGameFolderKey).toString(); }

bool GameFolder::setFolder(const QString& path, WriteFailure* failure)
{
    // Taken before the folder changes, because subfolderValue() reads the settings file of the
    // current folder. With "/g" as the old folder, "/g/saves" is captured as "saves" and lands in
    // the new one, while "/mnt/saves" stays put.
    const QMap<QString, QString> captured = resolvedChoices();
    m_data.insert(kGameFolderKey, QDir::cleanPath(path));
    const bool saved = m_data.save(failure);
    // As pending choices these win over whatever a settings file in the new folder says. This
    // happens even when saving failed, since folder() already gives the new path.
    for (auto it = captured.begin(); it != captured.end(); ++it)
        m_choices.insert(it.key(), it.value());
    writeSubfolderKeys();
    return saved;
}

QString GameFolder::defaultFolder() const
{
    if (m_description.default_folder.isEmpty())
        return documentsFolder(m_data.homeFolder()) + QLatin1Char('/') + sanitizeName(m_description.name);
    return m_data.expandPath(m_description.default_folder);
}

QString GameFolder::browseStart() const
{
    // The default folder itself may not exist yet, so browsing starts at its parent.
    const QString parent = QFileInfo(defaultFolder()).absolutePath();
    return QFileInfo(parent).isDir() ? parent : m_data.homeFolder();
}

// Lets the player pick either the game's folder or the place to put it in. A folder named like the
// game, or one that already holds its settings or record, is taken as it is; otherwise the game's
// name is added, so "/home/u/Games" becomes "/home/u/Games/Foo".
QString GameFolder::normalizeFolder(const QString& picked) const
{
    const QString clean = QDir::cleanPath(picked);
    const QString last = QFileInfo(clean).fileName();
    const QString gameName = sanitizeName(m_description.name);
    const bool namedLikeGame =
        last.compare(gameName, Qt::CaseInsensitive) == 0 ||
        (!m_description.product.isEmpty() && last.compare(m_description.product, Qt::CaseInsensitive) == 0);
    if (namedLikeGame)
        return clean;
    const QDir dir(clean);
    if (dir.exists(configName()) || dir.exists(kPreparedName))
        return clean;
    return QDir::cleanPath(clean + QLatin1Char('/') + gameName);
}

bool GameFolder::mayHoldGame(const QString& path, QString* error) const
{
    const QFileInfo info(path);
    const QString shown = QDir::toNativeSeparators(QDir::cleanPath(path));
    auto refuse = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A path that does not exist can still be created. A link to nowhere also reports that it does
    // not exist, so it is told apart here and refused by the folder test below.
    if (!info.exists() && !info.isSymLink())
        return true;
    if (!info.isDir())
        return refuse(
            QCoreApplication::translate("GameFolder", "%1 is a file, not a folder. Choose a folder for the game.")
                .arg(shown));
    const QDir dir(path);
    // Hidden and system entries count, so a folder that only looks empty is not taken for an empty
    // one.
    if (dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return true;
    // The pipeline's lock marks a folder one of our runs began preparing (and may have been
    // stopped in) before any record was written.
    for (const QString& mark :
         {QStringLiteral("cache/prepared.json"), QStringLiteral("cache/prepare.lock"), kPreparedName, configName()}) {
        if (QFileInfo(dir.filePath(mark)).isFile())
            return true;
    }
    return refuse(QCoreApplication::translate("GameFolder",
                                              "The folder %1 already holds other files. Choose an empty folder, or the "
                                              "folder the game was prepared in before.")
                      .arg(shown));
}

QString GameFolder::configName() const
{
    return m_description.config.isEmpty() ? QStringLiteral("korvane.ini") : m_description.config;
}

// Meaningful only with a folder set: without one the path would start at the root, so callers that
// read or write the file check hasFolder() first.
QString GameFolder::settingsFilePath() const { return folder() + QLatin1Char('/') + configName(); }

QString GameFolder::preparedFilePath() const { return folder() + QLatin1Char('/') + kPreparedName; }

bool GameFolder::isChangeable(const QString& id) const { return !subfolderKey(id).isEmpty(); }

// Empty both for an unknown id and for a subfolder the description gives no settings key; neither
// can be changed by the player.
QString GameFolder::subfolderKey(const QString& id) const
{
    const SubfolderSpec* spec = m_description.findSubfolder(id);
    return spec ? spec->key : QString();
}

// Sources in order: a pending choice, the settings file, the description's default, the
// subfolder's name, and for an unknown id the id itself. The result may be relative or absolute;
// subfolderPath() makes it usable.
QString GameFolder::subfolderValue(const QString& id) const
{
    const auto choice = m_choices.constFind(id);
    if (choice != m_choices.constEnd())
        return choice.value();
    const SubfolderSpec* spec = m_description.findSubfolder(id);
    if (spec && !spec->key.isEmpty() && hasFolder()) {
        const QString stored = readSettingValue(settingsFilePath(), spec->key);
        if (!stored.isEmpty())
            return relativeTo(stored, folder());
    }
    if (spec)
        return spec->default_.isEmpty() ? spec->name : spec->default_;
    return id;
}

QString GameFolder::subfolderPath(const QString& id) const { return subfolderPathFrom(id, folder()); }

QString GameFolder::subfolderPathFrom(const QString& id, const QString& base) const
{
    return absoluteFrom(subfolderValue(id), base);
}

// Works because relativeTo() leaves a path absolute when it lies outside the game folder.
bool GameFolder::isSubfolderInside(const QString& id) const { return QDir::isRelativePath(subfolderValue(id)); }

void GameFolder::setChoice(const QString& id, const QString& path)
{
    if (!isChangeable(id))
        return;
    // Before a folder is set the choice is held relative to the default one. With "/d/Foo" as
    // default, "/d/Foo/saves" is kept as "saves" and ends up in whichever folder setFolder() gets
    // later.
    m_choices.insert(id, relativeTo(path, hasFolder() ? folder() : defaultFolder()));
    if (hasFolder())
        writeSubfolderKeys();
}

QMap<QString, QString> GameFolder::resolvedChoices() const
{
    QMap<QString, QString> resolved;
    for (const SubfolderSpec& spec : m_description.subfolders) {
        if (!spec.key.isEmpty())
            resolved.insert(spec.name, subfolderValue(spec.name));
    }
    return resolved;
}

// Takes values in the form resolvedChoices() returns and stores them without making them relative.
// All are stored before the single write, and ids that cannot be changed are skipped.
void GameFolder::applyChoices(const QMap<QString, QString>& choices)
{
    for (auto it = choices.begin(); it != choices.end(); ++it) {
        if (isChangeable(it.key()))
            m_choices.insert(it.key(), it.value());
    }
    if (hasFolder())
        writeSubfolderKeys();
}

// Writes each changeable subfolder as an absolute path, including those still at their default. A
// key that fails does not stop the others.
bool GameFolder::writeSubfolderKeys(WriteFailure* failure)
{
    if (!hasFolder())
        return failWrite(failure, QCoreApplication::translate("GameFolder", "Choose where the game lives first."));
    bool allWritten = true;
    for (const SubfolderSpec& spec : m_description.subfolders) {
        if (spec.key.isEmpty())
            continue;
        // A stored folder is read before it is written back: one in another encoding would
        // come back as another folder.
        const QString unreadable =
            m_choices.contains(spec.name) ? QString() : unreadableSettingError(settingsFilePath(), spec.key);
        WriteFailure written;
        if (!unreadable.isEmpty()) {
            allWritten = false;
            failWrite(failure, unreadable);
        } else if (writeSettingValue(settingsFilePath(), spec.key, subfolderPath(spec.name), &written)) {
            // From here on the settings file is the source. A choice whose write failed stays
            // pending and is tried again at the next call.
            m_choices.remove(spec.name);
        } else {
            allWritten = false;
            if (failure)
                *failure = written;
        }
    }
    return allWritten;
}

// Covers the subfolders without a settings key too. mkpath() creates missing parents and accepts
// folders that exist, so calling this again does no harm; folders made before a failure stay.
bool GameFolder::makeFolders(WriteFailure* failure) const
{
    if (!hasFolder())
        return failWrite(failure, QCoreApplication::translate("GameFolder", "Choose where the game lives first."));
    QStringList paths{folder()};
    for (const SubfolderSpec& spec : m_description.subfolders)
        paths << subfolderPath(spec.name);
    for (const QString& path : paths) {
        if (!QDir().mkpath(path))
            return failWrite(failure, QCoreApplication::translate("GameFolder", "The folder %1 could not be made.")
                                          .arg(QDir::toNativeSeparators(path)));
    }
    return true;
}

PreparedRecord GameFolder::readPrepared() const
{
    return hasFolder() ? readPreparedRecord(preparedFilePath()) : PreparedRecord{};
}

bool GameFolder::writePrepared(const PreparedRecord& record, WriteFailure* failure) const
{
    if (!hasFolder())
        return failWrite(failure, QStringLiteral("no game folder"));
    return writePreparedRecord(preparedFilePath(), record, failure);
}

// Disc, launcher version and target must all match, so after a launcher update the same disc no
// longer counts as prepared.
bool GameFolder::isPreparedFor(const QString& discSha256, const QString& version) const
{
    const PreparedRecord record = readPrepared();
    return record.exists && record.discSha256 == discSha256 && record.launcherVersion == version &&
           record.target == currentTarget(m_description);
}

// On macOS an application is a folder. For "Foo.app" the program is Contents/MacOS/Foo if that
// exists, otherwise some executable found there; with none, the path comes back unchanged.
QString GameFolder::resolveBinary(const QString& path)
{
    if (!path.endsWith(QLatin1String(".app")))
        return path;
    const QString macos = path + QStringLiteral("/Contents/MacOS");
    const QString named = macos + QLatin1Char('/') + QFileInfo(path).completeBaseName();
    if (QFileInfo::exists(named))
        return named;
    const QFileInfoList programs = QDir(macos).entryInfoList(QDir::Files | QDir::Executable, QDir::Unsorted);
    return programs.isEmpty() ? path : programs.first().filePath();
}

// The four fixed placeholders are replaced before the subfolders, so a subfolder with one of those
// names does not take its place. Placeholders that match nothing stay in the text.
QString GameFolder::expandArgument(const QString& argumentTemplate, const QString& isoPath,
                                   const QString& statePath) const
{
    QString result = argumentTemplate;
    result.replace(QStringLiteral("${iso}"), isoPath);
    result.replace(QStringLiteral("${state}"), statePath);
    result.replace(QStringLiteral("${config}"), settingsFilePath());
    result.replace(QStringLiteral("${folder}"), folder());
    for (const SubfolderSpec& spec : m_description.subfolders) {
        const QString placeholder = QStringLiteral("${") + spec.name + QLatin1Char('}');
        // Tested first because subfolderPath() may have to read the settings file.
        if (result.contains(placeholder))
            result.replace(placeholder, subfolderPath(spec.name));
    }
    return result;
}

// Each template yields exactly one argument, so a path with spaces is not split. The resume
// arguments come last, and only when there is a state to load.
QStringList GameFolder::runArguments(const QString& isoPath, const QString& statePath) const
{
    QStringList arguments;
    for (const QString& argument : m_description.args)
        arguments << expandArgument(argument, isoPath, statePath);
    if (!statePath.isEmpty()) {
        for (const QString& argument : m_description.resume_args)
            arguments << expandArgument(argument, isoPath, statePath);
    }
    return arguments;
}

QString GameFolder::saveStatesFolder() const
{
    const QString pattern =
        m_description.save_state_folder.isEmpty() ? QStringLiteral("${saves}") : m_description.save_state_folder;
    return QDir::cleanPath(expandArgument(pattern, QString(), QString()));
}

// Empty when there is no folder or the text is not 64 hexadecimal digits; capitals are accepted
// and lowered. Callers take an empty path as "no copy".
QString GameFolder::discCopyPath(const QString& bootSha256) const
{
    // The digest names a file: nothing but a digest may.
    static const QRegularExpression digest(QStringLiteral("^[0-9a-f]{64}$"));
    const QString sha = bootSha256.toLower();
    if (!hasFolder() || !digest.match(sha).hasMatch())
        return {};
    return QDir::cleanPath(QString::fromStdString(prepare::discCopyPath(folder().toStdString(), sha.toStdString())));
}

// Has three outcomes: the image itself when the game reads its format or it cannot be opened, the
// copy made earlier when that file exists, and an empty string when a copy is needed but not
// there.
QString GameFolder::gameDiscImage(const QString& imagePath, const QString& bootSha256) const
{
    std::string error;
    const std::unique_ptr<discimage::DiscImage> image = discimage::openDiscImage(imagePath.toStdString(), error);
    std::vector<std::string> extensions;
    for (const QString& extension : m_description.extensions)
        extensions.push_back(extension.toStdString());
    // What cannot be opened goes to the game as it is: the game says what is wrong with it.
    if (!image || prepare::engineReadsContainer(image->format(), extensions))
        return imagePath;
    const QString copy = discCopyPath(bootSha256);
    return !copy.isEmpty() && QFileInfo(copy).isFile() ? copy : QString();
}

void GameFolder::removeDiscCopy(const QString& bootSha256) const
{
    const QString copy = discCopyPath(bootSha256);
    // Without this the second removal would aim at a file called ".part" in the working directory.
    if (copy.isEmpty())
        return;
    QFile::remove(copy);
    // Both removals may find nothing, which is no error here.
    QFile::remove(copy + QLatin1String(".part"));
}

}  // namespace vrek::launcher
