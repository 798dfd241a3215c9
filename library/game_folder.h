#pragma once

#include "library/prepared_record.h"

#include <QMap>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

class GameDescription;
class LauncherData;
struct WriteFailure;

// Name to folder name: the nine characters Windows forbids become spaces, white space
// simplified, trailing dots removed; "Game" when nothing is left.
QString sanitizeName(const QString& name);
// path relative to base when strictly inside it ("." for the base itself), else cleaned path.
QString relativeTo(const QString& path, const QString& base);
// A relative path joined to base and cleaned; an absolute path only cleaned.
QString absoluteFrom(const QString& path, const QString& base);

// The game folder the player chose (stored as "game_folder" in launcher.json), its
// sub-folders, the prepared record and the arguments Play starts the game with.
class GameFolder {
public:
    GameFolder(LauncherData& data, const GameDescription& description);

    bool hasFolder() const;
    QString folder() const;
    // Stores the cleaned path and saves launcher.json; relative sub-folder choices move along.
    // False (with the detail) when launcher.json could not be saved: the choice then holds
    // for this run only.
    bool setFolder(const QString& path, WriteFailure* failure = nullptr);
    QString defaultFolder() const;
    QString browseStart() const;
    // The game folder for a folder the player picked (it, or a new one inside it).
    QString normalizeFolder(const QString& picked) const;
    // Whether the game may live in path: it does not exist yet, is empty, or is a game
    // folder already (the pipeline's cache record or lock, prepared.json or the settings file).
    // Preparing replaces whole folders in it, which in a folder of the player's own files
    // would delete them; the refusal is one sentence for the player.
    bool mayHoldGame(const QString& path, QString* error = nullptr) const;
    QString settingsFilePath() const;
    QString preparedFilePath() const;

    // A sub-folder is changeable exactly when it has a settings key.
    bool isChangeable(const QString& id) const;
    QString subfolderKey(const QString& id) const;
    // Relative to the game folder or absolute, as stored.
    QString subfolderValue(const QString& id) const;
    QString subfolderPath(const QString& id) const;
    QString subfolderPathFrom(const QString& id, const QString& base) const;
    bool isSubfolderInside(const QString& id) const;

    void setChoice(const QString& id, const QString& path);
    QMap<QString, QString> resolvedChoices() const;
    void applyChoices(const QMap<QString, QString>& choices);
    QMap<QString, QString> pendingChoices() const { return m_choices; }

    // Writes every changeable sub-folder's absolute path into the settings file.
    bool writeSubfolderKeys(WriteFailure* failure = nullptr);
    // Creates the game folder and every sub-folder; stops at the first failure.
    bool makeFolders(WriteFailure* failure = nullptr) const;

    PreparedRecord readPrepared() const;
    bool writePrepared(const PreparedRecord& record, WriteFailure* failure = nullptr) const;
    // The record exists and matches the hash, the version and this computer's target.
    bool isPreparedFor(const QString& discSha256, const QString& version) const;

    // Inside a macOS application bundle, the program to start; other paths unchanged.
    static QString resolveBinary(const QString& path);
    QString expandArgument(const QString& argumentTemplate, const QString& isoPath, const QString& statePath) const;
    QStringList runArguments(const QString& isoPath, const QString& statePath) const;
    // The image the game plays from: `imagePath` when the engine reads its container (the
    // description's extensions), else the plain copy the preparation made in the game
    // folder; empty when that copy is missing.
    QString gameDiscImage(const QString& imagePath, const QString& bootSha256) const;
    // Where the plain copy of the disc with that boot file digest goes; empty without a folder.
    QString discCopyPath(const QString& bootSha256) const;
    // Deletes the plain copy of the disc with that boot file digest, if there is one.
    void removeDiscCopy(const QString& bootSha256) const;
    QString saveStatesFolder() const;

    const GameDescription& description() const { return m_description; }

private:
    QString configName() const;

    LauncherData& m_data;
    const GameDescription& m_description;
    QMap<QString, QString> m_choices;
};

}  // namespace vrek::launcher
