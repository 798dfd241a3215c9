/*
 * Builds the fold-out part of the setup page, where the player picks the computer to build for and
 * whether compiled parts are reused. The button's checked state is the fold: toggling it shows or
 * hides the box. A new target from the control updates the note and then goes out as
 * targetChanged, while resetTarget and takeOver set the control from code and update the note
 * themselves. The note can also open the fold, when the target is another computer.
 */
#include "ui/pages/setup/advanced_section.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/launcher_data.h"
#include "ui/pages/setup/setup_parts.h"
#include "ui/theme/label_color.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/switch_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace vrek::launcher {

AdvancedSection::AdvancedSection(LauncherApp& model, QScrollArea* scroll, QWidget* parent)
    : QWidget(parent), m_app(model), m_scroll(scroll)
{
    QVBoxLayout* layout = setupColumn(this, 8);
    m_button = new FlatButton(tr("Advanced"), FlatButton::Quiet, this);
    m_button->setCheckable(true);
    m_button->setObjectName(QStringLiteral("setup_advanced"));
    layout->addWidget(m_button, 0, Qt::AlignLeft);

    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("setup_advanced_box"));
    // Matches the button, which starts unchecked; from here on toggle keeps the two together.
    m_box->hide();
    QVBoxLayout* box = setupColumn(m_box, 8);
    box->addWidget(makeLabel(tr("Which computer"), LauncherTheme::BodyStrong, LauncherTheme::Text, m_box));
    m_targetControl = new SegmentedControl(m_box);
    m_targetControl->setObjectName(QStringLiteral("setup_targets"));
    m_targetControl->setAccessibleName(tr("Which computer"));
    QStringList labels;
    QStringList values;
    for (const GameTarget& target : m_app.description().targets) {
        // A target without a label is shown by its key, so no segment is left blank for want of a
        // label.
        labels.append(target.label.isEmpty() ? target.key : target.label);
        values.append(target.key);
    }
    m_targetControl->setOptions(labels, values);
    box->addWidget(m_targetControl, 0, Qt::AlignLeft);
    // Stays empty until updateTargetNote first runs, through a change in the control, resetTarget
    // or takeOver.
    m_targetNote = mutedNote(QString(), m_box);
    m_targetNote->setObjectName(QStringLiteral("setup_target_note"));
    m_targetNote->setMaximumWidth(kSetupColumnWidth);
    box->addWidget(m_targetNote);
    box->addSpacing(8);
    box->addWidget(makeObjectCacheRow());
    layout->addWidget(m_box);

    connect(m_button, &FlatButton::toggled, this, &AdvancedSection::toggle);
    // Connected after the options are set, so that filling the control does not count as a choice.
    // The note is updated before the signal, and a listener finds the section already in its new
    // state.
    connect(m_targetControl, &SegmentedControl::valueChanged, this, [this] {
        updateTargetNote();
        Q_EMIT targetChanged();
    });
}

// Needs m_box to exist, as it is the parent of the returned widget; the caller only places it in a
// layout.
QWidget* AdvancedSection::makeObjectCacheRow()
{
    const QString title = tr("Reuse what was compiled before");
    auto* area = new QWidget(m_box);
    QVBoxLayout* layout = setupColumn(area, 4);
    auto* row = new QHBoxLayout;
    row->setSpacing(8);
    m_objectCacheSwitch = new SwitchControl(area);
    m_objectCacheSwitch->setObjectName(QStringLiteral("setup_object_cache"));
    m_objectCacheSwitch->setAccessibleName(title);
    // Set before the connection below, so that showing the stored choice does not write it back
    // through setObjectCache.
    m_objectCacheSwitch->setChecked(m_app.data().objectCacheEnabled());
    row->addWidget(m_objectCacheSwitch);
    row->addWidget(makeLabel(title, LauncherTheme::BodyStrong, LauncherTheme::Text, area));
    row->addStretch();
    layout->addLayout(row);
    m_objectCacheNote = mutedNote(objectCacheExplanation(), area);
    m_objectCacheNote->setObjectName(QStringLiteral("setup_object_cache_note"));
    m_objectCacheNote->setMaximumWidth(kSetupColumnWidth);
    layout->addWidget(m_objectCacheNote);
    connect(m_objectCacheSwitch, &SwitchControl::toggled, this, &AdvancedSection::setObjectCache);
    return area;
}

// A choice that could not be kept does not turn the switch back. The note says so in the warning
// colour until a later toggle is kept.
void AdvancedSection::setObjectCache(bool on)
{
    const bool kept = m_app.setObjectCache(on);
    m_objectCacheNote->setText(kept ? objectCacheExplanation()
                                    : tr("This applies now, but it could not be kept for next time."));
    setLabelColor(m_objectCacheNote, kept ? LauncherTheme::TextMuted : LauncherTheme::Warning);
}

QString AdvancedSection::objectCacheExplanation()
{
    return tr("Keeps compiled parts in the game folder, so an engine update rebuilds only what changed.");
}

// The order matters: updateTargetNote opens the fold for another computer, and the old section's
// fold, set last, has the final word. A section the player had folded therefore stays folded.
void AdvancedSection::takeOver(const AdvancedSection& old)
{
    m_targetControl->setValue(old.selectedTarget());
    updateTargetNote();
    m_button->setChecked(old.m_button->isChecked());
}

void AdvancedSection::toggle(bool on)
{
    m_box->setVisible(on);
    if (!on)
        return;
    // The box has only just been shown and its layout may not have its final size, so the scroll
    // waits for the next turn of the event loop. By then the player may have folded it again,
    // hence the check; the timer is dropped if the section is deleted first.
    QTimer::singleShot(0, this, [this] {
        if (m_box->isVisible())
            m_scroll->ensureWidgetVisible(m_targetNote, 50, 50);
    });
}

QString AdvancedSection::selectedTarget() const
{
    const QString value = m_targetControl->value();
    return value.isEmpty() ? m_app.targetName() : value;
}

bool AdvancedSection::isHostTarget() const { return selectedTarget() == m_app.targetName(); }

// Leaves the fold as it is, since updateTargetNote opens it for another computer but never closes
// it.
void AdvancedSection::resetTarget()
{
    m_targetControl->setValue(m_app.targetName());
    updateTargetNote();
}

// The Advanced button stays enabled, so the choices can still be unfolded and read while they
// cannot be changed.
void AdvancedSection::setInputsEnabled(bool enabled)
{
    m_targetControl->setEnabled(enabled);
    m_objectCacheSwitch->setEnabled(enabled);
}

void AdvancedSection::updateTargetNote()
{
    const QString target = selectedTarget();
    const GameTarget* spec = m_app.description().findTarget(target);
    // A target the description does not know, or knows without a label, is named by its raw key.
    const QString label = spec && !spec->label.isEmpty() ? spec->label : target;
    QString reason;
    const bool can = m_app.canPrepareFor(target, &reason);
    const bool withReason = !can && !reason.isEmpty();
    //: %2 is the sentence that says why this launcher cannot build for that computer.
    const QString text = isHostTarget()
                             ? (withReason ? tr("This computer (%1). The game is built here and plays here. %2")
                                           : tr("This computer (%1). The game is built here and plays here."))
                             : (withReason ? tr("Another computer (%1). %2") : tr("Another computer (%1)."));
    // Both values go into one arg call, so a "%2" inside the label is not filled in by mistake.
    // For another computer, the label "Linux" and the reason "No compiler." give "Another computer
    // (Linux). No compiler."
    m_targetNote->setText(withReason ? text.arg(label, reason) : text.arg(label));
    // The colour follows the answer and not the text: a target that cannot be built for and gives
    // no reason still shows as a warning.
    setLabelColor(m_targetNote, can ? LauncherTheme::TextMuted : LauncherTheme::Warning);
    // Another computer as target must not stay out of sight behind a closed fold; checking the
    // button runs toggle, which shows the box.
    if (!isHostTarget() && !m_button->isChecked())
        m_button->setChecked(true);
}

}  // namespace vrek::launcher
