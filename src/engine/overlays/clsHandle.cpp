/*
 * Gives a handle its constant apparent size, its hover colour and the resize cursor that fits its
 * place on an unturned rectangle.
 */
#include "engine/overlays/clsHandle.h"

clsHandle::clsHandle(qint64 type) : mType(type)
{
    setWidth(kSize);
    setHeight(kSize);
    setBorder(0);
    Object2D::setFill(100.0);
}

// The scale must not be 0. At scale 4 the handle is 2.5 units wide, which the group's scale brings
// back to 10 pixels.
void clsHandle::setPos(double x, double y, double scale)
{
    setX(x);
    setY(y);
    setWidth(kSize / scale);
    setHeight(kSize / scale);
}

void clsHandle::setFill(bool active)
{
    setFillColor(QColor::fromRgb(QRgb(0xFF000000u | (active ? kActiveColor : kIdleColor))));
}

MouseCursor clsHandle::getCursor() const
{
    switch (mType) {
    case 1: case 8: return OverlayCursors::ArrowNorthwestSoutheast;
    case 2: case 7: return OverlayCursors::ArrowNorthSouth;
    case 3: case 6: return OverlayCursors::ArrowNortheastSouthwest;
    case 4: case 5: return OverlayCursors::ArrowEastWest;
    default: return std::nullopt;
    }
}
