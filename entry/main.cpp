/*
 * Carries one start from its raw arguments to an exit code. The arguments are looked at before the
 * application object exists, because they help decide which kind is created. The parsed options,
 * the game description and the display flag then choose a mode, and the function for that mode
 * supplies the exit code.
 */
#include "disc/identify_command.h"
#include "entry/application_object.h"
#include "entry/command_line.h"
#include "entry/find_game_description.h"
#include "entry/headless_prepare.h"
#include "entry/launch_mode.h"
#include "entry/steam_commands.h"
#include "entry/window_startup.h"
#include "ui/theme/font_warmup.h"

#include <cstdio>

using namespace vrek::launcher;

namespace {

int reportOnStderr(const QString& sentence)
{
    std::fprintf(stderr, "%s\n", sentence.toUtf8().constData());
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool headless = hasExactPrepareArgument(argc, argv);
    setApplicationIdentity();
    // The shortcut's pictures are painted with fonts, which need a GUI application; without
    // a display it draws off screen.
    if (!headless && hasAddToSteamArgument(argc, argv) && !windowSystemConfigured())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Without a display a widget application would abort, so such runs stay console-only.
    const bool withWindows = !headless && windowSystemConfigured();
    // Begun before the application object so that it overlaps the steps below; the window code
    // calls finishFontConfigWarmup before it builds widgets.
    if (withWindows)
        startFontConfigWarmup();
    const auto application = createApplication(argc, argv, withWindows);
    LaunchOptions options = parseLaunchOptions(*application);
    // Taken from the raw arguments: in a parsed string, a replaced byte looks the same as a U+FFFD
    // that was typed.
    options.argumentBytesLost = hasArgumentNotText(argc, argv);
    if (withWindows)
        prepareWindowTheme(options.scheme);

    QString loadError;
    const auto description = findGameDescription(options.manifest, &loadError);

    // The modes that dereference the description are chosen only when it was loaded.
    switch (chooseLaunchMode(description.has_value(), options, headless, withWindows)) {
    case LaunchMode::Identify:
        return runIdentifyCommand(*description, options.identify);
    case LaunchMode::HeadlessPrepare:
        return runHeadlessPrepare(*description, options);
    case LaunchMode::Window:
        return runWindowMode(*description, options);
    case LaunchMode::Play:
        // Play can be chosen without a display, so it is told whether a window may open.
        return runPlayCommand(*description, options, withWindows);
    case LaunchMode::AddToSteam:
        return runAddToSteamCommand(*description, options);
    case LaunchMode::NoWindowAvailable:
        return reportOnStderr(noWindowSentence());
    case LaunchMode::NoDescriptionReport:
        return reportOnStderr(loadError);
    case LaunchMode::NoDescriptionWindow:
        return runNoDescriptionWindow(loadError);
    }
    return 2;
}
