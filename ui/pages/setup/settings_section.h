#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class QVBoxLayout;

namespace vrek::launcher {

class LauncherApp;
class SettingsRow;

// "Settings": the game's settings ahead of time. A change is written at once when there is a
// game folder, else it waits; the page says when the waiting ones are written. Every choice
// since the page opened is kept, for the settings file the build writes anew. Its rows sit
// below the fold and are built on request (buildRows), after the page's first paint.
class SettingsSection : public QWidget {
    Q_OBJECT

public:
    SettingsSection(LauncherApp& app, QWidget* parent = nullptr);

    // Builds the rows once, in the Tab order they would have had if built with the page.
    void buildRows();
    bool hasRows() const { return m_built; }
    // Shows the waiting value of a row, else the model's.
    void refresh();
    // Writes the waiting settings when a game folder is chosen; failures keep waiting.
    void flushPending();
    // Writes every choice made since open again.
    void rewriteChosen();
    void forgetChosen() { m_chosen.clear(); }
    // The waiting and the chosen values of a section made before.
    void takeOver(const SettingsSection& old);
    QMap<QString, QString> pending() const { return m_pending; }
    void setInputsEnabled(bool enabled);

private:
    void settingChanged(const QString& key, const QString& value);

    QWidget* lastTabStopBefore() const;
    void chainTabOrder(QWidget* previous);

    LauncherApp& m_app;
    QVBoxLayout* m_layout = nullptr;
    QList<SettingsRow*> m_rows;
    bool m_built = false;
    bool m_inputsEnabled = true;
    QMap<QString, QString> m_pending;
    QMap<QString, QString> m_chosen;
};

}  // namespace vrek::launcher
