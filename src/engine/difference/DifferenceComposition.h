#pragma once
// The difference laid over a faint ghost of both pages: the shown difference
// picture of the current page, and the difference picture of a report page.
#include "model/clsPDFDifferenceParams.h"

#include <QImage>

namespace modDifference {

// The shown difference picture. On entry pDiff holds the worker's picture; on
// return it holds the difference over the ghost, and pDiffsONLY the differences
// alone (in line-art mode a fresh comparison of the pages as delivered). Does
// nothing without both page pictures. A failed step ends the composition at
// once, silently, leaving the fields as far as they had got: pDiffsONLY is
// written before pDiff.
void combineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2, const clsPDFDifferenceParams &params,
                               QImage &pDiff, QImage &pDiffsONLY);

// The report's difference picture for one page of the all-pages check: blurred
// and (in grey mode) grey pages in the ghost, and with flagging on the highlight
// squares drawn in, on cells of rasterizeFactor x 20 pixels. A null picture
// after a failure. Changes none of its inputs.
QImage getCombineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2, const QImage &diffPic,
                                    const clsPDFDifferenceParams &params, double rasterizeFactor);

}  // namespace modDifference
