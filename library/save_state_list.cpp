/*
 * Lists the save state files of one folder, joining each with an optional meta file and picture
 * whose names are the full file name plus another extension. refresh() finds the folder, fills an
 * entry from the file's own facts, lets the meta text override the time and then sorts. states()
 * shows the result of the last refresh(); nothing here watches the folder for changes.
 */
#include "library/save_state_list.h"

#include "description/bounded_read.h"
#include "description/game_description.h"
#include "library/game_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace vrek::launcher {

namespace {

// A .meta file is two short lines.
constexpr qint64 kMetaBytes = 64 * 1024;

QString orDefault(const QString& value, const char* fallback)
{
    return value.isEmpty() ? QString::fromLatin1(fallback) : value;
}

}  // namespace

bool readSaveStateMeta(const QString& path, quint64* frame, qint64* wallMs)
{
    // The saves folder is the game's and the player's: a FIFO there must not hang the page.
    QByteArray bytes;
    if (readBoundedFile(path, bytes, kMetaBytes) != BoundedRead::Read)
        return false;
    const QString text = QString::fromUtf8(bytes);
    bool seen = false;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        // The first equals sign splits the line, and trimming also drops the "\r" of a Windows
        // line end. When a key is repeated, the last line wins.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("frame")) {
            if (frame)
                *frame = value.toULongLong();
            // Set even when the caller passed a null pointer or the value is not a number: it
            // tells that the key was there.
            seen = true;
        } else if (key == QLatin1String("wall_ms")) {
            if (wallMs)
                *wallMs = value.toLongLong();
            seen = true;
        }
    }
    return seen;
}

SaveStateList::SaveStateList(const GameDescription& description, const GameFolder& gameFolder)
    : m_description(description), m_gameFolder(gameFolder)
{
}

QString SaveStateList::folder() const { return m_gameFolder.hasFolder() ? m_gameFolder.saveStatesFolder() : QString(); }

bool SaveStateList::refresh()
{
    // Cleared before the folder is checked, so a refresh that returns false leaves an empty list,
    // not the states of an earlier folder.
    m_states.clear();
    const QString path = folder();
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return false;
    const QString extension = orDefault(m_description.save_state_extension, ".ps2st");
    const QString metaExtension = orDefault(m_description.meta_extension, ".meta");
    const QString thumbnailExtension = orDefault(m_description.thumbnail_extension, ".png");

    const QFileInfoList files = QDir(path).entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& info : files) {
        const QString fileName = info.fileName();
        if (!fileName.endsWith(extension, Qt::CaseInsensitive))
            continue;
        SaveState state;
        state.path = info.absoluteFilePath();
        // Cutting by length works for either letter case: "slot1.PS2ST" has 11 characters, less 6
        // for the extension, which leaves "slot1".
        state.name = fileName.left(fileName.size() - extension.size());
        state.size = info.size();
        state.time = info.lastModified();
        quint64 frame = 0;
        qint64 wallMs = 0;
        if (readSaveStateMeta(state.path + metaExtension, &frame, &wallMs)) {
            state.frame = frame;
            if (wallMs > 0)
                state.time = QDateTime::fromMSecsSinceEpoch(wallMs);
        }
        const QString thumbnail = state.path + thumbnailExtension;
        if (QFileInfo(thumbnail).isFile())
            state.thumbnail = thumbnail;
        m_states.append(state);
    }
    std::sort(m_states.begin(), m_states.end(), [](const SaveState& a, const SaveState& b) {
        // std::sort does not keep the order of equal elements, so states with the same time are
        // ordered by name to stay put between refreshes.
        if (a.time != b.time)
            return a.time > b.time;
        return a.name.compare(b.name, Qt::CaseSensitive) < 0;
    });
    return true;
}

}  // namespace vrek::launcher
