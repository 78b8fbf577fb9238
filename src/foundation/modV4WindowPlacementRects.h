#pragma once
// Rectangle sums the placement files share.
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>

namespace modV4Globals::placementRects {

inline qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

// The point moved the least so that a frame of that size starting there lies in
// area, where it can.
inline QPoint keptInside(QPoint p, QSize frame, const QRect &area)
{
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - frame.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - frame.height())));
    return p;
}

}  // namespace modV4Globals::placementRects
