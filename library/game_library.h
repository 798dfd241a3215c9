#pragma once

#include "description/whole_file_write.h"
#include "library/game_entry.h"

#include <QDateTime>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace vrek::launcher {

class LauncherData;

// The disc images the player added, with play statistics, stored under "games" in
// launcher.json. Every change is saved, then `changed` is emitted.
class GameLibrary : public QObject {
    Q_OBJECT
public:
    explicit GameLibrary(LauncherData& data, QObject* parent = nullptr);

    const QList<GameEntry>& entries() const { return m_entries; }
    int indexOf(const QString& path) const;
    std::optional<GameEntry> find(const QString& path) const;
    // Whether an entry holds a disc whose boot file has this digest.
    bool hasDiscWithSha256(const QString& sha256) const;

    // Only Supported, OtherRegion and Modified are added; true when a new entry was added,
    // false for an update (play statistics kept) or a refused verdict.
    bool add(const DiscIdentity& identity);
    void remove(const QString& path);
    void markPlayed(const QString& path, const QDateTime& when = QDateTime::currentDateTime());
    // Negative seconds count as 0 (the entry is still saved and `changed` emitted).
    void addPlaytime(const QString& path, qint64 seconds);

Q_SIGNALS:
    void changed();
    // launcher.json could not be written; the change stays in the list for this run only.
    void saveFailed(const vrek::launcher::WriteFailure& failure);

private:
    void load();
    void saveAndNotify();

    LauncherData& m_data;
    QList<GameEntry> m_entries;
};

// "Never played", "Last played just now", "... %1 min ago", "... today HH:mm",
// "... yesterday HH:mm", weekday and time within 6 calendar days, else "yyyy-MM-dd".
QString lastPlayedText(const QDateTime& lastPlayed, const QDateTime& now);
// "under a minute", "%1 min" or "%1 h %2 min".
QString playtimeText(qint64 seconds);

// The stored form of one entry, and back (nullopt for an element to drop).
QJsonObject gameEntryToJson(const GameEntry& entry);
std::optional<GameEntry> gameEntryFromJson(const QJsonValue& value);

}  // namespace vrek::launcher
