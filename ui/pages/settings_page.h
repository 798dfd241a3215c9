#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace vrek::launcher {

class EmptyState;
class FolderRow;
class LauncherApp;
class SettingsRow;

// Apply locks: a row locked by another setting is disabled, and shows the lock's help,
// exactly while the controlling setting holds the lock's value. The controlling value is
// that of a row in `rows` when there is one, else the model's.
void applySettingLocks(const QList<SettingsRow*>& rows, const LauncherApp& app);

// The game's own settings, written into its settings file as they change, and the game
// folder with its sub-folders. Shows an invitation instead until a game folder is chosen.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(LauncherApp& app, QWidget* parent = nullptr);

    void reload();
    int reloadCount() const { return reloads; }

    const QList<SettingsRow*>& rows() const { return settingsRows; }
    const QList<FolderRow*>& folders() const { return folderRows; }
    EmptyState* empty() const { return emptyState; }
    QWidget* content() const { return body; }
    QLabel* note() const { return noteLabel; }

Q_SIGNALS:
    void folderRequested();

private:
    void addGroups(QVBoxLayout* column);
    void addFolders(QVBoxLayout* column);
    void refreshFolders();
    void settingChanged(const QString& key, const QString& value);
    void chooseSubfolder(const QString& id, const QString& label);
    QString noteText() const;

    LauncherApp& app;
    QList<SettingsRow*> settingsRows;
    QList<FolderRow*> folderRows;
    EmptyState* emptyState = nullptr;
    QWidget* body = nullptr;
    QLabel* noteLabel = nullptr;
    QList<QLabel*> headings;
    int reloads = 0;
};

}  // namespace vrek::launcher
