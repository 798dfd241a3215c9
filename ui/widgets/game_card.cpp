#include "ui/widgets/game_card.h"

#include "app/disc_state.h"
#include "app/launcher_app.h"
#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "disc/disc_words.h"
#include "library/game_folder.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/elided_label.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/generated_artwork.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/progress_panel.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMetaMethod>
#include <QPainter>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

using R = LauncherTheme::Role;
constexpr int kArtworkSize = 132;
constexpr int kCoverHeight = 120;

QString selectableText() { return GameCard::tr("Your disc, recognised by what is on it. Press Build the game below."); }
// Beside the setup flow's "Try again", which replaces Build after a failed or stopped build.
QString selectableFailedText()
{
    return GameCard::tr(
        "Your disc, recognised by what is on it. The last build did not finish: press Try again below.");
}

// Names, file names and reasons come from outside; the card colours its labels itself.
QLabel* cardLabel(LauncherTheme::FontRole font, bool wrap, QWidget* parent)
{
    QLabel* label = makeLabel(QString(), font, parent);
    label->setWordWrap(wrap);
    return label;
}

// The name and the summary (which ends with the disc's file name) stay on one line.
ElidedLabel* makeOneLineLabel(LauncherTheme::FontRole font, Qt::TextElideMode mode, QWidget* parent)
{
    auto* label = new ElidedLabel(mode, parent);
    label->setFont(LauncherTheme::instance().font(font));
    return label;
}

}  // namespace

QString unfinishedBuildText()
{
    return GameCard::tr("The last build did not finish. Press Try again to build the game again.");
}

QString runningTimeText(qint64 seconds)
{
    if (seconds <= 59)
        return GameCard::tr("%1 s").arg(seconds);
    const qint64 minutes = (seconds % 3600) / 60;
    const qint64 hours = seconds / 3600;
    if (hours == 0)
        return GameCard::tr("%1 min").arg(minutes);
    return GameCard::tr("%1 h %2 min").arg(hours).arg(minutes);
}

QString imageSizeText(qint64 bytes)
{
    constexpr double kGiB = double(1LL << 30);
    // "0.00 GB" for a 1.6 MB image says nothing; under a gigabyte the size is in megabytes.
    if (double(bytes) >= kGiB)
        return GameCard::tr("%1 GB").arg(double(bytes) / kGiB, 0, 'f', 2);
    return GameCard::tr("%1 MB").arg(double(bytes) / double(1 << 20), 0, 'f', 1);
}

GameCard::GameCard(LauncherApp& model, const QString& path, QWidget* parent, Form form)
    : QWidget(parent),
      m_app(model),
      m_isoPath(path),
      m_titleLabel(makeOneLineLabel(LauncherTheme::Heading, Qt::ElideMiddle, this)),
      m_summaryLabel(makeOneLineLabel(LauncherTheme::Body, Qt::ElideMiddle, this)),
      m_fileLabel(makeOneLineLabel(LauncherTheme::Body, Qt::ElideMiddle, this)),
      m_badge(cardLabel(LauncherTheme::Caption, false, this)),
      m_statusLabel(cardLabel(LauncherTheme::Body, true, this)),
      m_noteLabel(cardLabel(LauncherTheme::Caption, true, this)),
      m_actionButton(new FlatButton(tr("Play"), FlatButton::Primary, this)),
      m_stopButton(new FlatButton(tr("Stop"), FlatButton::Secondary, this)),
      m_removeButton(new FlatButton(tr("Remove from the list"), FlatButton::Quiet, this)),
      m_progress(new ProgressPanel(this)),
      m_steamButton(new FlatButton(tr("Add to Steam"), FlatButton::Quiet, this)),
      m_steamResult(cardLabel(LauncherTheme::Caption, true, this)),
      m_steamColor(R::TextMuted),
      m_actionRow(new QWidget(this)),
      m_artwork(new GeneratedArtwork(model.description().name, model.description().id + path,
                                     form == Form::Tile ? kCoverHeight : kArtworkSize, this)),
      m_statusColor(R::TextMuted),
      m_form(form)
{
    const QString name = m_app.description().name;
    if (form == Form::Row)
        setMinimumHeight(164);
    setFocusPolicy(Qt::StrongFocus);
    // The game's name as shown, and which disc: two copies of one game are two cards.
    setAccessibleName(QStringLiteral("%1, %2").arg(name, QFileInfo(path).fileName()));

    m_titleLabel->setText(name);
    m_badge->hide();
    m_fileLabel->setVisible(form == Form::Tile);
    m_actionButton->setLarge(true);
    m_stopButton->setObjectName(QStringLiteral("card_stop"));
    m_removeButton->setObjectName(QStringLiteral("card_remove"));
    m_progress->setObjectName(QStringLiteral("card_progress"));
    m_progress->hide();
    m_steamButton->setAccessibleName(tr("Add to Steam"));
    m_steamResult->hide();

    if (form == Form::Tile)
        layOutTile();
    else
        layOut();
    // The keyboard reads the action row as the eye does: in a row Remove on the left, then
    // Add to Steam, Stop, and the card's action; in a tile Remove, Stop and the action on the
    // first line, Add to Steam on the second.
    if (form == Form::Tile) {
        setTabOrder(m_removeButton, m_stopButton);
        setTabOrder(m_stopButton, m_actionButton);
        setTabOrder(m_actionButton, m_steamButton);
    } else {
        setTabOrder(m_removeButton, m_steamButton);
        setTabOrder(m_steamButton, m_stopButton);
        setTabOrder(m_stopButton, m_actionButton);
    }
    m_lastButton = form == Form::Tile ? m_steamButton : m_actionButton;

    connect(m_actionButton, &FlatButton::clicked, this, &GameCard::requestAction);
    connect(m_stopButton, &FlatButton::clicked, this, &GameCard::requestStop);
    connect(m_steamButton, &FlatButton::clicked, this, &GameCard::addToSteam);
    // Queued, so that the list is rebuilt (and this card let go) once the click is handled.
    connect(m_removeButton, &FlatButton::clicked, this, &GameCard::removeRequested, Qt::QueuedConnection);
    followBuilds();
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, [this] {
        applyColors();
        update();
    });
    refresh();
}

// Artwork on the left; on the right the title row, the text lines and the action row.
void GameCard::layOut()
{
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    titleRow->addWidget(m_titleLabel);
    titleRow->addWidget(m_badge);
    titleRow->addStretch();

    layOutActionRow();

    auto* column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addLayout(titleRow);
    column->addWidget(m_summaryLabel);
    column->addWidget(m_statusLabel);
    column->addWidget(m_noteLabel);
    column->addWidget(m_progress);
    column->addStretch();
    column->addWidget(m_actionRow);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(16);
    layout->addWidget(m_artwork, 0, Qt::AlignTop);
    layout->addLayout(column, 1);
}

// The cover across the top; below it the title row, the text lines, the build's progress
// and the action row.
void GameCard::layOutTile()
{
    m_artwork->makeCover();
    auto* titleRow = new QHBoxLayout;
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->setSpacing(8);
    titleRow->addWidget(m_titleLabel, 1);
    titleRow->addWidget(m_badge);
    // A tile is narrow: Remove, Stop and the card's action on one line, Add to Steam below
    // Remove, the quiet links one above the other and the action alone on the right.
    auto* rows = new QVBoxLayout(m_actionRow);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(4);
    auto* primary = new QHBoxLayout;
    primary->setSpacing(8);
    primary->addWidget(m_removeButton);
    primary->addStretch();
    primary->addWidget(m_stopButton);
    primary->addWidget(m_actionButton);
    auto* secondary = new QHBoxLayout;
    secondary->setSpacing(8);
    secondary->addWidget(m_steamButton);
    secondary->addStretch();
    // Its line stays where Add to Steam is not offered, so the tiles of a row keep their
    // actions level.
    QSizePolicy steamPolicy = m_steamButton->sizePolicy();
    steamPolicy.setRetainSizeWhenHidden(true);
    m_steamButton->setSizePolicy(steamPolicy);
    rows->addLayout(primary);
    rows->addLayout(secondary);
    rows->addWidget(m_steamResult);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(4);
    layout->addWidget(m_artwork);
    layout->addSpacing(8);
    layout->addLayout(titleRow);
    layout->addWidget(m_summaryLabel);
    layout->addWidget(m_fileLabel);
    layout->addWidget(m_statusLabel);
    layout->addWidget(m_noteLabel);
    layout->addWidget(m_progress);
    layout->addStretch(1);
    layout->addSpacing(8);
    layout->addWidget(m_actionRow);
}

// Remove (and what adding to Steam did) on the left; Add to Steam, Stop and the card's
// action on the right.
void GameCard::layOutActionRow()
{
    auto* buttons = new QHBoxLayout(m_actionRow);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_steamResult, 1);
    buttons->addStretch();
    buttons->addWidget(m_steamButton);
    buttons->addWidget(m_stopButton);
    buttons->addWidget(m_actionButton);
}

// Everything the card says of a build is the model's, so a card made mid-build shows it.
void GameCard::followBuilds()
{
    connect(&m_app, &LauncherApp::prepareProgress, this, [this] {
        if (isBuilding())
            m_progress->showBuild(m_app.build());
    });
    connect(&m_app, &LauncherApp::prepareFailed, this, &GameCard::refresh);
    connect(&m_app, &LauncherApp::prepareFinished, this, &GameCard::refresh);
}

bool GameCard::isBuilding() const { return m_app.isPreparing() && m_app.preparingIso() == m_isoPath; }

void GameCard::requestStop()
{
    if (isBuilding())
        m_app.cancelPreparation();
    else if (m_app.discState(m_isoPath) == DiscState::Playing)
        m_app.stopGame();
}

// The state table of the card: status line, its colour and the action button.
GameCard::Status GameCard::statusFor(int state) const
{
    const QString build = tr("Build the game");
    const QString setUp = tr("Set up\u2026");
    const bool canBuild = !m_app.isPreparing();
    switch (static_cast<DiscState>(state)) {
    case DiscState::NotPrepared: {
        // The setup flow's own card too: "Press Build the game below." is wrong while it builds.
        if (isBuilding())
            return {tr("Preparing your game\u2026"), R::TextMuted, build, FlatButton::Primary, false};
        if (m_app.isPreparing())
            return {tr("Another disc is being built; you can build this one once it is ready."), R::TextMuted, build,
                    FlatButton::Primary, false};
        const bool unfinished = m_app.unfinishedBuild() == m_isoPath;
        if (m_selectable)
            return {unfinished ? selectableFailedText() : selectableText(), R::TextMuted, build, FlatButton::Primary,
                    canBuild};
        if (unfinished)
            return {unfinishedBuildText(), R::Warning, tr("Try again"), FlatButton::Primary, canBuild};
        if (m_app.gameFolder().readPrepared().exists)
            return {tr("Made by an older version of the launcher. Build it again to play "
                       "with this one."),
                    R::Warning, build, FlatButton::Primary, canBuild};
        return {tr("Not built yet. Building reads your disc and makes the game for this "
                   "computer; it takes a minute or two, once."),
                R::TextMuted, build, FlatButton::Primary, canBuild};
    }
    case DiscState::Ready:
        return {tr("Ready to play."), R::Success, tr("Play"), FlatButton::Primary, true};
    case DiscState::Playing:
        return {tr("Playing\u2026 %1").arg(runningTimeText(m_app.process().elapsedSeconds())), R::TextMuted,
                tr("Playing\u2026"), FlatButton::Primary, false};
    case DiscState::Missing:
        return {tr("The disc image is no longer at this path."), R::Danger, tr("Remove"), FlatButton::Secondary, true};
    case DiscState::CannotPrepare: {
        // The button is hidden; it keeps what it had.
        const auto entry = m_app.library().find(m_isoPath);
        return {entry ? discWords(entry->identity, m_app.description()).headline : QString(), R::Warning,
                m_actionButton->text(), m_actionButton->kindValue(), m_actionButton->isEnabled()};
    }
    case DiscState::NoGameFolder:
        if (m_selectable)
            return {selectableText(), R::TextMuted, setUp, FlatButton::Primary, true};
        return {tr("Choose where the game should live, then build it."), R::TextMuted, setUp, FlatButton::Primary,
                true};
    }
    return {};
}

QString GameCard::noteText(int state) const
{
    const auto entry = m_app.library().find(m_isoPath);
    if (!entry)
        return {};
    if (static_cast<DiscState>(state) == DiscState::CannotPrepare) {
        QStringList parts{imageSizeText(entry->size)};
        const QString details = discWords(entry->identity, m_app.description()).details;
        if (!details.isEmpty())
            parts << details;
        return parts.join(QStringLiteral(" \u00b7 "));
    }
    QStringList parts{lastPlayedText(entry->lastPlayed, QDateTime::currentDateTime())};
    if (entry->playtimeSeconds > 0)
        parts << playtimeText(entry->playtimeSeconds);
    const PreparedRecord record = m_app.gameFolder().readPrepared();
    if (record.exists && record.when.isValid())
        parts << tr("Prepared %1").arg(record.when.toString(QStringLiteral("yyyy-MM-dd HH:mm")));
    return parts.join(QStringLiteral(" \u00b7 "));
}

void GameCard::refresh()
{
    const auto entry = m_app.library().find(m_isoPath);
    if (!entry)
        return;
    // A tile is too narrow for the edition and a file name on one line.
    const GameDescription* description = &m_app.description();
    m_summaryLabel->setText(m_form == Form::Tile ? discEdition(entry->identity, description)
                                                 : discSummary(entry->identity, description));
    m_fileLabel->setText(QFileInfo(m_isoPath).fileName());
    const DiscState state = m_app.discState(m_isoPath);
    m_shownState = int(state);
    const QString badge = discWords(entry->identity, m_app.description()).badge;
    m_badge->setText(badge);
    m_badge->setAccessibleName(badge);
    m_badge->setVisible(state == DiscState::CannotPrepare && !badge.isEmpty());
    const bool building = isBuilding();
    m_actionButton->setVisible(!m_selectable && state != DiscState::CannotPrepare && !building);
    // Steam's shortcut plays the disc, or opens the setup flow when its game is not ready.
    m_steamButton->setVisible(!m_selectable && state != DiscState::CannotPrepare && state != DiscState::Missing &&
                              !building);

    const Status status = statusFor(int(state));
    m_actionButton->setText(status.button);
    m_actionButton->setKind(status.kind);
    m_actionButton->setAccessibleName(status.button);
    m_actionButton->setEnabled(status.enabled);
    m_statusLabel->setText(status.text);
    m_statusColor = status.color;
    m_noteLabel->setText(noteText(int(state)));

    m_progress->setVisible(building && !m_selectable);
    if (building)
        m_progress->showBuild(m_app.build());
    m_stopButton->setVisible(!m_selectable && (building || state == DiscState::Playing));
    m_stopButton->setAccessibleName(building ? tr("Stop the build") : tr("Stop the game"));
    // A missing disc's own action is Remove already.
    m_removeButton->setVisible(isRemovable() && state != DiscState::Missing);
    applyColors();
}

// The button does what it says: when the disc changed since the card was drawn (its image
// moved away, or came back), pressing "Play" must not remove it, nor "Remove" start the game.
void GameCard::requestAction()
{
    if (int(m_app.discState(m_isoPath)) != m_shownState) {
        refresh();
        return;
    }
    Q_EMIT actionRequested();
}

void GameCard::applyColors()
{
    const LauncherTheme& theme = LauncherTheme::instance();
    m_titleLabel->setStyleSheet(colorStyle(R::Text));
    m_summaryLabel->setStyleSheet(colorStyle(R::TextMuted));
    m_fileLabel->setStyleSheet(colorStyle(R::TextMuted));
    m_noteLabel->setStyleSheet(colorStyle(R::TextMuted));
    // Kept with the card so that a change of scheme recolours the state line too.
    m_statusLabel->setStyleSheet(colorStyle(m_statusColor));
    m_steamResult->setStyleSheet(colorStyle(m_steamColor));
    // Lower case like every colour that colorName puts into a style sheet.
    m_badge->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 9px; padding: 1px 8px;")
                               .arg(theme.colorName(R::Warning), LauncherTheme::badgeFillFor(theme.isDark()).name()));
}

void GameCard::addToSteam()
{
    const GameDescription& description = m_app.description();
    QString message;
    const bool added =
        m_app.addToSteam(m_isoPath, steamArtwork(description.name, description.id + m_isoPath), &message);
    m_steamResult->setText(added ? tr("Added to Steam: the game is in your Steam library the next time Steam starts.")
                                 : message);
    m_steamColor = added ? R::Success : R::Danger;
    m_steamResult->show();
    applyColors();
}

bool GameCard::isUsable() const
{
    const auto entry = m_app.library().find(m_isoPath);
    return entry && entry->identity.verdict == DiscVerdict::Supported;
}

void GameCard::setSelectable(bool value)
{
    m_selectable = value;
    m_actionRow->setVisible(!m_selectable);
    setCursor(m_selectable && isUsable() ? Qt::PointingHandCursor : Qt::ArrowCursor);
    refresh();
}

void GameCard::setSelected(bool value)
{
    const bool changed = value != m_selected;
    m_selected = value;
    update();
    if (changed)
        announceSelected(this);
}

void GameCard::paintEvent(QPaintEvent*)
{
    const LauncherTheme& theme = LauncherTheme::instance();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool ring = m_selectable && m_selected;
    QColor fill = theme.color(R::Surface);
    if (m_hovered && !(m_selectable && !isUsable()))
        fill = theme.color(R::SurfaceRaised);
    painter.setPen(ring ? QPen(theme.color(R::Accent), 2) : QPen(theme.color(R::Border), 1));
    painter.setBrush(fill);
    const qreal inset = ring ? 1 : 0.5;
    painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), 10, 10);
    // The card is a Tab stop in both forms, so it shows where the keyboard is in both.
    if (hasFocus()) {
        painter.setPen(QPen(theme.focusRing(fill), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(3, 3, -3, -3), 8, 8);
    }
}

void GameCard::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QWidget::enterEvent(event);
}

void GameCard::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QWidget::leaveEvent(event);
}

void GameCard::mousePressEvent(QMouseEvent* event)
{
    if (!m_selectable || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    pick();
}

void GameCard::pick()
{
    if (m_selectable && isUsable())
        Q_EMIT selectRequested();
}

bool GameCard::isRemovable() const { return isSignalConnected(QMetaMethod::fromSignal(&GameCard::removeRequested)); }

void GameCard::connectNotify(const QMetaMethod& signal)
{
    QWidget::connectNotify(signal);
    if (signal == QMetaMethod::fromSignal(&GameCard::removeRequested))
        QMetaObject::invokeMethod(this, &GameCard::refresh, Qt::QueuedConnection);
}

void GameCard::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (m_selectable && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
        event->accept();
        pick();
        return;
    }
    QWidget::keyPressEvent(event);
}

void GameCard::contextMenuEvent(QContextMenuEvent* event)
{
    // Where nothing removes the disc (the setup page's card), the entry would do nothing.
    if (!isRemovable()) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QMenu menu(this);
    QAction* remove = menu.addAction(tr("Remove from the list"));
    // Queued, so that the list is rebuilt (and this card let go) once the menu has closed.
    connect(remove, &QAction::triggered, this, &GameCard::removeRequested, Qt::QueuedConnection);
    menu.exec(event->globalPos());
}

}  // namespace vrek::launcher
