#pragma once
// The raster record's alignment fields as the geometry's plain settings.
#include "engine/geometry/AlignmentInputs.h"
#include "model/clsPDFRasterParams.h"

namespace modAlignmentGeometry {

RasterRectSettings rasterRectSettingsFrom(const clsPDFRasterParams &params);

} // namespace modAlignmentGeometry
