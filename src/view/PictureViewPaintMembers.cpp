/*
 * Walks a group in order, so later members land on top, and picks how to draw each one. Nested
 * groups recurse with the origin moved on by the group's own position. Unturned rectangles are
 * first culled by their bounds, then filled on whole pixels or offered to the upright painters,
 * and what those refuse falls through to the shape's own paint.
 */
#include "view/PictureViewPaintMembers.h"

#include "view/PictureViewPaintRects.h"

#include "platform/shapes/Shapes.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

// A rectangle with its edges rounded to whole pixels: rectangles that share an edge
// share it here too, neither overlapping nor leaving a gap. Edges beyond the canvas are
// held just outside it, so no size leaves the integers.
QRect onWholePixels(double x, double y, double w, double h, int width, int height)
{
    const auto edge = [](double v, int most) { return int(std::lround(std::clamp(v, -1.0, double(most) + 1))); };
    // The size comes from the rounded edges. A cell at 10.4 of width 5.2 runs from 10 to 16, and
    // its neighbour at 15.6 starts at 16; rounding the width itself to 5 would leave pixel 15
    // bare.
    const int left = edge(x, width), top = edge(y, height), right = edge(x + w, width), bottom = edge(y + h, height);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace

namespace modPictureViewPaint {

bool paintUpright(PixelSink &sink, const RectShape &shape, double originX, double originY, const QRect &canvas)
{
    // An oval is a RectShape too, so it has to be asked for first.
    if (const auto *oval = dynamic_cast<const OvalShape *>(&shape))
        return paintUprightOval(sink, *oval, originX, originY, canvas);
    return paintUprightRect(sink, shape, originX, originY, canvas);
}

void drawMembers(PixelSink &sink, const Group2D &group, double originX, double originY, const QRect &canvas,
                 Fills fills, qsizetype first)
{
    const double gx = originX + group.X(), gy = originY + group.Y();
    for (qsizetype i = first; i < group.Count(); ++i) {
        const Object2DRef item = group.Item(i);
        if (!item)
            continue;
        // The exact type is compared, so a class derived from Group2D is left to paint itself.
        if (typeid(*item) == typeid(Group2D)) {
            drawMembers(sink, static_cast<const Group2D &>(*item), gx, gy, canvas, fills);
            continue;
        }
        const auto *rect = dynamic_cast<const RectShape *>(item.get());
        if (rect && rect->Rotation() == 0) {
            const double w = std::fabs(rect->Width() * rect->Scale()), h = std::fabs(rect->Height() * rect->Scale());
            // The extra 1 also keeps the bounds of a zero-sized shape from being empty, as an
            // empty QRectF intersects nothing.
            const double pen = std::fabs(rect->BorderWidth() * rect->Scale()) + 1;
            const QRectF bounds(gx + rect->X() - w / 2 - pen, gy + rect->Y() - h / 2 - pen, w + 2 * pen, h + 2 * pen);
            if (!bounds.intersects(canvas))
                continue;
            if (fills == Fills::OnWholePixels && !(rect->Border() > 0) && rect->Fill() > 0) {
                sink.fill(onWholePixels(gx + rect->X() - w / 2, gy + rect->Y() - h / 2, w, h, canvas.width(), canvas.height()),
                          paintOf(rect->FillColor(), rect->Fill()));
                continue;
            }
            if (paintUpright(sink, *rect, gx, gy, canvas))
                continue;
        }
        item->paint(sink.painter(), gx, gy);
    }
}

}  // namespace modPictureViewPaint
