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
// folder with its sub-folders (an invitation instead until a game folder is chosen), and
// the launcher's language.
class SettingsPage : public QWidget {
    Q_OBJECT

public:
    SettingsPage(LauncherApp& app, QWidget* parent = nullptr);

    void reload();
    int reloadCount() const { return m_reloads; }

    const QList<SettingsRow*>& rows() const { return m_settingsRows; }
    const QList<FolderRow*>& folders() const { return m_folderRows; }
    EmptyState* empty() const { return m_emptyState; }
    QWidget* content() const { return m_body; }
    QLabel* note() const { return m_noteLabel; }
    // Why the last folder change was refused; hidden when none was.
    QLabel* folderError() const { return m_folderError; }
    // The launcher's language: "system", "en" or "de".
    SettingsRow* language() const { return m_languageRow; }
    // Why the last language choice could not be kept for the next start; hidden when it was.
    QLabel* languageError() const { return m_languageError; }

Q_SIGNALS:
    void folderRequested();

private:
    void addGroups(QVBoxLayout* column);
    void addFolders(QVBoxLayout* column);
    void addLanguage(QVBoxLayout* column, QWidget* parent);
    void chooseLanguage(const QString& code);
    void refreshFolders();
    void settingChanged(const QString& key, const QString& value);
    void chooseSubfolder(const QString& id, const QString& label);
    QString noteText() const;

    LauncherApp& m_app;
    QList<SettingsRow*> m_settingsRows;
    QList<FolderRow*> m_folderRows;
    EmptyState* m_emptyState = nullptr;
    QWidget* m_body = nullptr;
    QLabel* m_noteLabel = nullptr;
    QLabel* m_folderError = nullptr;
    SettingsRow* m_languageRow = nullptr;
    QLabel* m_languageError = nullptr;
    QList<QLabel*> m_headings;
    int m_reloads = 0;
};

}  // namespace vrek::launcher
