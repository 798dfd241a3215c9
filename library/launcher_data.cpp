/*
 * Holds launcher.json in memory and writes it back so that several launchers can share one data
 * folder. m_document is what the getters and setters work on, m_stored is the document as last
 * read or written, and their difference is what this process changed. save() reads the file again
 * under a lock, lays that difference over it and makes both copies equal to the result. Setters
 * touch memory only, so a change lasts only once save() succeeds. The free functions work out the
 * data folder and convert paths; forget() deletes the folder and ends saving for this object.
 */
#include "library/launcher_data.h"

#include "description/language.h"

#include "description/bounded_read.h"
#include "description/json_file.h"
#include "description/lock_file.h"
#include "description/whole_file_write.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLockFile>
#include <QStorageInfo>

namespace vrek::launcher {

namespace {

QString environmentText(const char* name) { return qEnvironmentVariable(name); }

int clamped(int value, int low, int high) { return value < low ? low : (value > high ? high : value); }

// A save waits this long for another launcher's save; a lock left by a killed process is
// taken over (takeSharedLock).
const int kLockWaitMs = 5000;

const QString kGamesKey = QStringLiteral("games");
const QString kPlaytimeKey = QStringLiteral("playtime_seconds");

// The player's sentence for a launcher.json that could not be used; empty when it was.
QString noticeFor(const JsonFileOutcome& outcome, const QString& shownAside)
{
    switch (outcome.result) {
    case JsonFileRead::Read:
    case JsonFileRead::Missing:
        return {};
    case JsonFileRead::SetAside:
        return outcome.wasLink ? QCoreApplication::translate(
                                     "LauncherData",
                                     "The launcher's launcher.json was a link, which it does not follow, so it "
                                     "starts with an empty library. The link is kept as %1.")
                                     .arg(shownAside)
                               : QCoreApplication::translate(
                                     "LauncherData",
                                     "The launcher's launcher.json could not be read, so it starts with an empty "
                                     "library. The old file is kept as %1.")
                                     .arg(shownAside);
    case JsonFileRead::Stuck:
        break;
    }
    return QCoreApplication::translate(
               "LauncherData",
               "The launcher's launcher.json cannot be used (%1), so it starts with an empty library and "
               "keeps nothing you change. Move that file away and start the launcher again.")
        .arg(outcome.detail);
}

QString pathOf(const QJsonValue& game) { return game.toObject().value(QStringLiteral("path")).toString(); }

// Each path's first place in the list: a save looks every entry up, and a search per entry
// would make saving a large library take seconds.
QHash<QString, qsizetype> firstPlaces(const QJsonArray& games)
{
    QHash<QString, qsizetype> places;
    places.reserve(games.size());
    for (qsizetype i = 0; i < games.size(); ++i) {
        const QString path = pathOf(games.at(i));
        // Only the first of several equal paths is kept. Elements without a path all share the
        // empty text as their key.
        if (!places.contains(path))
            places.insert(path, i);
    }
    return places;
}

// One entry this process changed, laid over the stored one field by field; play time is
// added as the seconds this process played, so that two launchers' times both count.
QJsonObject mergedEntry(const QJsonObject& base, const QJsonObject& mine, QJsonObject stored)
{
    for (auto it = mine.begin(); it != mine.end(); ++it) {
        // A field this process left alone keeps its stored value, even if another launcher changed
        // it meanwhile.
        if (base.value(it.key()) == it.value())
            continue;
        // With 100 seconds last read, 140 now and 160 in the file, the result is 160 + 140 - 100 =
        // 200. Inserting 140 would lose the other launcher's 60 seconds.
        if (it.key() == kPlaytimeKey)
            stored.insert(kPlaytimeKey, stored.value(kPlaytimeKey).toDouble(0) + it.value().toDouble(0) -
                                            base.value(kPlaytimeKey).toDouble(0));
        else
            stored.insert(it.key(), it.value());
    }
    // Fields can also disappear, such as "reason_kind" once a disc has no reason any more; without
    // this pass the stored one would linger.
    for (auto it = base.begin(); it != base.end(); ++it) {
        if (!mine.contains(it.key()))
            stored.remove(it.key());
    }
    return stored;
}

// The games this process added, changed or removed since it last read the file, applied to
// the stored list; entries keep the stored order, new ones go to the end.
QJsonArray mergedGames(const QJsonArray& base, const QJsonArray& mine, QJsonArray stored)
{
    // Example: last read [A, B], now [A changed, C], in the file [A, B, D]. A is merged in place,
    // C is appended, B is then taken out, and the result is [A, D, C].
    const QHash<QString, qsizetype> inBase = firstPlaces(base);
    QHash<QString, qsizetype> inStored = firstPlaces(stored);
    for (const QJsonValue& value : mine) {
        const QJsonObject entry = value.toObject();
        const QString path = pathOf(entry);
        const auto before = inBase.constFind(path);
        // A game unknown at the last read is compared with an empty object, so all its fields
        // count as changed. If another launcher added the same path meanwhile, the two become one
        // entry and their play times add up.
        const QJsonObject was = before == inBase.cend() ? QJsonObject() : base.at(*before).toObject();
        // Skipping unchanged games is what lets another launcher's removal stand. A game that was
        // changed here but removed there is appended again.
        if (before != inBase.cend() && was == entry)
            continue;
        const auto at = inStored.constFind(path);
        if (at == inStored.cend()) {
            // The size before the append is the new entry's place; noting it makes a repeated path
            // in this list merge into that entry.
            inStored.insert(path, stored.size());
            stored.append(entry);
        } else {
            stored.replace(*at, mergedEntry(was, entry, stored.at(*at).toObject()));
        }
    }
    // A game this process removed goes from the stored list too, once for each time it
    // was listed when this process read the file.
    const QHash<QString, qsizetype> inMine = firstPlaces(mine);
    // Counts limit the removal to the copies this process knew: if a path was read twice and the
    // file now lists it three times, the first two go and the third stays.
    QHash<QString, int> removals;
    for (const QJsonValue& value : base) {
        const QString path = pathOf(value);
        if (!inMine.contains(path))
            ++removals[path];
    }
    if (removals.isEmpty())
        return stored;
    QJsonArray kept;
    for (const QJsonValue& value : std::as_const(stored)) {
        const auto removal = removals.find(pathOf(value));
        if (removal != removals.end() && *removal > 0)
            --*removal;
        else
            kept.append(value);
    }
    return kept;
}

// The stored document with only this process's changes (mine against base) laid over it.
QJsonObject mergedDocument(const QJsonObject& base, const QJsonObject& mine, QJsonObject stored)
{
    // Keys of both sides are needed, since a removed key is found only in base.
    QStringList keys = base.keys() + mine.keys();
    keys.removeDuplicates();
    for (const QString& key : keys) {
        // An absent key yields an undefined value, which differs from any stored one, so additions
        // and removals show up here too. Keys equal on both sides keep what the file holds.
        if (base.value(key) == mine.value(key))
            continue;
        // Only the games are merged entry by entry. Any other key, such as "window", is replaced
        // whole, so the last launcher to save wins.
        if (key == kGamesKey)
            stored.insert(
                key, mergedGames(base.value(key).toArray(), mine.value(key).toArray(), stored.value(key).toArray()));
        else if (mine.contains(key))
            stored.insert(key, mine.value(key));
        else
            stored.remove(key);
    }
    return stored;
}

}  // namespace

QString launcherHomeFolder()
{
    // Asked for on every platform; when unset or empty, Qt's idea of the home folder is used.
    const QString profile = environmentText("USERPROFILE");
    return profile.isEmpty() ? QDir::homePath() : QDir::cleanPath(profile);
}

QString launcherDataBase(const QString& homeFolder)
{
    // Comes before the platform branches, so it takes precedence outside Windows as well when it
    // is set.
    const QString local = environmentText("LOCALAPPDATA");
    if (!local.isEmpty())
        return QDir::cleanPath(local);
#if defined(_WIN32)
    return QDir::cleanPath(homeFolder + QStringLiteral("/AppData/Local"));
#elif defined(__APPLE__)
    return QDir::cleanPath(homeFolder + QStringLiteral("/Library/Application Support"));
#else
    // The base directory specification ignores a relative XDG_DATA_HOME.
    const QString xdg = environmentText("XDG_DATA_HOME");
    // An unset variable is an empty text, which is not absolute either, so it takes the default
    // below.
    if (QDir::isAbsolutePath(xdg))
        return QDir::cleanPath(xdg);
    return QDir::cleanPath(homeFolder + QStringLiteral("/.local/share"));
#endif
}

QString launcherDataFolder(const QString& appDataFolder)
{
    // Cleaning resolves ".." parts of the name, so canForget() judges the folder really meant.
    return QDir::cleanPath(launcherDataBase(launcherHomeFolder()) + QLatin1Char('/') + appDataFolder);
}

bool isStrictlyInside(const QString& path, const QString& folder)
{
    if (path.isEmpty() || folder.isEmpty())
        return false;
    const QString cleanPath = QDir::cleanPath(path);
    QString prefix = QDir::cleanPath(folder);
    // The slash keeps "/data/game2" from counting as inside "/data/game". A root such as "/"
    // already ends with one.
    if (!prefix.endsWith(QLatin1Char('/')))
        prefix += QLatin1Char('/');
    // A comparison of text only: letter case matters and links are not resolved. The size test
    // refuses the root as being inside itself.
    return cleanPath.size() > prefix.size() && cleanPath.startsWith(prefix);
}

QString expandPathWith(const QString& path, const QString& appDataFolder, const QString& homeFolder)
{
    QString result = path;
    // The placeholder is replaced first, then a leading tilde. In "~/games" mid(1) keeps the
    // slash, giving the home folder plus "/games"; a form like "~other/games" is not expanded.
    result.replace(QStringLiteral("${app_data}"), appDataFolder);
    if (result == QLatin1String("~"))
        result = homeFolder;
    else if (result.startsWith(QLatin1String("~/")))
        result = homeFolder + result.mid(1);
    return QDir::cleanPath(result);
}

QString displayPathWith(const QString& path, const QString& homeFolder)
{
    if (homeFolder.isEmpty())
        return path;
    if (path == homeFolder)
        return QStringLiteral("~");
    // Requiring the slash keeps "/home/me2" whole when the home folder is "/home/me", while
    // "/home/me/games" becomes "~/games".
    if (path.startsWith(homeFolder + QLatin1Char('/')))
        return QLatin1Char('~') + path.mid(homeFolder.size());
    return path;
}

// m_base is computed from m_home. Members are initialised in the order they are declared, so
// m_home has to stay declared before m_base.
LauncherData::LauncherData(const QString& appDataFolder)
    : m_home(launcherHomeFolder()), m_base(launcherDataBase(m_home)), m_folder(launcherDataFolder(appDataFolder))
{
    read();
}

void LauncherData::read()
{
    const JsonFileOutcome outcome = readJsonObjectFile(launcherJsonPath(), m_document);
    m_notice = noticeFor(outcome, displayPath(outcome.asidePath));
    // This copy is the baseline of the next merge: right after reading, nothing counts as changed.
    m_stored = m_document;
}

bool LauncherData::ensureFolders(QString* error) const
{
    for (const QString& path : {m_folder, logsFolder()}) {
        if (!QDir().mkpath(path)) {
            if (error)
                *error = QStringLiteral("cannot create %1").arg(path);
            return false;
        }
    }
    return true;
}

bool LauncherData::save(WriteFailure* failure)
{
    // Once forget() has run, a late save would create the deleted folder again.
    if (m_forgotten)
        return failWrite(failure, QStringLiteral("cannot write %1").arg(launcherJsonPath()));
    // Has to come before the lock, whose file lies in this folder.
    if (!QDir().mkpath(m_folder))
        return failWrite(failure, QStringLiteral("cannot create %1").arg(m_folder));
    // Another launcher on this data folder may have saved since: read the file again under
    // the lock and change only what this process changed.
    QLockFile lock(launcherJsonPath() + QStringLiteral(".lock"));
    if (!takeSharedLock(lock, kLockWaitMs)) {
        // On a full disk even the lock file cannot be written; that is the reason to give.
        if (QStorageInfo(m_folder).bytesAvailable() == 0)
            return failWrite(failure, QStringLiteral("cannot lock %1: the disk is full").arg(launcherJsonPath()),
                             WriteFailure::DiskFull);
        return failWrite(failure, QStringLiteral("cannot lock %1").arg(launcherJsonPath()));
    }
    QJsonObject stored;
    const JsonFileOutcome outcome = readJsonObjectFile(launcherJsonPath(), stored);
    // Early returns leave both copies untouched, so the changes stay pending for a later save. The
    // lock is released when it goes out of scope.
    if (outcome.result == JsonFileRead::Stuck)
        return failWrite(failure, QStringLiteral("cannot write %1: %2").arg(launcherJsonPath(), outcome.detail));
    // An earlier notice is not overwritten, so the first problem stays the one reported.
    if (outcome.result == JsonFileRead::SetAside && m_notice.isEmpty())
        m_notice = noticeFor(outcome, displayPath(outcome.asidePath));
    const QJsonObject merged = mergedDocument(m_stored, m_document, stored);
    if (!writeJsonObjectFile(launcherJsonPath(), merged, failure))
        return false;
    // Both copies must move together. With the old baseline kept, the next save would add the same
    // play time again: 140 against 100 would count those 40 seconds twice.
    m_document = merged;
    m_stored = merged;
    return true;
}

bool LauncherData::save(QString* error)
{
    WriteFailure failure;
    return keepDetail(save(&failure), failure, error);
}

QJsonValue LauncherData::value(const QString& key, const QJsonValue& fallback) const
{
    // The fallback stands in for an absent key only; a stored null or a value of the wrong type is
    // returned as it is and left to the caller's conversion.
    const auto it = m_document.constFind(key);
    return it == m_document.constEnd() ? fallback : it.value();
}

void LauncherData::insert(const QString& key, const QJsonValue& value) { m_document.insert(key, value); }

void LauncherData::remove(const QString& key) { m_document.remove(key); }

QString LauncherData::launcherJsonPath() const { return m_folder + QStringLiteral("/launcher.json"); }

QString LauncherData::logsFolder() const { return m_folder + QStringLiteral("/Logs"); }

QString LauncherData::logFilePath(const QString& prefix) const { return launcherLogFilePath(m_folder, prefix); }

QString launcherLogFilePath(const QString& dataFolder, const QString& prefix)
{
    // The stamp goes down to seconds and runs from year to second, so names with the same prefix
    // sort by time.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    return dataFolder + QStringLiteral("/Logs/") + prefix + QLatin1Char('-') + stamp + QStringLiteral(".log");
}

QString LauncherData::expandPath(const QString& path) const { return expandPathWith(path, m_folder, m_home); }

QString LauncherData::displayPath(const QString& path) const { return displayPathWith(path, m_home); }

WindowState LauncherData::windowState() const
{
    const QJsonObject window = value(QStringLiteral("window")).toObject();
    WindowState state;
    // A missing or non-numeric field takes the default of WindowState, then the limits apply: a
    // stored 800 by 500 opens as 1024 by 640, and page 7 becomes 3.
    state.width = qMax(window.value(QStringLiteral("width")).toInt(state.width), 1024);
    state.height = qMax(window.value(QStringLiteral("height")).toInt(state.height), 640);
    state.page = clamped(window.value(QStringLiteral("page")).toInt(state.page), 0, 3);
    state.fullScreen = window.value(QStringLiteral("fullscreen")).toBool(false);
    return state;
}

void LauncherData::setWindowState(const WindowState& state)
{
    // Starts from the stored object so that fields this code does not know survive. Values go in
    // as given; the limits are applied on reading.
    QJsonObject window = value(QStringLiteral("window")).toObject();
    window.insert(QStringLiteral("width"), state.width);
    window.insert(QStringLiteral("height"), state.height);
    window.insert(QStringLiteral("page"), state.page);
    window.insert(QStringLiteral("fullscreen"), state.fullScreen);
    insert(QStringLiteral("window"), window);
}

bool LauncherData::objectCacheEnabled() const { return value(QStringLiteral("object_cache")).toBool(true); }

void LauncherData::setObjectCacheEnabled(bool on) { insert(QStringLiteral("object_cache"), on); }

QString LauncherData::language() const
{
    const QString stored = value(QStringLiteral("language")).toString();
    // A stored language that is not shipped reads as the system choice, but the stored text is not
    // changed.
    return shippedLanguages().contains(stored) ? stored : QString::fromLatin1(kSystemLanguage);
}

QString LauncherData::storedLanguage(const QString& appDataFolder)
{
    const QString system = QString::fromLatin1(kSystemLanguage);
    const QString path = launcherDataFolder(appDataFolder) + QStringLiteral("/launcher.json");
    QByteArray bytes;
    // Reads the language without an instance, so nothing is set aside and no notice arises. The
    // link test comes first because reading would follow the link. Damaged JSON gives an empty
    // object and thus the system choice too.
    if (QFileInfo(path).isSymLink() || readBoundedFile(path, bytes) != BoundedRead::Read)
        return system;
    const QJsonValue stored = QJsonDocument::fromJson(bytes).object().value(QStringLiteral("language"));
    return stored.isString() && shippedLanguages().contains(stored.toString()) ? stored.toString() : system;
}

void LauncherData::setLanguage(const QString& choice)
{
    insert(QStringLiteral("language"),
           shippedLanguages().contains(choice) ? choice : QString::fromLatin1(kSystemLanguage));
}

// Both tests must hold. If LOCALAPPDATA or XDG_DATA_HOME points outside the home folder, the data
// folder still lies in the base, yet forgetting is refused.
bool LauncherData::canForget() const
{
    // The folder's name comes from the game description: an empty, "." or climbing name
    // must not turn forgetting into deleting the base that other programs share.
    return isStrictlyInside(m_folder, m_home) && isStrictlyInside(m_folder, m_base);
}

bool LauncherData::forget()
{
    if (!canForget())
        return false;
    // Set before deleting and kept even if the removal fails partway, so save() refuses from here
    // on whatever the result.
    m_forgotten = true;
    return QDir(m_folder).removeRecursively();
}

}  // namespace vrek::launcher
