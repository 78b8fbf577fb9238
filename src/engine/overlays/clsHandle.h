#pragma once
// One of the eight round handles of the draggable rectangle. Its containment test
// is its rectangle's, so the whole square of the handle counts.
#include "engine/overlays/OverlayCursors.h"
#include "platform/shapes/Shapes.h"

#include <QtGlobal>
#include <memory>

class clsHandle : public OvalShape {
public:
    // Handle types: 1 top-left, 2 top edge, 3 top-right, 4 left edge, 5 right edge,
    // 6 bottom-left, 7 bottom edge, 8 bottom-right (top is the side of smaller y).
    explicit clsHandle(qint64 type);

    const qint64 mType;

    // Centre and size: 10 / scale wide and high, so it shows 10 pixels at that scale.
    void setPos(double x, double y, double scale);
    // Black while the mouse is over it, grey otherwise. The opacity setter of the
    // shape stays reachable; an integer argument is ambiguous on purpose.
    using Object2D::setFill;
    void setFill(bool active);
    // The resize cursor of the handle's place; none for a type outside 1 to 8.
    MouseCursor getCursor() const;

    static constexpr double kSize = 10;
    static constexpr quint32 kActiveColor = 0x000000;
    static constexpr quint32 kIdleColor = 0xAFAFAF;
};

using clsHandleRef = std::shared_ptr<clsHandle>;
