#include "ui/pages/save_states_page.h"

#include "app/launcher_app.h"
#include "library/game_folder.h"
#include "library/game_process.h"
#include "library/launcher_data.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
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

const QString kNoStatesTitle = QStringLiteral("No save states yet");
const QString kNoStatesText = QStringLiteral(
    "While playing, press F5 to freeze the game at that moment; it appears here. Press F8 in the game to go "
    "back to the last one.");

}  // namespace

SaveStatesPage::SaveStatesPage(LauncherApp& model, QWidget* parent)
    : QWidget(parent), app(model), stateList(model.description(), model.gameFolder())
{
    const LauncherTheme& theme = LauncherTheme::instance();
    const auto [content, column] = makePageColumn(16);
    column->addWidget(new PageHeader(
        QStringLiteral("Save States"),
        QStringLiteral("A save state is the whole game frozen at one moment. Resume one to carry on from there."),
        content));

    cardsBox = new QWidget(content);
    cardsLayout = new QVBoxLayout(cardsBox);
    cardsLayout->setContentsMargins(0, 0, 0, 0);
    cardsLayout->setSpacing(16);
    column->addWidget(cardsBox);

    emptyState = new EmptyState(kNoStatesTitle, kNoStatesText, QStringLiteral("Refresh"), QString(), content);
    emptyState->setObjectName(QStringLiteral("save_states_empty"));
    connect(emptyState, &EmptyState::primaryClicked, this, &SaveStatesPage::refresh);
    column->addWidget(emptyState);

    errorLabel = new WrappedLabel(content);
    errorLabel->setFont(theme.font(LauncherTheme::Body));
    errorLabel->setTextFormat(Qt::PlainText);
    errorLabel->setWordWrap(true);
    errorLabel->hide();
    column->addWidget(errorLabel);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    summaryLabel = new WrappedLabel(content);
    summaryLabel->setObjectName(QStringLiteral("save_states_summary"));
    summaryLabel->setFont(theme.font(LauncherTheme::Caption));
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLabel->setWordWrap(true);
    summaryLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    summaryLabel->setMinimumWidth(160);
    openFolderButton = new FlatButton(QStringLiteral("Open the folder"), FlatButton::Secondary, content);
    refreshButton = new FlatButton(QStringLiteral("Refresh"), FlatButton::Quiet, content);
    row->addWidget(summaryLabel, 1);
    row->addWidget(openFolderButton);
    row->addWidget(refreshButton);
    column->addLayout(row);
    // A stretch factor of its own takes all the spare room: a card's inner stretch would
    // otherwise make it grow with the window, a lone card taller than its content.
    column->addStretch(1);
    scrollPageColumn(this, content);

    connect(openFolderButton, &FlatButton::clicked, this, &SaveStatesPage::openStatesFolder);
    connect(refreshButton, &FlatButton::clicked, this, &SaveStatesPage::refresh);
    connect(&app, &LauncherApp::foldersChanged, this, &SaveStatesPage::refresh);
    // The game writes its states while it runs; the list would stay as it was before.
    connect(&app.process(), &GameProcess::finished, this, &SaveStatesPage::refresh);
    applyColors();
    refresh();
}

void SaveStatesPage::applyColors()
{
    setLabelColor(errorLabel, LauncherTheme::Danger);
    setLabelColor(summaryLabel, LauncherTheme::TextMuted);
}

void SaveStatesPage::refresh()
{
    ++refreshes;
    errorLabel->hide();
    const bool hasFolder = app.gameFolder().hasFolder();
    rebuildCards();

    if (hasFolder)
        emptyState->setTexts(kNoStatesTitle, kNoStatesText);
    else
        emptyState->setTexts(QStringLiteral("Choose where the game lives first"),
                             QStringLiteral("Save states are kept in the game folder, beside the game."));
    emptyState->setTone(EmptyState::Normal);
    emptyState->setVisible(cards.isEmpty());
    cardsBox->setVisible(!cards.isEmpty());
    openFolderButton->setEnabled(hasFolder);
    showSummary(hasFolder);
}

void SaveStatesPage::rebuildCards()
{
    // Hiding the focused card would hand the focus to "Open the folder": a player who
    // resumed with the keyboard stays on that state's card once the list is made anew.
    QString focusedState;
    QWidget* focused = QApplication::focusWidget();
    for (const SaveStateCard* card : std::as_const(cards)) {
        if (focused != nullptr && (focused == card || card->isAncestorOf(focused)))
            focusedState = card->saveState().path;
    }
    for (SaveStateCard* card : cards) {
        cardsLayout->removeWidget(card);
        card->hide();
        card->deleteLater();
    }
    cards.clear();
    stateList.refresh();
    for (const SaveState& state : stateList.states()) {
        auto* card = new SaveStateCard(state, cardsBox);
        card->setObjectName(QStringLiteral("state_%1").arg(cards.size()));
        const QString path = state.path;
        connect(card, &SaveStateCard::resumeRequested, this, [this, path] { resume(path); });
        cards.append(card);
        cardsLayout->addWidget(card);
    }
    // New cards join the focus chain at its end, after the buttons below them; Tab follows
    // the page from top to bottom instead, each Resume before the page's own buttons.
    if (!cards.isEmpty()) {
        setTabOrder(cards.last()->resume(), openFolderButton);
        setTabOrder(openFolderButton, refreshButton);
    }
    for (SaveStateCard* card : std::as_const(cards)) {
        if (!focusedState.isEmpty() && card->saveState().path == focusedState)
            card->resume()->setFocus(Qt::OtherFocusReason);
    }
}

void SaveStatesPage::showSummary(bool hasFolder)
{
    if (hasFolder) {
        const qsizetype count = cards.size();
        summaryLabel->setText(QStringLiteral("%1 save state%2 in %3")
                                  .arg(count)
                                  .arg(count == 1 ? QString() : QStringLiteral("s"))
                                  .arg(app.data().displayPath(stateList.folder())));
    } else {
        summaryLabel->clear();
    }
}

void SaveStatesPage::resume(const QString& statePath)
{
    QString message;
    if (app.play(app.currentDisc(), &message, statePath))
        return;
    errorLabel->setText(message);
    errorLabel->show();
}

void SaveStatesPage::openStatesFolder()
{
    const QString folder = stateList.folder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    vrek::launcher::openFolder(folder);
}

}  // namespace vrek::launcher
