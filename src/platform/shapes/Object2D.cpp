/*
 * Holds the position arithmetic and paint colours that the shape kinds share. Finding an absolute
 * position only sums offsets up the parent links, because groups have already written their scale
 * and turn into the members' X and Y.
 */
#include "platform/shapes/Object2D.h"

#include "platform/shapes/Group2D.h"

#include <QPainter>
#include <cmath>

QPointF Object2D::absolutePosition() const
{
    QPointF p(mX, mY);
    for (const Group2D *g = mParent; g; g = g->parent())
        p += QPointF(g->X(), g->Y());
    return p;
}

bool Object2D::Contains(double, double) const { return false; }

void Object2D::moveWithGroup(double factor, double deltaRadians)
{
    const QPointF p = turned(mX * factor, mY * factor, deltaRadians);
    mX = p.x();
    mY = p.y();
}

QPointF Object2D::turned(double x, double y, double radians)
{
    if (radians == 0)
        return QPointF(x, y);
    const double c = std::cos(radians), s = std::sin(radians);
    // With y growing downwards, a quarter turn takes (10, 0) to (0, 10), which shows as clockwise.
    return QPointF(x * c - y * s, x * s + y * c);
}

namespace {

int alphaOf(double opacity)
{
    // Written as a negation so that NaN also gives 0; an opacity of 40 gives 102.
    if (!(opacity > 0))
        return 0;
    return opacity >= 100 ? 255 : static_cast<int>(std::lround(opacity * 2.55));
}

}  // namespace

QColor Object2D::borderPaint() const
{
    QColor c = mBorderColor;
    c.setAlpha(alphaOf(mBorder));
    return c;
}

QColor Object2D::fillPaint() const
{
    QColor c = mFillColor;
    c.setAlpha(alphaOf(mFill));
    return c;
}

void DrawObject(QPainter &painter, const Object2D &shape, double x, double y)
{
    shape.paint(painter, x, y);
}
