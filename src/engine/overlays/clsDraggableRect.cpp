/*
 * Keeps a resizable rectangle and its handles consistent while the mouse hovers over and drags
 * them. The hover test stores the element under the mouse, mouseDown stores the starting centre
 * and size, and mouseDrag combines the two, so a drag needs both calls first. Each drag step is
 * worked out from the stored start, not from the previous step, so rounding does not build up. The
 * centre is held in content pixels but width and height in units that Scale multiplies, which is
 * why the drag code converts between them.
 */
#include "engine/overlays/clsDraggableRect.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Geometry.h"
#include "pdf/NilObjectException.h"

#include <array>
#include <cmath>

namespace {

// The place of each handle type as (column, row) from -1 to 1: left/centre/right,
// top/middle/bottom; index 0 unused.
struct Place {
    int px, py;
};
constexpr std::array<Place, 9> kPlaces = {{{0, 0},
                                           {-1, -1}, {0, -1}, {1, -1},
                                           {-1, 0}, {1, 0},
                                           {-1, 1}, {0, 1}, {1, 1}}};

// Inverse of kPlaces for the edge and corner places; the centre (0, 0) gives 0, because the search
// starts at 1.
qint64 typeOfPlace(int px, int py)
{
    for (qint64 k = 1; k <= 8; ++k)
        if (kPlaces[size_t(k)].px == px && kPlaces[size_t(k)].py == py)
            return k;
    return 0;
}

// NaN is refused too, since it fails the comparison with 0.
bool usableScale(double s) { return s > 0 && std::isfinite(s); }

// A quarter-turned rectangle shows its resize arrows turned too.
MouseCursor turnedCursor(const MouseCursor &c)
{
    if (!c)
        return c;
    switch (*c) {
    case OverlayCursors::ArrowNorthwestSoutheast: return OverlayCursors::ArrowNortheastSouthwest;
    case OverlayCursors::ArrowNortheastSouthwest: return OverlayCursors::ArrowNorthwestSoutheast;
    case OverlayCursors::ArrowNorthSouth: return OverlayCursors::ArrowEastWest;
    case OverlayCursors::ArrowEastWest: return OverlayCursors::ArrowNorthSouth;
    default: return c;
    }
}

}  // namespace

clsDraggableRect::clsDraggableRect(double width, double height, double x, double y)
{
    mTheRect = std::make_shared<RectShape>();
    mTheRect->setFill(0);
    mTheRect->setBorder(100);
    mTheRect->setBorderWidth(1);
    mTheRect->setBorderColor(QColor::fromRgb(QRgb(0xFF000000u | kOutlineColor)));
    mTheRect->setWidth(width);
    mTheRect->setHeight(height);
    // The outline goes in first so that it is member 0 and each handle's index equals its type;
    // handle() and the hover test's order rely on this.
    Append(mTheRect);
    for (qint64 k = 1; k <= 8; ++k) {
        auto h = std::make_shared<clsHandle>(k);
        Append(h);
        const Place p = kPlaces[size_t(k)];
        h->setPos(p.px * mTheRect->Width() / 2, p.py * mTheRect->Height() / 2, 1);
    }
    setX(x);
    setY(y);
}

clsHandleRef clsDraggableRect::handle(qint64 type) const
{
    auto h = std::dynamic_pointer_cast<clsHandle>(Item(type));
    if (!h)
        throw NilObjectException("clsDraggableRect - member " + std::to_string(type) + " is not a handle");
    return h;
}

double clsDraggableRect::rotationDegrees() const { return modV4Globals::radiansToDegrees(Rotation()); }

// Sizes are divided by the scale so that they look constant: at scale 2 a handle is 5 units wide
// and the outline 0.5, shown as 10 pixels and 1 pixel. Places are computed with the group at scale
// 1 and unturned, then the saved scale and rotation are put back.
void clsDraggableRect::positionHandles()
{
    const double s = Scale();
    const double r = Rotation();
    // 10 / s would be infinite or negative: keep the last placement.
    if (!usableScale(s)) {
        modDebug::debug(QStringLiteral("clsDraggableRect.positionHandles - unusable scale %1").arg(s));
        return;
    }
    setScale(1);
    setRotation(0);
    const double cx = mTheRect->X(), cy = mTheRect->Y();
    const double w = mTheRect->Width(), h = mTheRect->Height();
    for (qint64 k = 1; k <= 8; ++k) {
        const Place p = kPlaces[size_t(k)];
        handle(k)->setPos(cx + p.px * w / 2, cy + p.py * h / 2, s);
    }
    mTheRect->setBorderWidth(1 / s);
    setScale(s);
    setRotation(r);
}

void clsDraggableRect::setGroupScale(double scale)
{
    if (!usableScale(scale)) {
        modDebug::debug(QStringLiteral("clsDraggableRect.setGroupScale - unusable scale %1").arg(scale));
        return;
    }
    // The scale must be set first, because positionHandles reads it back from the group.
    setScale(scale);
    positionHandles();
}

bool clsDraggableRect::contains(double x, double y) const
{
    for (qsizetype i = 0; i < Count(); ++i) {
        auto shape = std::dynamic_pointer_cast<RectShape>(Item(i));
        if (shape && shape->Contains(x, y))
            return true;
    }
    return false;
}

bool clsDraggableRect::checkMousePosRequiresChange(qint64 x, qint64 y, MouseCursor &cursor, bool &inside)
{
    // Cleared before anything else, so a drag after a miss finds no element to act on.
    mControlTypeUnderMouse = -1;
    if (Count() == 0) {
        inside = false;
        return false;
    }
    const double px = double(x), py = double(y);
    MouseCursor chosen;
    bool hit = false;
    // Every member is visited: later hits win, so a handle beats the body and of
    // overlapping handles the higher type wins, and every handle's fill is brought
    // up to date.
    for (qsizetype i = 0; i < Count(); ++i) {
        const Object2DRef m = Item(i);
        if (auto h = std::dynamic_pointer_cast<clsHandle>(m)) {
            if (h->Contains(px, py)) {
                h->setFill(true);
                chosen = h->getCursor();
                mControlTypeUnderMouse = h->mType;
                hit = true;
            } else {
                h->setFill(false);
            }
        } else if (m->Contains(px, py)) {
            chosen = OverlayCursors::ArrowAllDirections;
            mControlTypeUnderMouse = kBody;
            hit = true;
        }
    }
    // On a miss the caller's cursor is left as it was; inside is what tells the caller that the
    // mouse is off the rectangle.
    inside = hit;
    if (!hit)
        return false;
    const double d = rotationDegrees();
    if (d == 90 || d == 270)
        chosen = turnedCursor(chosen);
    if (chosen == cursor)
        return false;
    cursor = chosen;
    return true;
}

// The grabbed element is not recorded here: mouseDrag uses whatever the latest hover test found,
// so a hover test during a drag can change what is being dragged.
void clsDraggableRect::mouseDown(qint64 x, qint64 y)
{
    mMouseDownX = x;
    mMouseDownY = y;
    mStartDragX = X();
    mStartDragY = Y();
    mTheRectStartWidth = mTheRect->Width();
    mTheRectStartHeight = mTheRect->Height();
}

qint64 clsDraggableRect::controlTypeForRotation(qint64 type, double degrees)
{
    const double t = std::trunc(degrees);
    if (!std::isfinite(t))
        return 0;
    // Converted only after the finite check, as casting NaN or infinity to an integer is
    // undefined. An angle of 0.9 becomes 0 and returns the type unchanged, even -1.
    const qint64 r = qint64(t);
    if (r == 0)
        return type;
    if (type == kBody)
        return kBody;
    if (type < 1 || type > 8)
        return 0;
    // At 90 degrees the top-left handle 1 at (-1, -1) moves to (1, -1), which is type 3, the
    // top-right.
    const Place p = kPlaces[size_t(type)];
    switch (r) {
    case 90: return typeOfPlace(-p.py, p.px);
    case 180: return typeOfPlace(-p.px, -p.py);
    case 270: return typeOfPlace(p.py, -p.px);
    default: return 0;
    }
}

qint64 clsDraggableRect::getControlTypeForRotation(qint64 type) const
{
    return controlTypeForRotation(type, rotationDegrees());
}

// At 90 degrees the rectangle's width runs down the screen, so a movement of 10 downwards gives u
// = 10 and v = 0.
void clsDraggableRect::getRotatedDeltasFromUnrotated(double dx, double dy, qint64 rotation, double &u, double &v)
{
    switch (rotation) {
    case 0: u = dx; v = dy; break;
    case 90: u = dy; v = -dx; break;
    case 180: u = -dx; v = -dy; break;
    case 270: u = -dy; v = dx; break;
    default: break;
    }
}

void clsDraggableRect::mouseDrag(qint64 x, qint64 y)
{
    const double d = rotationDegrees();
    const double scale = Scale();
    if (!usableScale(scale)) {
        modDebug::debug(QStringLiteral("clsDraggableRect.mouseDrag - unusable scale %1").arg(scale));
        return;
    }
    // Pixels become rectangle units: 20 pixels at scale 2 are 10 units.
    const double dx = double(x - mMouseDownX) / scale;
    const double dy = double(y - mMouseDownY) / scale;
    double u = 0, v = 0;
    const double dt = std::trunc(d);
    getRotatedDeltasFromUnrotated(dx, dy, std::isfinite(dt) ? qint64(dt) : 0, u, v);
    const qint64 t = getControlTypeForRotation(mControlTypeUnderMouse);

    if (t == kBody) {
        // The centre is in pixels, so the scale is multiplied back in. The body moves along the
        // screen axes whatever the finite rotation.
        setX(mStartDragX + dx * scale);
        setY(mStartDragY + dy * scale);
        return;
    }
    const bool quarterTurn = d == 0 || d == 90 || d == 180 || d == 270;
    if (t >= 1 && t <= 8 && quarterTurn) {
        // The centre follows half the movement along the axes in which the handle's
        // screen place moves, so the opposite edge or corner stays put; the size
        // change belongs to the grabbed handle, in the rectangle's own axes.
        if (t != 2 && t != 7)
            setX(mStartDragX + dx / (2 / scale));
        // Half the movement in pixels: for 20 pixels at scale 2, dy is 10 and the centre moves by
        // 10, while the size grows by 10 units, or 20 pixels. Types 4 and 5 are the side edges,
        // which move only sideways.
        if (t != 4 && t != 5)
            setY(mStartDragY + dy / (2 / scale));
        // The index is in range because t is 1 to 8 only when the stored type is. At 90 degrees
        // the right handle 5 shows at the bottom (7), so the centre moves in y while the width
        // changes.
        const Place own = kPlaces[size_t(mControlTypeUnderMouse)];
        if (own.px < 0)
            mTheRect->setWidth(mTheRectStartWidth - u);
        else if (own.px > 0)
            mTheRect->setWidth(mTheRectStartWidth + u);
        if (own.py < 0)
            mTheRect->setHeight(mTheRectStartHeight - v);
        else if (own.py > 0)
            mTheRect->setHeight(mTheRectStartHeight + v);
    }
    // A size dragged past its fixed edge turns over and keeps spanning to the mouse.
    mTheRect->setWidth(std::fabs(mTheRect->Width()));
    // Example for the width: 100 wide around 0 at scale 1, right handle dragged 130 left, gives
    // -30, hence 30, around -65. It spans -80 to -50, so the left edge has stayed at -50.
    mTheRect->setHeight(std::fabs(mTheRect->Height()));
    positionHandles();
}

// Nothing to finish here, as mouseDrag has already applied every change.
void clsDraggableRect::mouseUp(qint64, qint64) {}
