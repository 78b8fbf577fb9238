#pragma once
// What the last difference of the current page left behind, and how it is read:
// the shown difference picture, the differences-only picture, the count of
// changed pixels and the highlight overlay with the scale at which it lies over
// the picture. The coordinator keeps one of these and hands in the parameters
// it holds at the time of each call. Main thread only.
#include "model/clsPDFDifferenceParams.h"
#include "model/clsRasterizationResult.h"

#include <QImage>
#include <memory>

class Group2D;

class clsDifferenceOutputs {
public:
    // A difference result of the current page: keeps its count and picture,
    // lays the picture over the ghost of both pages and builds the overlay
    // (whether flagging is on or off).
    void takeDifferenceResult(const clsRasterizationResult &result, const QImage &pic1, const QImage &pic2,
                              const clsPDFDifferenceParams &params, double rasterizeFactor);

    // The shown picture itself; with withFlags while flagging is on, a new copy
    // with the overlay drawn in (rebuilt first). None before the first difference.
    QImage getPDiff(bool withFlags, const clsPDFDifferenceParams &params, double rasterizeFactor);
    const QImage &getPDiffsONLY() const { return mPDiffsONLY; }
    qint64 getNumDiffPixels() const { return mNumDiffPixels; }
    // The share of changed pixels of the shown picture, 0..1; 0 without one.
    double getPercentDiffPixels() const;

    // The overlay, built on first request; none while it cannot be built.
    std::shared_ptr<Group2D> PDiffHighlightGroup2D(const clsPDFDifferenceParams &params, double rasterizeFactor);
    void setPDiffHighlightGroup2D(std::shared_ptr<Group2D> group) { mPDiffHighlightGroup2D = std::move(group); }
    double HiliteGroup2DOriginalScale() const { return mHiliteGroup2DOriginalScale; }
    void setHiliteGroup2DOriginalScale(double scale) { mHiliteGroup2DOriginalScale = scale; }

    // The steps of takeDifferenceResult, for callers that need them apart.
    void combineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2, const clsPDFDifferenceParams &params);
    void createHighlightGroup2D(const clsPDFDifferenceParams &params, double rasterizeFactor);
    void colorizeDiffGroup2D(const QColor &color);
    // Before new difference parameters replace the stored ones: with flagging on
    // in the new ones, the overlay takes the new colour of the flags at once
    // (LineArtColor1 in line-art mode, diffHilite otherwise) when it changed.
    void recolourForNewParams(const clsPDFDifferenceParams &stored, const clsPDFDifferenceParams &incoming);

    // A new difference computation of the current page drops the overlay only.
    void dropHighlightGroup() { mPDiffHighlightGroup2D.reset(); }
    // Re-rendering drops the shown picture until the next result.
    void dropPDiff() { mPDiff = QImage(); }

private:
    QImage mPDiff;
    QImage mPDiffsONLY;
    qint64 mNumDiffPixels = 0;
    std::shared_ptr<Group2D> mPDiffHighlightGroup2D;
    double mHiliteGroup2DOriginalScale = 0;
};
