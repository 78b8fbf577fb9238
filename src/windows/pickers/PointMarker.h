#pragma once
// The picker's point marker: a ring with four inward ticks and a small centre cross,
// a broad translucent white figure under a narrow dark-red one, 46 pixels across at
// every enlargement. Its origin is the marked point.
#include "platform/shapes/Group2D.h"

#include <memory>

namespace modPointMarker {

// A new group of the 14 shapes, white layer first.
std::shared_ptr<Group2D> buildMarker();

}  // namespace modPointMarker
