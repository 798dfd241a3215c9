#include "ui/pages/games_page.h"

#include "app/disc_state.h"
#include "app/launcher_app.h"
#include "library/game_library.h"
#include "library/game_process.h"
#include "ui/widgets/disc_list.h"
#include "ui/widgets/page_header.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vrek::launcher {

GamesPage::GamesPage(LauncherApp& model, QWidget* parent) : QWidget(parent), app(model), tick(new QTimer(this))
{
    const PageBody body = makeScrollingPage(
        this, QStringLiteral("Games"),
        QStringLiteral("The disc images you added, recognised by what is on the disc, never by the file name."), 16);
    discList = new DiscList(app, body.content);
    discList->setObjectName(QStringLiteral("games_discs"));
    body.column->addWidget(discList);
    // A stretch factor of its own takes all the spare room: a card's inner stretch would
    // otherwise make it grow with the window, a lone card taller than its content.
    body.column->addStretch(1);

    connect(discList, &DiscList::actionRequested, this, &GamesPage::act);
    connect(discList, &DiscList::addRequested, this, [this] { Q_EMIT setupRequested(QString()); });

    // The playing time counts up on the cards; an idle window runs no timer at all.
    tick->setInterval(1000);
    connect(tick, &QTimer::timeout, this, [this] {
        if (app.process().isRunning())
            discList->refreshCards();
    });
    connect(&app.process(), &GameProcess::started, tick, qOverload<>(&QTimer::start));
    connect(&app.process(), &GameProcess::finished, tick, &QTimer::stop);
    if (app.process().isRunning())
        tick->start();
}

// A disc image can vanish (or come back) while the launcher runs; nothing reports it, so
// the cards look again whenever the player may look at them: the page shown again, or the
// window back in front. The first show follows the cards' own first look.
bool GamesPage::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && shownBefore))
        discList->refreshCards();
    if (event->type() == QEvent::Show)
        shownBefore = true;
    return QWidget::event(event);
}

bool GamesPage::isTicking() const { return tick->isActive(); }

void GamesPage::act(const QString& isoPath)
{
    switch (app.discState(isoPath)) {
    case DiscState::NotPrepared:
    case DiscState::NoGameFolder:
        app.setCurrentDisc(isoPath);
        Q_EMIT setupRequested(isoPath);
        break;
    case DiscState::Ready: {
        QString message;
        if (!app.play(isoPath, &message))
            discList->showError(message);
        break;
    }
    case DiscState::Missing:
        app.library().remove(isoPath);
        break;
    case DiscState::Playing:
    case DiscState::CannotPrepare:
        break;
    }
}

}  // namespace vrek::launcher
