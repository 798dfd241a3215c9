#pragma once

#include "entry/launch_options.h"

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

// Builds the parser and processes the application's arguments; help and rejected
// command lines end the process inside (QCommandLineParser::process).
LaunchOptions parseLaunchOptions(const QCoreApplication& application);

}  // namespace vrek::launcher
