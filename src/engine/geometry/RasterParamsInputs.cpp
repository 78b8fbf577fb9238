/*
 * Copies the alignment fields of the raster record one by one into the plain settings, unchecked;
 * the code that uses them folds the rotations and checks the scales.
 */
#include "engine/geometry/RasterParamsInputs.h"

namespace modAlignmentGeometry {

RasterRectSettings rasterRectSettingsFrom(const clsPDFRasterParams &params)
{
    RasterRectSettings s;
    s.pdfBox2Rasterize = params.pdfBox2Rasterize();
    s.PDF1RefPt1 = params.PDF1RefPt1();
    s.PDF2RefPt1 = params.PDF2RefPt1();
    s.PDF1Scale = params.PDF1Scale();
    s.PDF2Scale = params.PDF2Scale();
    s.PDF1RotAngle = params.PDF1RotAngle();
    s.PDF2RotAngle = params.PDF2RotAngle();
    s.Align2Box = params.Align2Box();
    s.Align2Anchor = params.Align2Anchor();
    return s;
}

} // namespace modAlignmentGeometry
