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
}  // namespace

bool isSwitchOn(const QString& text)
{
    return text == QLatin1String("on") || text == QLatin1String("true") || text == QLatin1String("1") ||
           text == QLatin1String("yes");
}

SettingsRow::SettingsRow(const SettingRowSpec& spec, QWidget* parent) : QWidget(parent), row(spec)
{
    QList<SettingChoice> offered;
    for (const SettingChoice& choice : row.choices) {
        if (choiceOffered(choice))
            offered.append(choice);
    }
    row.choices = offered;

    const LauncherTheme& theme = LauncherTheme::instance();
    setObjectName(QStringLiteral("setting_%1").arg(row.key));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 8, 0, 8);
    grid->setHorizontalSpacing(16);
    grid->setVerticalSpacing(4);

    labelLabel = new WrappedLabel(row.label, this);
    labelLabel->setFont(theme.font(LauncherTheme::BodyStrong));
    labelLabel->setMinimumWidth(176);
    labelLabel->setWordWrap(true);
    grid->addWidget(labelLabel, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);

    buildControl();
    control()->setAccessibleName(row.label);
    grid->addWidget(control(), 0, 1, Qt::AlignLeft | Qt::AlignVCenter);

    helpLabel = new WrappedLabel(this);
    helpLabel->setFont(theme.font(LauncherTheme::Caption));
    helpLabel->setWordWrap(true);
    helpLabel->setFixedWidth(kHelpWidth);
    grid->addWidget(helpLabel, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    grid->setColumnStretch(2, 1);
    showHelp(row.help);

    applyColors();
    setValue(row.default_);
}

void SettingsRow::buildControl()
{
    if (row.kind == QLatin1String("switch")) {
        switchControl = new SwitchControl(this);
        connect(switchControl, &SwitchControl::toggled, this,
                [this](bool on) { Q_EMIT valueChanged(row.key, on ? QStringLiteral("on") : QStringLiteral("off")); });
        return;
    }
    if (row.choices.size() > kMostSegments) {
        menuButton = new FlatButton(QString(), FlatButton::Secondary, this);
        menuButton->setOpensMenu(true);
        setMenuChoice(row.choices.first());
        connect(menuButton, &FlatButton::clicked, this, &SettingsRow::openMenu);
        return;
    }
    segments = new SegmentedControl(this);
    QStringList labels;
    QStringList values;
    for (const SettingChoice& choice : row.choices) {
        labels.append(choice.label);
        values.append(choice.value);
    }
    segments->setOptions(labels, values);
    connect(segments, &SegmentedControl::valueChanged, this,
            [this](const QString& value) { Q_EMIT valueChanged(row.key, value); });
}

QWidget* SettingsRow::control() const
{
    if (switchControl)
        return switchControl;
    if (segments)
        return segments;
    return menuButton;
}

QString SettingsRow::value() const
{
    if (switchControl)
        return switchControl->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
    if (segments)
        return segments->value();
    return menuValue;
}

void SettingsRow::setValue(const QString& value)
{
    if (switchControl) {
        const QSignalBlocker blocker(switchControl);
        switchControl->setChecked(isSwitchOn(value));
        return;
    }
    if (segments) {
        segments->setValue(value);
        return;
    }
    for (const SettingChoice& choice : row.choices) {
        if (choice.value == value) {
            setMenuChoice(choice);
            return;
        }
    }
}

void SettingsRow::setMenuChoice(const SettingChoice& choice)
{
    menuValue = choice.value;
    menuButton->setText(choice.label);
    menuButton->updateGeometry();
}

void SettingsRow::openMenu()
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("setting_menu"));
    for (const SettingChoice& choice : row.choices) {
        QAction* action = menu.addAction(choice.label);
        action->setData(choice.value);
        // The current choice carries a mark, and the menu opens on it.
        action->setCheckable(true);
        action->setChecked(choice.value == menuValue);
        if (action->isChecked())
            menu.setActiveAction(action);
    }
    const QAction* picked = menu.exec(menuButton->mapToGlobal(menuButton->rect().bottomLeft()));
    if (!picked)
        return;
    const QString value = picked->data().toString();
    if (value == menuValue)
        return;
    setValue(value);
    Q_EMIT valueChanged(row.key, value);
}

void SettingsRow::setLocked(bool locked) { control()->setEnabled(!locked); }

void SettingsRow::setNote(const QString& note) { showHelp(note.isEmpty() ? row.help : note); }

// A wrapped label in a grid gets too little height unless it is told its height for width.
void SettingsRow::showHelp(const QString& text)
{
    helpLabel->setText(text);
    helpLabel->setVisible(!text.isEmpty());
    const int height = text.isEmpty() ? 0 : helpLabel->heightForWidth(kHelpWidth);
    helpLabel->setMinimumHeight(height < 1 ? 0 : height);
}

void SettingsRow::applyColors()
{
    setLabelColor(labelLabel, LauncherTheme::Text);
    setLabelColor(helpLabel, LauncherTheme::TextMuted);
}

}  // namespace vrek::launcher
