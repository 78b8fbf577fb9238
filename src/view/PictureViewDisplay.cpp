// Which picture the view shows, its scrollable extent, and how scroll bars, rulers and
// readout follow the scroll position.
#include "view/PictureViewContainer.h"
#include "view/PictureViewMath.h"

#include "view/GraphicRuler.h"
#include "view/RulerCanvas.h"
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"
#include "view/contCoordinateDisplay.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "model/clsPDFRasterParams.h"

#include <QCursor>
#include <QGroupBox>
#include <cmath>

// The index counts from 0 but mCurrentPicIndex counts from 1, so index 2 is stored as 3 and picks
// the difference picture. A negative index drops the picture and its shrunk copy, stores -1 and
// cuts the scroll extent to one pixel each way.
void PictureViewContainer::setDisplayPic(qint64 index, const QImage &picture)
{
    if (index < 0) {
        mDisplayPic = QImage();
        mShrunkPic.clear();
        mCurrentPicIndex = -1;
        mCanvas1->SetExtent(1, 1);
    } else {
        const double r = RasterParams().rasterizeFactor();
        mCurrentPicIndex = index + 1;
        // A picture handed in wins over every other source but is not kept as a private one, so a
        // later call without a picture goes back to the private or coordinator's picture.
        if (!picture.isNull()) {
            mDisplayPic = picture;
            invalidateCanvas(true);
            blitRulers();
        } else {
            clsRasterizationManager &m = thePDFManager();
            switch (mCurrentPicIndex) {
            case 1:
                mDisplayPic = !mPrivatePDF1Pic.isNull() ? mPrivatePDF1Pic : m.getP1();
                break;
            case 2:
                mDisplayPic = !mPrivatePDF2Pic.isNull() ? mPrivatePDF2Pic : m.getP2();
                break;
            case 3:
                mDisplayPic = m.getPDiff(false);
                break;
            case 4:
                mDisplayPic = m.getPDiffsONLY();
                break;
            default:
                break;  // none of the four: the picture shown stays
            }
            mCanvas1->repaint();
        }
        // With no picture to measure, the extent and scroll steps stay as they were. Otherwise the
        // extent follows the picture's size, the zoom and the rasterize factor, while the steps
        // follow the canvas size alone.
        if (!mDisplayPic.isNull()) {
            const auto extent = modPictureViewMath::scrollExtent(mDisplayPic.width(), mDisplayPic.height(),
                                                                 mScaleFactor, r);
            mCanvas1->SetExtent(extent.width, extent.height);
            const auto steps = modPictureViewMath::scrollSteps(mCanvas1->width(), mCanvas1->height());
            mHSCScrollBar->setPageStep(int(steps.hPage));
            mHSCScrollBar->setSingleStep(int(steps.hLine));
            mVSCScrollBar->setPageStep(int(steps.vPage));
            mVSCScrollBar->setSingleStep(int(steps.vLine));
        }
    }
    // The rulers stay up without a picture too (an empty or cleared view, a picture
    // still being made): bare bars in their place look broken, and come and go.
    mCoordDisplay1->setActive(mouseIsInCanvas());
}

// Unlike setDisplayPic with a negative index, this leaves mCurrentPicIndex and the scroll extent
// unchanged and also drops the highlighted box.
void PictureViewContainer::Clear()
{
    mDisplayPic = QImage();
    mShrunkPic.clear();
    clearHighlightedBBox();
    invalidateCanvas(false);
}

void PictureViewContainer::updateScrollBars()
{
    mCanvas1->UpdateScrollBars();
}

qint64 PictureViewContainer::getDisplayWidth() const
{
    return mCanvas1->width();
}

qint64 PictureViewContainer::getDisplayHeight() const
{
    return mCanvas1->height();
}

void PictureViewContainer::setTitle(const QString &title)
{
    // An empty title becomes three spaces, so the group box always has some title text.
    mGroupBox1->setTitle(title.isEmpty() ? QStringLiteral("   ") : title);
}

// The last step of a scroll: Canvas1_scrollEvent asks through containerScrollEvent, and the host
// answers here. The canvas moves first, then the rulers are redrawn.
void PictureViewContainer::doScroll(qint64 x, qint64 y)
{
    mCanvas1->ScrollTo(x, y);
    blitRulers();
}

bool PictureViewContainer::mouseIsInCanvas() const
{
    const QWidget *active = modRoles::get<ifWindowRegistryRole>().activeViewerWindow();
    if (!active || active != window())
        return false;
    const QPoint p = canvasMouse();
    // Both bounds are included: on a canvas 400 wide, x from 1 to 399 counts as inside, while 0
    // and 400 do not.
    return p.x() >= 1 && p.x() <= mCanvas1->width() - 1 && p.y() >= 1 && p.y() <= mCanvas1->height() - 1;
}

QPoint PictureViewContainer::canvasMouse() const
{
    // The result can be negative or beyond the canvas size, as the pointer may be anywhere on the
    // screen.
    return mCanvas1->mapFromGlobal(QCursor::pos());
}

void PictureViewContainer::refresh()
{
    update();
    invalidateCanvas(false);
}

void PictureViewContainer::invalidateCanvas(bool)
{
    // The canvas paints all of itself every pass; erasing first changes nothing.
    mCanvas1->update();
}

void PictureViewContainer::blitRulers()
{
    // The left ruler first, then the top one. A ruler without its bitmap (a view that
    // has not opened yet) has nothing to show.
    for (RulerCanvas *r : {mLeftRuler, mTopRuler})
        if (r->ruler)
            r->ruler->BlitRuler(r, 0, 0);
}

void PictureViewContainer::Canvas1_scrollEvent(qint64 x, qint64 y)
{
    // The signal carries only the wanted scroll position, so the mouse is read from the cursor.
    const QPoint mouse = canvasMouse();
    const auto page = modPictureViewMath::screenToReal(mouse.x(), mouse.y(), mCanvas1->xOrigin, mCanvas1->yOrigin,
                                                       mScaleFactor);
    emit mouseMoved(page.x, page.y);
    // Truncation goes toward zero, so 12.9 reads 12 and -0.5 reads 0; mouseMoved still gets the
    // fractions.
    mCoordDisplay1->displayCoordinates(qint64(std::trunc(page.x)), qint64(std::trunc(page.y)));
    // Sent last because a directly connected host may call doScroll before this returns, and the
    // page position above must use the origin from before that answer.
    emit containerScrollEvent(x, y);
}

void PictureViewContainer::Canvas1_updateRulers(qint64 horizontal, qint64 vertical)
{
    // The two arguments serve only as flags, and the position comes from the scroll bar. With
    // horizontal 5 and vertical 0, only the top ruler moves.
    if (vertical != 0 && mLeftRuler->ruler) {
        mLeftRuler->ruler->Scroll(mVSCScrollBar->value());
        mLeftRuler->update();
    }
    if (horizontal != 0 && mTopRuler->ruler) {
        mTopRuler->ruler->Scroll(mHSCScrollBar->value());
        mTopRuler->update();
    }
}

void PictureViewContainer::vSCScrollBar_valueChanged()
{
    // Event_Open2 makes the ruler, so a change of value before the view opens has nothing to move.
    if (!mLeftRuler->ruler)
        return;
    mLeftRuler->ruler->Scroll(mVSCScrollBar->value());
    mLeftRuler->update();
}

// Moves the top ruler to the bar's value and leaves the canvas alone; the canvas scrolls through
// doScroll.
void PictureViewContainer::hSCScrollBar_valueChanged()
{
    if (!mTopRuler->ruler)
        return;
    mTopRuler->ruler->Scroll(mHSCScrollBar->value());
    mTopRuler->update();
}
