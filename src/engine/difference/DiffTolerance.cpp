/*
 * Turns two floating-point settings into integers, catching NaN and huge values before the casts,
 * whose result would be undefined for them.
 */
#include "engine/difference/DiffTolerance.h"

#include <cmath>

namespace modDifference {

std::int64_t toleranceFromSensitivity(double toleranceValue)
{
    const double t = toleranceValue * toleranceValue * toleranceValue * 420.0;
    // NaN fails both range checks below, so it is caught first.
    if (std::isnan(t))
        return -1;
    if (t > 1.0e6)
        return 1000000;
    if (t < -1.0e6)
        return -1000000;
    // For example, 0.5 gives 0.125 * 420 = 52.5, cut to 52.
    return static_cast<std::int64_t>(std::trunc(t));
}

int blurRadiusFromAmount(double gaussianBlurAmount)
{
    if (std::isnan(gaussianBlurAmount))
        return 0;
    if (gaussianBlurAmount > 1.0e6)
        return 1000000;
    if (gaussianBlurAmount < -1.0e6)
        return -1000000;
    return static_cast<int>(std::trunc(gaussianBlurAmount));
}

} // namespace modDifference
