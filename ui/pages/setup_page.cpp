#include "ui/pages/setup_page.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/game_library.h"
#include "library/launcher_data.h"
#include "ui/pages/settings_page.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/capped_label.h"
#include "ui/widgets/details_sheet.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/folder_row.h"
#include "ui/widgets/game_card.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/progress_panel.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/settings_row.h"
#include "ui/widgets/switch_control.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace vrek::launcher {

namespace {

using R = LauncherTheme::Role;
using F = LauncherTheme::FontRole;

constexpr int kColumnWidth = 720;
const char* const kFolderId = "folder_id";
const QString kObjectCacheExplanation =
    QStringLiteral("Keeps compiled parts in the game folder, so an engine update rebuilds only what changed.");
QLabel* makeLabel(const QString& text, F font, R color, QWidget* parent)
{
    auto* label = new CappedLabel(text, parent);
    // Paths, disc reasons and refusals are shown as written, never read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(LauncherTheme::instance().font(font));
    setLabelColor(label, color);
    return label;
}

QLabel* sectionTitle(const QString& text, QWidget* parent) { return makeLabel(text, F::Heading, R::Text, parent); }

QLabel* mutedNote(const QString& text, QWidget* parent)
{
    QLabel* label = makeLabel(text, F::Caption, R::TextMuted, parent);
    label->setWordWrap(true);
    return label;
}

QVBoxLayout* column(QWidget* owner, int spacing)
{
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QString lowerLabel(const GameDescription& description, const QString& id)
{
    const SubfolderSpec* spec = description.findSubfolder(id);
    return spec ? spec->label.toLower() : id;
}

}  // namespace

QString timeLeftText(qint64 seconds)
{
    if (seconds < 0)
        return {};
    if (seconds <= 59)
        return QStringLiteral("under a minute left");
    if (seconds <= 89)
        return QStringLiteral("about a minute left");
    // Rounded to the nearest minute; (seconds + 30) would overflow at the top of the range.
    return QStringLiteral("about %1 minutes left").arg(seconds / 60 + (seconds % 60 >= 30 ? 1 : 0));
}

SetupPage::SetupPage(LauncherApp& model, DetailsSheet& sheet, QWidget* parent)
    : QWidget(parent), m_app(model), m_detailsSheet(sheet)
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 24);
    layout->setSpacing(16);
    m_header = new PageHeader(
        QStringLiteral("Set up your game"),
        QStringLiteral("Choose your own disc image, say where the game should live and how it should look, "
                       "then build it. Nothing from the game comes with this application; it is made from "
                       "your disc, on this computer, once."),
        this);
    layout->addWidget(m_header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("setup_scroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setFocusPolicy(Qt::NoFocus);  // a Tab stop that would show nothing
    auto* content = new QWidget;
    content->setAcceptDrops(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 16, 0);
    sections->setSpacing(8);
    // Given to the scroll area while still empty: setWidget measures the whole content at
    // the unshown viewport's width, a narrow width that is never drawn, and every wrapped
    // label would be broken into lines for it once for nothing.
    m_scroll->setWidget(content);
    sections->addWidget(makeDiscSection(content));
    sections->addSpacing(16);
    sections->addWidget(makeFolderSection(content));
    sections->addSpacing(16);
    sections->addWidget(makeSettingsSection(content));
    sections->addSpacing(8);
    sections->addWidget(makeAdvancedSection(content));
    sections->addStretch();
    layout->addWidget(m_scroll, 1);
    layout->addWidget(makeActionArea(), 0);

    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
    connectModel();
    refreshFolders();
    m_state = Idle;
    updateControls();
}

QWidget* SetupPage::makeDiscSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* layout = column(section, 8);
    layout->addWidget(sectionTitle(QStringLiteral("Your game"), section));
    layout->addWidget(mutedNote(QStringLiteral("A disc image is a copy of your own disc, usually a .iso file. It is "
                                               "recognised by what is on it, never by its name."),
                                section));

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_discEdit = new QLineEdit(section);
    m_discEdit->setObjectName(QStringLiteral("setup_disc_path"));
    m_discEdit->setPlaceholderText(QStringLiteral("Drop your disc image here, or choose it\u2026"));
    m_discEdit->setAccessibleName(QStringLiteral("Disc image"));
    m_discEdit->setAcceptDrops(false);
    m_discEdit->setClearButtonEnabled(false);
    m_discEdit->setMaximumWidth(kColumnWidth);
    m_chooseDiscButton = new FlatButton(QStringLiteral("Choose\u2026"), FlatButton::Secondary, section);
    m_chooseDiscButton->setObjectName(QStringLiteral("setup_choose_disc"));
    row->addWidget(m_discEdit, 1);
    row->addWidget(m_chooseDiscButton);
    row->addStretch();
    layout->addLayout(row);

    m_discCardBox = new QWidget(section);
    m_discCardBox->setMaximumWidth(kColumnWidth);
    m_discCardLayout = column(m_discCardBox, 0);
    layout->addWidget(m_discCardBox);

    m_discStatus = makeLabel(QString(), F::Body, R::TextMuted, section);
    m_discStatus->setObjectName(QStringLiteral("setup_disc_status"));
    m_discStatus->setWordWrap(true);
    m_discStatus->setMaximumWidth(kColumnWidth);
    layout->addWidget(m_discStatus);

    connect(m_chooseDiscButton, &FlatButton::clicked, this, &SetupPage::browseForDisc);
    connect(m_discEdit, &QLineEdit::returnPressed, this, [this] {
        const QString text = m_discEdit->text().trimmed();
        if (!text.isEmpty())
            chooseDiscPath(text);
    });
    return section;
}

QWidget* SetupPage::makeFolderSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* layout = column(section, 8);
    layout->addWidget(sectionTitle(QStringLiteral("Where the game lives"), section));

    m_gameFolderRow = new FolderRow(QStringLiteral("Game folder"), section);
    m_gameFolderRow->setObjectName(QStringLiteral("setup_folder"));
    m_gameFolderRow->setMaximumWidth(kColumnWidth);
    connect(m_gameFolderRow, &FolderRow::changeRequested, this, &SetupPage::browseForGameFolder);
    layout->addWidget(m_gameFolderRow);

    for (const SubfolderSpec& sub : m_app.description().subfolders) {
        if (!sub.ask || sub.key.isEmpty())
            continue;
        auto* row = new FolderRow(sub.label, section);
        row->setObjectName(QStringLiteral("setup_folder_%1").arg(sub.name));
        row->setProperty(kFolderId, sub.name);
        row->setMaximumWidth(kColumnWidth);
        const QString id = sub.name;
        const QString label = sub.label;
        connect(row, &FolderRow::changeRequested, this, [this, id, label] { browseForSubfolder(id, label); });
        m_subfolderRows.append(row);
        layout->addWidget(row);
        if (!sub.help.isEmpty()) {
            QLabel* help = mutedNote(sub.help, section);
            help->setObjectName(QStringLiteral("setup_folder_%1_help").arg(sub.name));
            help->setMaximumWidth(kColumnWidth);
            layout->addWidget(help);
        }
    }

    m_folderNote = mutedNote(QString(), section);
    m_folderNote->setObjectName(QStringLiteral("setup_folder_note"));
    m_folderNote->setMaximumWidth(kColumnWidth);
    layout->addWidget(m_folderNote);
    return section;
}

QWidget* SetupPage::makeSettingsSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* layout = column(section, 4);
    layout->addWidget(sectionTitle(QStringLiteral("Settings"), section));
    layout->addWidget(mutedNote(
        QStringLiteral("The same settings the game shows in its own menu. You can change them any time later."),
        section));
    for (const SettingsGroupSpec& group : m_app.description().groups) {
        layout->addSpacing(8);
        layout->addWidget(makeLabel(group.title, F::BodyStrong, R::TextMuted, section));
        for (const SettingRowSpec& spec : group.rows) {
            auto* row = new SettingsRow(spec, section);
            connect(row, &SettingsRow::valueChanged, this, &SetupPage::settingChanged);
            m_settingsRows.append(row);
            layout->addWidget(row);
        }
    }
    return section;
}

QWidget* SetupPage::makeAdvancedSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* layout = column(section, 8);
    m_advancedButton = new FlatButton(QStringLiteral("Advanced"), FlatButton::Quiet, section);
    m_advancedButton->setCheckable(true);
    m_advancedButton->setObjectName(QStringLiteral("setup_advanced"));
    layout->addWidget(m_advancedButton, 0, Qt::AlignLeft);

    m_advancedBox = new QWidget(section);
    m_advancedBox->hide();
    QVBoxLayout* box = column(m_advancedBox, 8);
    box->addWidget(makeLabel(QStringLiteral("Which computer"), F::BodyStrong, R::Text, m_advancedBox));
    m_targetControl = new SegmentedControl(m_advancedBox);
    m_targetControl->setObjectName(QStringLiteral("setup_targets"));
    m_targetControl->setAccessibleName(QStringLiteral("Which computer"));
    QStringList labels;
    QStringList values;
    for (const GameTarget& target : m_app.description().targets) {
        labels.append(target.label.isEmpty() ? target.key : target.label);
        values.append(target.key);
    }
    m_targetControl->setOptions(labels, values);
    box->addWidget(m_targetControl, 0, Qt::AlignLeft);
    m_targetNote = mutedNote(QString(), m_advancedBox);
    m_targetNote->setMaximumWidth(kColumnWidth);
    box->addWidget(m_targetNote);
    box->addSpacing(8);
    box->addWidget(makeObjectCacheRow(m_advancedBox));
    layout->addWidget(m_advancedBox);

    connect(m_advancedButton, &FlatButton::toggled, this, &SetupPage::toggleAdvanced);
    connect(m_targetControl, &SegmentedControl::valueChanged, this, [this] {
        updateTargetNote();
        updateControls();
    });
    return section;
}

QWidget* SetupPage::makeObjectCacheRow(QWidget* parent)
{
    const QString title = QStringLiteral("Reuse what was compiled before");
    auto* area = new QWidget(parent);
    QVBoxLayout* layout = column(area, 4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_objectCacheSwitch = new SwitchControl(area);
    m_objectCacheSwitch->setObjectName(QStringLiteral("setup_object_cache"));
    m_objectCacheSwitch->setAccessibleName(title);
    m_objectCacheSwitch->setChecked(m_app.data().objectCacheEnabled());
    row->addWidget(m_objectCacheSwitch);
    row->addWidget(makeLabel(title, F::BodyStrong, R::Text, area));
    row->addStretch();
    layout->addLayout(row);
    m_objectCacheNote = mutedNote(kObjectCacheExplanation, area);
    m_objectCacheNote->setMaximumWidth(kColumnWidth);
    layout->addWidget(m_objectCacheNote);
    connect(m_objectCacheSwitch, &SwitchControl::toggled, this, &SetupPage::setObjectCache);
    return area;
}

void SetupPage::setObjectCache(bool on)
{
    const bool kept = m_app.setObjectCache(on);
    m_objectCacheNote->setText(kept ? kObjectCacheExplanation
                                    : QStringLiteral("This applies now, but it could not be kept for next time."));
    setLabelColor(m_objectCacheNote, kept ? R::TextMuted : R::Warning);
}

QWidget* SetupPage::makeActionArea()
{
    auto* area = new QWidget(this);
    QVBoxLayout* layout = column(area, 8);
    m_progressPanel = new ProgressPanel(area);
    m_progressPanel->setObjectName(QStringLiteral("setup_progress"));
    layout->addWidget(m_progressPanel);
    m_errorLabel = makeLabel(QString(), F::Body, R::Danger, area);
    m_errorLabel->setObjectName(QStringLiteral("setup_error"));
    m_errorLabel->setWordWrap(true);
    layout->addWidget(m_errorLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_buildHint = mutedNote(QString(), area);
    m_buildHint->setObjectName(QStringLiteral("setup_build_hint"));
    row->addWidget(m_buildHint, 1);
    row->addStretch();
    m_stopButton = new FlatButton(QStringLiteral("Stop"), FlatButton::Secondary, area);
    m_detailsButton = new FlatButton(QStringLiteral("Details"), FlatButton::Quiet, area);
    m_leaveButton = new FlatButton(QStringLiteral("Not now"), FlatButton::Quiet, area);
    m_leaveButton->setAccessibleName(QStringLiteral("Leave the setup for now"));
    m_tryAgainButton = new FlatButton(QStringLiteral("Try again"), FlatButton::Primary, area);
    m_playButton = new FlatButton(QStringLiteral("Play"), FlatButton::Primary, area);
    m_playButton->setLarge(true);
    m_playButton->setObjectName(QStringLiteral("setup_play"));
    m_buildButton = new FlatButton(QStringLiteral("Build the game"), FlatButton::Primary, area);
    m_buildButton->setLarge(true);
    m_buildButton->setObjectName(QStringLiteral("setup_build"));
    for (FlatButton* button :
         {m_stopButton, m_detailsButton, m_leaveButton, m_tryAgainButton, m_playButton, m_buildButton})
        row->addWidget(button);
    layout->addLayout(row);

    connect(m_buildButton, &FlatButton::clicked, this, &SetupPage::startBuild);
    connect(m_tryAgainButton, &FlatButton::clicked, this, &SetupPage::startBuild);
    connect(m_stopButton, &FlatButton::clicked, &m_app, &LauncherApp::cancelPreparation);
    connect(m_detailsButton, &FlatButton::clicked, this, &SetupPage::showDetails);
    connect(m_playButton, &FlatButton::clicked, this, &SetupPage::playGame);
    connect(m_leaveButton, &FlatButton::clicked, this, &SetupPage::leaveSetup);
    return area;
}

void SetupPage::connectModel()
{
    // Another folder may hold another settings file; values chosen here still win.
    connect(&m_app, &LauncherApp::foldersChanged, this, [this] {
        refreshFolders();
        refreshSettings();
        updateControls();
    });
    connect(&m_app.library(), &GameLibrary::changed, this, [this] {
        updateDiscCard();
        updateControls();
    });
    connect(&m_app, &LauncherApp::stateChanged, this, [this] {
        if (m_discCard)
            m_discCard->refresh();
    });
    // A preparation whose record could not be written is no success.
    connect(&m_app, &LauncherApp::saveFailed, this, [this](const QString& message) {
        if (m_state == Building)
            fail(message);
        else
            showError(message);
    });
    // The model's outcome comes after its own writes into the game folder, so the choices
    // written again here are the last word.
    connect(&m_app, &LauncherApp::prepareProgress, this, &SetupPage::onProgress);
    connect(&m_app, &LauncherApp::prepareFailed, this, &SetupPage::onFailed);
    connect(&m_app, &LauncherApp::prepareFinished, this, &SetupPage::onFinished);
}

void SetupPage::open(const QString& isoPath)
{
    // A running build keeps its progress, Stop and, when it is done, Play.
    if (m_state == Building)
        return;
    m_openPath = isoPath;
    m_chosenSettings.clear();
    m_errorText.clear();
    m_errorLabel->clear();
    m_progressPanel->clear();
    m_failureLog.clear();
    m_state = Idle;
    updateControls();

    if (isoPath.isEmpty()) {
        m_disc = DiscIdentity();
        m_disc.verdict = DiscVerdict::Unreadable;
        m_discEdit->clear();
        updateDiscCard();
    } else {
        chooseDiscPath(isoPath);
    }

    refreshFolders();
    refreshSettings();
    m_targetControl->setValue(m_app.targetName());
    updateTargetNote();
    updateControls();
}

// ---- The disc ----

void SetupPage::chooseDiscPath(const QString& path)
{
    m_disc = m_app.identifyDisc(path);
    m_disc.path = path;
    m_discEdit->setText(QDir::toNativeSeparators(path));
    if (m_disc.verdict == DiscVerdict::Supported)
        m_app.setCurrentDisc(path);
    updateDiscCard();
    updateControls();
}

void SetupPage::browseForDisc()
{
    const GameDescription& description = m_app.description();
    QStringList patterns;
    for (const QString& extension : description.extensions)
        patterns.append(QLatin1Char('*') + extension);
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*.iso"));
    const QString start = m_disc.path.isEmpty() ? m_app.data().homeFolder() : QFileInfo(m_disc.path).absolutePath();
    const QString chosen = askForFile(this, QStringLiteral("Choose your disc image of %1").arg(description.name), start,
                                      QStringLiteral("Disc images (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (!chosen.isEmpty())
        chooseDiscPath(chosen);
}

void SetupPage::updateDiscCard()
{
    if (m_discCard) {
        m_discCardLayout->removeWidget(m_discCard);
        m_discCard->hide();
        m_discCard->deleteLater();
        m_discCard = nullptr;
    }
    if (m_disc.path.isEmpty()) {
        m_discStatus->setText(QStringLiteral("No disc image chosen yet."));
        setLabelColor(m_discStatus, R::TextMuted);
        m_discStatus->show();
        m_discCardBox->hide();
        return;
    }
    const bool foreign = m_disc.verdict == DiscVerdict::NotTheGame || m_disc.verdict == DiscVerdict::NotADisc ||
                         m_disc.verdict == DiscVerdict::Unreadable;
    if (foreign || !m_app.library().find(m_disc.path)) {
        m_discCardBox->hide();
        m_discStatus->setText(m_disc.reason.isEmpty() ? QStringLiteral("This file could not be read as a disc image.")
                                                      : m_disc.reason);
        setLabelColor(m_discStatus, R::Danger);
        m_discStatus->show();
        return;
    }
    m_discCard = new GameCard(m_app, m_disc.path, m_discCardBox);
    m_discCard->setObjectName(QStringLiteral("setup_disc_card"));
    m_discCard->setSelectable(true);
    m_discCard->setSelected(m_disc.verdict == DiscVerdict::Supported);
    m_discCardLayout->addWidget(m_discCard);
    // A new card joins the focus chain at its end, after "Build the game" and out of sight;
    // Tab reads it where it stands, under the disc's row.
    setTabOrder(m_chooseDiscButton, m_discCard);
    m_discCardBox->show();
    m_discStatus->hide();
}

void SetupPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (m_state == Building || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    m_dropHover = true;
    update();
}

void SetupPage::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_dropHover = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void SetupPage::dropEvent(QDropEvent* event)
{
    m_dropHover = false;
    update();
    event->acceptProposedAction();
    for (const QUrl& url : event->mimeData()->urls()) {
        if (url.isLocalFile()) {
            chooseDiscPath(url.toLocalFile());
            return;
        }
    }
}

void SetupPage::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    if (!m_dropHover)
        return;
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(theme.color(R::Accent), 2, Qt::DashLine);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(6, 6, -6, -6), 10, 10);
    painter.setFont(theme.font(F::Heading));
    painter.drawText(rect().adjusted(0, 0, 0, -48), Qt::AlignHCenter | Qt::AlignBottom,
                     QStringLiteral("Drop the disc image to choose it"));
}

// ---- Folders ----

QString SetupPage::shownGameFolder() const
{
    const GameFolder& folder = m_app.gameFolder();
    return folder.hasFolder() ? folder.folder() : folder.defaultFolder();
}

QString SetupPage::subfolderFullPath(const QString& id) const
{
    return absoluteFrom(m_app.gameFolder().subfolderValue(id), shownGameFolder());
}

void SetupPage::refreshFolders()
{
    const QString gameFolder = shownGameFolder();
    m_gameFolderRow->setPath(gameFolder);
    QStringList outside;
    for (FolderRow* row : m_subfolderRows) {
        const QString id = row->property(kFolderId).toString();
        // One look at the settings file per row: the location decides the rest.
        const QString location = m_app.gameFolder().subfolderValue(id);
        const bool inside = QDir::isRelativePath(location);
        row->setPath(absoluteFrom(location, gameFolder), inside ? location : m_app.data().displayPath(location));
        if (!inside)
            outside.append(QStringLiteral("The %1 live outside the game folder; moving the folder leaves them "
                                          "where they are.")
                               .arg(lowerLabel(m_app.description(), id)));
    }
    if (!outside.isEmpty())
        m_folderNote->setText(outside.join(QLatin1Char(' ')));
    else if (!m_app.description().portable_note.isEmpty())
        m_folderNote->setText(m_app.description().portable_note);
    else
        m_folderNote->setText(QStringLiteral("One folder holds the game, its options and its saves."));
}

void SetupPage::browseForGameFolder()
{
    const GameFolder& folder = m_app.gameFolder();
    const QString start = folder.hasFolder() ? QFileInfo(folder.folder()).absolutePath() : folder.browseStart();
    const QString chosen = askForFolder(this, QStringLiteral("Choose where the game should live"), start);
    if (chosen.isEmpty())
        return;
    QString error;
    if (!m_app.setGameFolder(chosen, false, &error)) {
        // Shown at once: the page stays ready to build, so the player must see why the
        // folder did not change.
        showError(error);
        updateControls();
        return;
    }
    if (m_state == Idle)
        clearError();
    flushPendingSettings();
}

void SetupPage::browseForSubfolder(const QString& id, const QString& label)
{
    QString start = subfolderFullPath(id);
    if (!QFileInfo(start).isDir())
        start = QFileInfo(shownGameFolder()).isDir() ? shownGameFolder() : m_app.gameFolder().browseStart();
    const QString chosen =
        askForFolder(this, QStringLiteral("Choose where the %1 should be").arg(label.toLower()), start);
    if (chosen.isEmpty())
        return;
    m_app.setSubfolder(id, chosen);
    refreshFolders();
}

// ---- Settings ----

void SetupPage::refreshSettings()
{
    for (SettingsRow* row : m_settingsRows) {
        const auto pendingValue = m_pendingSettings.constFind(row->key());
        row->setValue(pendingValue != m_pendingSettings.cend() ? *pendingValue : m_app.setting(row->key()));
    }
    applySettingLocks(m_settingsRows, m_app);
}

void SetupPage::settingChanged(const QString& key, const QString& value)
{
    m_chosenSettings.insert(key, value);
    m_pendingSettings.insert(key, value);
    if (m_app.gameFolder().hasFolder() && m_app.setSetting(key, value))
        m_pendingSettings.remove(key);
    applySettingLocks(m_settingsRows, m_app);
}

void SetupPage::flushPendingSettings()
{
    if (!m_app.gameFolder().hasFolder())
        return;
    for (auto it = m_pendingSettings.begin(); it != m_pendingSettings.end();) {
        if (m_app.setSetting(it.key(), it.value()))
            it = m_pendingSettings.erase(it);
        else
            ++it;
    }
}

void SetupPage::rewriteChosenSettings()
{
    for (auto it = m_chosenSettings.cbegin(); it != m_chosenSettings.cend(); ++it) {
        if (!m_pendingSettings.contains(it.key()))
            m_pendingSettings.insert(it.key(), it.value());
    }
    flushPendingSettings();
}

// ---- Target ----

void SetupPage::toggleAdvanced(bool on)
{
    m_advancedBox->setVisible(on);
    if (!on)
        return;
    QTimer::singleShot(0, this, [this] {
        if (m_advancedBox->isVisible())
            m_scroll->ensureWidgetVisible(m_targetNote, 50, 50);
    });
}

QString SetupPage::selectedTarget() const
{
    const QString value = m_targetControl->value();
    return value.isEmpty() ? m_app.targetName() : value;
}

bool SetupPage::isHostTarget() const { return selectedTarget() == m_app.targetName(); }

void SetupPage::updateTargetNote()
{
    const QString target = selectedTarget();
    const GameTarget* spec = m_app.description().findTarget(target);
    const QString label = spec && !spec->label.isEmpty() ? spec->label : target;
    QString reason;
    const bool can = m_app.canPrepareFor(target, &reason);
    QString text = isHostTarget()
                       ? QStringLiteral("This computer (%1). The game is built here and plays here.").arg(label)
                       : QStringLiteral("Another computer (%1).").arg(label);
    if (!can && !reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    m_targetNote->setText(text);
    setLabelColor(m_targetNote, can ? R::TextMuted : R::Warning);
    if (!isHostTarget() && !m_advancedButton->isChecked())
        m_advancedButton->setChecked(true);
}

// ---- Controls ----

bool SetupPage::isBuildable(QString* hint) const
{
    if (!m_app.canPrepare(m_disc.path, hint))
        return false;
    return m_app.canPrepareFor(selectedTarget(), hint);
}

void SetupPage::updateControls()
{
    QString hint;
    const bool buildable = m_state != Building && isBuildable(&hint);
    const bool idle = m_state == Idle;

    m_buildButton->setVisible(idle);
    m_buildButton->setEnabled(idle && buildable);
    const bool showHint = idle && !buildable;
    m_buildHint->setText(showHint ? hint : QString());
    m_buildHint->setVisible(showHint && !hint.isEmpty());
    m_stopButton->setVisible(m_state == Building);
    m_detailsButton->setVisible(m_state == Building || m_state == Failed);
    m_tryAgainButton->setVisible(m_state == Failed);
    m_playButton->setVisible(m_state == Ready && isHostTarget());
    m_leaveButton->setVisible(m_state != Building);
    m_leaveButton->setText(m_state == Ready ? QStringLiteral("Go to the launcher") : QStringLiteral("Not now"));
    m_progressPanel->setVisible(m_state == Building || m_state == Ready);
    // A refused folder choice leaves the page idle, with its reason in sight.
    m_errorLabel->setVisible(m_state == Failed || (m_state == Idle && !m_errorText.isEmpty()));

    const bool inputs = m_state != Building;
    m_discEdit->setEnabled(inputs);
    m_chooseDiscButton->setEnabled(inputs);
    m_gameFolderRow->setEnabled(inputs);
    m_targetControl->setEnabled(inputs);
    m_objectCacheSwitch->setEnabled(inputs);
    for (FolderRow* row : m_subfolderRows)
        row->setEnabled(inputs);
    for (SettingsRow* row : m_settingsRows)
        row->setEnabled(inputs);
}

// ---- Build and its outcome ----

void SetupPage::fail(const QString& message)
{
    showError(message);
    m_state = Failed;
    updateControls();
}

void SetupPage::startBuild()
{
    if (m_state != Idle && m_state != Failed)
        return;
    QString error;
    if (!m_app.canPrepare(m_disc.path, &error) || !m_app.makeGameFolder(&error)) {
        fail(error);
        return;
    }
    flushPendingSettings();
    m_errorText.clear();
    m_errorLabel->clear();

    const QString target = selectedTarget();
    const QString estimate = m_app.prepareEstimate(target);
    m_progressPanel->setTitle(QStringLiteral("Preparing your game"));
    m_progressPanel->setIndeterminate(true);
    // Estimates written as whole sentences ("Usually under two minutes…") are shown as they are.
    if (estimate.isEmpty())
        m_progressPanel->setDetail(QStringLiteral("time left not known yet"));
    else if (estimate.startsWith(QLatin1String("usually"), Qt::CaseInsensitive))
        m_progressPanel->setDetail(estimate);
    else
        m_progressPanel->setDetail(QStringLiteral("usually %1").arg(estimate));
    m_state = Building;
    updateControls();

    if (!m_app.prepare(m_disc.path, target, &error))
        fail(error);
}

void SetupPage::onProgress(double fraction, qlonglong etaSeconds, const QString& phaseText)
{
    if (m_state != Building)
        return;
    // A fraction outside 0…1 (or not a number) must not turn into a wild bar or percentage.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    m_progressPanel->setTitle(phaseText);
    m_progressPanel->setProgress(int(std::floor(fraction * 1000.0)), 1000);
    QString left = timeLeftText(etaSeconds);
    if (left.isEmpty())
        left = QStringLiteral("time left not known yet");
    m_progressPanel->setDetail(QStringLiteral("%1% \u00b7 %2").arg(int(std::floor(fraction * 100.0))).arg(left));
}

void SetupPage::onFailed(const QString& plainText, const QString& log)
{
    if (m_state != Building)
        return;
    m_failureLog = log;
    fail(plainText);
}

void SetupPage::onFinished(const QString&)
{
    if (m_state != Building)
        return;
    rewriteChosenSettings();
    m_progressPanel->setProgress(1000, 1000);
    m_progressPanel->setTitle(QStringLiteral("Your game is ready"));
    m_progressPanel->setDetail(
        QStringLiteral("%1 is in %2. Press Play, or start it from that folder whenever you like.")
            .arg(m_app.description().name, m_app.data().displayPath(m_app.gameFolder().folder())));
    m_state = Ready;
    updateControls();
}

void SetupPage::playGame()
{
    QString error;
    if (m_app.play(m_app.currentDisc(), &error)) {
        Q_EMIT completed();
        return;
    }
    fail(error);
}

void SetupPage::leaveSetup()
{
    flushPendingSettings();
    Q_EMIT completed();
}

void SetupPage::showDetails()
{
    const QString log = m_app.prepareLogPath();
    if (!log.isEmpty() && QFileInfo(log).isFile()) {
        m_detailsSheet.showFile(log);
        return;
    }
    m_detailsSheet.showText(m_errorText.isEmpty() ? QStringLiteral("Nothing has been written yet.") : m_failureLog);
}

void SetupPage::clearError()
{
    m_errorText.clear();
    m_errorLabel->clear();
    updateControls();
}

void SetupPage::showError(const QString& message)
{
    m_errorText = message;
    m_errorLabel->setText(message);
    setLabelColor(m_errorLabel, R::Danger);
}

}  // namespace vrek::launcher
