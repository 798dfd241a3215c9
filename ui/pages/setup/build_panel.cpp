#include "ui/pages/setup/build_panel.h"

#include "ui/pages/setup/setup_parts.h"
#include "ui/theme/label_color.h"
#include "ui/widgets/accessibility.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/progress_panel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

namespace {

FlatButton* makeButton(const QString& text, FlatButton::Kind kind, const char* name, QWidget* parent)
{
    auto* button = new FlatButton(text, kind, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

}  // namespace

BuildPanel::BuildPanel(QWidget* parent) : QWidget(parent)
{
    QVBoxLayout* layout = setupColumn(this, 8);
    m_progress = new ProgressPanel(this);
    m_progress->setObjectName(QStringLiteral("setup_progress"));
    layout->addWidget(m_progress);
    m_error = makeLabel(QString(), LauncherTheme::Body, LauncherTheme::Danger, this);
    m_error->setObjectName(QStringLiteral("setup_error"));
    m_error->setWordWrap(true);
    layout->addWidget(m_error);

    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_hint = mutedNote(QString(), this);
    m_hint->setObjectName(QStringLiteral("setup_build_hint"));
    row->addWidget(m_hint, 1);
    row->addStretch();
    m_stopButton = makeButton(tr("Stop"), FlatButton::Secondary, "setup_stop", this);
    m_detailsButton = makeButton(tr("Details"), FlatButton::Quiet, "setup_details", this);
    m_leaveButton = makeButton(tr("Not now"), FlatButton::Quiet, "setup_leave", this);
    m_tryAgainButton = makeButton(tr("Try again"), FlatButton::Primary, "setup_try_again", this);
    m_playButton = makeButton(tr("Play"), FlatButton::Primary, "setup_play", this);
    m_playButton->setLarge(true);
    m_buildButton = makeButton(tr("Build the game"), FlatButton::Primary, "setup_build", this);
    m_buildButton->setLarge(true);
    for (FlatButton* button :
         {m_stopButton, m_detailsButton, m_leaveButton, m_tryAgainButton, m_playButton, m_buildButton})
        row->addWidget(button);
    layout->addLayout(row);

    connect(m_buildButton, &FlatButton::clicked, this, &BuildPanel::buildRequested);
    connect(m_tryAgainButton, &FlatButton::clicked, this, &BuildPanel::buildRequested);
    connect(m_stopButton, &FlatButton::clicked, this, &BuildPanel::stopRequested);
    connect(m_detailsButton, &FlatButton::clicked, this, &BuildPanel::detailsRequested);
    connect(m_playButton, &FlatButton::clicked, this, &BuildPanel::playRequested);
    connect(m_leaveButton, &FlatButton::clicked, this, &BuildPanel::leaveRequested);
}

void BuildPanel::show(const BuildControls& controls)
{
    const bool focusedHere = isAncestorOf(QApplication::focusWidget());
    // When a build starts or ends, the keyboard goes to the action that takes the place of the
    // one pressed (Build to Stop, Stop to Play or Try again), at once and not through the next
    // control in the chain; a screen reader says where it landed, which announces the change.
    // Only a keyboard already on the panel moves: a panel being made, or one the player has
    // left, takes no focus (taking it while the page is built re-enters whoever asks for it).
    const bool started = focusedHere && controls.stop && m_stopButton->isHidden();
    const bool ended = focusedHere && !controls.stop && !m_stopButton->isHidden();
    FlatButton* next = controls.stop       ? m_stopButton
                       : controls.play     ? m_playButton
                       : controls.tryAgain ? m_tryAgainButton
                       : controls.leave    ? m_leaveButton
                                           : nullptr;
    if (next != nullptr && (started || ended)) {
        next->setVisible(true);
        next->setFocus(Qt::OtherFocusReason);
    }
    m_buildButton->setVisible(controls.build);
    m_buildButton->setEnabled(controls.buildEnabled);
    // Why it cannot be pressed is what a screen reader says with it.
    m_buildButton->setAccessibleDescription(controls.buildEnabled ? QString() : controls.hint);
    m_hint->setText(controls.hint);
    m_hint->setVisible(!controls.hint.isEmpty());
    m_stopButton->setVisible(controls.stop);
    m_detailsButton->setVisible(controls.details);
    m_tryAgainButton->setVisible(controls.tryAgain);
    m_playButton->setVisible(controls.play);
    m_leaveButton->setVisible(controls.leave);
    m_leaveButton->setText(controls.leaveText);
    m_leaveButton->setAccessibleName(controls.leaveText);
    m_progress->setVisible(controls.progress);
    m_error->setVisible(controls.error);
    // The button pressed may have gone (Build gives way to Stop): the keyboard stays on the
    // buttons rather than going wherever the focus chain leads.
    if (!focusedHere || isAncestorOf(QApplication::focusWidget()))
        return;
    for (FlatButton* button : {m_stopButton, m_tryAgainButton, m_playButton, m_buildButton, m_leaveButton}) {
        if (!button->isHidden() && button->isEnabled()) {
            button->setFocus();
            return;
        }
    }
}

void BuildPanel::setError(const QString& text, bool neutral)
{
    if (text.isEmpty()) {
        m_error->clear();
        return;
    }
    m_error->setText(text);
    setLabelColor(m_error, neutral ? LauncherTheme::TextMuted : LauncherTheme::Danger);
    announceStatus(m_error);
}

}  // namespace vrek::launcher
