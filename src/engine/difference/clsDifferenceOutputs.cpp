/*
 * Keeps the results of the last difference and derives the displayed forms from them. Data runs
 * one way: the result picture is combined with the two pages, which also yields the
 * differences-only picture, and the overlay is built from that. Later calls recolour the overlay,
 * rebuild it or draw it into a copy, and the stored picture stays free of flags.
 */
#include "engine/difference/clsDifferenceOutputs.h"

#include "engine/difference/DiffPictures.h"
#include "engine/difference/DifferenceComposition.h"
#include "engine/difference/HighlightOverlay.h"
#include "platform/shapes/Shapes.h"

#include <QPainter>

void clsDifferenceOutputs::takeDifferenceResult(const clsRasterizationResult &result, const QImage &pic1,
                                                const QImage &pic2, const clsPDFDifferenceParams &params,
                                                double rasterizeFactor)
{
    mNumDiffPixels = result.mNumBad;
    mPDiff = result.mPic;
    // The order matters: combining reads the mPDiff just stored and fills mPDiffsONLY, from which
    // the overlay is then built.
    combineDiffPicWithPDFPics(pic1, pic2, params);
    createHighlightGroup2D(params, rasterizeFactor);
}

void clsDifferenceOutputs::combineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2,
                                                     const clsPDFDifferenceParams &params)
{
    modDifference::combineDiffPicWithPDFPics(pic1, pic2, params, mPDiff, mPDiffsONLY);
}

void clsDifferenceOutputs::createHighlightGroup2D(const clsPDFDifferenceParams &params, double rasterizeFactor)
{
    // The qualifier is needed, because the member of the same name hides the free function here.
    modDifference::createHighlightGroup2D(mPDiffsONLY, rasterizeFactor, params.diffHilite(),
                                          mPDiffHighlightGroup2D, mHiliteGroup2DOriginalScale);
}

void clsDifferenceOutputs::colorizeDiffGroup2D(const QColor &color)
{
    modDifference::colorizeDiffGroup2D(mPDiffHighlightGroup2D.get(), color);
}

void clsDifferenceOutputs::recolourForNewParams(const clsPDFDifferenceParams &stored,
                                                const clsPDFDifferenceParams &incoming)
{
    // Recolouring is left out when the parameters compare as equal or the new ones have flagging
    // off.
    if (incoming.operator_compare(stored) == 0 || !incoming.doFlagDifferences())
        return;
    if (incoming.comparisonMode() == 2) {
        if (incoming.LineArtColor1() != stored.LineArtColor1())
            colorizeDiffGroup2D(incoming.LineArtColor1());
    } else if (incoming.diffHilite() != stored.diffHilite()) {
        colorizeDiffGroup2D(incoming.diffHilite());
    }
}

std::shared_ptr<Group2D> clsDifferenceOutputs::PDiffHighlightGroup2D(const clsPDFDifferenceParams &params,
                                                                     double rasterizeFactor)
{
    // A failed build leaves the pointer null, so the next request tries again.
    if (!mPDiffHighlightGroup2D)
        createHighlightGroup2D(params, rasterizeFactor);
    return mPDiffHighlightGroup2D;
}

QImage clsDifferenceOutputs::getPDiff(bool withFlags, const clsPDFDifferenceParams &params,
                                      double rasterizeFactor)
{
    // This returns the stored picture itself, which may be null; the flags are drawn only into a
    // separate picture.
    if (!withFlags || !params.doFlagDifferences() || mPDiff.isNull())
        return mPDiff;
    QImage flagged = modDifference::newWhitePicture(mPDiff.width(), mPDiff.height());
    // Without memory for the copy, the caller still gets the picture, only without flags.
    if (flagged.isNull())
        return mPDiff;
    QPainter p(&flagged);
    p.drawImage(0, 0, mPDiff);
    // Rebuilt on every such request so it follows the current colour.
    createHighlightGroup2D(params, rasterizeFactor);
    if (auto group = PDiffHighlightGroup2D(params, rasterizeFactor)) {
        // A view may have left its own zoom on the shared group.
        group->setScale(mHiliteGroup2DOriginalScale);
        DrawObject(p, *group, 0, 0);
    }
    return flagged;
}

double clsDifferenceOutputs::getPercentDiffPixels() const
{
    if (mPDiff.isNull())
        return 0.0;
    // Widening before the multiplication keeps large pictures from overflowing an int. The result
    // is a fraction: 2000 changed pixels of 1000 x 800 give 0.0025.
    const qint64 pixels = qint64(mPDiff.width()) * qint64(mPDiff.height());
    return double(mNumDiffPixels) / double(pixels);
}
