/*
 * Shows where the game and its sub-folders are and lets the player move them. The rows are made
 * once, from the game description; refresh() then fills in their paths and notes from the model,
 * which holds the locations. A folder picked in a dialog goes to the model first, and a refusal
 * goes out as a signal with the model's reason. After a new game folder the page calls refresh()
 * when the model reports changed folders, while a sub-folder pick refreshes here itself.
 */
#include "ui/pages/setup/folder_section.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "description/language.h"
#include "library/game_folder.h"
#include "library/launcher_data.h"
#include "ui/pages/setup/setup_parts.h"
#include "ui/widgets/folder_row.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

// The property that ties a row to its sub-folder: the constructor stores the sub-folder's name in
// it and refresh() reads it back to ask the model for the location.
const char* const kFolderId = "folder_id";

// English writes a folder's label in lower case inside a sentence; German keeps its nouns'
// capitals, and so does any language but English.
QString inSentence(const QString& label) { return currentLanguage() == QLatin1String("en") ? label.toLower() : label; }

// An id the description does not know is returned as it is, so the sentence still names something.
QString lowerLabel(const GameDescription& description, const QString& id)
{
    const SubfolderSpec* spec = description.findSubfolder(id);
    return spec ? inSentence(spec->label) : id;
}

}  // namespace

FolderSection::FolderSection(LauncherApp& model, QWidget* parent) : QWidget(parent), m_app(model)
{
    QVBoxLayout* layout = setupColumn(this, 8);
    layout->addWidget(sectionTitle(tr("Where the game lives"), this));

    m_gameFolderRow = new FolderRow(tr("Game folder"), this);
    m_gameFolderRow->setObjectName(QStringLiteral("setup_folder"));
    m_gameFolderRow->setMaximumWidth(kSetupColumnWidth);
    connect(m_gameFolderRow, &FolderRow::changeRequested, this, &FolderSection::browseForGameFolder);
    layout->addWidget(m_gameFolderRow);
    // The model places the game in a folder of its own inside the one chosen; said, not done silently.
    m_placeNote = mutedNote(QString(), this);
    m_placeNote->setObjectName(QStringLiteral("setup_folder_place"));
    m_placeNote->setMaximumWidth(kSetupColumnWidth);
    layout->addWidget(m_placeNote);

    for (const SubfolderSpec& sub : m_app.description().subfolders) {
        // A sub-folder gets a row only if the description asks about it and gives it a key; the
        // others do not appear here at all.
        if (!sub.ask || sub.key.isEmpty())
            continue;
        auto* row = new FolderRow(sub.label, this);
        row->setObjectName(QStringLiteral("setup_folder_%1").arg(sub.name));
        row->setProperty(kFolderId, sub.name);
        row->setMaximumWidth(kSetupColumnWidth);
        // The lambda outlives this loop, so it captures copies of the name and label, not the
        // loop's reference.
        const QString id = sub.name;
        const QString label = sub.label;
        connect(row, &FolderRow::changeRequested, this, [this, id, label] { browseForSubfolder(id, label); });
        m_subfolderRows.append(row);
        layout->addWidget(row);
        if (!sub.help.isEmpty()) {
            QLabel* help = mutedNote(sub.help, this);
            help->setObjectName(QStringLiteral("setup_folder_%1_help").arg(sub.name));
            help->setMaximumWidth(kSetupColumnWidth);
            layout->addWidget(help);
            row->setAccessibleDescription(sub.help);
        }
    }

    m_note = mutedNote(QString(), this);
    m_note->setObjectName(QStringLiteral("setup_folder_note"));
    m_note->setMaximumWidth(kSetupColumnWidth);
    layout->addWidget(m_note);
}

QString FolderSection::shownGameFolder() const
{
    const GameFolder& folder = m_app.gameFolder();
    return folder.hasFolder() ? folder.folder() : folder.defaultFolder();
}

void FolderSection::refresh()
{
    const QString gameFolder = shownGameFolder();
    m_gameFolderRow->setPath(gameFolder);
    m_placeNote->setText(tr("The game goes into %1.").arg(m_app.data().displayPath(gameFolder)));
    m_gameFolderRow->setAccessibleDescription(m_placeNote->text());
    QStringList outside;
    for (FolderRow* row : m_subfolderRows) {
        const QString id = row->property(kFolderId).toString();
        // One look at the settings file per row: the location decides the rest.
        const QString location = m_app.gameFolder().subfolderValue(id);
        // A relative location such as "saves" counts as inside the game folder and is shown as
        // written. An absolute one such as "/data/saves" is shown as a full path and adds a
        // sentence to the note.
        const bool inside = QDir::isRelativePath(location);
        row->setPath(absoluteFrom(location, gameFolder), inside ? location : m_app.data().displayPath(location));
        if (!inside)
            outside.append(tr("The %1 live outside the game folder; moving the folder leaves them where they are.")
                               .arg(lowerLabel(m_app.description(), id)));
    }
    // One label serves three notes, in this order: the warning about outside folders, the
    // description's own note, then the general sentence.
    if (!outside.isEmpty())
        m_note->setText(outside.join(QLatin1Char(' ')));
    else if (!m_app.description().portable_note.isEmpty())
        m_note->setText(m_app.description().portable_note);
    else
        m_note->setText(tr("One folder holds the game, its options and its saves."));
}

void FolderSection::setInputsEnabled(bool enabled)
{
    m_gameFolderRow->setEnabled(enabled);
    for (FolderRow* row : m_subfolderRows)
        row->setEnabled(enabled);
}

void FolderSection::browseForGameFolder()
{
    const GameFolder& folder = m_app.gameFolder();
    // Where the game is now, or the nearest folder above it that exists.
    QString start = folder.hasFolder() ? folder.folder() : folder.browseStart();
    // With only /srv existing, /srv/games/new climbs to /srv/games and then to /srv. At the root a
    // path is its own parent, and the second test ends the loop there.
    while (!QFileInfo(start).isDir() && QFileInfo(start).absolutePath() != start)
        start = QFileInfo(start).absolutePath();
    const QString chosen = askForFolder(this, tr("Choose where the game should live"), start);
    if (chosen.isEmpty())
        return;
    // Nothing is redrawn on a refusal: the row still shows the folder the model kept, and the page
    // shows the error.
    QString error;
    if (m_app.setGameFolder(chosen, false, &error))
        Q_EMIT gameFolderChosen();
    else
        Q_EMIT gameFolderRefused(error);
}

void FolderSection::browseForSubfolder(const QString& id, const QString& label)
{
    // The dialog starts at the sub-folder's present place; if that does not exist yet, at the game
    // folder, and failing that at the model's browsing start.
    QString start = absoluteFrom(m_app.gameFolder().subfolderValue(id), shownGameFolder());
    if (!QFileInfo(start).isDir())
        start = QFileInfo(shownGameFolder()).isDir() ? shownGameFolder() : m_app.gameFolder().browseStart();
    const QString chosen = askForFolder(this, tr("Choose where the %1 should be").arg(inSentence(label)), start);
    if (chosen.isEmpty())
        return;
    QString error;
    if (!m_app.setSubfolder(id, chosen, &error))
        Q_EMIT gameFolderRefused(error);
    // Runs after a refusal too, so the rows show what the model holds and not what was picked.
    refresh();
}

}  // namespace vrek::launcher
