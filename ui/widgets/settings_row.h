#pragma once

#include "description/game_description.h"

#include <QWidget>

class QLabel;

namespace vrek::launcher {

class FlatButton;
class SegmentedControl;
class SwitchControl;

// One of the game's settings: its label, one control chosen by kind and number of
// choices (a switch, segments, or a menu button beyond six choices), and its help.
class SettingsRow : public QWidget {
    Q_OBJECT

public:
    // Choices meant for other systems are dropped before the control is built.
    explicit SettingsRow(const SettingRowSpec& spec, QWidget* parent = nullptr);

    QString key() const { return row.key; }
    const SettingRowSpec& spec() const { return row; }
    QString value() const;
    // Shows the value without emitting valueChanged.
    void setValue(const QString& value);
    // Disables the control only; the label stays readable.
    void setLocked(bool locked);
    // Replaces the help while not empty; empty brings the row's own help back.
    void setNote(const QString& note);

    QWidget* control() const;
    SwitchControl* switchButton() const { return switchControl; }
    SegmentedControl* segmentedControl() const { return segments; }
    FlatButton* menu() const { return menuButton; }
    QLabel* help() const { return helpLabel; }
    QLabel* label() const { return labelLabel; }

Q_SIGNALS:
    void valueChanged(const QString& key, const QString& value);

private:
    void buildControl();
    void openMenu();
    void setMenuChoice(const SettingChoice& choice);
    void showHelp(const QString& text);
    void applyColors();

    SettingRowSpec row;
    QLabel* labelLabel = nullptr;
    QLabel* helpLabel = nullptr;
    SwitchControl* switchControl = nullptr;
    SegmentedControl* segments = nullptr;
    FlatButton* menuButton = nullptr;
    QString menuValue;
};

// The texts a switch reads as on.
bool isSwitchOn(const QString& text);

}  // namespace vrek::launcher
