#pragma once

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QStringList>

namespace vrek::launcher {

// The pictures of a shortcut in the sizes Steam's grid folder uses, each a PNG file.
struct SteamArtwork {
    static constexpr QSize kWide{920, 430};      // "<id>.png", the library's wide capsule
    static constexpr QSize kPortrait{600, 900};  // "<id>p.png", the library's cover
    static constexpr QSize kHero{1920, 620};     // "<id>_hero.png", behind the game's page
    static constexpr QSize kIcon{256, 256};      // "<id>_icon.png", the shortcut's icon
    QByteArray wide;
    QByteArray portrait;
    QByteArray hero;
    QByteArray icon;
};

// A non-Steam shortcut that starts the launcher on one disc.
struct SteamShortcut {
    QString appName;
    QString program;    // the launcher, absolute
    QString discImage;  // absolute
    SteamArtwork artwork;
};

// The id Steam derives for a non-Steam shortcut (and names its grid pictures by): the
// CRC-32 of the shortcut's Exe text followed by its name, with the top bit set.
quint32 steamShortcutAppId(const QString& exe, const QString& appName);
// Exe, StartDir and LaunchOptions as Steam keeps them: each path in double quotes.
QString steamExeText(const QString& program);
QString steamStartDirText(const QString& program);
QString steamLaunchOptions(const QString& discImage);

// Steam's folders under this home: ~/.steam/steam, ~/.local/share/Steam and Flatpak's,
// each once however it is linked.
QStringList steamRoots(const QString& home);
// Every signed-in user's config folder: <root>/userdata/<id>/config.
QStringList steamUserConfigFolders(const QString& home);
// A Steam whose pid file names a live steam process.
bool isSteamRunning(const QString& home);

// Writes the shortcut into every Steam user's shortcuts.vdf, or updates the one already
// there for that disc. Every other shortcut and key stays byte for byte, the old file is
// kept as shortcuts.vdf.bak and the new one replaces it whole. Refused, with one sentence,
// when there is no Steam, when Steam runs (it writes the file back when it closes), when a
// path cannot be passed through Steam's command line, or when a file is damaged: then no
// user's file is changed. `written` gets the files written.
bool addSteamShortcut(const QString& home, const SteamShortcut& shortcut, QString* error = nullptr,
                      QStringList* written = nullptr);

}  // namespace vrek::launcher
