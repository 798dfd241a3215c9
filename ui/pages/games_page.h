#pragma once

#include <QWidget>

class QTimer;

namespace vrek::launcher {

class DiscList;
class LauncherApp;

// The first page: the discs the player added, each with its one action.
class GamesPage : public QWidget {
    Q_OBJECT

public:
    GamesPage(LauncherApp& app, QWidget* parent = nullptr);

    DiscList* discs() const { return m_discList; }
    bool isTicking() const;

Q_SIGNALS:
    // An empty path asks for a new disc.
    void setupRequested(const QString& isoPath);

protected:
    bool event(QEvent* event) override;

private:
    void act(const QString& isoPath);

    LauncherApp& m_app;
    DiscList* m_discList;
    QTimer* m_tick;
    bool m_shownBefore = false;
};

}  // namespace vrek::launcher
