#pragma once

#include "description/language.h"

#include <QString>
#include <QStringList>

namespace vrek::launcher {

// The parsed command line and the launcher's own environment variables, read once at start
// and handed to the mode that runs; nothing below the entry reads the environment.
struct LaunchOptions {
    QString manifest;
    QString identify;
    QString index;
    QString release;
    QString iso;
    QString folder;
    QString json;
    int jobs = 0;
    QStringList subfolders;
    QString play;        // --play: the disc whose game to start at once
    QString addToSteam;  // --add-to-steam: the disc a Steam shortcut plays
    bool prepare = false;
    bool noUpdate = false;       // --no-update, or VREK_LAUNCHER_NO_UPDATE set (even empty)
    bool noObjectCache = false;  // --no-object-cache, or VREK_LAUNCHER_OBJECT_CACHE=0
    QString updateRelease;       // --update-release: the one release the updater takes though older
    bool fullScreen = false;     // --fullscreen
    bool identifySet = false;
    bool indexSet = false;
    bool releaseSet = false;
    bool jobsSet = false;
    bool isoSet = false;
    bool playSet = false;
    bool addToSteamSet = false;

    QString gameFolder;        // VREK_LAUNCHER_GAME_FOLDER
    QString fakePrepare;       // VREK_LAUNCHER_FAKE_PREPARE
    QString apiBaseUrl;        // VREK_LAUNCHER_API_URL
    QString compilePrefix;     // VREK_LAUNCHER_COMPILE_PREFIX
    QString scheme;            // VREK_LAUNCHER_SCHEME
    QString screenshots;       // VREK_LAUNCHER_SCREENSHOTS
    bool firstPaint = false;   // VREK_LAUNCHER_FIRST_PAINT not empty
    bool sessionBus = false;   // DBUS_SESSION_BUS_ADDRESS not empty: the desktop hears of builds
    LocaleEnvironment locale;  // LANGUAGE, LC_ALL, LC_MESSAGES, LANG

    // An argument's bytes were not UTF-8: its value holds U+FFFD where they were, and a
    // path made of it names another file.
    bool argumentBytesLost = false;
};

}  // namespace vrek::launcher
