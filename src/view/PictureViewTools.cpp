// The pointer tools on the canvas: one gesture is a press, any number of drag steps
// and a release, each choosing its branch afresh from the mode, the picture shown and
// the keys held at that moment (so the hand and the zoom tool can take turns within a
// gesture). Viewing (mode 1): the space bar pans, a click zooms a step in (out with
// Alt, or Shift, as window managers take Alt-drag), a drag zooms to its marquee.
// Rectangle picking (mode 2): a press picks the content rectangle under the pointer,
// cycling through stacked ones; a click selects the annotation under the pointer.
// Raster-rectangle editing (mode 3): a drag moves or resizes the draggable rectangle.
#include "view/PictureViewContainer.h"
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"
#include "view/ifKeyTrackerRole.h"
#include "view/modToolCursors.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/overlays/clsDraggableRect.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/roles/ifApplicationRole.h"
#include "platform/shapes/Shapes.h"

#include <QGroupBox>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

namespace {

// Presses this close (on both axes) to the previous one go on cycling through the
// rectangles stacked under it.
constexpr qint64 kNearPress = 3;
// A release closer than this to the press (on both axes) is a click.
constexpr qint64 kClickTolerance = 5;
// A marquee narrower or lower than this is no zoom.
constexpr qint64 kSmallestMarquee = 3;
constexpr double kLargestMarqueeZoom = 10.0;
constexpr qint64 kAutoScrollStep = 10;
constexpr int kDragRepeatMs = 40;

const QColor kPickedBorder(0xFF, 0, 0);
constexpr double kPickedOpacity = 100;
const QColor kPlainBorder(0, 0, 0);
constexpr double kPlainOpacity = 60;

ifKeyTrackerRole &keys() { return modRoles::get<ifKeyTrackerRole>(); }
bool spaceDown() { return keys().isSpaceKeyDown(); }
bool zoomOutKeyDown() { return (keys().keyboardModifiers() & (Qt::AltModifier | Qt::ShiftModifier)) != 0; }
void setApplicationCursor(const QCursor &cursor) { modRoles::get<ifApplicationRole>().setMouseCursor(cursor); }

bool barAtMaximum(const SCScrollBar *bar) { return !bar || bar->value() >= bar->maximum(); }

}  // namespace

void PictureViewContainer::installTools()
{
    // Presses the rulers decline reach the box; guides are dragged out of the rulers.
    mGroupBox1->installEventFilter(this);
    mDragRepeatTimer = new QTimer(this);
    mDragRepeatTimer->setInterval(kDragRepeatMs);
    connect(mDragRepeatTimer, &QTimer::timeout, this, [this] {
        runGuarded("Canvas1_MouseDrag", [this] { Canvas1_MouseDrag(mLastDragX, mLastDragY); });
    });
    mCanvas1->MouseDown = [this](int x, int y) {
        bool taken = true;
        runGuarded("Canvas1_MouseDown", [&] { taken = Canvas1_MouseDown(x, y); });
        return taken;
    };
    connect(mCanvas1, &ScrollCanvas::MouseDrag, this, [this](int x, int y) { toolDragEvent(x, y); });
    connect(mCanvas1, &ScrollCanvas::MouseMove, this,
            [this](int x, int y) { runGuarded("Canvas1_MouseMove", [&] { Canvas1_MouseMove(x, y); }); });
    connect(mCanvas1, &ScrollCanvas::MouseEnter, this,
            [this] { runGuarded("Canvas1_MouseEnter", [&] { Canvas1_MouseEnter(); }); });
    connect(mCanvas1, &ScrollCanvas::MouseExit, this,
            [this] { runGuarded("Canvas1_MouseExit", [&] { Canvas1_MouseExit(); }); });
    connect(mCanvas1, &ScrollCanvas::MouseUp, this, [this](int x, int y) {
        mDragRepeatTimer->stop();
        runGuarded("Canvas1_MouseUp", [&] { Canvas1_MouseUp(x, y); });
    });
}

void PictureViewContainer::toolDragEvent(qint64 x, qint64 y)
{
    // While the pointer rests outside the canvas the automatic scrolling must go on,
    // so the last position is repeated until the pointer comes back or the release.
    mLastDragX = x;
    mLastDragY = y;
    const bool outside = x <= 0 || y <= 0 || x >= mCanvas1->width() || y >= mCanvas1->height();
    if (outside && (mCurrentMode == 1 || mCurrentMode == 3)) {
        if (!mDragRepeatTimer->isActive())
            mDragRepeatTimer->start();
    } else {
        mDragRepeatTimer->stop();
    }
    runGuarded("Canvas1_MouseDrag", [&] { Canvas1_MouseDrag(x, y); });
}

std::shared_ptr<clsDraggableRect> PictureViewContainer::draggableRectOrNone() const
{
    const std::shared_ptr<Group2D> &group = mCurrentPicIndex == 1 ? mTheDraggableRectGroup1 : mTheDraggableRectGroup2;
    if (!group || group->Count() < 2)
        return nullptr;
    return std::dynamic_pointer_cast<clsDraggableRect>(group->Item(1));
}

bool PictureViewContainer::Canvas1_MouseDown(qint64 x, qint64 y)
{
    if (mCanvas1->PressedButton == Qt::RightButton)
        return false;
    if (!thePDFManager().getPDFsValid())
        return true;

    if (std::abs(mMouseDownX - x) > kNearPress || std::abs(mMouseDownY - y) > kNearPress) {
        mRectIndicesAlreadySelected1.clear();
        mRectIndicesAlreadySelected2.clear();
    }
    if (mSelectedIndexPDF1 == -1)
        mRectIndicesAlreadySelected1.clear();
    if (mSelectedIndexPDF2 == -1)
        mRectIndicesAlreadySelected2.clear();

    mMouseDownX = x;
    mMouseDownY = y;
    mMouseDownXOrigin = x - mCanvas1->xOrigin;
    mMouseDownYOrigin = y - mCanvas1->yOrigin;
    // A new gesture starts without a marquee: one left from an earlier gesture would
    // be zoomed to by a pan whose space bar is let go before the button.
    mMouseDragX = x;
    mMouseDragY = y;

    // The arrows are what a drag out of a ruler leaves behind: a guide near the press
    // is picked up and the drag moves it.
    if (mAllowGuideDraging) {
        const std::optional<QCursor> current = modRoles::get<ifApplicationRole>().MouseCursor();
        if (modToolCursors::sameCursor(current, modToolCursors::ArrowNorthSouth()) ||
            modToolCursors::sameCursor(current, modToolCursors::ArrowEastWest())) {
            bool vertical = false;
            const qint64 index = getGuideIndexWithinTolerance(x, y, vertical);
            if (index != -1) {
                mDragginVGuide = vertical;
                mDragginHGuide = !vertical;
                mGuideBeingDraggedIndex = index;
                return true;
            }
        }
    }

    switch (mCurrentMode) {
    case 3:
        if (const auto rect = draggableRectOrNone())
            rect->mouseDown(x - mCanvas1->xOrigin, y - mCanvas1->yOrigin);
        return true;
    case 2: {
        mCanvas1->setCursor(modToolCursors::FingerPointer());
        const bool pdf2 = mCurrentPicIndex == 2 && mPDF2Rects;
        const bool pdf1 = mCurrentPicIndex == 1 && mPDF1Rects;
        if (!pdf1 && !pdf2)
            return true;
        const std::shared_ptr<Group2D> group = pdf2 ? mPDF2Rects : mPDF1Rects;
        std::vector<qint64> &already = pdf2 ? mRectIndicesAlreadySelected2 : mRectIndicesAlreadySelected1;
        const auto select = [this, pdf2](qint64 index) {
            if (pdf2)
                setSelectedIndexPDF2(index);
            else
                setSelectedIndexPDF1(index);
        };
        select(-1);
        const double cx = double(x - mCanvas1->xOrigin), cy = double(y - mCanvas1->yOrigin);
        bool picked = false;
        // Item 0 is the backdrop under the whole group: never a content rectangle.
        for (qsizetype i = 1; i < group->Count(); ++i) {
            const auto rect = std::dynamic_pointer_cast<RectShape>(group->Item(i));
            if (!rect)
                continue;
            if (!picked && rect->Contains(cx, cy) && std::find(already.begin(), already.end(), i) == already.end()) {
                rect->setBorderColor(kPickedBorder);
                rect->setBorder(kPickedOpacity);
                select(i);
                already.push_back(i);
                picked = true;
            } else {
                rect->setBorderColor(kPlainBorder);
                rect->setBorder(kPlainOpacity);
            }
        }
        invalidateCanvas(false);
        return true;
    }
    case 1:
        if (spaceDown()) {
            setApplicationCursor(modToolCursors::HandClosed());
            return true;
        }
        if (zoomOutKeyDown()) {
            setApplicationCursor(modToolCursors::MagnifySmaller());
            mCanvas1->setCursor(modToolCursors::MagnifySmaller());
            return true;
        }
        setApplicationCursor(modToolCursors::MagnifyLarger());
        mCanvas1->setCursor(modToolCursors::MagnifyLarger());
        return true;
    default:
        return true;
    }
}

void PictureViewContainer::autoScrollStep(qint64 x, qint64 y)
{
    const qint64 w = mCanvas1->width(), h = mCanvas1->height();
    if (x > 0 && x < w && y > 0 && y < h)
        return;
    const qint64 dx = x <= 0 ? -kAutoScrollStep : (x >= w ? (barAtMaximum(mCanvas1->hScrollBar) ? 0 : kAutoScrollStep) : 0);
    const qint64 dy = y <= 0 ? -kAutoScrollStep : (y >= h ? (barAtMaximum(mCanvas1->vScrollBar) ? 0 : kAutoScrollStep) : 0);
    const qint64 xBefore = mCanvas1->xOrigin, yBefore = mCanvas1->yOrigin;
    mCanvas1->ScrollBy(dx, dy);
    // The marquee's fixed corner is held in canvas coordinates: it goes with the
    // content by what the canvas really scrolled, so it stays on the pressed point.
    mMouseDownX += mCanvas1->xOrigin - xBefore;
    mMouseDownY += mCanvas1->yOrigin - yBefore;
}

void PictureViewContainer::Canvas1_MouseDrag(qint64 x, qint64 y)
{
    const bool space = spaceDown();
    if (mAllowGuideDraging && (mDragginHGuide || mDragginVGuide)) {
        // On or beyond an edge the guide stays where it is.
        if (x <= 0 || y <= 0 || x >= mCanvas1->width() || y >= mCanvas1->height())
            return;
        double realX = 0, realY = 0;
        translateScreenCoordToRealCoord(x, y, realX, realY);
        if (mDragginHGuide)
            moveGuideAtIndexToVal(mGuideBeingDraggedIndex, false, realY);
        else
            moveGuideAtIndexToVal(mGuideBeingDraggedIndex, true, realX);
        return;
    }

    if (mCurrentMode == 1) {
        if (mDisplayPic.isNull())
            return;
        mDragging = true;
        if (!space)
            autoScrollStep(x, y);
        if (x == mMouseDragX && y == mMouseDragY)
            return;
        if (space) {
            // Set once per gesture: every step of a pan would otherwise hand the same
            // cursor to each window again.
            if (!modToolCursors::sameCursor(modRoles::get<ifApplicationRole>().MouseCursor(),
                                            modToolCursors::HandClosed()))
                setApplicationCursor(modToolCursors::HandClosed());
            if (!mCanvas1->testAttribute(Qt::WA_SetCursor) ||
                !modToolCursors::sameCursor(mCanvas1->cursor(), modToolCursors::HandClosed()))
                mCanvas1->setCursor(modToolCursors::HandClosed());
            // An absolute position: the content point pressed stays under the pointer.
            emit containerScrollEvent(mMouseDownXOrigin - x, mMouseDownYOrigin - y);
            return;
        }
        mMouseDragX = x;
        mMouseDragY = y;
        setApplicationCursor(modToolCursors::MagnifyLarger());
        invalidateCanvas(false);
        return;
    }
    if (mCurrentMode == 3) {
        if (mDisplayPic.isNull())
            return;
        if (!space)
            autoScrollStep(x, y);
        const auto rect = draggableRectOrNone();
        if (!rect)
            return;
        rect->mouseDrag(x - mCanvas1->xOrigin, y - mCanvas1->yOrigin);
        if (x == mMouseDownX && y == mMouseDownY)
            return;
        invalidateCanvas(false);
    }
}

void PictureViewContainer::Canvas1_MouseUp(qint64 x, qint64 y)
{
    const bool click = std::abs(x - mMouseDownX) < kClickTolerance && std::abs(y - mMouseDownY) < kClickTolerance;
    if (mDragginHGuide || mDragginVGuide) {
        mDragginHGuide = mDragginVGuide = false;
        mGuideBeingDraggedIndex = -1;
        return;
    }
    const bool space = spaceDown();
    if (click) {
        if (mCurrentMode == 1 && !space) {
            if (zoomOutKeyDown())
                setNextLowerScaleFactor(x, y);
            else
                setNextHigherScaleFactor(x, y);
        } else if (mCurrentMode == 2 && mCurrentAnnotation2Highlight &&
                   (mCurrentPicIndex == 3 || mCurrentPicIndex == mCurrentMouseOverAnnotationParent)) {
            thePDFManager().selectAnnotation(mCurrentAnnotation2Highlight, mCurrentMouseOverAnnotationParent, false);
        }
        mDragging = false;
        return;
    }
    if (mDisplayPic.isNull())
        return;
    if (mCurrentMode == 3) {
        checkMousePos(x - mCanvas1->xOrigin, y - mCanvas1->yOrigin);
    } else if (mCurrentMode == 1) {
        setApplicationCursor(space ? modToolCursors::HandOpen()
                                   : (zoomOutKeyDown() ? modToolCursors::MagnifySmaller() : modToolCursors::MagnifyLarger()));
        const qint64 left = std::min(mMouseDragX, mMouseDownX), right = std::max(mMouseDragX, mMouseDownX);
        const qint64 top = std::min(mMouseDragY, mMouseDownY), bottom = std::max(mMouseDragY, mMouseDownY);
        const qint64 w = right - left, h = bottom - top;
        if (!space && w >= kSmallestMarquee && h >= kSmallestMarquee) {
            const double ratio = std::min(double(mCanvas1->width()) / double(w), double(mCanvas1->height()) / double(h));
            const double zoom = std::min(ratio * mScaleFactor, kLargestMarqueeZoom);
            scaleAndCenter(zoom, qint64(0.5 * double(w) + double(left)), qint64(0.5 * double(h) + double(top)));
        }
    }
    mDragging = false;
    invalidateCanvas(false);
}

void PictureViewContainer::checkMousePos(qint64 x, qint64 y)
{
    const auto rect = draggableRectOrNone();
    if (!rect)
        return;
    const bool ownCursor = mCanvas1->testAttribute(Qt::WA_SetCursor);
    MouseCursor cursor;
    if (ownCursor)
        cursor = mCanvas1->cursor().shape();
    bool inside = false;
    if (rect->checkMousePosRequiresChange(x, y, cursor, inside) && cursor) {
        setApplicationCursor(QCursor(*cursor));
        invalidateCanvas(false);
    }
    if (!inside && !(ownCursor && mCanvas1->cursor().shape() == Qt::ArrowCursor)) {
        setApplicationCursor(modToolCursors::StandardPointer());
        invalidateCanvas(false);
    }
}
