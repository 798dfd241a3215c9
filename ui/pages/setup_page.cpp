#include "ui/pages/setup_page.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "library/game_library.h"
#include "library/launcher_data.h"
#include "runners/bundled_prepare_runner.h"
#include "runners/prepare_runner.h"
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
    : QWidget(parent), app(model), detailsSheet(sheet)
{
    setAcceptDrops(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(48, 32, 48, 24);
    layout->setSpacing(16);
    header = new PageHeader(
        QStringLiteral("Set up your game"),
        QStringLiteral("Choose your own disc image, say where the game should live and how it should look, "
                       "then build it. Nothing from the game comes with this application; it is made from "
                       "your disc, on this computer, once."),
        this);
    layout->addWidget(header);

    scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("setup_scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);  // a Tab stop that would show nothing
    auto* content = new QWidget;
    content->setAcceptDrops(false);
    auto* sections = new QVBoxLayout(content);
    sections->setContentsMargins(0, 0, 16, 0);
    sections->setSpacing(8);
    // Given to the scroll area while still empty: setWidget measures the whole content at
    // the unshown viewport's width, a narrow width that is never drawn, and every wrapped
    // label would be broken into lines for it once for nothing.
    scroll->setWidget(content);
    sections->addWidget(makeDiscSection(content));
    sections->addSpacing(16);
    sections->addWidget(makeFolderSection(content));
    sections->addSpacing(16);
    sections->addWidget(makeSettingsSection(content));
    sections->addSpacing(8);
    sections->addWidget(makeAdvancedSection(content));
    sections->addStretch();
    layout->addWidget(scroll, 1);
    layout->addWidget(makeActionArea(), 0);

    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
    connectModel();
    refreshFolders();
    state = Idle;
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
    discEdit = new QLineEdit(section);
    discEdit->setObjectName(QStringLiteral("setup_disc_path"));
    discEdit->setPlaceholderText(QStringLiteral("Drop your disc image here, or choose it\u2026"));
    discEdit->setAccessibleName(QStringLiteral("Disc image"));
    discEdit->setAcceptDrops(false);
    discEdit->setClearButtonEnabled(false);
    discEdit->setMaximumWidth(kColumnWidth);
    chooseDiscButton = new FlatButton(QStringLiteral("Choose\u2026"), FlatButton::Secondary, section);
    chooseDiscButton->setObjectName(QStringLiteral("setup_choose_disc"));
    row->addWidget(discEdit, 1);
    row->addWidget(chooseDiscButton);
    row->addStretch();
    layout->addLayout(row);

    discCardBox = new QWidget(section);
    discCardBox->setMaximumWidth(kColumnWidth);
    discCardLayout = column(discCardBox, 0);
    layout->addWidget(discCardBox);

    discStatus = makeLabel(QString(), F::Body, R::TextMuted, section);
    discStatus->setObjectName(QStringLiteral("setup_disc_status"));
    discStatus->setWordWrap(true);
    discStatus->setMaximumWidth(kColumnWidth);
    layout->addWidget(discStatus);

    connect(chooseDiscButton, &FlatButton::clicked, this, &SetupPage::browseForDisc);
    connect(discEdit, &QLineEdit::returnPressed, this, [this] {
        const QString text = discEdit->text().trimmed();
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

    gameFolderRow = new FolderRow(QStringLiteral("Game folder"), section);
    gameFolderRow->setObjectName(QStringLiteral("setup_folder"));
    gameFolderRow->setMaximumWidth(kColumnWidth);
    connect(gameFolderRow, &FolderRow::changeRequested, this, &SetupPage::browseForGameFolder);
    layout->addWidget(gameFolderRow);

    for (const SubfolderSpec& sub : app.description().subfolders) {
        if (!sub.ask || sub.key.isEmpty())
            continue;
        auto* row = new FolderRow(sub.label, section);
        row->setObjectName(QStringLiteral("setup_folder_%1").arg(sub.name));
        row->setProperty(kFolderId, sub.name);
        row->setMaximumWidth(kColumnWidth);
        const QString id = sub.name;
        const QString label = sub.label;
        connect(row, &FolderRow::changeRequested, this, [this, id, label] { browseForSubfolder(id, label); });
        subfolderRows.append(row);
        layout->addWidget(row);
        if (!sub.help.isEmpty()) {
            QLabel* help = mutedNote(sub.help, section);
            help->setObjectName(QStringLiteral("setup_folder_%1_help").arg(sub.name));
            help->setMaximumWidth(kColumnWidth);
            layout->addWidget(help);
        }
    }

    folderNote = mutedNote(QString(), section);
    folderNote->setObjectName(QStringLiteral("setup_folder_note"));
    folderNote->setMaximumWidth(kColumnWidth);
    layout->addWidget(folderNote);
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
    for (const SettingsGroupSpec& group : app.description().groups) {
        layout->addSpacing(8);
        layout->addWidget(makeLabel(group.title, F::BodyStrong, R::TextMuted, section));
        for (const SettingRowSpec& spec : group.rows) {
            auto* row = new SettingsRow(spec, section);
            connect(row, &SettingsRow::valueChanged, this, &SetupPage::settingChanged);
            settingsRows.append(row);
            layout->addWidget(row);
        }
    }
    return section;
}

QWidget* SetupPage::makeAdvancedSection(QWidget* parent)
{
    auto* section = new QWidget(parent);
    QVBoxLayout* layout = column(section, 8);
    advancedButton = new FlatButton(QStringLiteral("Advanced"), FlatButton::Quiet, section);
    advancedButton->setCheckable(true);
    advancedButton->setObjectName(QStringLiteral("setup_advanced"));
    layout->addWidget(advancedButton, 0, Qt::AlignLeft);

    advancedBox = new QWidget(section);
    advancedBox->hide();
    QVBoxLayout* box = column(advancedBox, 8);
    box->addWidget(makeLabel(QStringLiteral("Which computer"), F::BodyStrong, R::Text, advancedBox));
    targetControl = new SegmentedControl(advancedBox);
    targetControl->setObjectName(QStringLiteral("setup_targets"));
    targetControl->setAccessibleName(QStringLiteral("Which computer"));
    QStringList labels;
    QStringList values;
    for (const GameTarget& target : app.description().targets) {
        labels.append(target.label.isEmpty() ? target.key : target.label);
        values.append(target.key);
    }
    targetControl->setOptions(labels, values);
    box->addWidget(targetControl, 0, Qt::AlignLeft);
    targetNote = mutedNote(QString(), advancedBox);
    targetNote->setMaximumWidth(kColumnWidth);
    box->addWidget(targetNote);
    box->addSpacing(8);
    box->addWidget(makeObjectCacheRow(advancedBox));
    layout->addWidget(advancedBox);

    connect(advancedButton, &FlatButton::toggled, this, &SetupPage::toggleAdvanced);
    connect(targetControl, &SegmentedControl::valueChanged, this, [this] {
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
    objectCacheSwitch = new SwitchControl(area);
    objectCacheSwitch->setObjectName(QStringLiteral("setup_object_cache"));
    objectCacheSwitch->setAccessibleName(title);
    objectCacheSwitch->setChecked(app.data().objectCacheEnabled());
    row->addWidget(objectCacheSwitch);
    row->addWidget(makeLabel(title, F::BodyStrong, R::Text, area));
    row->addStretch();
    layout->addLayout(row);
    objectCacheNote = mutedNote(kObjectCacheExplanation, area);
    objectCacheNote->setMaximumWidth(kColumnWidth);
    layout->addWidget(objectCacheNote);
    connect(objectCacheSwitch, &SwitchControl::toggled, this, &SetupPage::setObjectCache);
    return area;
}

void SetupPage::setObjectCache(bool on)
{
    if (auto* bundled = qobject_cast<BundledPrepareRunner*>(&app.runner()))
        bundled->setObjectCache(on);
    app.data().setObjectCacheEnabled(on);
    const bool kept = app.data().save();
    objectCacheNote->setText(kept ? kObjectCacheExplanation
                                  : QStringLiteral("This applies now, but it could not be kept for next time."));
    setLabelColor(objectCacheNote, kept ? R::TextMuted : R::Warning);
}

QWidget* SetupPage::makeActionArea()
{
    auto* area = new QWidget(this);
    QVBoxLayout* layout = column(area, 8);
    progressPanel = new ProgressPanel(area);
    progressPanel->setObjectName(QStringLiteral("setup_progress"));
    layout->addWidget(progressPanel);
    errorLabel = makeLabel(QString(), F::Body, R::Danger, area);
    errorLabel->setObjectName(QStringLiteral("setup_error"));
    errorLabel->setWordWrap(true);
    layout->addWidget(errorLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    buildHint = mutedNote(QString(), area);
    buildHint->setObjectName(QStringLiteral("setup_build_hint"));
    row->addWidget(buildHint, 1);
    row->addStretch();
    stopButton = new FlatButton(QStringLiteral("Stop"), FlatButton::Secondary, area);
    detailsButton = new FlatButton(QStringLiteral("Details"), FlatButton::Quiet, area);
    leaveButton = new FlatButton(QStringLiteral("Not now"), FlatButton::Quiet, area);
    leaveButton->setAccessibleName(QStringLiteral("Leave the setup for now"));
    tryAgainButton = new FlatButton(QStringLiteral("Try again"), FlatButton::Primary, area);
    playButton = new FlatButton(QStringLiteral("Play"), FlatButton::Primary, area);
    playButton->setLarge(true);
    playButton->setObjectName(QStringLiteral("setup_play"));
    buildButton = new FlatButton(QStringLiteral("Build the game"), FlatButton::Primary, area);
    buildButton->setLarge(true);
    buildButton->setObjectName(QStringLiteral("setup_build"));
    for (FlatButton* button : {stopButton, detailsButton, leaveButton, tryAgainButton, playButton, buildButton})
        row->addWidget(button);
    layout->addLayout(row);

    connect(buildButton, &FlatButton::clicked, this, &SetupPage::startBuild);
    connect(tryAgainButton, &FlatButton::clicked, this, &SetupPage::startBuild);
    connect(stopButton, &FlatButton::clicked, this, [this] { app.runner().cancel(); });
    connect(detailsButton, &FlatButton::clicked, this, &SetupPage::showDetails);
    connect(playButton, &FlatButton::clicked, this, &SetupPage::playGame);
    connect(leaveButton, &FlatButton::clicked, this, &SetupPage::leaveSetup);
    return area;
}

void SetupPage::connectModel()
{
    // Another folder may hold another settings file; values chosen here still win.
    connect(&app, &LauncherApp::foldersChanged, this, [this] {
        refreshFolders();
        refreshSettings();
        updateControls();
    });
    connect(&app.library(), &GameLibrary::changed, this, [this] {
        updateDiscCard();
        updateControls();
    });
    connect(&app, &LauncherApp::stateChanged, this, [this] {
        if (discCard)
            discCard->refresh();
    });
    // A preparation whose record could not be written is no success.
    connect(&app, &LauncherApp::saveFailed, this, [this](const QString& message) {
        if (state == Building)
            fail(message);
        else
            showError(message);
    });
    PrepareRunner& runner = app.runner();
    connect(&runner, &PrepareRunner::progress, this, &SetupPage::onProgress);
    connect(&runner, &PrepareRunner::failed, this, &SetupPage::onFailed);
    connect(&runner, &PrepareRunner::finished, this, &SetupPage::onFinished);
}

void SetupPage::open(const QString& isoPath)
{
    // A running build keeps its progress, Stop and, when it is done, Play.
    if (state == Building)
        return;
    openPath = isoPath;
    chosenSettings.clear();
    errorText.clear();
    errorLabel->clear();
    progressPanel->clear();
    failureLog.clear();
    state = Idle;
    updateControls();

    if (isoPath.isEmpty()) {
        disc = DiscIdentity();
        disc.verdict = DiscVerdict::Unreadable;
        discEdit->clear();
        updateDiscCard();
    } else {
        chooseDiscPath(isoPath);
    }

    refreshFolders();
    refreshSettings();
    targetControl->setValue(app.targetName());
    updateTargetNote();
    updateControls();
}

// ---- The disc ----

void SetupPage::chooseDiscPath(const QString& path)
{
    disc = app.identifyDisc(path);
    disc.path = path;
    discEdit->setText(QDir::toNativeSeparators(path));
    if (disc.verdict == DiscVerdict::Supported)
        app.setCurrentDisc(path);
    updateDiscCard();
    updateControls();
}

void SetupPage::browseForDisc()
{
    const GameDescription& description = app.description();
    QStringList patterns;
    for (const QString& extension : description.extensions)
        patterns.append(QLatin1Char('*') + extension);
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*.iso"));
    const QString start = disc.path.isEmpty() ? app.data().homeFolder() : QFileInfo(disc.path).absolutePath();
    const QString chosen = askForFile(this, QStringLiteral("Choose your disc image of %1").arg(description.name), start,
                                      QStringLiteral("Disc images (%1)").arg(patterns.join(QLatin1Char(' '))));
    if (!chosen.isEmpty())
        chooseDiscPath(chosen);
}

void SetupPage::updateDiscCard()
{
    if (discCard) {
        discCardLayout->removeWidget(discCard);
        discCard->hide();
        discCard->deleteLater();
        discCard = nullptr;
    }
    if (disc.path.isEmpty()) {
        discStatus->setText(QStringLiteral("No disc image chosen yet."));
        setLabelColor(discStatus, R::TextMuted);
        discStatus->show();
        discCardBox->hide();
        return;
    }
    const bool foreign = disc.verdict == DiscVerdict::NotTheGame || disc.verdict == DiscVerdict::NotADisc ||
                         disc.verdict == DiscVerdict::Unreadable;
    if (foreign || !app.library().find(disc.path)) {
        discCardBox->hide();
        discStatus->setText(disc.reason.isEmpty() ? QStringLiteral("This file could not be read as a disc image.")
                                                  : disc.reason);
        setLabelColor(discStatus, R::Danger);
        discStatus->show();
        return;
    }
    discCard = new GameCard(app, disc.path, discCardBox);
    discCard->setObjectName(QStringLiteral("setup_disc_card"));
    discCard->setSelectable(true);
    discCard->setSelected(disc.verdict == DiscVerdict::Supported);
    discCardLayout->addWidget(discCard);
    // A new card joins the focus chain at its end, after "Build the game" and out of sight;
    // Tab reads it where it stands, under the disc's row.
    setTabOrder(chooseDiscButton, discCard);
    discCardBox->show();
    discStatus->hide();
}

void SetupPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (state == Building || !event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    dropHover = true;
    update();
}

void SetupPage::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropHover = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void SetupPage::dropEvent(QDropEvent* event)
{
    dropHover = false;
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
    if (!dropHover)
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
    const GameFolder& folder = app.gameFolder();
    return folder.hasFolder() ? folder.folder() : folder.defaultFolder();
}

QString SetupPage::subfolderFullPath(const QString& id) const
{
    return absoluteFrom(app.gameFolder().subfolderValue(id), shownGameFolder());
}

void SetupPage::refreshFolders()
{
    const QString gameFolder = shownGameFolder();
    gameFolderRow->setPath(gameFolder);
    QStringList outside;
    for (FolderRow* row : subfolderRows) {
        const QString id = row->property(kFolderId).toString();
        // One look at the settings file per row: the location decides the rest.
        const QString location = app.gameFolder().subfolderValue(id);
        const bool inside = QDir::isRelativePath(location);
        row->setPath(absoluteFrom(location, gameFolder), inside ? location : app.data().displayPath(location));
        if (!inside)
            outside.append(QStringLiteral("The %1 live outside the game folder; moving the folder leaves them "
                                          "where they are.")
                               .arg(lowerLabel(app.description(), id)));
    }
    if (!outside.isEmpty())
        folderNote->setText(outside.join(QLatin1Char(' ')));
    else if (!app.description().portable_note.isEmpty())
        folderNote->setText(app.description().portable_note);
    else
        folderNote->setText(QStringLiteral("One folder holds the game, its options and its saves."));
}

void SetupPage::browseForGameFolder()
{
    const GameFolder& folder = app.gameFolder();
    const QString start = folder.hasFolder() ? QFileInfo(folder.folder()).absolutePath() : folder.browseStart();
    const QString chosen = askForFolder(this, QStringLiteral("Choose where the game should live"), start);
    if (chosen.isEmpty())
        return;
    QString message;
    if (!app.setGameFolder(chosen, false, &message)) {
        // Shown at once: the page stays ready to build, so the player must see why the
        // folder did not change.
        showError(message);
        updateControls();
        return;
    }
    if (state == Idle)
        clearError();
    flushPendingSettings();
}

void SetupPage::browseForSubfolder(const QString& id, const QString& label)
{
    QString start = subfolderFullPath(id);
    if (!QFileInfo(start).isDir())
        start = QFileInfo(shownGameFolder()).isDir() ? shownGameFolder() : app.gameFolder().browseStart();
    const QString chosen =
        askForFolder(this, QStringLiteral("Choose where the %1 should be").arg(label.toLower()), start);
    if (chosen.isEmpty())
        return;
    app.setSubfolder(id, chosen);
    refreshFolders();
}

// ---- Settings ----

void SetupPage::refreshSettings()
{
    for (SettingsRow* row : settingsRows) {
        const auto pendingValue = pendingSettings.constFind(row->key());
        row->setValue(pendingValue != pendingSettings.cend() ? *pendingValue : app.setting(row->key()));
    }
    applySettingLocks(settingsRows, app);
}

void SetupPage::settingChanged(const QString& key, const QString& value)
{
    chosenSettings.insert(key, value);
    pendingSettings.insert(key, value);
    if (app.gameFolder().hasFolder() && app.setSetting(key, value))
        pendingSettings.remove(key);
    applySettingLocks(settingsRows, app);
}

void SetupPage::flushPendingSettings()
{
    if (!app.gameFolder().hasFolder())
        return;
    for (auto it = pendingSettings.begin(); it != pendingSettings.end();) {
        if (app.setSetting(it.key(), it.value()))
            it = pendingSettings.erase(it);
        else
            ++it;
    }
}

void SetupPage::rewriteChosenSettings()
{
    for (auto it = chosenSettings.cbegin(); it != chosenSettings.cend(); ++it) {
        if (!pendingSettings.contains(it.key()))
            pendingSettings.insert(it.key(), it.value());
    }
    flushPendingSettings();
}

// ---- Target ----

void SetupPage::toggleAdvanced(bool on)
{
    advancedBox->setVisible(on);
    if (!on)
        return;
    QTimer::singleShot(0, this, [this] {
        if (advancedBox->isVisible())
            scroll->ensureWidgetVisible(targetNote, 50, 50);
    });
}

QString SetupPage::selectedTarget() const
{
    const QString value = targetControl->value();
    return value.isEmpty() ? app.targetName() : value;
}

bool SetupPage::isHostTarget() const { return selectedTarget() == app.targetName(); }

void SetupPage::updateTargetNote()
{
    const QString target = selectedTarget();
    const GameTarget* spec = app.description().findTarget(target);
    const QString label = spec && !spec->label.isEmpty() ? spec->label : target;
    QString reason;
    const bool can = app.runner().canPrepare(target, &reason);
    QString text = isHostTarget()
                       ? QStringLiteral("This computer (%1). The game is built here and plays here.").arg(label)
                       : QStringLiteral("Another computer (%1).").arg(label);
    if (!can && !reason.isEmpty())
        text += QLatin1Char(' ') + reason;
    targetNote->setText(text);
    setLabelColor(targetNote, can ? R::TextMuted : R::Warning);
    if (!isHostTarget() && !advancedButton->isChecked())
        advancedButton->setChecked(true);
}

// ---- Controls ----

bool SetupPage::isBuildable(QString* hint) const
{
    if (!app.canPrepare(disc.path, hint))
        return false;
    return app.runner().canPrepare(selectedTarget(), hint);
}

void SetupPage::updateControls()
{
    QString hint;
    const bool buildable = state != Building && isBuildable(&hint);
    const bool idle = state == Idle;

    buildButton->setVisible(idle);
    buildButton->setEnabled(idle && buildable);
    const bool showHint = idle && !buildable;
    buildHint->setText(showHint ? hint : QString());
    buildHint->setVisible(showHint && !hint.isEmpty());
    stopButton->setVisible(state == Building);
    detailsButton->setVisible(state == Building || state == Failed);
    tryAgainButton->setVisible(state == Failed);
    playButton->setVisible(state == Ready && isHostTarget());
    leaveButton->setVisible(state != Building);
    leaveButton->setText(state == Ready ? QStringLiteral("Go to the launcher") : QStringLiteral("Not now"));
    progressPanel->setVisible(state == Building || state == Ready);
    // A refused folder choice leaves the page idle, with its reason in sight.
    errorLabel->setVisible(state == Failed || (state == Idle && !errorText.isEmpty()));

    const bool inputs = state != Building;
    discEdit->setEnabled(inputs);
    chooseDiscButton->setEnabled(inputs);
    gameFolderRow->setEnabled(inputs);
    targetControl->setEnabled(inputs);
    objectCacheSwitch->setEnabled(inputs);
    for (FolderRow* row : subfolderRows)
        row->setEnabled(inputs);
    for (SettingsRow* row : settingsRows)
        row->setEnabled(inputs);
}

// ---- Build and its outcome ----

void SetupPage::fail(const QString& message)
{
    showError(message);
    state = Failed;
    updateControls();
}

void SetupPage::startBuild()
{
    if (state != Idle && state != Failed)
        return;
    QString message;
    if (!app.canPrepare(disc.path, &message)) {
        fail(message);
        return;
    }
    GameFolder& folder = app.gameFolder();
    if (!folder.hasFolder() && !app.setGameFolder(folder.defaultFolder(), true, &message)) {
        fail(message);
        return;
    }
    if (!folder.makeFolders(&message)) {
        fail(message);
        return;
    }
    flushPendingSettings();
    errorText.clear();
    errorLabel->clear();

    const QString target = selectedTarget();
    const QString estimate = app.runner().estimate(target);
    progressPanel->setTitle(QStringLiteral("Preparing your game"));
    progressPanel->setIndeterminate(true);
    // Estimates written as whole sentences ("Usually under two minutes…") are shown as they are.
    if (estimate.isEmpty())
        progressPanel->setDetail(QStringLiteral("time left not known yet"));
    else if (estimate.startsWith(QLatin1String("usually"), Qt::CaseInsensitive))
        progressPanel->setDetail(estimate);
    else
        progressPanel->setDetail(QStringLiteral("usually %1").arg(estimate));
    state = Building;
    updateControls();

    if (!app.prepare(disc.path, target, &message))
        fail(message);
}

void SetupPage::onProgress(double fraction, qlonglong etaSeconds, const QString& phaseText)
{
    if (state != Building)
        return;
    // A fraction outside 0…1 (or not a number) must not turn into a wild bar or percentage.
    fraction = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    progressPanel->setTitle(phaseText);
    progressPanel->setProgress(int(std::floor(fraction * 1000.0)), 1000);
    QString left = timeLeftText(etaSeconds);
    if (left.isEmpty())
        left = QStringLiteral("time left not known yet");
    progressPanel->setDetail(QStringLiteral("%1% \u00b7 %2").arg(int(std::floor(fraction * 100.0))).arg(left));
}

void SetupPage::onFailed(const QString& plainText, const QString& log)
{
    if (state != Building)
        return;
    failureLog = log;
    fail(plainText);
}

void SetupPage::onFinished(const QString&)
{
    if (state != Building)
        return;
    rewriteChosenSettings();
    progressPanel->setProgress(1000, 1000);
    progressPanel->setTitle(QStringLiteral("Your game is ready"));
    progressPanel->setDetail(QStringLiteral("%1 is in %2. Press Play, or start it from that folder whenever you like.")
                                 .arg(app.description().name, app.data().displayPath(app.gameFolder().folder())));
    state = Ready;
    updateControls();
}

void SetupPage::playGame()
{
    QString message;
    if (app.play(app.currentDisc(), &message)) {
        Q_EMIT completed();
        return;
    }
    fail(message);
}

void SetupPage::leaveSetup()
{
    flushPendingSettings();
    Q_EMIT completed();
}

void SetupPage::showDetails()
{
    const QString log = app.runner().logPath();
    if (!log.isEmpty() && QFileInfo(log).isFile()) {
        detailsSheet.showFile(log);
        return;
    }
    detailsSheet.showText(errorText.isEmpty() ? QStringLiteral("Nothing has been written yet.") : failureLog);
}

void SetupPage::clearError()
{
    errorText.clear();
    errorLabel->clear();
    updateControls();
}

void SetupPage::showError(const QString& message)
{
    errorText = message;
    errorLabel->setText(message);
    setLabelColor(errorLabel, R::Danger);
}

}  // namespace vrek::launcher
