#include "ui/widgets/disc_list.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "disc/disc_identity.h"
#include "disc/disc_words.h"
#include "library/game_library.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/confirm_sheet.h"
#include "ui/widgets/drop_hint.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/game_card.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace vrek::launcher {

namespace {
constexpr int kTileMinWidth = 300;
constexpr int kTileSpacing = 16;
}  // namespace

ErrorTexts splitErrorMessage(const QString& message)
{
    const int stop = message.indexOf(QStringLiteral(". "));
    if (stop >= 1)
        return {message.left(stop), message.mid(stop + 2)};
    return {DiscList::tr("That did not work"), message};
}

DiscList::DiscList(LauncherApp& model, QWidget* parent) : QWidget(parent), m_app(model), m_cardsBox(new QWidget(this))
{
    setAcceptDrops(true);
    markList(m_cardsBox, tr("Games"));
    // A tile that shows another button (or hides one) may need another number of columns.
    m_cardsBox->installEventFilter(this);
    auto* cardsLayout = new QGridLayout(m_cardsBox);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(kTileSpacing);

    const QString invitation =
        tr("Add your own disc image of %1 and the launcher builds the game from it. A disc image is a "
           "copy of your disc, usually a .iso file; you can also drop it here.");
    m_emptyState = new EmptyState(tr("No game yet"), invitation.arg(m_app.description().name), tr("Add a game\u2026"),
                                  QString(), this);
    m_emptyState->setObjectName(QStringLiteral("empty_state"));
    m_addButton = new FlatButton(tr("Add a game\u2026"), FlatButton::Secondary, this);

    // Under the grid's first column: a row that is not full leaves the right side empty, and
    // a button there would stand apart from the tiles.
    auto* addRow = new QHBoxLayout;
    addRow->setSpacing(8);
    addRow->addWidget(m_addButton);
    addRow->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(16);
    layout->addWidget(m_cardsBox);
    layout->addWidget(m_emptyState);
    layout->addLayout(addRow);

    connect(m_emptyState, &EmptyState::primaryClicked, this, &DiscList::addRequested);
    connect(m_addButton, &FlatButton::clicked, this, &DiscList::addRequested);
    connect(&m_app.library(), &GameLibrary::changed, this, &DiscList::rebuild);
    connect(&m_app, &LauncherApp::stateChanged, this, &DiscList::refreshCards);
    connect(&LauncherTheme::instance(), &LauncherTheme::changed, this, qOverload<>(&QWidget::update));
    rebuild();
}

void DiscList::rebuild()
{
    // Hiding the card that holds the focus would pass the focus on down the list, and the
    // scroll area would follow it to the bottom; the focus is parked here and then given
    // to the new card of the same disc.
    const FocusSpot spot = focusSpot();
    if (!spot.path.isEmpty())
        setFocus(Qt::OtherFocusReason);
    for (GameCard* card : std::as_const(m_cards)) {
        m_cardsBox->layout()->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    m_cards.clear();

    QList<GameEntry> entries = m_app.library().entries();
    std::stable_sort(entries.begin(), entries.end(), [](const GameEntry& a, const GameEntry& b) {
        return a.identity.verdict == DiscVerdict::Supported && b.identity.verdict != DiscVerdict::Supported;
    });
    for (const GameEntry& entry : std::as_const(entries)) {
        auto* card = new GameCard(m_app, entry.path, m_cardsBox, GameCard::Form::Tile);
        card->setObjectName(QStringLiteral("card_%1").arg(m_cards.size()));
        const QString path = entry.path;
        connect(card, &GameCard::actionRequested, this, [this, path] { Q_EMIT actionRequested(path); });
        connect(card, &GameCard::removeRequested, this, [this, path] { askToRemove(path); });
        card->installEventFilter(this);
        for (FlatButton* button : card->findChildren<FlatButton*>())
            button->installEventFilter(this);
        m_cards.append(card);
    }
    m_columns = 0;  // the new tiles are placed whatever the columns
    reflow();
    // New cards join the focus chain at its end, after "Add a game…" below them; Tab
    // follows the page from top to bottom instead.
    if (!m_cards.isEmpty())
        setTabOrder(m_cards.last()->lastButton(), m_addButton);
    if (m_cards.isEmpty())
        m_emptyState->setTone(EmptyState::Normal);
    showEmptyState(m_cards.isEmpty());
    m_cardsBox->setVisible(!m_cards.isEmpty());
    restoreFocus(spot);
}

int DiscList::widestTile() const
{
    int tile = 0;
    for (const GameCard* card : std::as_const(m_cards))
        tile = qMax(tile, card->minimumSizeHint().width());
    return tile;
}

// As many tiles per row as fit at their narrowest, all rows as wide as the page.
int DiscList::columnsFor(int available) const
{
    // No narrower than any tile can be, or the tiles would be squeezed.
    const int tile = qMax(kTileMinWidth, widestTile());
    return qMax(1, (available + kTileSpacing) / (tile + kTileSpacing));
}

void DiscList::placeCards()
{
    auto* grid = static_cast<QGridLayout*>(m_cardsBox->layout());
    for (GameCard* card : std::as_const(m_cards))
        grid->removeWidget(card);
    for (int column = 0; column < grid->columnCount(); ++column)
        grid->setColumnStretch(column, 0);
    // Columns keep their share even while a row is not full, so a lone tile stays tile-sized.
    for (int column = 0; column < m_columns; ++column)
        grid->setColumnStretch(column, 1);
    for (int i = 0; i < m_cards.size(); ++i)
        grid->addWidget(m_cards.at(i), i / m_columns, i % m_columns);
}

// The arrows move as the tiles and their buttons stand in the grid: to the nearest tile or
// button that way, as the game controller's directions do, and nowhere past the grid's edge
// (the key would scroll the page instead).
bool DiscList::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_cardsBox && event->type() == QEvent::LayoutRequest)
        reflow();
    auto* focused = qobject_cast<QWidget*>(watched);
    if (event->type() != QEvent::KeyPress || focused == nullptr || !focused->hasFocus())
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() != Qt::NoModifier && key->modifiers() != Qt::KeypadModifier)
        return QWidget::eventFilter(watched, event);
    FocusDirection direction = FocusDirection::Up;
    switch (key->key()) {
    case Qt::Key_Left:
        direction = FocusDirection::Left;
        break;
    case Qt::Key_Right:
        direction = FocusDirection::Right;
        break;
    case Qt::Key_Up:
        direction = FocusDirection::Up;
        break;
    case Qt::Key_Down:
        direction = FocusDirection::Down;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    if (QWidget* next = neighbour(focused, direction))
        next->setFocus(Qt::TabFocusReason);
    return true;
}

// First the tile's own buttons that way; past them the nearest tile, measured from the whole
// tile, as a tile's buttons would otherwise lie beside one of the rows below it. Tiles
// scrolled out of sight count too, so that the move goes on down the grid and scrolls.
QWidget* DiscList::neighbour(QWidget* from, FocusDirection direction) const
{
    GameCard* tile = nullptr;
    for (GameCard* card : m_cards) {
        if (card == from || card->isAncestorOf(from))
            tile = card;
    }
    if (tile == nullptr)
        return nullptr;
    const auto placed = [this](const QWidget* widget) {
        return QRect(widget->mapTo(m_cardsBox, QPoint(0, 0)), widget->size());
    };
    const auto nearest = [&](const QList<QWidget*>& candidates, const QWidget* start) -> QWidget* {
        QList<QRect> rects;
        for (const QWidget* candidate : candidates)
            rects.append(placed(candidate));
        const int index = nearestInDirection(placed(start), rects, direction);
        return index < 0 ? nullptr : candidates.at(index);
    };
    if (from != tile) {
        QList<QWidget*> buttons = focusCandidates(tile);
        buttons.removeAll(from);
        if (QWidget* button = nearest(buttons, from))
            return button;
    }
    QList<QWidget*> tiles;
    for (GameCard* card : m_cards) {
        if (card != tile && card->isVisibleTo(m_cardsBox))
            tiles.append(card);
    }
    return nearest(tiles, tile);
}

void DiscList::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reflow();
}

void DiscList::reflow()
{
    // The grid asks for one tile's width, whatever its columns (a minimum set here overrides
    // its layout's): were it to ask for its rows' width, the page would widen to hold them and
    // the columns would never drop.
    m_cardsBox->setMinimumWidth(widestTile());
    const int columns = columnsFor(width());
    if (columns == m_columns)
        return;
    m_columns = columns;
    placeCards();
}

// The spot names the card by its path, because a rebuild replaces the card objects. Focus on a
// child other than the action button counts as focus on the card. An empty path means the focus
// was outside the cards, and rebuild then leaves it alone.
DiscList::FocusSpot DiscList::focusSpot() const
{
    QWidget* focused = QApplication::focusWidget();
    for (GameCard* card : std::as_const(m_cards)) {
        if (focused != nullptr && (focused == card || card->isAncestorOf(focused)))
            return {card->path(), focused == card->action()};
    }
    return {};
}

// If the disc is gone, no card matches and the focus stays on the list, where rebuild parked it.
void DiscList::restoreFocus(const FocusSpot& spot)
{
    if (spot.path.isEmpty())
        return;
    for (GameCard* card : std::as_const(m_cards)) {
        if (card->path() != spot.path)
            continue;
        // The new card's button may be hidden or disabled in its present state; the card itself
        // then takes the focus. isVisibleTo is asked because a card just created may not be on the
        // screen yet.
        if (spot.onAction && card->action()->isVisibleTo(card) && card->action()->isEnabled())
            card->action()->setFocus(Qt::OtherFocusReason);
        else
            card->setFocus(Qt::OtherFocusReason);
        return;
    }
}

// Asked first: a click too many must not take a disc off. The model refuses while the game
// runs or builds; the sentence is shown as for any other refusal.
void DiscList::askToRemove(const QString& isoPath)
{
    QString error;
    if (!m_app.canRemoveDisc(isoPath, &error)) {
        showError(error);
        return;
    }
    ConfirmTexts texts;
    texts.title = tr("Remove from the list");
    texts.text = tr("%1 is taken off the list of games. No file is deleted: the disc image and the game "
                    "folder stay where they are, and you can add the disc again at any time.")
                     .arg(QFileInfo(isoPath).fileName());
    texts.keep = tr("Cancel");
    texts.confirm = tr("Remove");
    texts.name = QStringLiteral("remove");
    openConfirmSheet(window(), texts, [this, isoPath] {
        QString refused;
        if (!m_app.removeDisc(isoPath, &refused))
            showError(refused);
    });
}

void DiscList::refreshCards()
{
    for (GameCard* card : std::as_const(m_cards))
        card->refresh();
}

// The cards stay where they are and the error appears below them, until a rebuild that finds cards
// hides it.
void DiscList::showError(const QString& message)
{
    const ErrorTexts texts = splitErrorMessage(message);
    m_emptyState->setTone(EmptyState::Error);
    m_emptyState->setTexts(texts.title, texts.text);
    showEmptyState(true);
}

// The empty state has its own "Add a game…": the one below the cards goes while it shows.
void DiscList::showEmptyState(bool shown)
{
    m_emptyState->setVisible(shown);
    m_addButton->setVisible(!shown);
}

void DiscList::setDropHover(bool value)
{
    m_dropHover = value;
    update();
}

void DiscList::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag that is not accepted here brings no leave or drop event, so the hover flag is set
    // only for accepted ones. Whether the URLs are local files is decided at the drop.
    if (!event->mimeData()->hasUrls())
        return;
    event->acceptProposedAction();
    setDropHover(true);
}

void DiscList::dragLeaveEvent(QDragLeaveEvent*) { setDropHover(false); }

void DiscList::dropEvent(QDropEvent* event)
{
    setDropHover(false);
    const QList<QUrl> urls = event->mimeData()->urls();
    event->acceptProposedAction();
    // Each added disc rebuilds the list, which would hide an error shown before it; the
    // reason is therefore shown once all files are in.
    QString lastError;
    bool failed = false;
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const DiscIdentity identity = m_app.identifyDisc(url.toLocalFile());
        switch (identity.verdict) {
        case DiscVerdict::NotTheGame:
        case DiscVerdict::NotADisc:
        case DiscVerdict::Unreadable:
            lastError = discWords(identity, m_app.description()).headline;
            failed = true;
            break;
        default:
            break;
        }
    }
    if (failed)
        showError(lastError);
}

void DiscList::paintEvent(QPaintEvent*)
{
    if (m_dropHover)
        paintDropHint(this, tr("Drop the disc image to add it"), 2, 32);
}

}  // namespace vrek::launcher
