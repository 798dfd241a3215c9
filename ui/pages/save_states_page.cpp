/*
 * Builds the page that lists the save states as cards, each with a way to resume it. The
 * constructor lays out the widgets once, wires the signals and ends with a refresh. After that,
 * the game finishing, a change of folders and both Refresh buttons lead to the same refresh, which
 * replaces the cards and then sets the empty state, the folder button and the summary from the new
 * list. Resuming goes through the app's play, and a refusal stays in the error label until the
 * next refresh.
 */
#include "ui/pages/save_states_page.h"

#include "app/launcher_app.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/empty_state.h"
#include "ui/widgets/file_helpers.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_column.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/save_state_card.h"
#include "ui/widgets/wrapped_label.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

// Functions rather than constants, so the text is translated at each call. The constructor and
// refresh both use them, and refresh puts this wording back after the one about a missing folder.
QString noStatesTitle() { return SaveStatesPage::tr("No save states yet"); }

QString noStatesText()
{
    return SaveStatesPage::tr(
        "While playing, press F5 to freeze the game at that moment; it appears here. Press F8 in the game to go "
        "back to the last one.");
}

}  // namespace

SaveStatesPage::SaveStatesPage(LauncherApp& model, QWidget* parent)
    : QWidget(parent), m_app(model), m_stateList(model.description(), model.gameFolder())
{
    const LauncherTheme& theme = LauncherTheme::instance();
    const auto [content, column] = makePageColumn(16);
    column->addWidget(new PageHeader(
        tr("Save States"),
        tr("A save state is the whole game frozen at one moment. Resume one to carry on from there."), content));

    m_cardsBox = new QWidget(content);
    markList(m_cardsBox, tr("Save states"));
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    m_cardsLayout->setSpacing(16);
    column->addWidget(m_cardsBox);

    m_emptyState = new EmptyState(noStatesTitle(), noStatesText(), tr("Refresh"), QString(), content);
    m_emptyState->setObjectName(QStringLiteral("save_states_empty"));
    connect(m_emptyState, &EmptyState::primaryClicked, this, &SaveStatesPage::refresh);
    column->addWidget(m_emptyState);

    m_errorLabel = new WrappedLabel(content);
    m_errorLabel->setFont(theme.font(LauncherTheme::Body));
    // The message arrives at run time; as plain text, a path or name with angle brackets in it is
    // shown as it is and not read as markup.
    m_errorLabel->setTextFormat(Qt::PlainText);
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_summaryLabel = new WrappedLabel(content);
    m_summaryLabel->setObjectName(QStringLiteral("save_states_summary"));
    m_summaryLabel->setFont(theme.font(LauncherTheme::Caption));
    m_summaryLabel->setTextFormat(Qt::PlainText);
    m_summaryLabel->setWordWrap(true);
    m_summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_summaryLabel->setMinimumWidth(160);
    m_openFolderButton = new FlatButton(tr("Open the folder"), FlatButton::Secondary, content);
    m_refreshButton = new FlatButton(tr("Refresh"), FlatButton::Quiet, content);
    // A state resumed from here is stopped from here too, without going back to the card.
    m_stopButton = new FlatButton(tr("Stop the game"), FlatButton::Secondary, content);
    m_stopButton->setObjectName(QStringLiteral("save_states_stop"));
    // The started and finished signals connected below only report changes, so a page made while a
    // game already runs has to read the state here.
    m_stopButton->setVisible(m_app.process().isRunning());
    row->addWidget(m_summaryLabel, 1);
    row->addWidget(m_stopButton);
    row->addWidget(m_openFolderButton);
    row->addWidget(m_refreshButton);
    column->addLayout(row);
    // A stretch factor of its own takes all the spare room: a card's inner stretch would
    // otherwise make it grow with the window, a lone card taller than its content.
    column->addStretch(1);
    scrollPageColumn(this, content);

    connect(m_openFolderButton, &FlatButton::clicked, this, &SaveStatesPage::openStatesFolder);
    connect(m_refreshButton, &FlatButton::clicked, this, &SaveStatesPage::refresh);
    connect(&m_app, &LauncherApp::foldersChanged, this, &SaveStatesPage::refresh);
    // The game writes its states while it runs; the list would stay as it was before.
    connect(&m_app.process(), &GameProcess::finished, this, &SaveStatesPage::refresh);
    connect(&m_app.process(), &GameProcess::started, m_stopButton, &QWidget::show);
    connect(&m_app.process(), &GameProcess::finished, m_stopButton, &QWidget::hide);
    // The click only asks for the stop; the button goes away with the process's finished signal,
    // not with the click.
    connect(m_stopButton, &FlatButton::clicked, &m_app, &LauncherApp::stopGame);
    applyColors();
    // Has to come last: refresh and rebuildCards use the labels, the empty state and the buttons
    // without a null check.
    refresh();
}

void SaveStatesPage::applyColors()
{
    setLabelColor(m_errorLabel, LauncherTheme::Danger);
    setLabelColor(m_summaryLabel, LauncherTheme::TextMuted);
}

void SaveStatesPage::refresh()
{
    ++m_refreshes;
    m_errorLabel->hide();
    const bool hasFolder = m_app.gameFolder().hasFolder();
    // The cards come first, because the visibility of the box and the empty state, and the count
    // in the summary, are read from m_cards. With three states the box shows and the summary
    // counts 3; with none the empty state takes the box's place.
    rebuildCards();

    // The list can be empty for two reasons, no folder or no states, and the folder may have
    // changed since the last refresh, so the wording is chosen anew each time.
    if (hasFolder)
        m_emptyState->setTexts(noStatesTitle(), noStatesText());
    else
        m_emptyState->setTexts(tr("Choose where the game lives first"),
                               tr("Save states are kept in the game folder, beside the game."));
    m_emptyState->setTone(EmptyState::Normal);
    m_emptyState->setVisible(m_cards.isEmpty());
    m_cardsBox->setVisible(!m_cards.isEmpty());
    m_openFolderButton->setEnabled(hasFolder);
    showSummary(hasFolder);
}

// The old cards are thrown away and not updated, so the focus is carried over by the state's path,
// the one thing an old and a new card share. If that state is gone from the list, no card takes
// the focus.
void SaveStatesPage::rebuildCards()
{
    // Hiding the focused card would hand the focus to "Open the folder": a player who
    // resumed with the keyboard stays on that state's card once the list is made anew.
    QString focusedState;
    QWidget* focused = QApplication::focusWidget();
    for (const SaveStateCard* card : std::as_const(m_cards)) {
        // A widget does not count as its own ancestor, so the card itself is compared apart from
        // the button inside it.
        if (focused != nullptr && (focused == card || card->isAncestorOf(focused)))
            focusedState = card->saveState().path;
    }
    for (SaveStateCard* card : m_cards) {
        m_cardsLayout->removeWidget(card);
        card->hide();
        // The card lives until control returns to the event loop, so one whose signal is still
        // being handled is not destroyed under its caller. Until then, leaving the layout and
        // being hidden keep it from showing beside the new cards.
        card->deleteLater();
    }
    m_cards.clear();
    m_stateList.refresh();
    for (const SaveState& state : m_stateList.states()) {
        auto* card = new SaveStateCard(state, m_cardsBox);
        // The new card is not in m_cards yet, so the names count from state_0 in list order.
        card->setObjectName(QStringLiteral("state_%1").arg(m_cards.size()));
        // The lambda needs its own copy of the path; the reference into the state list ends with
        // this pass of the loop.
        const QString path = state.path;
        connect(card, &SaveStateCard::resumeRequested, this, [this, path] { resume(path); });
        m_cards.append(card);
        m_cardsLayout->addWidget(card);
    }
    // New cards join the focus chain at its end, after the buttons below them; Tab follows
    // the page from top to bottom instead, each Resume before the page's own buttons.
    if (!m_cards.isEmpty()) {
        // Each call places its second widget right after its first, so the calls must follow the
        // chain: the last card's Resume, Stop, Open the folder, Refresh.
        setTabOrder(m_cards.last()->resume(), m_stopButton);
        setTabOrder(m_stopButton, m_openFolderButton);
        setTabOrder(m_openFolderButton, m_refreshButton);
    }
    for (SaveStateCard* card : std::as_const(m_cards)) {
        if (!focusedState.isEmpty() && card->saveState().path == focusedState)
            card->resume()->setFocus(Qt::OtherFocusReason);
    }
}

// Reads m_cards and the state list as rebuildCards left them. The count picks the plural form
// through %n, and the folder's path then fills %1.
void SaveStatesPage::showSummary(bool hasFolder)
{
    if (hasFolder) {
        m_summaryLabel->setText(tr("%n save state(s) in %1", nullptr, int(m_cards.size()))
                                    .arg(m_app.data().displayPath(m_stateList.folder())));
    } else {
        m_summaryLabel->clear();
    }
}

void SaveStatesPage::resume(const QString& statePath)
{
    QString error;
    // On success nothing changes here; the Stop button appears through the process's started
    // signal.
    if (m_app.play(m_app.currentDisc(), &error, statePath))
        return;
    m_errorLabel->setText(error);
    m_errorLabel->show();
}

void SaveStatesPage::openStatesFolder()
{
    const QString folder = m_stateList.folder();
    if (folder.isEmpty())
        return;
    // The folder may not be there before a first state is written; mkpath makes it with its
    // missing parents and accepts one that exists.
    QDir().mkpath(folder);
    // Qualified, because the page's own openFolder() accessor would otherwise hide the free
    // function.
    vrek::launcher::openFolder(folder);
}

}  // namespace vrek::launcher
