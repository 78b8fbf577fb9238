// Dragging a new guide out of a ruler, on a view whose host turns guide dragging on:
// out of the left ruler a vertical guide, out of the top ruler a horizontal one. The
// guide is added when the drag first reaches the picture and follows the pointer
// there; a release over the picture keeps it (guideCreated), anywhere else takes it
// away again. The rulers decline presses, so they reach the group box that holds the
// view's controls; its events are the view's own (the box lies at the view's origin).
#include "view/PictureViewContainer.h"
#include "view/RulerCanvas.h"
#include "view/ScrollCanvas.h"
#include "view/modToolCursors.h"

#include "foundation/modRoles.h"
#include "foundation/roles/ifApplicationRole.h"

#include <QGroupBox>
#include <QMouseEvent>

namespace {

// Both far edges count: a control's bounds are one pixel wider and taller than it.
bool inBounds(const QWidget *control, const QWidget *view, qint64 x, qint64 y)
{
    const QPoint topLeft = control->mapTo(view, QPoint(0, 0));
    const qint64 left = topLeft.x(), top = topLeft.y();
    if (x < left || x > left + control->width())
        return false;
    return y >= top && y <= top + control->height();
}

void setApplicationCursor(const QCursor &cursor) { modRoles::get<ifApplicationRole>().setMouseCursor(cursor); }

}  // namespace

bool PictureViewContainer::isMouseInLeftRuler(qint64 x, qint64 y) const { return inBounds(mLeftRuler, this, x, y); }

bool PictureViewContainer::isMouseInTopRuler(qint64 x, qint64 y) const { return inBounds(mTopRuler, this, x, y); }

bool PictureViewContainer::isMouseInPictureCanvas(qint64 x, qint64 y) const { return inBounds(mCanvas1, this, x, y); }

bool PictureViewContainer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != mGroupBox1)
        return clsAdjustingContainerControl::eventFilter(watched, event);
    const auto type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint p = mGroupBox1->mapTo(this, mouse->position().toPoint());
    switch (type) {
    case QEvent::MouseButtonPress: {
        bool taken = false;
        runGuarded("Event_MouseDown", [&] { taken = Event_MouseDown(p.x(), p.y()); });
        mViewPressTaken = taken;
        return taken;
    }
    case QEvent::MouseMove:
        if (!mViewPressTaken || mouse->buttons() == Qt::NoButton)
            return false;
        runGuarded("Event_MouseDrag", [&] { Event_MouseDrag(p.x(), p.y()); });
        return true;
    default:
        if (!mViewPressTaken)
            return false;
        mViewPressTaken = false;
        runGuarded("Event_MouseUp", [&] { Event_MouseUp(p.x(), p.y()); });
        return true;
    }
}

bool PictureViewContainer::Event_MouseDown(qint64 x, qint64 y)
{
    // Nothing is chosen yet: the drag events choose the guide's direction.
    if (isMouseInLeftRuler(x, y))
        return mAllowGuideDraging;
    return isMouseInTopRuler(x, y) && mAllowGuideDraging;
}

void PictureViewContainer::Event_MouseDrag(qint64 x, qint64 y)
{
    // Arming (again) in a ruler while that direction has room; the other direction's
    // armed drag passes over the ruler without effect.
    const auto arm = [this](bool vertical) {
        if ((vertical ? getNumVGuides() : getNumHGuides()) >= mMaxNumGuides)
            return;
        setApplicationCursor(vertical ? modToolCursors::ArrowEastWest() : modToolCursors::ArrowNorthSouth());
        mDragginVGuide = vertical;
        mDragginHGuide = !vertical;
        mNewVGuideCreated = mNewHGuideCreated = false;
    };
    if (isMouseInLeftRuler(x, y) && !mDragginHGuide) {
        arm(true);
        return;
    }
    if (isMouseInTopRuler(x, y) && !mDragginVGuide) {
        arm(false);
        return;
    }
    if (!isMouseInPictureCanvas(x, y))
        return;
    if (mDragginHGuide || mDragginVGuide) {
        const bool vertical = mDragginVGuide;
        const QPoint canvasAt = mCanvas1->mapTo(this, QPoint(0, 0));
        double realX = 0, realY = 0;
        translateScreenCoordToRealCoord(x - canvasAt.x(), y - canvasAt.y(), realX, realY);
        const double position = vertical ? realX : realY;
        bool &created = vertical ? mNewVGuideCreated : mNewHGuideCreated;
        setApplicationCursor(vertical ? modToolCursors::ArrowEastWest() : modToolCursors::ArrowNorthSouth());
        if (created) {
            moveGuideAtIndexToVal(mGuideBeingDraggedIndex, vertical, position);
        } else {
            created = true;
            mGuideBeingDraggedIndex = createNewGuideAndGetIndex(position, vertical);
        }
    }
    invalidateCanvas(false);
}

void PictureViewContainer::Event_MouseUp(qint64 x, qint64 y)
{
    if (isMouseInPictureCanvas(x, y)) {
        if (mDragginHGuide || mDragginVGuide)
            emit guideCreated(getNumHGuides(), getNumVGuides());
    } else {
        const std::vector<double> &guides = mDragginVGuide ? mVGuides : mHGuides;
        if (mGuideBeingDraggedIndex >= 0 && mGuideBeingDraggedIndex < qint64(guides.size()))
            removeGuideAtIndex(mGuideBeingDraggedIndex, mDragginVGuide);
        invalidateCanvas(false);
    }
    mDragginHGuide = mDragginVGuide = false;
    mGuideBeingDraggedIndex = -1;
    mNewHGuideCreated = mNewVGuideCreated = false;
}
