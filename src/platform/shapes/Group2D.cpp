/*
 * Keeps an ordered list of shared shapes and passes scaling, turning, hit tests and painting on to
 * them. Painting adds the group's X and Y to the origin for its members, while a hit test hands
 * the point on unchanged, since the single shapes work out their absolute position themselves.
 * Each member points back to its group with a plain pointer, so that link has to be cleared before
 * the group goes.
 */
#include "platform/shapes/Group2D.h"

Group2D::~Group2D()
{
    // A member appended to another group since then points there, and that link must stay.
    for (const Object2DRef &m : mItems)
        if (m && m->mParent == this)
            m->mParent = nullptr;
}

void Group2D::Append(const Object2DRef &shape)
{
    if (!shape)
        return;
    // A group cannot hold itself or one of the groups that hold it.
    for (const Object2D *g = this; g; g = g->parent())
        if (g == shape.get())
            return;
    mItems.push_back(shape);
    shape->mParent = this;
}

void Group2D::Remove(qsizetype index)
{
    if (index < 0 || index >= Count())
        return;
    const Object2DRef m = mItems[static_cast<size_t>(index)];
    mItems.erase(mItems.begin() + index);
    if (m->mParent == this)
        m->mParent = nullptr;
}

Object2DRef Group2D::Item(qsizetype index) const
{
    if (index < 0 || index >= Count())
        return nullptr;
    return mItems[static_cast<size_t>(index)];
}

void Group2D::setScale(double scale)
{
    // Read before the base call overwrites it: going from 2 to 3 gives factor 1.5, which moves a
    // member at X 10 to 15.
    const double old = Scale();
    // From a scale of 0 the members' places cannot be recovered; they stay as they are.
    const double factor = old != 0 ? scale / old : 1.0;
    Object2D::setScale(scale);
    for (const Object2DRef &m : mItems) {
        m->moveWithGroup(factor, 0);
        m->setScale(scale);
    }
}

void Group2D::setRotation(double radians)
{
    const double delta = radians - Rotation();
    Object2D::setRotation(radians);
    for (const Object2DRef &m : mItems) {
        m->moveWithGroup(1.0, delta);
        m->setRotation(radians);
    }
}

bool Group2D::Contains(double x, double y) const
{
    for (const Object2DRef &m : mItems)
        if (m->Contains(x, y))
            return true;
    return false;
}

void Group2D::paint(QPainter &painter, double originX, double originY) const
{
    const double ox = originX + X(), oy = originY + Y();
    for (const Object2DRef &m : mItems)
        m->paint(painter, ox, oy);
}
