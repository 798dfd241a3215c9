#pragma once

#include <QString>

namespace vrek::launcher {

class GameDescription;

// --identify: prints the seven lines for a disc image; 0 when supported, else 1, and 2
// (with a line on standard error) when standard output cannot be written.
int runIdentifyCommand(const GameDescription& description, const QString& imagePath);

}  // namespace vrek::launcher
