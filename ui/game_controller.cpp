#include "ui/game_controller.h"

#include "ui/pad_navigator.h"

#include <QTimer>

#ifdef VREK_HAVE_SDL2
#include <QLibrary>

#include <SDL.h>

#include <map>
#include <optional>
#endif

namespace vrek::launcher {

#ifdef VREK_HAVE_SDL2

namespace {

// The few SDL functions read here. SDL is loaded when the controllers start rather than
// linked in: the library and the forty it needs (sound, Wayland, Kerberos, ...) would
// otherwise all be loaded before the window's first frame.
struct SdlApi {
    decltype(&SDL_SetHint) setHint = nullptr;
    decltype(&SDL_InitSubSystem) initSubSystem = nullptr;
    decltype(&SDL_QuitSubSystem) quitSubSystem = nullptr;
    decltype(&SDL_PollEvent) pollEvent = nullptr;
    decltype(&SDL_GameControllerOpen) controllerOpen = nullptr;
    decltype(&SDL_GameControllerClose) controllerClose = nullptr;
    decltype(&SDL_GameControllerGetJoystick) controllerJoystick = nullptr;
    decltype(&SDL_JoystickInstanceID) joystickId = nullptr;
};

#if defined(Q_OS_WIN)
constexpr char kDefaultLibrary[] = "SDL2.dll";
#elif defined(Q_OS_MACOS)
constexpr char kDefaultLibrary[] = "libSDL2-2.0.0.dylib";
#else
constexpr char kDefaultLibrary[] = "libSDL2-2.0.so.0";
#endif

struct SdlLoader {
    QString name = QString::fromLatin1(kDefaultLibrary);
    bool tried = false;
    std::optional<SdlApi> api;
};

SdlLoader& sdlLoader()
{
    static SdlLoader loader;
    return loader;
}

template <typename F>
bool resolve(QLibrary& library, const char* symbol, F& into)
{
    into = reinterpret_cast<F>(library.resolve(symbol));
    return into != nullptr;
}

// Loaded once, on the GUI thread, and never unloaded: SDL's threads outlive any one
// controller. Empty when the library or one of its functions is missing.
std::optional<SdlApi> loadSdl()
{
    SdlLoader& loader = sdlLoader();
    if (loader.tried)
        return loader.api;
    loader.tried = true;
    QLibrary library(loader.name);
    if (!library.load())
        return std::nullopt;
    SdlApi api;
    if (resolve(library, "SDL_SetHint", api.setHint) && resolve(library, "SDL_InitSubSystem", api.initSubSystem) &&
        resolve(library, "SDL_QuitSubSystem", api.quitSubSystem) && resolve(library, "SDL_PollEvent", api.pollEvent) &&
        resolve(library, "SDL_GameControllerOpen", api.controllerOpen) &&
        resolve(library, "SDL_GameControllerClose", api.controllerClose) &&
        resolve(library, "SDL_GameControllerGetJoystick", api.controllerJoystick) &&
        resolve(library, "SDL_JoystickInstanceID", api.joystickId))
        loader.api = api;
    return loader.api;
}

}  // namespace

struct GameController::Sdl {
    // Filled by start(); empty before it and when SDL cannot be loaded.
    std::optional<SdlApi> api;
    struct Pad {
        SDL_GameController* controller = nullptr;
        // Which way the stick points, while it is out of its dead zone.
        std::optional<FocusDirection> stick;
        int x = 0;
        int y = 0;
    };
    std::map<SDL_JoystickID, Pad> pads;
    // The pad and the source (stick or pad buttons) of the direction held now.
    SDL_JoystickID holder = -1;
    bool holdByStick = false;
};

namespace {

// Often enough that a held button feels immediate; slow while no controller is plugged in,
// when only a new one is looked for.
constexpr int kPollMs = 16;
constexpr int kIdlePollMs = 500;

std::optional<FocusDirection> dpadDirection(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return FocusDirection::Up;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return FocusDirection::Down;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return FocusDirection::Left;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return FocusDirection::Right;
    default:
        return std::nullopt;
    }
}

std::optional<PadNavigator::Button> navigatorButton(Uint8 button)
{
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadNavigator::A;
    case SDL_CONTROLLER_BUTTON_B:
        return PadNavigator::B;
    case SDL_CONTROLLER_BUTTON_START:
        return PadNavigator::Start;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadNavigator::Guide;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadNavigator::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadNavigator::RightShoulder;
    default:
        return std::nullopt;
    }
}

// The stick's direction with hysteresis: the stronger axis decides once it is pushed past
// the dead zone, and the stick lets go only well inside it, so a stick resting near the
// edge does not flicker between held and let go.
std::optional<FocusDirection> stickDirection(int x, int y, std::optional<FocusDirection> current)
{
    const int ax = qAbs(x);
    const int ay = qAbs(y);
    const int strongest = qMax(ax, ay);
    if (current && strongest >= GameController::kStickReleased && strongest < GameController::kStickPushed)
        return current;
    if (strongest < GameController::kStickPushed)
        return std::nullopt;
    if (ax >= ay)
        return x < 0 ? FocusDirection::Left : FocusDirection::Right;
    return y < 0 ? FocusDirection::Up : FocusDirection::Down;
}

}  // namespace

GameController::GameController(PadNavigator& navigator, QObject* parent)
    : QObject(parent), m_navigator(navigator), m_timer(new QTimer(this)), m_sdl(std::make_unique<Sdl>())
{
    connect(m_timer, &QTimer::timeout, this, &GameController::poll);
}

GameController::~GameController()
{
    if (!m_started)
        return;
    const SdlApi& sdl = *m_sdl->api;
    for (auto& [id, pad] : m_sdl->pads)
        sdl.controllerClose(pad.controller);
    m_sdl->pads.clear();
    sdl.quitSubSystem(SDL_INIT_GAMECONTROLLER);
}

bool GameController::isBuiltIn() { return true; }

void GameController::setLibraryName(const QString& name)
{
    SdlLoader& loader = sdlLoader();
    if (name == loader.name)
        return;
    loader.name = name;
    loader.tried = false;
    loader.api.reset();
}

QString GameController::libraryName() { return sdlLoader().name; }

bool GameController::start()
{
    if (m_started)
        return true;
    const std::optional<SdlApi> api = loadSdl();
    if (!api)
        return false;
    // The launcher keeps its own signal handling, and no SDL window exists to have focus:
    // whether the window is in front is the navigator's question.
    api->setHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    api->setHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (api->initSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
        return false;
    m_sdl->api = api;
    m_started = true;
    m_timer->start(kIdlePollMs);
    poll();
    return true;
}

int GameController::connectedCount() const { return int(m_sdl->pads.size()); }

void GameController::poll()
{
    if (!m_started)
        return;
    const SdlApi& sdl = *m_sdl->api;
    SDL_Event event;
    // One event at a time, straight to the navigator: nothing is kept across a call that
    // may run a menu's own event loop, which polls again from in there.
    while (sdl.pollEvent(&event) != 0) {
        switch (event.type) {
        case SDL_CONTROLLERDEVICEADDED: {
            const int index = event.cdevice.which;
            SDL_GameController* controller = sdl.controllerOpen(index);
            if (controller == nullptr)
                break;
            const SDL_JoystickID id = sdl.joystickId(sdl.controllerJoystick(controller));
            if (m_sdl->pads.count(id) != 0) {
                sdl.controllerClose(controller);  // already open: SDL counts the second open
                break;
            }
            m_sdl->pads[id].controller = controller;
            m_timer->setInterval(kPollMs);
            Q_EMIT connectedChanged(connectedCount());
            break;
        }
        case SDL_CONTROLLERDEVICEREMOVED: {
            const auto found = m_sdl->pads.find(event.cdevice.which);
            if (found == m_sdl->pads.end())
                break;
            // A direction held on the pad that went stops here, and nothing it started
            // waits for a release that will never come.
            if (m_sdl->holder == found->first) {
                m_sdl->holder = -1;
                m_navigator.releaseDirection();
            }
            sdl.controllerClose(found->second.controller);
            m_sdl->pads.erase(found);
            if (m_sdl->pads.empty()) {
                m_timer->setInterval(kIdlePollMs);
                m_navigator.stopUsing();
            }
            Q_EMIT connectedChanged(connectedCount());
            break;
        }
        case SDL_CONTROLLERBUTTONDOWN: {
            if (m_sdl->pads.count(event.cbutton.which) == 0)
                break;
            if (const auto direction = dpadDirection(event.cbutton.button)) {
                m_sdl->holder = event.cbutton.which;
                m_sdl->holdByStick = false;
                m_navigator.pressDirection(*direction);
            } else if (const auto button = navigatorButton(event.cbutton.button)) {
                m_navigator.pressButton(*button);
            }
            break;
        }
        case SDL_CONTROLLERBUTTONUP:
            if (dpadDirection(event.cbutton.button) && m_sdl->holder == event.cbutton.which && !m_sdl->holdByStick) {
                m_sdl->holder = -1;
                m_navigator.releaseDirection();
            }
            break;
        case SDL_CONTROLLERAXISMOTION: {
            const auto found = m_sdl->pads.find(event.caxis.which);
            if (found == m_sdl->pads.end())
                break;
            Sdl::Pad& pad = found->second;
            if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX)
                pad.x = event.caxis.value;
            else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY)
                pad.y = event.caxis.value;
            else
                break;
            const std::optional<FocusDirection> now = stickDirection(pad.x, pad.y, pad.stick);
            if (now == pad.stick)
                break;
            pad.stick = now;
            if (now) {
                m_sdl->holder = found->first;
                m_sdl->holdByStick = true;
                m_navigator.pressDirection(*now);
            } else if (m_sdl->holder == found->first && m_sdl->holdByStick) {
                m_sdl->holder = -1;
                m_navigator.releaseDirection();
            }
            break;
        }
        default:
            break;
        }
    }
}

#else  // no SDL in this build: no controller is ever read

struct GameController::Sdl {};

GameController::GameController(PadNavigator& navigator, QObject* parent)
    : QObject(parent), m_navigator(navigator), m_timer(new QTimer(this)), m_sdl(std::make_unique<Sdl>())
{
    Q_UNUSED(m_navigator)
    Q_UNUSED(m_timer)
}

GameController::~GameController() = default;

bool GameController::isBuiltIn() { return false; }

void GameController::setLibraryName(const QString& name) { Q_UNUSED(name) }

QString GameController::libraryName() { return {}; }

bool GameController::start() { return false; }

int GameController::connectedCount() const { return 0; }

void GameController::poll() {}

#endif

}  // namespace vrek::launcher
