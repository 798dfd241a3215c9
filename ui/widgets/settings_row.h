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

    QString key() const { return m_row.key; }
    const SettingRowSpec& spec() const { return m_row; }
    QString value() const;
    // Shows the value without emitting valueChanged.
    void setValue(const QString& value);
    // Disables the control only; the label stays readable.
    void setLocked(bool locked);
    // Replaces the help while not empty; empty brings the row's own help back.
    void setNote(const QString& note);

    QWidget* control() const;
    SwitchControl* switchButton() const { return m_switchControl; }
    SegmentedControl* segmentedControl() const { return m_segments; }
    FlatButton* menu() const { return m_menuButton; }
    QLabel* help() const { return m_helpLabel; }
    QLabel* label() const { return m_labelLabel; }

Q_SIGNALS:
    void valueChanged(const QString& key, const QString& value);

private:
    void buildControl();
    void openMenu();
    void setMenuChoice(const SettingChoice& choice);
    void showHelp(const QString& text);
    void applyColors();

    SettingRowSpec m_row;
    QLabel* m_labelLabel = nullptr;
    QLabel* m_helpLabel = nullptr;
    SwitchControl* m_switchControl = nullptr;
    SegmentedControl* m_segments = nullptr;
    FlatButton* m_menuButton = nullptr;
    QString m_menuValue;
};

// The texts a switch reads as on.
bool isSwitchOn(const QString& text);

}  // namespace vrek::launcher
