#pragma once
// The alignment box the control window's clear goes back to.
#include <QVariant>
#include <cstdint>

namespace ControllerHelpers {

// From the tag of the row last chosen in "Align to Box": a page box keeps its code;
// "Custom..." (reference points, which the clear zeroes), a separator or no row give
// the media box.
int64_t alignBoxForRowTag(const QVariant &tag);

}  // namespace ControllerHelpers
