#pragma once

#include <QObject>

#include <memory>

class QTimer;

namespace vrek::launcher {

class PadNavigator;

// The game controllers plugged in, read through SDL's game-controller layer (its mapping
// database names the buttons of every known pad the same way), polled from a timer on the
// GUI thread, and handed to the navigator as directions and buttons. SDL opens nothing but
// its controller subsystem: no window, no video. SDL is loaded by start(), not at process
// start; a build without SDL, or a computer without its library, has this class all the
// same, and it then never starts.
class GameController : public QObject {
    Q_OBJECT

public:
    explicit GameController(PadNavigator& navigator, QObject* parent = nullptr);
    ~GameController() override;

    // Whether this build reads controllers at all.
    static bool isBuiltIn();
    // The SDL library that start() loads, by default the system's SDL 2; a controller
    // already started keeps the one it has.
    static void setLibraryName(const QString& name);
    static QString libraryName();
    // Loads SDL, opens the controller subsystem and starts polling; false, and nothing
    // changes, when SDL is not built in, cannot be loaded or cannot start.
    bool start();
    bool isStarted() const { return m_started; }
    int connectedCount() const;
    // Reads the controllers' events now, as the timer does.
    void poll();

    // The stick's dead zone, out of 32767: it counts as pushed beyond the first, and as let
    // go again below the second.
    static constexpr int kStickPushed = 16000;
    static constexpr int kStickReleased = 9000;

Q_SIGNALS:
    void connectedChanged(int count);

private:
    struct Sdl;

    PadNavigator& m_navigator;
    QTimer* m_timer;
    std::unique_ptr<Sdl> m_sdl;
    bool m_started = false;
};

}  // namespace vrek::launcher
