/*
 * Keeps the player's disc images and their play statistics as a list and mirrors that list into
 * the launcher's JSON document. A change goes through saveAndNotify(), which writes the whole list
 * into the document, saves it and, on success, rebuilds the list with load() from the merged
 * result. References and indexes into the list are therefore stale after a change. The two text
 * functions at the end are independent of the list and only turn times into sentences.
 */
#include "library/game_library.h"

#include "description/language.h"

#include "library/disc_files.h"
#include "library/launcher_data.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QLocale>
#include <QSet>

#include <algorithm>
#include <utility>

namespace vrek::launcher {

namespace {

const QString kGamesKey = QStringLiteral("games");

// Guards add() only. load() does not apply it, so a stored entry with another verdict still
// appears in the list.
bool isLibraryVerdict(DiscVerdict verdict)
{
    return verdict == DiscVerdict::Supported || verdict == DiscVerdict::OtherRegion || verdict == DiscVerdict::Modified;
}

// JSON numbers are doubles; a damaged file may hold anything, so clamp before converting.
qint64 wholeNumber(const QJsonValue& value)
{
    // Anything that is not a number reads as 0. The negated test also catches NaN, and the bounds
    // lie just inside the qint64 range because converting a double outside it is undefined. An
    // out-of-range number becomes 0, not the nearest limit; 12.9 becomes 12.
    const double number = value.toDouble(0);
    if (!(number > -9.0e18 && number < 9.0e18))
        return 0;
    return static_cast<qint64>(number);
}

}  // namespace

QJsonObject gameEntryToJson(const GameEntry& entry)
{
    // The missing flag is left out on purpose of the stored form: it depends on the disk at hand,
    // so load() judges it anew. add() also compares these objects to detect a change, so a field
    // absent here does not count as one there.
    QJsonObject object{
        {QStringLiteral("path"), entry.path},
        {QStringLiteral("fingerprint"), entry.fingerprint},
        {QStringLiteral("size"), static_cast<double>(entry.size)},
        {QStringLiteral("status"), verdictName(entry.identity.verdict)},
        {QStringLiteral("region"), entry.identity.region},
        {QStringLiteral("region_label"), entry.identity.regionLabel},
        {QStringLiteral("id"), entry.identity.id},
        {QStringLiteral("sha256"), entry.identity.sha256},
        {QStringLiteral("reason"), entry.identity.reason},
        {QStringLiteral("playtime_seconds"), static_cast<double>(entry.playtimeSeconds)},
    };
    // The English reason stays for older launchers; the kind lets this one say it anew.
    if (!entry.identity.reasonKind.isEmpty()) {
        object.insert(QStringLiteral("reason_kind"), entry.identity.reasonKind);
        object.insert(QStringLiteral("reason_args"), QJsonArray::fromStringList(entry.identity.reasonArguments));
    }
    // A disc never played has no key at all; reading then parses an empty text, which gives an
    // invalid date again. The ISO form drops milliseconds, so a reloaded time is cut to whole
    // seconds.
    if (entry.lastPlayed.isValid())
        object.insert(QStringLiteral("last_played"), entry.lastPlayed.toString(Qt::ISODate));
    return object;
}

std::optional<GameEntry> gameEntryFromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const auto text = [&object](const char* key) { return object.value(QLatin1String(key)).toString(); };
    GameEntry entry;
    entry.path = text("path");
    if (entry.path.isEmpty())
        return std::nullopt;
    entry.fingerprint = text("fingerprint");
    entry.size = wholeNumber(object.value(QLatin1String("size")));
    entry.playtimeSeconds = wholeNumber(object.value(QLatin1String("playtime_seconds")));
    entry.lastPlayed = QDateTime::fromString(text("last_played"), Qt::ISODate);
    DiscIdentity& identity = entry.identity;
    // Absent means supported; anything present that is not a known text is unreadable.
    const QJsonValue status = object.value(QLatin1String("status"));
    identity.verdict = status.isUndefined() ? DiscVerdict::Supported : verdictFromName(status.toString());
    // Path, fingerprint and size live both in the entry and in its identity but are stored once.
    // Both places must be filled here, as add() does when a disc is identified.
    identity.path = entry.path;
    identity.file = entry.fingerprint;
    identity.size = entry.size;
    identity.region = text("region");
    identity.regionLabel = text("region_label");
    identity.id = text("id");
    identity.sha256 = text("sha256");
    identity.reason = text("reason");
    identity.reasonKind = text("reason_kind");
    // Arguments that are not all texts fit no sentence: the stored reason is shown instead.
    const QJsonValue arguments = object.value(QLatin1String("reason_args"));
    // toArray() on a value of another type gives an empty array, so the loop alone would miss it.
    // With ["a", 5] the second element clears the flag, and both the kind and its arguments are
    // dropped.
    bool argumentsFit = arguments.isArray() || arguments.isUndefined();
    for (const QJsonValue& argument : arguments.toArray()) {
        argumentsFit = argumentsFit && argument.isString();
        identity.reasonArguments << argument.toString();
    }
    if (!argumentsFit) {
        identity.reasonKind.clear();
        identity.reasonArguments.clear();
    }
    return entry;
}

GameLibrary::GameLibrary(LauncherData& data, QObject* parent) : QObject(parent), m_data(data) { load(); }

// Entries already listed keep their missing flag: it is judged once per entry, not at
// every save that brings in another launcher's entries.
void GameLibrary::load()
{
    // Emptying the list first lets it be rebuilt in document order, while the old copy stays at
    // hand for the missing flags.
    const QList<GameEntry> previous = std::exchange(m_entries, {});
    const QJsonArray games = m_data.value(kGamesKey).toArray();
    QSet<QString> paths;
    for (const QJsonValue& element : games) {
        std::optional<GameEntry> entry = gameEntryFromJson(element);
        // Entries are keyed by path: a later copy of a key could never be told apart.
        if (!entry || paths.contains(entry->path))
            continue;
        paths.insert(entry->path);
        const auto known = std::find_if(previous.cbegin(), previous.cend(),
                                        [&entry](const GameEntry& e) { return e.path == entry->path; });
        // Only an entry not listed before costs a look at the disk. A kept flag changes again when
        // add() clears it.
        entry->missing = known != previous.cend() ? known->missing : !discImageComplete(entry->path);
        m_entries.append(*entry);
    }
}

int GameLibrary::indexOf(const QString& path) const
{
    // Paths are compared as exact text, so two spellings of one file count as two entries.
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries[i].path == path)
            return i;
    }
    return -1;
}

std::optional<GameEntry> GameLibrary::find(const QString& path) const
{
    const int index = indexOf(path);
    if (index < 0)
        return std::nullopt;
    // Hands out a copy, which stays usable after a save has rebuilt the list.
    return m_entries[index];
}

bool GameLibrary::hasDiscWithSha256(const QString& sha256) const
{
    return std::any_of(m_entries.cbegin(), m_entries.cend(), [&sha256](const GameEntry& entry) {
        return entry.identity.sha256.compare(sha256, Qt::CaseInsensitive) == 0;
    });
}

bool GameLibrary::add(const DiscIdentity& identity)
{
    if (!isLibraryVerdict(identity.verdict) || identity.path.isEmpty())
        return false;
    const int index = indexOf(identity.path);
    const bool isNew = index < 0;
    if (isNew) {
        GameEntry entry;
        entry.path = identity.path;
        m_entries.append(entry);
    }
    // The reference is taken after the append, which may move the elements, and must not be used
    // after saveAndNotify(), which replaces them.
    GameEntry& entry = m_entries[isNew ? m_entries.size() - 1 : index];
    const GameEntry before = entry;
    entry.fingerprint = identity.file;
    entry.identity = identity;
    entry.size = identity.size;
    // The JSON comparison below cannot see this flag, so the condition tests before.missing by
    // itself; otherwise a disc that came back would not be announced.
    entry.missing = false;
    // Opening the setup page identifies the current disc again: an unchanged result is no
    // change, and saving it would sync launcher.json to disk before the first paint.
    if (isNew || before.missing || gameEntryToJson(before) != gameEntryToJson(entry))
        saveAndNotify();
    return isNew;
}

void GameLibrary::remove(const QString& path)
{
    const int index = indexOf(path);
    if (index < 0)
        return;
    m_entries.removeAt(index);
    saveAndNotify();
}

void GameLibrary::markPlayed(const QString& path, const QDateTime& when)
{
    const int index = indexOf(path);
    if (index < 0)
        return;
    m_entries[index].lastPlayed = when;
    saveAndNotify();
}

void GameLibrary::addPlaytime(const QString& path, qint64 seconds)
{
    const int index = indexOf(path);
    if (index < 0)
        return;
    // The new total is absolute, but the save adds only its difference from the total last read,
    // so time stored by another launcher survives.
    m_entries[index].playtimeSeconds += qMax<qint64>(seconds, 0);
    saveAndNotify();
}

void GameLibrary::saveAndNotify()
{
    QJsonArray games;
    for (const GameEntry& entry : m_entries)
        games.append(gameEntryToJson(entry));
    m_data.insert(kGamesKey, games);
    // The save brings in what another launcher stored meanwhile: the list shows it too.
    WriteFailure failure;
    const bool saved = m_data.save(&failure);
    // After a failed save the list is not reloaded. The document keeps the change as well, so the
    // next save that succeeds still writes it.
    if (saved)
        load();
    Q_EMIT changed();
    if (!saved)
        Q_EMIT saveFailed(failure);
}

QString lastPlayedText(const QDateTime& lastPlayed, const QDateTime& now)
{
    if (!lastPlayed.isValid())
        return QCoreApplication::translate("GameLibrary", "Never played");
    // A time in the future, as after the clock was set back, gives a negative number and reads as
    // "just now".
    const qint64 secondsAgo = lastPlayed.secsTo(now);
    if (secondsAgo <= 59)
        return QCoreApplication::translate("GameLibrary", "Last played just now");
    if (secondsAgo <= 3599)
        return QCoreApplication::translate("GameLibrary", "Last played %1 min ago").arg(secondsAgo / 60);
    // Counts calendar days, not spans of 24 hours: 23:50 seen at 01:10 is 80 minutes ago but
    // "yesterday 23:50". At 00:10 the minutes branch above has already answered with "20 min ago".
    const qint64 daysAgo = lastPlayed.date().daysTo(now.date());
    const QString time = lastPlayed.toString(QStringLiteral("HH:mm"));
    if (daysAgo == 0)
        return QCoreApplication::translate("GameLibrary", "Last played today %1").arg(time);
    if (daysAgo == 1)
        return QCoreApplication::translate("GameLibrary", "Last played yesterday %1").arg(time);
    // Six days is the limit because on the seventh the weekday would be today's own name.
    if (daysAgo <= 6)
        return QCoreApplication::translate("GameLibrary", "Last played %1")
            .arg(QLocale(currentLanguage()).toString(lastPlayed, QStringLiteral("dddd HH:mm")));
    return QCoreApplication::translate("GameLibrary", "Last played %1")
        .arg(lastPlayed.toString(QStringLiteral("yyyy-MM-dd")));
}

QString playtimeText(qint64 seconds)
{
    if (seconds <= 59)
        return QCoreApplication::translate("GameLibrary", "under a minute");
    const qint64 hours = seconds / 3600;
    // Leftover seconds are dropped, not rounded: 7199 gives 1 h 59 min.
    const qint64 minutes = (seconds % 3600) / 60;
    if (hours > 0)
        return QCoreApplication::translate("GameLibrary", "%1 h %2 min").arg(hours).arg(minutes);
    return QCoreApplication::translate("GameLibrary", "%1 min").arg(minutes);
}

}  // namespace vrek::launcher
