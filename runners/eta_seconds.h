#pragma once

#include <QtGlobal>

namespace vrek::launcher {

// The pipeline's estimate in whole seconds, or -1 when there is nothing to show: none,
// zero, not a number, or too large for a whole number. A release index that lists a size
// far beyond the real file, over a download that crawls, gives such an estimate.
qlonglong wholeEtaSeconds(double eta);

}  // namespace vrek::launcher
