#include "ui/pages/games_page.h"

#include "app/disc_state.h"
#include "app/launcher_app.h"
#include "library/game_process.h"
#include "ui/widgets/disc_list.h"
#include "ui/widgets/page_header.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>

namespace vrek::launcher {

GamesPage::GamesPage(LauncherApp& model, QWidget* parent) : QWidget(parent), m_app(model), m_tick(new QTimer(this))
{
    const PageBody body = makeScrollingPage(
        this, tr("Games"), tr("The disc images you added, recognised by what is on the disc, never by the file name."),
        16);
    m_discList = new DiscList(m_app, body.content);
    m_discList->setObjectName(QStringLiteral("games_discs"));
    body.column->addWidget(m_discList);
    // A stretch factor of its own takes all the spare room: a card's inner stretch would
    // otherwise make it grow with the window, a lone card taller than its content.
    body.column->addStretch(1);

    connect(m_discList, &DiscList::actionRequested, this, &GamesPage::act);
    connect(m_discList, &DiscList::addRequested, this, [this] { Q_EMIT setupRequested(QString()); });

    // The playing time counts up on the cards; an idle window runs no timer at all.
    m_tick->setInterval(1000);
    connect(m_tick, &QTimer::timeout, this, [this] {
        if (m_app.process().isRunning())
            m_discList->refreshCards();
    });
    connect(&m_app.process(), &GameProcess::started, m_tick, qOverload<>(&QTimer::start));
    connect(&m_app.process(), &GameProcess::finished, m_tick, &QTimer::stop);
    if (m_app.process().isRunning())
        m_tick->start();
}

// A disc image can vanish (or come back) while the launcher runs; nothing reports it, so
// the cards look again whenever the player may look at them: the page shown again, or the
// window back in front. The first show follows the cards' own first look.
bool GamesPage::event(QEvent* event)
{
    if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && m_shownBefore))
        m_discList->refreshCards();
    if (event->type() == QEvent::Show)
        m_shownBefore = true;
    return QWidget::event(event);
}

bool GamesPage::isTicking() const { return m_tick->isActive(); }

void GamesPage::act(const QString& isoPath)
{
    switch (m_app.discState(isoPath)) {
    case DiscState::NotPrepared:
    case DiscState::NoGameFolder:
        m_app.setCurrentDisc(isoPath);
        Q_EMIT setupRequested(isoPath);
        break;
    case DiscState::Ready: {
        QString error;
        if (!m_app.play(isoPath, &error))
            m_discList->showError(error);
        break;
    }
    case DiscState::Missing:
        m_discList->askToRemove(isoPath);
        break;
    case DiscState::Playing:
    case DiscState::CannotPrepare:
        break;
    }
}

}  // namespace vrek::launcher
