#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace vrek::launcher {

struct WriteFailure;

// Main window state kept under "window" in launcher.json, limits already applied.
struct WindowState {
    int width = 1120;
    int height = 720;
    int page = 0;             // 0 Games, 1 Save States, 2 Settings, 3 About
    bool fullScreen = false;  // "fullscreen"; width and height stay the window's own size
};

// The launcher's own per-user data folder and its launcher.json document.
// The document is read at construction (a file that cannot be used is moved aside, never
// written over); a save, under a lock beside the file, reads the
// file again and writes it with only this process's changes laid over it, so that two
// launchers on one data folder (a window and a headless preparation) keep each other's.
class LauncherData {
public:
    // appDataFolder: the description's app_data_folder (already defaulted by the parser).
    explicit LauncherData(const QString& appDataFolder);

    LauncherData(const LauncherData&) = delete;
    LauncherData& operator=(const LauncherData&) = delete;

    QString folder() const { return m_folder; }
    // A sentence for the player when launcher.json was there but could not be used (damaged,
    // too large, a link): it was moved aside and this run started from an empty library.
    // Empty when the file was read or absent.
    QString notice() const { return m_notice; }
    const QJsonObject& document() const { return m_document; }

    // Creates the data folder and its Logs folder; "cannot create %1" on failure.
    bool ensureFolders(QString* error = nullptr) const;
    // Writes the document atomically; "cannot create %1" / "cannot lock %1" / "cannot write %1".
    // Afterwards the document also holds what other processes saved meanwhile.
    bool save(WriteFailure* failure);
    bool save(QString* error = nullptr);

    QJsonValue value(const QString& key, const QJsonValue& fallback = QJsonValue()) const;
    void insert(const QString& key, const QJsonValue& value);
    void remove(const QString& key);

    QString launcherJsonPath() const;
    QString logsFolder() const;
    // Logs/<prefix>-yyyyMMdd-HHmmss.log at the current local time.
    QString logFilePath(const QString& prefix) const;

    QString homeFolder() const { return m_home; }
    // "${app_data}" replaced, a leading "~" or "~/" expanded, then cleaned.
    QString expandPath(const QString& path) const;
    // The home folder shown as "~".
    QString displayPath(const QString& path) const;

    // "window" with defaults and limits; setWindowState only inserts (callers save).
    WindowState windowState() const;
    void setWindowState(const WindowState& state);

    // "object_cache": reuse compiled units when preparing; true unless set to false.
    bool objectCacheEnabled() const;
    void setObjectCacheEnabled(bool on);

    // "language": the player's choice, "system" (the locale's), or a shipped language code;
    // anything else stored reads as "system". setLanguage only inserts (callers save).
    QString language() const;
    void setLanguage(const QString& choice);
    // The same, read from the launcher.json of that data folder without taking it up: a
    // file that cannot be used (a link, damaged) is left where it is and reads as "system".
    static QString storedLanguage(const QString& appDataFolder);

    // Forgetting deletes the data folder only when it lies strictly inside the home folder
    // and strictly inside the base of data folders.
    bool canForget() const;
    // Deletes the data folder recursively when allowed; afterwards save() writes nothing,
    // so that a window closing on the way out does not bring the folder back.
    bool forget();

private:
    void read();

    QString m_home;
    QString m_base;
    QString m_folder;
    QJsonObject m_document;
    QJsonObject m_stored;  // the file as this process last read or wrote it
    QString m_notice;
    bool m_forgotten = false;
};

// The home folder: USERPROFILE (cleaned) when set, else QDir::homePath().
QString launcherHomeFolder();
// The base of per-user data folders: LOCALAPPDATA when set, else this system's default.
QString launcherDataBase(const QString& homeFolder);
// The data folder for an app_data_folder name.
QString launcherDataFolder(const QString& appDataFolder);
// <dataFolder>/Logs/<prefix>-yyyyMMdd-HHmmss.log at the current local time.
QString launcherLogFilePath(const QString& dataFolder, const QString& prefix);

// True when path (cleaned) is folder + "/" + something: a strict descendant. A plain text
// prefix test would let "/home/al" claim "/home/alice".
bool isStrictlyInside(const QString& path, const QString& folder);

// Path helpers shared by LauncherData and GameFolder.
QString expandPathWith(const QString& path, const QString& appDataFolder, const QString& homeFolder);
QString displayPathWith(const QString& path, const QString& homeFolder);

}  // namespace vrek::launcher
