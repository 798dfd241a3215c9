#pragma once

#include <QList>
#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FolderRow;
class LauncherApp;

// "Where the game lives": the game folder (the default one until the player chooses), the
// sub-folders the description asks about, and a note on what lives outside the folder.
class FolderSection : public QWidget {
    Q_OBJECT

public:
    FolderSection(LauncherApp& app, QWidget* parent = nullptr);

    void refresh();
    void setInputsEnabled(bool enabled);

Q_SIGNALS:
    // The player chose a game folder and the model took it.
    void gameFolderChosen();
    // The model refused the folder (or sub-folder) the player chose; error is its sentence.
    void gameFolderRefused(const QString& error);

private:
    QString shownGameFolder() const;
    void browseForGameFolder();
    void browseForSubfolder(const QString& id, const QString& label);

    LauncherApp& m_app;
    FolderRow* m_gameFolderRow = nullptr;
    QList<FolderRow*> m_subfolderRows;
    QLabel* m_placeNote = nullptr;
    QLabel* m_note = nullptr;
};

}  // namespace vrek::launcher
