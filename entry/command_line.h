#pragma once

#include "app/launcher_app.h"
#include "entry/launch_options.h"
#include "runners/prepare_runner.h"

#include <QString>

class QCommandLineParser;
class QCoreApplication;
class QProcessEnvironment;

namespace vrek::launcher {

// True when some argument after the program name is exactly "--prepare". Decided before
// any application object exists, so no other spelling of the option counts.
bool hasExactPrepareArgument(int argc, const char* const* argv);
// True when some argument is not UTF-8 text, so that its decoded form lost bytes.
bool hasArgumentNotText(int argc, const char* const* argv);

// True when --add-to-steam is among the arguments: its pictures are painted with the
// widget toolkit's fonts, so that run needs a GUI application even without a display.
bool hasAddToSteamArgument(int argc, const char* const* argv);

// Application and organisation names; to be set before the application object exists.
void setApplicationIdentity();

// The parser's description, the help option and the options, in help order.
void addLauncherOptions(QCommandLineParser& parser);

// --jobs in base 10; 0 when empty or not a number.
int parseJobCount(const QString& text);

LaunchOptions launchOptionsFrom(const QCommandLineParser& parser);

// Adds the launcher's environment variables to options parsed from the command line.
void addLaunchEnvironment(LaunchOptions& options, const QProcessEnvironment& environment);
// LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
LocaleEnvironment localeEnvironmentFrom(const QProcessEnvironment& environment);

// What every preparation of the run takes from the command line and the environment: one
// rule for the window and --prepare. An option left out or empty, and a job count below 1,
// keep the default.
PrepareOptions prepareOptionsFor(const LaunchOptions& options);
LoadOptions loadOptionsFor(const LaunchOptions& options);

// Builds the parser and processes the application's arguments; help and rejected
// command lines end the process inside (QCommandLineParser::process). The environment is
// read here, once.
LaunchOptions parseLaunchOptions(const QCoreApplication& application);

}  // namespace vrek::launcher
