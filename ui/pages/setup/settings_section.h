#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

namespace vrek::launcher {

class LauncherApp;
class SettingsRow;

// "Settings": the game's settings ahead of time. A change is written at once when there is a
// game folder, else it waits; the page says when the waiting ones are written. Every choice
// since the page opened is kept, for the settings file the build writes anew.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    SettingsSection(LauncherApp& app, QWidget* parent = nullptr);

    // Shows the waiting value of a row, else the model's.
    void refresh();
    // Writes the waiting settings when a game folder is chosen; failures keep waiting.
    void flushPending();
    // Writes every choice made since open again.
    void rewriteChosen();
    void forgetChosen() { m_chosen.clear(); }
    QMap<QString, QString> pending() const { return m_pending; }
    void setInputsEnabled(bool enabled);

private:
    void settingChanged(const QString& key, const QString& value);

    LauncherApp& m_app;
    QList<SettingsRow*> m_rows;
    QMap<QString, QString> m_pending;
    QMap<QString, QString> m_chosen;
};

}  // namespace vrek::launcher
