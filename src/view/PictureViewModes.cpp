// Modes, the draggable raster rectangles, picked content rectangles and annotations.
#include "view/PictureViewContainer.h"
#include "view/PictureViewMath.h"

#include "view/ScrollCanvas.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/overlays/DraggableRectGroup.h"
#include "engine/overlays/clsDraggableRect.h"
#include "engine/overlays/ifOverlaySource.h"
#include "foundation/modV4Globals.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"

#include <cmath>
#include <optional>
#include <string>

namespace {

// The draggable group of document n over the coordinator's raster rectangle of its
// current page, turned by that document's rotation in the coordinator's parameters.
std::shared_ptr<Group2D> buildDraggableGroup(clsRasterizationManager &m, qint64 n)
{
    const clsDynaPDFMBSPtr pdf1 = m.getPDF1(), pdf2 = m.getPDF2();
    // Both documents are required even for one group, because the rectangle lookup takes the two
    // of them.
    if (!pdf1 || !pdf2)
        throw NilObjectException("PictureViewContainer.SetMode - the documents are not both loaded");
    const clsPDFRasterParams &params = m.getRasterParams();
    const auto rect = m.getRasterRectForPDF(n, m.getCurrentPageNum(), *pdf1, *pdf2, params);
    if (!rect)
        throw NilObjectException("PictureViewContainer.SetMode - no raster rectangle for PDF " + std::to_string(n));
    auto group = modOverlays::getDraggabelRectGroupForPDFFromDynaPDFRect(m.overlaySource(), n, *rect);
    if (!group)
        throw NilObjectException("PictureViewContainer.SetMode - no draggable group for PDF " + std::to_string(n));
    // paintRasterRectangle asks only for a new scale and position, so the turn has to be put on
    // the group here.
    group->setRotation(modV4Globals::degreesToRadians(double(n == 1 ? params.PDF1RotAngle() : params.PDF2RotAngle())));
    return group;
}

}  // namespace

// Entering mode 3 takes a snapshot of the vector centres and builds both draggable groups afresh;
// calling it again with 3 repeats this. Other modes only store the number and leave the old groups
// in place, which is why getCurrentDraggableGroup tests the mode. No repaint is requested here.
void PictureViewContainer::SetMode(qint64 mode)
{
    mCurrentMode = mode;
    if (mode != 3)
        return;
    clsRasterizationManager &m = thePDFManager();
    // paintRasterRectangle adds the coordinator's current offsets to these copies, so a later
    // change of the temporary centres does not shift the rectangles until mode 3 is set again.
    mPDF1MediaVectorCenterX = m.PDF1VectorCenterX_Temp;
    mPDF1MediaVectorCenterY = m.PDF1VectorCenterY_Temp;
    mPDF2MediaVectorCenterX = m.PDF2VectorCenterX_Temp;
    mPDF2MediaVectorCenterY = m.PDF2VectorCenterY_Temp;
    mTheDraggableRectGroup1 = buildDraggableGroup(m, 1);
    mTheDraggableRectGroup2 = buildDraggableGroup(m, 2);
}

std::shared_ptr<Group2D> PictureViewContainer::getCurrentDraggableGroup() const
{
    if (mCurrentMode != 3)
        return nullptr;
    if (mCurrentPicIndex == 1)
        return mTheDraggableRectGroup1;
    if (mCurrentPicIndex == 2)
        return mTheDraggableRectGroup2;
    // The other pictures, such as the difference, have no single document whose rectangle could be
    // dragged.
    return nullptr;
}

// Does not look at the mode, and takes the second group for every picture index but 1. It throws
// rather than return null, so callers need no null test.
std::shared_ptr<clsDraggableRect> PictureViewContainer::getDraggableRectFromGroup() const
{
    const std::shared_ptr<Group2D> &group = mCurrentPicIndex == 1 ? mTheDraggableRectGroup1 : mTheDraggableRectGroup2;
    if (!group)
        throw NilObjectException("PictureViewContainer.getDraggableRectFromGroup - no draggable group");
    // Relies on the group holding its rectangle as item 1; the cast turns a different layout into
    // an exception.
    auto rect = std::dynamic_pointer_cast<clsDraggableRect>(group->Item(1));
    if (!rect)
        throw NilObjectException("PictureViewContainer.getDraggableRectFromGroup - item 1 is no draggable rectangle");
    return rect;
}

void PictureViewContainer::setSelectedIndexPDF1(qint64 index)
{
    // Stored before the signal, so a slot that reads the field sees the new index. The signal goes
    // out even when the index is unchanged. paintContentRectangles outlines the pick only in mode
    // 2 and only for an index above 0 and below the group's count.
    mSelectedIndexPDF1 = index;
    emit selectedRectChanged(1, index);
}

void PictureViewContainer::setSelectedIndexPDF2(qint64 index)
{
    mSelectedIndexPDF2 = index;
    emit selectedRectChanged(2, index);
}

void PictureViewContainer::highlightAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum)
{
    mCurrentAnnotation2Highlight = annotation;
    // selectAnnotation writes this same field, so the later of the two calls decides the document
    // number. The selected annotation itself is left alone.
    mCurrentMouseOverAnnotationParent = pdfNum;
    invalidateCanvas(false);
}

// Selects an annotation and, if asked, zooms to it. While one document's page is shown, a call for
// the other document is ignored and the earlier selection stays; picture 3 accepts either
// document. A null annotation clears the selection.
void PictureViewContainer::selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo)
{
    if (mCurrentPicIndex != 3 && mCurrentPicIndex != pdfNum)
        return;
    mCurrentlySelectedAnnotation = annotation;
    mCurrentMouseOverAnnotationParent = pdfNum;
    // Zooming to no annotation has nothing to zoom to: the cleared selection is shown.
    if (!zoomTo || !annotation) {
        // The marks are rebuilt from the selected annotation on each paint, so a repaint is enough
        // to show the change.
        invalidateCanvas(false);
        return;
    }
    // The box is measured down from the media box's top of the annotation's page, as
    // its mark is, and turned and scaled with the rest of that document's overlays;
    // the difference shows both documents, each placed as its own.
    const PdfRect &box = annotation->BBox;
    const double w = box.Width();
    const double h = box.Top - box.Bottom;
    // On picture 3 the annotation's own document decides, and any number but 1 counts as 2.
    const qint64 n = mCurrentPicIndex == 1 || mCurrentPicIndex == 2 ? mCurrentPicIndex : (pdfNum == 1 ? 1 : 2);
    const clsDynaPDFMBS *pdf = thePDFManager().overlaySource().getPDF(n);
    const std::optional<PdfRect> media = pdf ? pdf->GetBBox(kBoxMedia) : std::nullopt;
    const double mediaTop = media ? media->Top : 0;
    // Passes the box's centre, with y flipped to run downward. For media top 842, box left 100,
    // top 742, bottom 702 and width 100, the centre is (150, 842 - 742 + 20 = 120).
    const DrawnBox drawn = drawnBox(n, box.Left + w * 0.5, mediaTop - box.Top + h * 0.5, w, h);
    // The point is where the centre lies on the canvas now, so it uses the present scale and
    // origin, not the new zoom.
    const double x = drawn.centreX * mScaleFactor + mCanvas1->xOrigin;
    const double y = drawn.centreY * mScaleFactor + mCanvas1->yOrigin;
    // Uses the drawn size, not the box's own, so the turn and scale of the document count in the
    // fit.
    const double zoom =
        modPictureViewMath::annotationZoomFactor(mCanvas1->width(), mCanvas1->height(), drawn.width, drawn.height);
    // Zero origin and scale 1 leave the values as they are and only borrow the saturating
    // conversion: -3.7 becomes -3.
    const auto at = modPictureViewMath::realToScreen(x, y, 0, 0, 1.0);  // truncation toward zero
    scaleAndCenter(zoom, at.x, at.y);
}
