// Zoom, fitting, coordinate conversions, the view-state record, visibility switches
// and the unit of measure.
#include "view/PictureViewContainer.h"
#include "view/PictureViewMath.h"
#include "view/ifPDFViewWindow.h"

#include "view/GraphicRuler.h"
#include "view/RulerCanvas.h"
#include "view/QJRulerStyles.h"
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"
#include "view/contCoordinateDisplay.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/overlays/BoxGroups.h"
#include "foundation/modDebug.h"
#include "model/clsPDFRasterParams.h"
#include "platform/shapes/Shapes.h"

#include <cmath>
#include <cstdlib>

namespace {

bool refuseFactor(double factor, const char *where)
{
    if (modPictureViewMath::isUsableFactor(factor))
        return false;
    modDebug::debug(QStringLiteral("PictureViewContainer.%1 - zoom factor %2 refused").arg(where).arg(factor));
    return true;
}

}  // namespace

void PictureViewContainer::setScaleFactor(double newFactor, bool recentre)
{
    if (refuseFactor(newFactor, "setScaleFactor"))
        return;
    const double r = RasterParams().rasterizeFactor();
    const QPoint mouse = canvasMouse();
    const qint64 w = mCanvas1->width(), h = mCanvas1->height();
    const auto poi = modPictureViewMath::pointOfInterest(mouse.x(), mouse.y(), w, h);
    const qint64 xOrigin = mCanvas1->xOrigin, yOrigin = mCanvas1->yOrigin;
    const double ratio = newFactor / mScaleFactor;
    mScaleFactor = newFactor;
    // The rulers take the factor even while no picture is shown: the next picture is
    // shown at it, and its rulers must read the same.
    for (RulerCanvas *ruler : {mTopRuler, mLeftRuler})
        if (ruler->ruler)
            ruler->Reset(nullptr, 0, newFactor);
    if (mDisplayPic.isNull())
        return;
    const auto extent = modPictureViewMath::scrollExtent(mDisplayPic.width(), mDisplayPic.height(), newFactor, r);
    mCanvas1->SetExtent(extent.width, extent.height);
    mCanvas1->UpdateScrollBars();
    invalidateCanvas(false);
    if (recentre) {
        const auto to = modPictureViewMath::recentredScroll(w, h, ratio, poi.x, poi.y, xOrigin, yOrigin);
        emit containerScrollEvent(to.x, to.y);
    }
}

void PictureViewContainer::setNextHigherScaleFactor(qint64 x, qint64 y)
{
    if (const auto step = modPictureViewMath::nextHigherStep(mScaleFactorsArray.data(),
                                                             qsizetype(mScaleFactorsArray.size()), mScaleFactor))
        scaleAndCenter(*step, x, y);
}

void PictureViewContainer::setNextLowerScaleFactor(qint64 x, qint64 y)
{
    if (const auto step = modPictureViewMath::nextLowerStep(mScaleFactorsArray.data(),
                                                            qsizetype(mScaleFactorsArray.size()), mScaleFactor))
        scaleAndCenter(*step, x, y);
}

void PictureViewContainer::scaleAndCenter(double newFactor, qint64 x, qint64 y)
{
    if (refuseFactor(newFactor, "scaleAndCenter"))
        return;
    const qint64 xOrigin = mCanvas1->xOrigin, yOrigin = mCanvas1->yOrigin;
    const qint64 w = mCanvas1->width(), h = mCanvas1->height();
    const double ratio = newFactor / mScaleFactor;
    setScaleFactor(newFactor, false);
    if (auto *host = dynamic_cast<ifPDFViewWindow *>(window()))
        host->userDraggedMarqueeEvent(newFactor);
    const auto to = modPictureViewMath::recentredScroll(w, h, ratio, x, y, xOrigin, yOrigin);
    emit containerScrollEvent(to.x, to.y);
}

void PictureViewContainer::stepScaleFactorAbout(qint64 steps, qint64 x, qint64 y)
{
    const double *table = mScaleFactorsArray.data();
    const qsizetype count = qsizetype(mScaleFactorsArray.size());
    double factor = mScaleFactor;
    for (qint64 i = 0; i < std::abs(steps); ++i) {
        const auto step = steps > 0 ? modPictureViewMath::nextHigherStep(table, count, factor)
                                    : modPictureViewMath::nextLowerStep(table, count, factor);
        if (!step)
            break;
        factor = *step;
    }
    if (factor == mScaleFactor || refuseFactor(factor, "stepScaleFactorAbout"))
        return;
    const qint64 xOrigin = mCanvas1->xOrigin, yOrigin = mCanvas1->yOrigin;
    const double before = mScaleFactor;
    setScaleFactor(factor, false);
    // The same hand-off as every zoom the view makes: the host's zoom control, its
    // title and the synchronised viewers follow.
    if (auto *host = dynamic_cast<ifPDFViewWindow *>(window()))
        host->userDraggedMarqueeEvent(factor);
    // The host may have rounded the factor to what its control holds: the ratio is
    // what was taken. The content under (x, y) grows by it about the origin.
    const double ratio = mScaleFactor / before;
    emit containerScrollEvent(std::llround(ratio * double(x - xOrigin) - double(x)),
                              std::llround(ratio * double(y - yOrigin) - double(y)));
}

void PictureViewContainer::scaleAndScrollToFitBBoxInView(const PdfRect &rect, qint64 pdfNum, bool)
{
    const qint64 n = pdfNum == 1 ? 1 : 2;
    auto group = modOverlays::getPDFGroup2DForBBox(thePDFManager().overlaySource(), n, rect);
    if (n == 1) {
        mPDF1BoxToHilite = rect;
        mPDF1Group2DToHilite = group;
    } else {
        mPDF2BoxToHilite = rect;
        mPDF2Group2DToHilite = group;
    }
    if (!group)
        return;  // the pair of documents is not loaded: nothing to zoom to
    const auto mark = std::dynamic_pointer_cast<RectShape>(group->Item(1));
    if (!mark)
        return;
    const DrawnBox drawn = drawnBox(n, mark->X(), mark->Y(), rect.Width(), rect.Height());
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    translateScreenCoordToRealCoord(5, 5, x1, y1);
    translateScreenCoordToRealCoord(mCanvas1->width() - 10, mCanvas1->height() - 10, x2, y2);
    const double visibleWidth = x2 - x1;
    const double visibleHeight = std::fabs(y2 - y1);
    const auto factor = modPictureViewMath::fitFactor(visibleWidth, visibleHeight, drawn.width, drawn.height,
                                                      mScaleFactor);
    if (!factor) {
        invalidateCanvas(false);  // the highlight is shown even where no zoom fits
        return;
    }
    qint64 sx = 0, sy = 0;
    translateRealCoordToScreenCoord(drawn.centreX, drawn.centreY, sx, sy);
    scaleAndCenter(*factor, sx, sy);
}

PictureViewContainer::DrawnBox PictureViewContainer::drawnBox(qint64 pdfNum, double x, double y, double w,
                                                             double h) const
{
    // As the paint pass places every overlay of the document: turned with the page's
    // boxes (unturned before the document's first picture) and scaled by the
    // document's scale about its vector centre and offset.
    const bool first = pdfNum == 1;
    const clsRasterizationManager &m = thePDFManager();
    const auto boxes = first ? m.getPDF1DisplayedPageBoxes() : m.getPDF2DisplayedPageBoxes();
    const double turn = boxes ? boxes->Rotation() : 0.0;
    double sN = first ? RasterParams().PDF1Scale() : RasterParams().PDF2Scale();
    if (!modPictureViewMath::isUsableFactor(sN))
        sN = 1;
    const double originX = first ? m.PDF1VectorCenterX + m.PDF1VectorOffsetX() : m.PDF2VectorCenterX + m.PDF2VectorOffsetX();
    const double originY = first ? m.PDF1VectorCenterY + m.PDF1VectorOffsetY() : m.PDF2VectorCenterY + m.PDF2VectorOffsetY();
    // Turned about the group's origin, as a group turns its members. Pages turn by
    // quarter turns: exact sines keep a whole point whole, where the callers cut the
    // centre to whole pixels.
    const auto exact = [](double v) {
        const double whole = std::round(v);
        return std::fabs(v - whole) < 1e-9 ? whole : v;
    };
    const double cosine = exact(std::cos(turn)), sine = exact(std::sin(turn));
    const double turnedX = x * cosine - y * sine, turnedY = x * sine + y * cosine;
    const double c = std::fabs(cosine), s = std::fabs(sine);
    return {sN * (originX + turnedX), sN * (originY + turnedY), sN * (w * c + h * s), sN * (w * s + h * c)};
}

void PictureViewContainer::clearHighlightedBBox()
{
    mPDF1BoxToHilite.reset();
    mPDF2BoxToHilite.reset();
    mPDF1Group2DToHilite.reset();
    mPDF2Group2DToHilite.reset();
    invalidateCanvas(false);
}

void PictureViewContainer::refreshForScale(qint64 percent)
{
    for (RulerCanvas *ruler : {mLeftRuler, mTopRuler})
        if (ruler->ruler)
            ruler->refreshForScale(percent);
}

modV4Globals::pdfViewParams PictureViewContainer::getParams() const
{
    modV4Globals::pdfViewParams p;
    p.scaleFactor = mScaleFactor;
    p.hScrollValue = mHSCScrollBar->value();
    p.vScrollValue = mVSCScrollBar->value();
    p.hScrollMaximum = mHSCScrollBar->maximum();
    p.vScrollMaximum = mVSCScrollBar->maximum();
    p.pdfVisible = mPDFViewParams.pdfVisible;
    p.pdfBoxesVisible = mPDFViewParams.pdfBoxesVisible;
    return p;  // the last field stays zero
}

void PictureViewContainer::setParams(const modV4Globals::pdfViewParams &params)
{
    // A follower mostly gets the scale it has: taking it again would redraw the whole
    // canvas and both rulers on every synchronised scroll step.
    if (params.scaleFactor != mScaleFactor)
        setScaleFactor(params.scaleFactor, false);
    mVSCScrollBar->SetValueAndDisplay(params.vScrollValue, params.vScrollMaximum);
    mHSCScrollBar->SetValueAndDisplay(params.hScrollValue, params.hScrollMaximum);
    mPDFViewParams = params;
}

void PictureViewContainer::setPDFVisible(bool visible)
{
    mPDFViewParams.pdfVisible = visible;
    invalidateCanvas(false);
}

void PictureViewContainer::setPDFBoxesVisible(bool visible)
{
    mPDFViewParams.pdfBoxesVisible = visible;
    invalidateCanvas(false);
}

void PictureViewContainer::setUOM(qint64 unitCode)
{
    // One new style object for both rulers; an unknown code gives none, so the rulers
    // keep theirs.
    const std::shared_ptr<QJRulerStyle> style = rulerStyleForUnit(unitCode);
    if (mTopRuler->ruler)
        mTopRuler->Reset(style, topType, 0);
    if (mLeftRuler->ruler)
        mLeftRuler->Reset(style, sideType, 0);
    mCoordDisplay1->setUnits(unitCode);
}

void PictureViewContainer::translateScreenCoordToRealCoord(qint64 vx, qint64 vy, double &x, double &y) const
{
    const auto p = modPictureViewMath::screenToReal(vx, vy, mCanvas1->xOrigin, mCanvas1->yOrigin, mScaleFactor);
    x = p.x;
    y = p.y;
}

void PictureViewContainer::translateRealCoordToScreenCoord(double x, double y, qint64 &vx, qint64 &vy) const
{
    const auto p = modPictureViewMath::realToScreen(x, y, mCanvas1->xOrigin, mCanvas1->yOrigin, mScaleFactor);
    vx = p.x;
    vy = p.y;
}

modV4Globals::vhPoint PictureViewContainer::getDocXYFromXY(qint64 vx, qint64 vy) const
{
    modV4Globals::vhPoint p;
    translateScreenCoordToRealCoord(vx, vy, p.X, p.Y);
    return p;
}
