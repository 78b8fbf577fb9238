// The pointer over the canvas with no button held: the tool's cursor, the rulers'
// pointer marks, the coordinate readout, and the page's enter, move and exit events.
#include "view/PictureViewContainer.h"
#include "view/RulerCanvas.h"
#include "view/ScrollCanvas.h"
#include "view/contCoordinateDisplay.h"
#include "view/ifKeyTrackerRole.h"
#include "view/modToolCursors.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"

namespace {

void setApplicationCursor(const QCursor &cursor) { modRoles::get<ifApplicationRole>().setMouseCursor(cursor); }

}  // namespace

// Shared by enter and move. On entering, x and y are placeholders (0, 0), so only branches that
// need no position may act then.
void PictureViewContainer::applyHoverCursor(bool entering, qint64 x, qint64 y)
{
    if (mDisplayPic.isNull())
        return;
    switch (mCurrentMode) {
    case 1: {
        ifKeyTrackerRole &keys = modRoles::get<ifKeyTrackerRole>();
        // Space is tested before Alt and Shift, the same precedence a press uses, so the cursor
        // foretells the tool.
        if (keys.isSpaceKeyDown())
            setApplicationCursor(modToolCursors::HandOpen());
        else if (keys.keyboardModifiers() & (Qt::AltModifier | Qt::ShiftModifier))
            setApplicationCursor(modToolCursors::MagnifySmaller());
        else
            setApplicationCursor(modToolCursors::MagnifyLarger());
        break;
    }
    case 2:
        if (!mCurrentAnnotation2Highlight)
            setApplicationCursor(modToolCursors::StandardPointer());
        // The finger shows where a click would select the annotation.
        else if (entering || mCurrentPicIndex == 3 || mCurrentPicIndex == mCurrentMouseOverAnnotationParent)
            setApplicationCursor(modToolCursors::FingerPointer());
        break;
    case 3:
        if (!entering)
            checkMousePos(x - mCanvas1->xOrigin, y - mCanvas1->yOrigin);
        break;
    default:
        break;
    }
}

void PictureViewContainer::Canvas1_MouseEnter()
{
    if (mDisplayPic.isNull())
        return;
    applyHoverCursor(true, 0, 0);
    emit mouseEnteredPage();
    mCoordDisplay1->setActive(true);
    // Set here so that the first move over the page does not emit mouseEnteredPage a second time.
    mMouseIsInPage = true;
}

void PictureViewContainer::Canvas1_MouseMove(qint64 x, qint64 y)
{
    if (x == mLastMouseX && y == mLastMouseY)
        return;
    mLastMouseX = x;
    mLastMouseY = y;
    applyHoverCursor(false, x, y);
    // The ruler marks are moved before the extent test, so they follow the pointer beyond the page
    // too.
    mTopRuler->MousePosition(x, 0);
    mLeftRuler->MousePosition(0, y);
    if (x > mCanvas1->extentWidth || y > mCanvas1->extentHeight) {
        emit mouseExitedPage();
        mMouseIsInPage = false;
        return;
    }
    // Takes off the scroll origin, then the zoom: x = 251 with xOrigin = -50 at factor 2 gives
    // 150.5. The signal carries the fraction, the readout gets 150.
    const double docX = double(x - mCanvas1->xOrigin) / mScaleFactor;
    const double docY = double(y - mCanvas1->yOrigin) / mScaleFactor;
    emit mouseMoved(docX, docY);
    mCoordDisplay1->displayCoordinates(qint64(docX), qint64(docY));
    if (!mMouseIsInPage) {
        emit mouseEnteredPage();
        mMouseIsInPage = true;
    }
}

// Only the cursor depends on a picture being shown; the marks, readout and flag are reset
// regardless, so nothing stays active if the picture went away after the enter.
void PictureViewContainer::Canvas1_MouseExit()
{
    if (!mDisplayPic.isNull())
        setApplicationCursor(modToolCursors::StandardPointer());
    mTopRuler->MousePosition(-1, 0);
    mLeftRuler->MousePosition(0, -1);
    emit mouseExitedPage();
    mCoordDisplay1->setActive(false);
    mMouseIsInPage = false;
}
