/*
 * Edits the game's settings before or after a game folder exists, using two maps. m_pending holds
 * values not yet written and empties as writes succeed; m_chosen holds each choice until
 * forgetChosen(), so that rewriteChosen() can put them back after a build. The rows come later,
 * through buildRows(), and the other methods also work while there are none.
 */
#include "ui/pages/setup/settings_section.h"

#include "app/launcher_app.h"
#include "description/game_description.h"
#include "library/game_folder.h"
#include "ui/pages/settings_page.h"
#include "ui/pages/setup/setup_parts.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/plain_label.h"
#include "ui/widgets/settings_row.h"

#include <QLabel>
#include <QVBoxLayout>

namespace vrek::launcher {

SettingsSection::SettingsSection(LauncherApp& model, QWidget* parent) : QWidget(parent), m_app(model)
{
    m_layout = setupColumn(this, 4);
    m_layout->addWidget(sectionTitle(tr("Settings"), this));
    m_layout->addWidget(
        mutedNote(tr("The same settings the game shows in its own menu. You can change them any time later."), this));
}

// The rows are about an eighth of the window's work before its first paint, and off screen.
void SettingsSection::buildRows()
{
    if (m_built)
        return;
    m_built = true;
    // Found before the new rows join the focus chain, so that they can be linked in behind it.
    QWidget* previous = lastTabStopBefore();
    for (const SettingsGroupSpec& group : m_app.description().groups) {
        m_layout->addSpacing(8);
        m_layout->addWidget(makeLabel(group.title, LauncherTheme::BodyStrong, LauncherTheme::TextMuted, this));
        for (const SettingRowSpec& spec : group.rows) {
            auto* row = new SettingsRow(spec, this);
            connect(row, &SettingsRow::valueChanged, this, &SettingsSection::settingChanged);
            m_rows.append(row);
            m_layout->addWidget(row);
        }
    }
    chainTabOrder(previous);
    refresh();
    // The page may have locked its inputs while there were no rows to disable, so the remembered
    // state is applied to the new ones.
    setInputsEnabled(m_inputsEnabled);
    // Shown now rather than on the layout's queued show, so that the next frame has them.
    if (isVisible()) {
        // Children hidden on purpose, by an explicit hide(), stay hidden.
        for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                w->show();
    }
}

// Widgets made now join the end of the window's Tab chain; the last Tab stop ahead of this
// section is where they belong.
QWidget* SettingsSection::lastTabStopBefore() const
{
    // The focus chain is a ring, so coming back to this section means that no Tab stop was found.
    for (QWidget* w = previousInFocusChain(); w != nullptr && w != this; w = w->previousInFocusChain()) {
        if (w->focusPolicy() & Qt::TabFocus)
            return w;
    }
    return nullptr;
}

void SettingsSection::chainTabOrder(QWidget* previous)
{
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!(w->focusPolicy() & Qt::TabFocus))
            continue;
        // With stop A ahead and rows R1 and R2, this links A to R1 and R1 to R2. Without a stop
        // ahead, the first one found starts the chain.
        if (previous != nullptr)
            QWidget::setTabOrder(previous, w);
        previous = w;
    }
}

void SettingsSection::refresh()
{
    for (SettingsRow* row : m_rows) {
        const auto pendingValue = m_pending.constFind(row->key());
        row->setValue(pendingValue != m_pending.cend() ? *pendingValue : m_app.setting(row->key()));
    }
    applySettingLocks(m_rows, m_app);
}

void SettingsSection::settingChanged(const QString& key, const QString& value)
{
    m_chosen.insert(key, value);
    // The value waits first and is dropped only after a successful write, so a failed one is tried
    // again by flushPending().
    m_pending.insert(key, value);
    if (m_app.gameFolder().hasFolder() && m_app.setSetting(key, value))
        m_pending.remove(key);
    applySettingLocks(m_rows, m_app);
}

void SettingsSection::flushPending()
{
    if (!m_app.gameFolder().hasFolder())
        return;
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        // erase() returns the next entry, so the loop must not advance as well after a removal.
        if (m_app.setSetting(it.key(), it.value()))
            it = m_pending.erase(it);
        else
            ++it;
    }
}

void SettingsSection::rewriteChosen()
{
    for (auto it = m_chosen.cbegin(); it != m_chosen.cend(); ++it) {
        // A value already waiting is kept, and flushPending() then writes both kinds together.
        if (!m_pending.contains(it.key()))
            m_pending.insert(it.key(), it.value());
    }
    flushPending();
}

void SettingsSection::takeOver(const SettingsSection& old)
{
    m_pending = old.m_pending;
    m_chosen = old.m_chosen;
    refresh();
}

void SettingsSection::setInputsEnabled(bool enabled)
{
    m_inputsEnabled = enabled;
    for (SettingsRow* row : m_rows)
        row->setEnabled(enabled);
}

}  // namespace vrek::launcher
