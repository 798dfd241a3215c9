#pragma once

#include "entry/launch_options.h"
#include "runners/prepare_runner.h"

#include <QString>

class QCommandLineParser;
class QCoreApplication;

namespace vrek::launcher {

// True when some argument after the program name is exactly "--prepare". Decided before
// any application object exists, so no other spelling of the option counts.
bool hasExactPrepareArgument(int argc, const char* const* argv);

// Application and organisation names; to be set before the application object exists.
void setApplicationIdentity();

// The parser's description, the help option and the options, in help order.
void addLauncherOptions(QCommandLineParser& parser);

// --jobs in base 10; 0 when empty or not a number.
int parseJobCount(const QString& text);

LaunchOptions launchOptionsFrom(const QCommandLineParser& parser);

// What every preparation of the run takes from the command line: one rule for the window
// and --prepare. An option left out or empty, and a job count below 1, keep the default.
PrepareOptions prepareOptionsFor(const LaunchOptions& options);

// Builds the parser and processes the application's arguments; help and rejected
// command lines end the process inside (QCommandLineParser::process).
LaunchOptions parseLaunchOptions(const QCoreApplication& application);

}  // namespace vrek::launcher
