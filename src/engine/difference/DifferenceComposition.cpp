#include "engine/difference/DifferenceComposition.h"

#include "engine/difference/DiffKit.h"
#include "engine/difference/DiffPictures.h"
#include "engine/difference/DiffTolerance.h"
#include "engine/difference/HighlightOverlay.h"
#include "platform/rawbitmap/Effects.h"
#include "platform/shapes/Shapes.h"

#include <QPainter>

namespace modDifference {

namespace {

using kit::Bitmap;

// Page 1 then page 2 at a quarter of their strength on white: PDF 1's width
// by PDF 2's height. In grey mode the ghost is grey.
Bitmap makeGhost(const qv::RawBitmap &page1, const qv::RawBitmap &page2, std::int64_t width,
                 std::int64_t height, bool grey)
{
    if (!pictureSizeAllowed(width, height))
        throw kit::MissingBitmap("the ghost picture cannot be made");
    std::string error;
    Bitmap ghost = qv::BlendEffectRaw::MultiplyTwoOverWhite(width, height, page1, page2, 0.25, &error);
    if (!ghost)
        throw kit::MissingBitmap("the ghost picture cannot be made: " + error);
    if (grey)
        ghost = kit::greyscale(*ghost);
    return ghost;
}

// What blending the colour ghost over source at full strength gives.
Bitmap multiplyByGhost(const qv::RawBitmap &source, const qv::RawBitmap &page1, const qv::RawBitmap &page2,
                       std::int64_t width, std::int64_t height)
{
    if (!pictureSizeAllowed(width, height))
        throw kit::MissingBitmap("the ghost picture cannot be made");
    std::string error;
    Bitmap out = qv::BlendEffectRaw::MultiplyByTwoOverWhite(source, width, height, page1, page2, 0.25, &error);
    if (!out)
        throw kit::MissingBitmap("no blended bitmap: " + error);
    return out;
}

}  // namespace

void combineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2, const clsPDFDifferenceParams &params,
                               QImage &pDiff, QImage &pDiffsONLY)
{
    if (pic1.isNull() || pic2.isNull() || pDiff.isNull())
        return;
    try {
        QImage keep1, keep2, keepDiff;
        // The pages enter as delivered: neither blurred nor grey.
        Bitmap page1 = kit::viewOf(pic1, keep1);
        Bitmap page2 = kit::viewOf(pic2, keep2);
        Bitmap diff = kit::viewOf(pDiff, keepDiff);

        Bitmap ghost = makeGhost(*page1, *page2, pic1.width(), pic2.height(), params.comparisonMode() == 0);
        // Multiplied at full strength either order gives the same bytes; the ghost's
        // order gives the 32-bit page format, which the screen draws without widening
        // the worker's 24-bit picture first. Only where the two cover each other and
        // the difference has no alpha of its own to keep.
        const bool ghostFirst = ghost->Width() == diff->Width() && ghost->Height() == diff->Height() &&
                                !diff->info().hasAlpha && ghost->Format() == qv::RawBitmapFormat::PageBGRA32;
        Bitmap composite = ghostFirst ? kit::blend(*ghost, *diff, 1.0) : kit::blend(*diff, *ghost, 1.0);
        ghost.reset();

        if (params.comparisonMode() != 2) {
            pDiffsONLY = pDiff;
        } else {
            // The overlay is no differences-only picture: compare the pages themselves.
            pDiffsONLY = newWhitePicture(pic1.width(), pic1.height());
            const std::int64_t tolerance = toleranceFromSensitivity(params.toleranceValue());
            kit::Comparison c = kit::compare(*page1, *page2, tolerance, params.diffHilite(), QColor(Qt::white));
            pDiffsONLY = kit::toPicture(std::move(c.mask));
        }
        QImage shown = kit::toPicture(std::move(composite));
        if (shown.isNull())
            return;
        pDiff = shown;
    } catch (...) {
        // A failed step ends the composition; what is shown meanwhile is what was stored.
    }
}

QImage getCombineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2, const QImage &diffPic,
                                    const clsPDFDifferenceParams &params, double rasterizeFactor)
{
    if (pic1.isNull() || pic2.isNull() || diffPic.isNull())
        return {};
    try {
        QImage keep1, keep2, keepDiff;
        Bitmap page1 = kit::viewOf(pic1, keep1);
        Bitmap page2 = kit::viewOf(pic2, keep2);
        if (params.doGaussianBlurTreatment()) {
            kit::Blur blur(blurRadiusFromAmount(params.gaussianBlurAmount()));
            page1 = blur.apply(*page1);
            page2 = blur.apply(*page2);
        }
        const bool grey = params.comparisonMode() == 0;
        if (grey) {
            page1 = kit::greyscale(*page1);
            page2 = kit::greyscale(*page2);
        }
        Bitmap diff = kit::viewOf(diffPic, keepDiff);
        Bitmap composite;
        if (grey) {
            Bitmap ghost = makeGhost(*page1, *page2, pic1.width(), pic2.height(), grey);
            page1.reset();
            page2.reset();
            composite = kit::blend(*diff, *ghost, 1.0);
        } else {
            // The colour ghost goes straight into the difference, row by row: a
            // page-sized picture fewer to make, write and read back.
            composite = multiplyByGhost(*diff, *page1, *page2, pic1.width(), pic2.height());
        }
        QImage picture = kit::toPicture(std::move(composite));
        if (picture.isNull() || !params.doFlagDifferences())
            return picture;

        // Squares from the difference itself, neither grey nor blurred: the cells
        // do not grow into their neighbours here.
        const HighlightCells cells = highlightCellsFor(diffPic.width(), diffPic.height(), rasterizeFactor);
        Bitmap small = kit::bilinearScale(*diff, cells.columns, cells.rows);
        auto group = getGroup2DFromLowResPic(kit::toPicture(*small), params.diffHilite());
        group->setScale(cells.backScale);
        QPainter p(&picture);
        DrawObject(p, *group, 0, 0);
        return picture;
    } catch (...) {
        return {};
    }
}

}  // namespace modDifference
