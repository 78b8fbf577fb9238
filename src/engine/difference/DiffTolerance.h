#pragma once
#include <cstdint>

namespace modDifference {

// The comparer's tolerance for the user's sensitivity: trunc(v^3 * 420).
// Sensitivities below about 0.1335 give 0, an exact comparison.
// A value the comparer cannot take (NaN, negative, far too large) comes back
// outside 0..442, so the comparer refuses it and the job fails visibly
// instead of comparing with an arbitrary tolerance.
std::int64_t toleranceFromSensitivity(double toleranceValue);

// The blur radius for a blur amount: truncated toward zero. The blur clamps
// the radius to 1..248 itself; this only keeps the conversion defined for
// values a settings file may carry (NaN, huge numbers).
int blurRadiusFromAmount(double gaussianBlurAmount);

} // namespace modDifference
