/*
 * Lays out one setting as a label, a control and a help line under the control. The control is a
 * switch, a segmented row or a button with a menu, picked once during construction from the
 * setting's kind, the number of choices and their width. The rest of the code reaches it through
 * control(), value() and setValue(), which test the candidates in the same order. Changes by the
 * user leave as valueChanged with the setting's key, whereas setValue stays silent.
 */
#include "ui/widgets/settings_row.h"

#include "description/platform.h"
#include "ui/theme/label_color.h"
#include "ui/theme/launcher_theme.h"
#include "ui/widgets/flat_button.h"
#include "ui/widgets/page_header.h"
#include "ui/widgets/segmented_control.h"
#include "ui/widgets/switch_control.h"
#include "ui/widgets/wrapped_label.h"

#include <QGridLayout>
#include <QLabel>
#include <QMenu>

namespace vrek::launcher {

namespace {
constexpr int kHelpWidth = 420;
constexpr int kMostSegments = 6;
// What the settings column holds beside its labels in the smallest window.
constexpr int kWidestSegments = 540;
}  // namespace

bool isSwitchOn(const QString& text)
{
    // The comparison is exact and case-sensitive; any other text, an empty one included, counts as
    // off.
    return text == QLatin1String("on") || text == QLatin1String("true") || text == QLatin1String("1") ||
           text == QLatin1String("yes");
}

SettingsRow::SettingsRow(const SettingRowSpec& spec, QWidget* parent) : QWidget(parent), m_row(spec)
{
    // Filtered before the control is built, because the number and width of the remaining choices
    // decide which control it becomes.
    QList<SettingChoice> offered;
    for (const SettingChoice& choice : m_row.choices) {
        if (choiceOffered(choice))
            offered.append(choice);
    }
    m_row.choices = offered;

    const LauncherTheme& theme = LauncherTheme::instance();
    setObjectName(QStringLiteral("setting_%1").arg(m_row.key));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);

    m_labelLabel = new WrappedLabel(m_row.label, this);
    m_labelLabel->setFont(theme.font(LauncherTheme::BodyStrong));
    m_labelLabel->setMinimumWidth(176);
    m_labelLabel->setWordWrap(true);
    grid->addWidget(m_labelLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    buildControl();
    control()->setAccessibleName(m_row.label);
    grid->addWidget(control(), 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

    m_helpLabel = new WrappedLabel(this);
    m_helpLabel->setFont(theme.font(LauncherTheme::Caption));
    m_helpLabel->setWordWrap(true);
    m_helpLabel->setFixedWidth(kHelpWidth);
    grid->addWidget(m_helpLabel, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    // The empty third column takes the spare width, so label and control stay together on the
    // left.
    grid->setColumnStretch(2, 1);
    // Needs both the help label and the control, since it also sets the control's accessible
    // description.
    showHelp(m_row.help);

    applyColors();
    // A default that matches none of the choices leaves the first one selected in a segmented row
    // or menu.
    setValue(m_row.default_);
}

void SettingsRow::buildControl()
{
    if (m_row.kind == QLatin1String("switch")) {
        m_switchControl = new SwitchControl(this);
        connect(m_switchControl, &SwitchControl::toggled, this,
                [this](bool on) { Q_EMIT valueChanged(m_row.key, on ? QStringLiteral("on") : QStringLiteral("off")); });
        return;
    }
    if (m_row.choices.size() <= kMostSegments) {
        m_segments = new SegmentedControl(this);
        QStringList labels;
        QStringList values;
        for (const SettingChoice& choice : m_row.choices) {
            labels.append(choice.label);
            values.append(choice.value);
        }
        m_segments->setOptions(labels, values);
        // Segments are as wide as the longest choice; longer words (another language) could
        // push the row past the page, where a menu still fits.
        if (m_segments->sizeHint().width() <= kWidestSegments) {
            connect(m_segments, &SegmentedControl::valueChanged, this,
                    [this](const QString& value) { Q_EMIT valueChanged(m_row.key, value); });
            return;
        }
        // The pointer is cleared as well because control(), value() and setValue() test it before
        // they turn to the menu button.
        delete m_segments;
        m_segments = nullptr;
    }
    m_menuButton = new FlatButton(QString(), FlatButton::Secondary, this);
    m_menuButton->setOpensMenu(true);
    // The list has at least one entry here: an empty one makes a segmented control just 36 wide,
    // which returned above.
    setMenuChoice(m_row.choices.first());
    connect(m_menuButton, &FlatButton::clicked, this, &SettingsRow::openMenu);
}

QWidget* SettingsRow::control() const
{
    if (m_switchControl)
        return m_switchControl;
    if (m_segments)
        return m_segments;
    return m_menuButton;
}

QString SettingsRow::value() const
{
    if (m_switchControl)
        return m_switchControl->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (m_segments)
        return m_segments->value();
    return m_menuValue;
}

void SettingsRow::setValue(const QString& value)
{
    if (m_switchControl) {
        // Blocks toggled during the change, which would otherwise go out as valueChanged as if the
        // user had switched it.
        const QSignalBlocker blocker(m_switchControl);
        m_switchControl->setChecked(isSwitchOn(value));
        return;
    }
    if (m_segments) {
        m_segments->setValue(value);
        return;
    }
    // A value that is not among the choices leaves the button and the stored value as they are.
    for (const SettingChoice& choice : m_row.choices) {
        if (choice.value == value) {
            setMenuChoice(choice);
            return;
        }
    }
}

void SettingsRow::setMenuChoice(const SettingChoice& choice)
{
    m_menuValue = choice.value;
    m_menuButton->setText(choice.label);
    m_menuButton->updateGeometry();
}

void SettingsRow::openMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("setting_menu"));
    for (const SettingChoice& choice : m_row.choices) {
        QAction* action = menu.addAction(choice.label);
        action->setData(choice.value);
        // The current choice carries a mark, and the menu opens on it.
        action->setCheckable(true);
        action->setChecked(choice.value == m_menuValue);
        if (action->isChecked())
            menu.setActiveAction(action);
    }
    // exec waits until the menu closes and returns null when it is dismissed without a choice. The
    // picked action belongs to the local menu, so it is read before this function ends.
    const QAction* picked = menu.exec(m_menuButton->mapToGlobal(m_menuButton->rect().bottomLeft()));
    if (!picked)
        return;
    const QString value = picked->data().toString();
    if (value == m_menuValue)
        return;
    setValue(value);
    // Emitted by hand because setValue sends nothing; picking the current choice again has already
    // returned above.
    Q_EMIT valueChanged(m_row.key, value);
}

// Just the control is disabled; the label and the help line, which may give the reason, keep their
// normal look.
void SettingsRow::setLocked(bool locked) { control()->setEnabled(!locked); }

// An empty note brings the setting's own help back.
void SettingsRow::setNote(const QString& note) { showHelp(note.isEmpty() ? m_row.help : note); }

// A wrapped label in a grid gets too little height unless it is told its height for width.
void SettingsRow::showHelp(const QString& text)
{
    m_helpLabel->setText(text);
    m_helpLabel->setVisible(!text.isEmpty());
    // Why the control is as it is (its help, or why it is locked) is what it describes.
    control()->setAccessibleDescription(text);
    // Measured at the label's fixed width of 420 and after the new text is set; a negative answer
    // from heightForWidth counts as 0.
    const int height = text.isEmpty() ? 0 : m_helpLabel->heightForWidth(kHelpWidth);
    m_helpLabel->setMinimumHeight(height < 1 ? 0 : height);
}

void SettingsRow::applyColors()
{
    setLabelColor(m_labelLabel, LauncherTheme::Text);
    setLabelColor(m_helpLabel, LauncherTheme::TextMuted);
}

}  // namespace vrek::launcher
