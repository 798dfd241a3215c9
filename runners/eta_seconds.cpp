#include "runners/eta_seconds.h"

#include <cmath>

namespace vrek::launcher {

namespace {

// Well inside qlonglong: converting a larger double is undefined.
constexpr double kLargestEta = 1e18;

}  // namespace

qlonglong wholeEtaSeconds(double eta)
{
    if (!(eta > 0 && eta <= kLargestEta))
        return -1;
    return qlonglong(std::floor(eta + 0.5));
}

}  // namespace vrek::launcher
