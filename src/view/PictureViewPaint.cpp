// The paint pass of the picture canvas: background, gate, page picture, then the
// overlay layers in a fixed order. Nothing is kept from one pass to the next except
// the placement the shared groups are left with and the page picture's shrunk copy
// (PictureViewPaintPicture.h).
#include "view/PictureViewContainer.h"
#include "view/PictureViewMath.h"
#include "view/PictureViewPaintMembers.h"
#include "view/PictureViewPaintNotes.h"
#include "view/PictureViewPaintPicked.h"
#include "view/PictureViewPaintPicture.h"
#include "view/PictureViewPaintRects.h"
#include "view/PictureViewPassValues.h"
#include "view/ifKeyTrackerRole.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/overlays/AnnotationGraphics.h"
#include "engine/overlays/DraggableRectGroup.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/NilObjectException.h"
#include "platform/shapes/Shapes.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

using modPictureViewPaint::Fills;

constexpr QRgb kBackgroundDark = 0xA6A6A6;
constexpr QRgb kBackgroundLight = 0xEFEFEF;

// Draws one overlay object (a group with its members, or a single shape) at the origin.
void drawOverlay(QPainter &g, const Object2D &object, double originX, double originY, const QRect &canvas,
                 Fills fills = Fills::AsDrawn)
{
    // One sink for the whole object: its members' fills go straight into the
    // painter's picture where they can (PictureViewPaintRects.h).
    modPictureViewPaint::PixelSink sink(g);
    if (typeid(object) == typeid(Group2D)) {
        modPictureViewPaint::drawMembers(sink, static_cast<const Group2D &>(object), originX, originY, canvas, fills);
        return;
    }
    if (const auto *rect = dynamic_cast<const RectShape *>(&object))
        if (modPictureViewPaint::paintUpright(sink, *rect, originX, originY, canvas))
            return;
    DrawObject(g, object, originX, originY);
}

}  // namespace

PictureViewContainer::PassValues PictureViewContainer::passValues(int width, int height, int xOrigin, int yOrigin) const
{
    PassValues v;
    v.rf = RasterParams().rasterizeFactor();
    v.s1 = RasterParams().PDF1Scale();
    v.s2 = RasterParams().PDF2Scale();
    // A document scale of 0 would collapse the shared groups for good (their members
    // cannot be placed again from a scale of 0): a damaged record draws at 1.
    if (!modPictureViewMath::isUsableFactor(v.s1))
        v.s1 = 1;
    if (!modPictureViewMath::isUsableFactor(v.s2))
        v.s2 = 1;
    v.spaceDown = modRoles::get<ifKeyTrackerRole>().isSpaceKeyDown();
    v.width = width;
    v.height = height;
    v.xOrigin = xOrigin;
    v.yOrigin = yOrigin;
    return v;
}

void PictureViewContainer::paintPass(QPainter &g, int width, int height, int xOrigin, int yOrigin)
{
    // 1. Values of the pass, in this order.
    PassValues v = passValues(width, height, xOrigin, yOrigin);

    // 2. Background over the whole visible canvas.
    g.fillRect(0, 0, width, height, QColor(modV4Globals::gDarkModeOn ? kBackgroundDark : kBackgroundLight));

    // 3. Gate.
    clsRasterizationManager &pdfManager = thePDFManager();
    if (!pdfManager.getPDFsValid())
        return;
    if (mDisplayPic.isNull())
        return;

    // 4. Page picture.
    paintPagePicture(g, v);

    // 5.1 Both displayed page-box groups are placed, though at most one is drawn.
    v.pageBoxes1 = pdfManager.getPDF1DisplayedPageBoxes();
    v.pageBoxes2 = pdfManager.getPDF2DisplayedPageBoxes();
    if (v.pageBoxes1)
        placeDocumentOverlay(*v.pageBoxes1, v, 1);
    if (v.pageBoxes2)
        placeDocumentOverlay(*v.pageBoxes2, v, 2);

    // 5.2 to 5.4 depend on the picture shown and exclude each other.
    if (mCurrentPicIndex == 3 || mCurrentPicIndex == 4)
        paintDifferenceHighlight(g, v);
    else if (mCurrentPicIndex == 1 || mCurrentPicIndex == 2)
        paintPageBoxes(g, v, mCurrentPicIndex);

    // 5.5 to 5.8, each on its own condition.
    if (!v.spaceDown && mDragging)
        paintMarquee(g, v);
    if (doShowRectangles())
        paintContentRectangles(g, v);
    if (mCurrentMode == 3)
        paintRasterRectangle(g, v);
    if (RasterParams().showAnnotations())
        paintAnnotations(g, v);
}

void PictureViewContainer::paintPagePicture(QPainter &g, const PassValues &v)
{
    const bool isDocumentPage = mCurrentPicIndex == 1 || mCurrentPicIndex == 2;
    const bool isDifference = mCurrentPicIndex == 3 || mCurrentPicIndex == 4;
    if (!isDifference && !(isDocumentPage && mPDFViewParams.pdfVisible))
        return;
    const double k = mScaleFactor / modPictureViewMath::usableRasterizeFactor(v.rf);
    modPictureViewPaint::drawPicture(g, mDisplayPic, v.xOrigin, v.yOrigin, k, v.width, v.height, mShrunkPic);
}

void PictureViewContainer::placeDocumentOverlay(Group2D &group, const PassValues &v, qint64 pdfNum, double cx,
                                                double cy) const
{
    const double sN = pdfNum == 1 ? v.s1 : v.s2;
    const auto p = modPictureViewMath::documentOverlayPlacement(mScaleFactor, sN, cx, cy);
    group.setScale(p.scale);
    group.setX(p.x);
    group.setY(p.y);
}

void PictureViewContainer::placeDocumentOverlay(Group2D &group, const PassValues &v, qint64 pdfNum) const
{
    const clsRasterizationManager &m = thePDFManager();
    if (pdfNum == 1)
        placeDocumentOverlay(group, v, 1, m.PDF1VectorCenterX + m.PDF1VectorOffsetX(),
                             m.PDF1VectorCenterY + m.PDF1VectorOffsetY());
    else
        placeDocumentOverlay(group, v, 2, m.PDF2VectorCenterX + m.PDF2VectorOffsetX(),
                             m.PDF2VectorCenterY + m.PDF2VectorOffsetY());
}

void PictureViewContainer::paintDifferenceHighlight(QPainter &g, const PassValues &v)
{
    clsRasterizationManager &m = thePDFManager();
    const auto diffParams = m.getDifferenceParams();
    if (!diffParams || !diffParams->doFlagDifferences())
        return;
    // No group before the coordinator holds a differences-only picture: nothing to flag.
    const std::shared_ptr<Group2D> group = m.PDiffHighlightGroup2D();
    if (!group)
        return;
    const double k = m.getRasterParams().rasterizeFactor();
    group->setScale(modPictureViewMath::highlightScale(m.HiliteGroup2DOriginalScale(), mScaleFactor, k));
    drawOverlay(g, *group, v.xOrigin, v.yOrigin, v.canvas(), Fills::OnWholePixels);
}

void PictureViewContainer::paintPageBoxes(QPainter &g, const PassValues &v, qint64 pdfNum)
{
    const std::shared_ptr<Group2D> &boxes = pdfNum == 1 ? v.pageBoxes1 : v.pageBoxes2;
    if (mPDFViewParams.pdfBoxesVisible && boxes)
        drawOverlay(g, *boxes, v.xOrigin, v.yOrigin, v.canvas());
    const std::shared_ptr<Group2D> &hilite = pdfNum == 1 ? mPDF1Group2DToHilite : mPDF2Group2DToHilite;
    if (!hilite)
        return;
    const double sN = pdfNum == 1 ? v.s1 : v.s2;
    hilite->setScale(mScaleFactor * sN);
    // Without the document's page-box group (before its first picture) the box is
    // drawn unturned.
    hilite->setRotation(boxes ? boxes->Rotation() : 0.0);
    placeDocumentOverlay(*hilite, v, pdfNum);
    drawOverlay(g, *hilite, v.xOrigin, v.yOrigin, v.canvas());
}

void PictureViewContainer::paintMarquee(QPainter &g, const PassValues &v)
{
    const auto m = modPictureViewMath::marquee(mMouseDownX, mMouseDownY, mMouseDragX, mMouseDragY);
    RectShape shape;
    shape.setWidth(m.width);
    shape.setHeight(m.height);
    shape.setBorder(100);
    shape.setBorderColor(QColor(120, 120, 120));
    shape.setFillColor(QColor(255, 255, 255));
    shape.setFill(65);
    shape.setBorderWidth(1);
    drawOverlay(g, shape, m.centreX, m.centreY, v.canvas());
}

void PictureViewContainer::paintContentRectangles(QPainter &g, const PassValues &v)
{
    const clsRasterizationManager &m = thePDFManager();
    mPDF1Rects = m.mPDF1RectGraphics();
    mPDF2Rects = m.mPDF2RectGraphics();
    if (v.pageBoxes1 && mPDF1Rects)
        mPDF1Rects->setRotation(v.pageBoxes1->Rotation());
    if (v.pageBoxes2 && mPDF2Rects)
        mPDF2Rects->setRotation(v.pageBoxes2->Rotation());
    const std::shared_ptr<Group2D> *shown = nullptr;
    if (mCurrentPicIndex == 1)
        shown = &mPDF1Rects;
    else if (mCurrentPicIndex == 2)
        shown = &mPDF2Rects;
    if (!shown || !*shown)
        return;
    placeDocumentOverlay(**shown, v, mCurrentPicIndex);
    drawOverlay(g, **shown, v.xOrigin, v.yOrigin, v.canvas(), Fills::OnWholePixels);
    // The picked one over the rest, seen whatever the zoom and the colour under it.
    const qint64 picked = mCurrentMode != 2 ? 0 : mCurrentPicIndex == 1 ? mSelectedIndexPDF1 : mSelectedIndexPDF2;
    const Group2D &group = **shown;
    if (picked > 0 && picked < group.Count())
        if (const auto rect = std::dynamic_pointer_cast<RectShape>(group.Item(picked)))
            modPictureViewPaint::paintPickedOutline(g, *rect, v.xOrigin + group.X(), v.yOrigin + group.Y());
}

void PictureViewContainer::paintRasterRectangle(QPainter &g, const PassValues &v)
{
    if (mCurrentPicIndex != 1 && mCurrentPicIndex != 2)
        return;
    const bool first = mCurrentPicIndex == 1;
    const std::shared_ptr<Group2D> &group = first ? mTheDraggableRectGroup1 : mTheDraggableRectGroup2;
    if (!group)
        throw NilObjectException("PictureViewContainer.Canvas1_Paint - no draggable rectangle group for PDF " +
                                 std::to_string(mCurrentPicIndex));
    const double sN = first ? v.s1 : v.s2;
    modOverlays::scaleDraggabelRectGroup(*group, mScaleFactor * sN);
    const clsRasterizationManager &m = thePDFManager();
    const double cx = first ? m.PDF1VectorOffsetX() + mPDF1MediaVectorCenterX : m.PDF2VectorOffsetX() + mPDF2MediaVectorCenterX;
    const double cy = first ? m.PDF1VectorOffsetY() + mPDF1MediaVectorCenterY : m.PDF2VectorOffsetY() + mPDF2MediaVectorCenterY;
    // The Scale was set with the handles above; only the position follows the rule.
    const auto p = modPictureViewMath::documentOverlayPlacement(mScaleFactor, sN, cx, cy);
    group->setX(p.x);
    group->setY(p.y);
    drawOverlay(g, *group, v.xOrigin, v.yOrigin, v.canvas());
}

void PictureViewContainer::paintAnnotations(QPainter &g, const PassValues &v)
{
    // The marks from the topmost down to what the canvas can show (PictureViewPaintNotes.h).
    const QRect canvas = v.canvas();
    const qint64 mostPixels = modPictureViewPaint::kNoteLayers * canvas.width() * canvas.height();
    forEachAnnotationGroup(v, [&](const Group2D &group) {
        modPictureViewPaint::PixelSink sink(g);
        modPictureViewPaint::drawMembers(sink, group, v.xOrigin, v.yOrigin, canvas, Fills::AsDrawn,
                    modPictureViewPaint::firstMemberPainted(group, v.xOrigin, v.yOrigin, canvas, mostPixels));
    });
}

void PictureViewContainer::forEachAnnotationGroup(const PassValues &v,
                                                  const std::function<void(const Group2D &)> &each)
{
    Group2D annotations1, annotations2;
    clsRasterizationManager &m = thePDFManager();
    modOverlays::getAllAnnotationGraphics(m.overlaySource(), mScaleFactor, &annotations1, &annotations2,
                                          mCurrentlySelectedAnnotation);
    // Each document's marks are turned like its page in the picture, the difference
    // included: it is made from the two pictures as they were rendered, turned.
    const auto placeOne = [&](Group2D &group, qint64 pdfNum) {
        const std::shared_ptr<Group2D> &boxes = pdfNum == 1 ? v.pageBoxes1 : v.pageBoxes2;
        group.setRotation(boxes ? boxes->Rotation() : 0.0);
        placeDocumentOverlay(group, v, pdfNum);
        each(group);
    };
    if (mCurrentPicIndex == 1 || mCurrentPicIndex == 2)
        placeOne(mCurrentPicIndex == 1 ? annotations1 : annotations2, mCurrentPicIndex);
    else if (mCurrentPicIndex == 3) {
        placeOne(annotations1, 1);
        placeOne(annotations2, 2);
    }
}
