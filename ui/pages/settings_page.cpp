/*
 * Shows the game's settings, its folders and the launcher's language on one page, with the rows
 * made from the app's description. The rows are built once in the constructor; reload later copies
 * the app's values into them, and shows an invitation in place of settings and folders while no
 * game folder is chosen. An edit goes the other way: the row signals, settingChanged hands the
 * value to the app, and the locks are worked out again. Sub-folder and language choices also go to
 * the app, and a refusal appears in a label of its own.
 */
#include "ui/pages/settings_page.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "description/language.h"
#include "library/game_folder.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/page_column.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/wrapped_label.h"

#include <QDir>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace vrek::launcher {

namespace {

// Name of the dynamic property that ties a folder row to its folder: "game" for the game folder,
// else the sub-folder's name. refreshFolders reads it back to find the path to show.
const char* const kFolderId = "folder_id";

// Sets no colour: the caller adds the label to m_headings, and the constructor colours that whole
// list at its end.
QLabel* headingLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setFont(LauncherTheme::instance().font(LauncherTheme::Heading));
    markHeading(label, 2);
    return label;
}

// Why a change was refused or not kept: hidden until there is something to say.
QLabel* refusalLabel(const QString& name, QWidget* parent)
{
    auto* label = new WrappedLabel(parent);
    label->setObjectName(name);
    label->setFont(LauncherTheme::instance().font(LauncherTheme::Body));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->hide();
    return label;
}

}  // namespace

void applySettingLocks(const QList<SettingsRow*>& rows, const LauncherApp& app)
{
    for (SettingsRow* row : rows) {
        const SettingRowSpec& spec = row->spec();
        // A row without a controlling key is left alone, its lock state and note included.
        if (spec.locked_by_key.isEmpty())
            continue;
        QString controlling;
        bool onPage = false;
        // The value shown on the page comes before the app's: after a refused change the two can
        // differ, and the lock has to agree with what the player sees.
        for (const SettingsRow* other : rows) {
            if (other->key() == spec.locked_by_key) {
                controlling = other->value();
                onPage = true;
                break;
            }
        }
        // A flag and not a test for an empty string, since a row on the page may hold an empty
        // value that still counts.
        if (!onPage)
            controlling = app.setting(spec.locked_by_key);
        // An exact comparison of strings, case included: a lock value of "on" is met by "on" but
        // not by "On". When it is not met, the row is freed and its note cleared.
        const bool locked = controlling == spec.locked_by_value;
        row->setLocked(locked);
        row->setNote(locked ? spec.locked_by_help.shown() : QString());
    }
}

SettingsPage::SettingsPage(LauncherApp& model, QWidget* parent) : QWidget(parent), m_app(model)
{
    const auto [content, column] = makePageColumn(4);
    column->addWidget(new PageHeader(
        tr("Settings"), tr("The same settings the game shows in its own menu; a change here is a change there."),
        content));

    m_emptyState = new EmptyState(
        tr("Choose where the game lives first"),
        tr("The settings are kept in the game folder, beside the game. Pick the folder and they appear here."),
        tr("Choose a folder\u2026"), QString(), content);
    m_emptyState->setObjectName(QStringLiteral("settings_empty"));
    connect(m_emptyState, &EmptyState::primaryClicked, this, &SettingsPage::folderRequested);
    column->addWidget(m_emptyState);

    // Holds what needs a game folder, so that reload can hide it with one call. The language part
    // is added to the column outside it and stays in reach without a folder.
    m_body = new QWidget(content);
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    bodyColumn->setSpacing(4);
    addGroups(bodyColumn);
    addFolders(bodyColumn);
    m_folderError = refusalLabel(QStringLiteral("settings_folder_error"), m_body);
    bodyColumn->addWidget(m_folderError);
    bodyColumn->addSpacing(16);
    m_noteLabel = new WrappedLabel(noteText(), m_body);
    m_noteLabel->setObjectName(QStringLiteral("settings_note"));
    m_noteLabel->setFont(LauncherTheme::instance().font(LauncherTheme::Caption));
    m_noteLabel->setWordWrap(true);
    bodyColumn->addWidget(m_noteLabel);
    column->addWidget(m_body);
    addLanguage(column, content);
    column->addStretch();
    scrollPageColumn(this, content);

    // Comes after addLanguage, which adds the last heading and creates m_languageError.
    for (QLabel* heading : m_headings)
        setLabelColor(heading, LauncherTheme::Text);
    setLabelColor(m_noteLabel, LauncherTheme::TextMuted);
    setLabelColor(m_folderError, LauncherTheme::Danger);
    setLabelColor(m_languageError, LauncherTheme::Danger);
    // Another folder can mean other paths and other setting values, so both are read again.
    connect(&m_app, &LauncherApp::foldersChanged, this, [this] {
        refreshFolders();
        reload();
    });
    refreshFolders();
    reload();
}

// The rows are made without values; reload fills them in by key. m_settingsRows is one flat list
// across the groups, so a row can be locked by a setting from another group.
void SettingsPage::addGroups(QVBoxLayout* column)
{
    for (const SettingsGroupSpec& group : m_app.description().groups) {
        column->addSpacing(16);
        m_headings.append(headingLabel(group.title, m_body));
        column->addWidget(m_headings.last());
        for (const SettingRowSpec& spec : group.rows) {
            auto* row = new SettingsRow(spec, m_body);
            m_settingsRows.append(row);
            connect(row, &SettingsRow::valueChanged, this, &SettingsPage::settingChanged);
            column->addWidget(row);
        }
    }
}

// The game folder's row passes its request on as folderRequested for others to handle, while a
// sub-folder's row is handled here by chooseSubfolder.
void SettingsPage::addFolders(QVBoxLayout* column)
{
    column->addSpacing(16);
    m_headings.append(headingLabel(tr("Folders"), m_body));
    column->addWidget(m_headings.last());

    auto* gameRow = new FolderRow(tr("Game folder"), m_body);
    gameRow->setObjectName(QStringLiteral("folder_game_settings"));
    gameRow->setProperty(kFolderId, QStringLiteral("game"));
    connect(gameRow, &FolderRow::changeRequested, this, &SettingsPage::folderRequested);
    m_folderRows.append(gameRow);
    column->addWidget(gameRow);

    for (const SubfolderSpec& sub : m_app.description().subfolders) {
        auto* row = new FolderRow(sub.label, m_body);
        // A sub-folder named "saves" gives "folder_saves_settings".
        row->setObjectName(QStringLiteral("folder_%1_settings").arg(sub.name));
        row->setProperty(kFolderId, sub.name);
        if (!sub.help.isEmpty())
            row->setToolTip(sub.help);
        // A sub-folder without a key shows its path but offers no button to change it.
        row->change()->setVisible(!sub.key.isEmpty());
        const QString id = sub.name;
        const QString label = sub.label;
        connect(row, &FolderRow::changeRequested, this, [this, id, label] { chooseSubfolder(id, label); });
        m_folderRows.append(row);
        column->addWidget(row);
    }
}

// The description's own note wins as a whole. Without one, the sentence is built around the config
// file's name: a config of "game.ini" gives "Written to game.ini in the game folder, the file the
// game reads."
QString SettingsPage::noteText() const
{
    const GameDescription& description = m_app.description();
    if (!description.settings_note.isEmpty())
        return description.settings_note;
    const QString config = description.config.isEmpty() ? QStringLiteral("korvane.ini") : description.config;
    return tr("Written to %1 in the game folder, the file the game reads.").arg(config);
}

// The launcher's own language, whether a game folder is chosen or not. The language names
// are written in their own language, so that a player who cannot read the current one still
// finds theirs.
void SettingsPage::addLanguage(QVBoxLayout* column, QWidget* parent)
{
    column->addSpacing(16);
    m_headings.append(headingLabel(tr("Launcher"), parent));
    column->addWidget(m_headings.last());
    // The language is not a setting of the game, but a spec made by hand lets the same row widget
    // show it. The row stays out of m_settingsRows, so reload and the locks do not touch it.
    SettingRowSpec language;
    language.key = QStringLiteral("language");
    language.label = tr("Language");
    const std::pair<QString, QString> choices[] = {{QString::fromLatin1(kSystemLanguage), tr("System")},
                                                   {QStringLiteral("en"), QStringLiteral("English")},
                                                   {QStringLiteral("de"), QStringLiteral("Deutsch")}};
    for (const auto& [code, name] : choices) {
        SettingChoice choice;
        choice.value = code;
        choice.label = name;
        language.choices.append(choice);
    }
    m_languageRow = new SettingsRow(language, parent);
    m_languageRow->setObjectName(QStringLiteral("language_row"));
    m_languageRow->control()->setObjectName(QStringLiteral("language"));
    // Set before the signal is connected, so that showing the current choice cannot be taken for a
    // new one.
    m_languageRow->setValue(m_app.languageChoice());
    connect(m_languageRow, &SettingsRow::valueChanged, this,
            [this](const QString&, const QString& code) { chooseLanguage(code); });
    column->addWidget(m_languageRow);
    m_languageError = refusalLabel(QStringLiteral("settings_language_error"), parent);
    column->addWidget(m_languageError);
    // The page is made anew in the new language; a choice that was not kept is still said.
    const QString notKept = m_app.languageNotKept();
    m_languageError->setText(notKept);
    m_languageError->setVisible(!notKept.isEmpty());
}

void SettingsPage::chooseLanguage(const QString& code)
{
    QString error;
    const bool kept = m_app.setLanguageChoice(code, &error);
    m_languageError->setText(error);
    // The returned flag decides whether the label shows, not whether the text is empty.
    m_languageError->setVisible(!kept);
}

// Without a game folder the paths are cleared, since the sub-folders are placed relative to it or
// through its settings.
void SettingsPage::refreshFolders()
{
    const GameFolder& folder = m_app.gameFolder();
    for (FolderRow* row : m_folderRows) {
        const QString id = row->property(kFolderId).toString();
        if (!folder.hasFolder())
            row->setPath(QString());
        else if (id == QLatin1String("game"))
            row->setPath(folder.folder());
        else
            row->setPath(folder.subfolderPath(id),
                         folder.isSubfolderInside(id) ? folder.subfolderValue(id) : QString());
    }
}

void SettingsPage::reload()
{
    ++m_reloads;
    const bool hasFolder = m_app.gameFolder().hasFolder();
    m_emptyState->setVisible(!hasFolder);
    m_body->setVisible(hasFolder);
    // The rows take their values before any lock is judged, because applySettingLocks reads the
    // controlling value from the rows. In a single loop, a lock could be judged by the old value
    // of a row further down.
    for (SettingsRow* row : m_settingsRows)
        row->setValue(m_app.setting(row->key()));
    applySettingLocks(m_settingsRows, m_app);
}

void SettingsPage::settingChanged(const QString& key, const QString& value)
{
    m_app.setSetting(key, value);  // a refusal leaves the player's choice shown until reload
    // Run over the whole list, since one value can lock or free several other rows.
    applySettingLocks(m_settingsRows, m_app);
}

void SettingsPage::chooseSubfolder(const QString& id, const QString& label)
{
    const GameFolder& folder = m_app.gameFolder();
    const QString current = folder.subfolderPath(id);
    // The dialog opens at the present sub-folder, or at the game folder when that sub-folder does
    // not exist.
    const QString start = QDir(current).exists() ? current : folder.folder();
    // English writes the folder's label in lower case inside the sentence; German nouns keep
    // their capital.
    const QString named = currentLanguage() == QLatin1String("en") ? label.toLower() : label;
    const QString chosen = askForFolder(this, tr("Choose where the %1 should be").arg(named), start);
    // A cancelled dialog changes nothing, and an earlier refusal stays in sight.
    if (chosen.isEmpty())
        return;
    QString error;
    const bool moved = m_app.setSubfolder(id, chosen, &error);
    // Only the refusal is handled here; the paths in the rows follow when the app signals
    // foldersChanged.
    m_folderError->setText(error);
    m_folderError->setVisible(!moved);
}

}  // namespace vrek::launcher
