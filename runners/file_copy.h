#pragma once

#include <QString>

namespace vrek::launcher {

// Copies one file over whatever is at target (creating target's folders), keeping its
// permissions. Uses the kernel's in-place copy where there is one. Only a regular file
// (or a link to one) is copied: anything else is refused at once.
bool copyFileReplacing(const QString& source, const QString& target);

}  // namespace vrek::launcher
