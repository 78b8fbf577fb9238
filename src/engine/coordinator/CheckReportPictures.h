#pragma once
// A check's report pictures of one pair, made beside its difference on the difference
// worker: the composed picture (the difference over both pages' faint ghost) and
// whether PDF 2's picture is PDF 1's byte for byte, so that the coordinator's thread
// only hands the pictures to the report, and pairs are composed side by side.
#include "model/clsPDFDifferenceParams.h"
#include "model/clsRasterizationResult.h"

#include <QImage>

namespace modCheckReportPictures {

// The same size, form and pixels: every byte of each row's pixels alike (what pads a
// row beyond them is no part of the picture). Null pictures are never alike.
bool samePixels(const QImage &a, const QImage &b);

// The difference result of the pair with its report pictures: mComposedPic the
// report's difference picture (null where it could not be made, as the composition
// says), mSamePictures set when the page pictures are alike. A failed result, or one
// without a difference picture, is handed back as it came. Never throws.
clsRasterizationResult withReportPictures(clsRasterizationResult result, const QImage &pic1, const QImage &pic2,
                                          const clsPDFDifferenceParams &params, double rasterizeFactor);

}  // namespace modCheckReportPictures
