#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace vrek::launcher {

class GameDescription;
class GameFolder;

// One save state file the game wrote.
struct SaveState {
    QString path;       // absolute
    QString name;       // file name without the save state extension
    QString thumbnail;  // absolute path of the picture, empty when there is none
    QDateTime time;     // "wall_ms" when above 0, else the file's modification time
    quint64 frame = 0;
    qint64 size = 0;
};

// Reads a save state's ".meta" text ("key = value" lines); true when the file was read and
// held "frame" or "wall_ms". Values that are not numbers count as 0.
bool readSaveStateMeta(const QString& path, quint64* frame, qint64* wallMs);

// The save states in the game's save state folder, newest first.
class SaveStateList {
public:
    SaveStateList(const GameDescription& description, const GameFolder& gameFolder);

    // The save state folder when a game folder is chosen, else empty.
    QString folder() const;
    // Rebuilds the list; false when there is no folder to read.
    bool refresh();
    const QList<SaveState>& states() const { return m_states; }

private:
    const GameDescription& m_description;
    const GameFolder& m_gameFolder;
    QList<SaveState> m_states;
};

}  // namespace vrek::launcher
