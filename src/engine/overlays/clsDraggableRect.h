#pragma once
// The interactive rectangle: a green outline (member 0) with eight handles (members
// 1 to 8, the handle of type k at index k), moved by its body and resized by its
// handles. The group's X and Y are the rectangle's centre; its Scale and Rotation
// are handed to it by the enclosing group in which the picture view draws it, so the
// mouse positions it is given are content pixels of that same frame.
//
// Main thread only.
#include "engine/overlays/OverlayCursors.h"
#include "engine/overlays/clsHandle.h"
#include "platform/shapes/Group2D.h"
#include "platform/shapes/Shapes.h"

#include <QtGlobal>
#include <memory>

class clsDraggableRect : public Group2D {
public:
    // The rectangle's width and height (in its own units) and its centre.
    clsDraggableRect(double width, double height, double x, double y);

    static std::shared_ptr<clsDraggableRect> create(double width, double height, double x, double y)
    {
        return std::make_shared<clsDraggableRect>(width, height, x, y);
    }

    // The hover test: finds the element under (x, y) (a handle, the body or nothing),
    // fills the handles under it black and the others grey, and chooses its cursor,
    // turned for a quarter-turned rectangle. True when the cursor must change; the
    // new one is then in cursor. inside tells whether any element is under the point.
    bool checkMousePosRequiresChange(qint64 x, qint64 y, MouseCursor &cursor, bool &inside);
    // Whether the rectangle or one of its handles contains the point.
    bool contains(double x, double y) const;
    // Member 0 itself; a change made through it changes the drawn rectangle.
    std::shared_ptr<RectShape> getRectShape() const { return mTheRect; }
    // Records the start of a drag.
    void mouseDown(qint64 x, qint64 y);
    // Moves or resizes the rectangle from the state recorded at the press, by the
    // element the last hover test found.
    void mouseDrag(qint64 x, qint64 y);
    void mouseUp(qint64 x, qint64 y);
    // Places the handles and sizes handles and outline for the group's current scale.
    void positionHandles();
    void setGroupScale(double scale);

    // The element the last hover test found: -1 nothing, 1 to 8 a handle, 9 the body,
    // 0 before the first test.
    qint64 controlTypeUnderMouse() const { return mControlTypeUnderMouse; }

    static constexpr qint64 kBody = 9;
    static constexpr quint32 kOutlineColor = 0x12EA00;

    // Where a handle of the rectangle's own place shows on the screen after a turn of
    // degrees (truncated toward zero): 0 for an unknown place or angle; the body stays 9.
    static qint64 controlTypeForRotation(qint64 type, double degrees);
    // A screen movement in the rectangle's own axes; u and v are left untouched for a
    // rotation other than 0, 90, 180 and 270.
    static void getRotatedDeltasFromUnrotated(double dx, double dy, qint64 rotation, double &u, double &v);

private:
    qint64 getControlTypeForRotation(qint64 type) const;
    double rotationDegrees() const;
    clsHandleRef handle(qint64 type) const;

    qint64 mControlTypeUnderMouse = 0;
    qint64 mMouseDownX = 0;
    qint64 mMouseDownY = 0;
    double mStartDragX = 0;
    double mStartDragY = 0;
    std::shared_ptr<RectShape> mTheRect;
    double mTheRectStartHeight = 0;
    double mTheRectStartWidth = 0;
};

using clsDraggableRectRef = std::shared_ptr<clsDraggableRect>;
