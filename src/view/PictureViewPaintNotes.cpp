/*
 * Estimates how many pixels shapes blend on a canvas and uses the sums to choose where in a group
 * painting may begin. Each shape is reduced to upright boxes, which are clipped to the canvas and
 * counted in whole pixels. Overlapping parts are counted again, because each layer is blended
 * again. The search then adds up these counts from the topmost member down until the budget is
 * passed.
 */
#include "view/PictureViewPaintNotes.h"

#include "view/PictureViewPaintRects.h"

#include "platform/shapes/Shapes.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

namespace {

enum class Edges { Outwards, Inwards };

// The pixels of canvas that box reaches (Outwards) or holds whole (Inwards); for a box
// of non-finite edges, the whole canvas or none.
qint64 pixelsWithin(const QRectF &box, const QRect &canvas, Edges edges = Edges::Outwards)
{
    if (!std::isfinite(box.left()) || !std::isfinite(box.top()) || !std::isfinite(box.right()) ||
        !std::isfinite(box.bottom()))
        return edges == Edges::Outwards ? qint64(canvas.width()) * canvas.height() : 0;
    // Clipping comes before the casts to integers below, so a huge but finite box cannot overflow
    // them.
    const double l = std::max(box.left(), double(canvas.left())), r = std::min(box.right(), double(canvas.left() + canvas.width()));
    const double t = std::max(box.top(), double(canvas.top())), b = std::min(box.bottom(), double(canvas.top() + canvas.height()));
    if (!(r > l) || !(b > t))
        return 0;
    // From 2.3 to 5.8, Outwards counts pixels 2 to 5, so 4, and Inwards only 3 and 4, so 2. From
    // 2.3 to 2.6 Inwards would come to -1, and two such sides would multiply to a positive count,
    // hence the limit at 0.
    if (edges == Edges::Inwards)
        return qint64(std::max(0.0, std::floor(r) - std::ceil(l))) * qint64(std::max(0.0, std::floor(b) - std::ceil(t)));
    return qint64(std::ceil(r) - std::floor(l)) * qint64(std::ceil(b) - std::floor(t));
}

// A box of w x h centred on (cx, cy), turned by radians: the upright box around it.
QRectF uprightAround(double cx, double cy, double w, double h, double radians)
{
    // A 100 x 20 box turned by a quarter has c near 0 and s at 1, which gives about 20 x 100.
    const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
    const double bw = radians == 0 ? w : w * c + h * s, bh = radians == 0 ? h : w * s + h * c;
    return QRectF(cx - bw / 2, cy - bh / 2, bw, bh);
}

qint64 rectPixels(const RectShape &shape, double originX, double originY, const QRect &canvas)
{
    const double cx = originX + shape.X(), cy = originY + shape.Y();
    const double w = std::fabs(shape.Width() * shape.Scale()), h = std::fabs(shape.Height() * shape.Scale());
    const double pen = std::fabs(shape.BorderWidth() * shape.Scale());
    qint64 n = 0;
    if (modPictureViewPaint::paintOf(shape.FillColor(), shape.Fill()).alpha() > 0)
        n += pixelsWithin(uprightAround(cx, cy, w, h, shape.Rotation()), canvas);
    if (modPictureViewPaint::paintOf(shape.BorderColor(), shape.Border()).alpha() > 0 && pen > 0) {
        // The band about the outline, a pixel wider each way for the edges' coverage.
        const double out = pen / 2 + 1;
        const qint64 outer = pixelsWithin(uprightAround(cx, cy, w + 2 * out, h + 2 * out, shape.Rotation()), canvas);
        // Only the hole of an unturned shape is itself an upright box; for a turned one nothing is
        // taken off and the count stays high. A 100 x 50 shape centred on a pixel corner with a
        // pen of 4 has out = 3, so 106 x 56 less 94 x 44 leaves 1800.
        const qint64 inner = w > 2 * out && h > 2 * out && shape.Rotation() == 0
                                 ? pixelsWithin(uprightAround(cx, cy, w - 2 * out, h - 2 * out, 0), canvas, Edges::Inwards)
                                 : 0;
        n += outer - inner;
    }
    return n;
}

qint64 curvePixels(const CurveShape &curve, double originX, double originY, const QRect &canvas)
{
    if (modPictureViewPaint::paintOf(curve.BorderColor(), curve.Border()).alpha() == 0 ||
        !(std::fabs(curve.BorderWidth() * curve.Scale()) > 0))
        return 0;
    const double sx = originX + curve.X(), sy = originY + curve.Y();
    // The end point is measured from the origin, the control points below from the curve's start.
    double l = std::min(sx, originX + curve.X2()), r = std::max(sx, originX + curve.X2());
    double t = std::min(sy, originY + curve.Y2()), b = std::max(sy, originY + curve.Y2());
    for (int i = 0; i < curve.Order(); ++i) {
        l = std::min(l, sx + curve.ControlX(i)), r = std::max(r, sx + curve.ControlX(i));
        t = std::min(t, sy + curve.ControlY(i)), b = std::max(b, sy + curve.ControlY(i));
    }
    const double out = std::fabs(curve.BorderWidth() * curve.Scale()) / 2 + 1;
    // The whole box counts, even for a thin diagonal: from (10, 10) to (110, 110) with a width of
    // 2 it is 104 x 104 pixels.
    return pixelsWithin(QRectF(QPointF(l - out, t - out), QPointF(r + out, b + out)), canvas);
}

}  // namespace

namespace modPictureViewPaint {

qint64 pixelsPaintedAtMost(const Object2D &shape, double originX, double originY, const QRect &canvas)
{
    if (typeid(shape) == typeid(Group2D)) {
        const auto &group = static_cast<const Group2D &>(shape);
        qint64 n = 0;
        for (qsizetype i = 0; i < group.Count(); ++i)
            if (const Object2DRef item = group.Item(i))
                n += pixelsPaintedAtMost(*item, originX + group.X(), originY + group.Y(), canvas);
        return n;
    }
    if (const auto *rect = dynamic_cast<const RectShape *>(&shape))
        return rectPixels(*rect, originX, originY, canvas);
    if (const auto *curve = dynamic_cast<const CurveShape *>(&shape))
        return curvePixels(*curve, originX, originY, canvas);
    return qint64(canvas.width()) * canvas.height();
}

qsizetype firstMemberPainted(const Group2D &group, double originX, double originY, const QRect &canvas,
                             qint64 mostPixels)
{
    const double gx = originX + group.X(), gy = originY + group.Y();
    qint64 painted = 0;
    for (qsizetype i = group.Count() - 1; i >= 0; --i) {
        if (const Object2DRef item = group.Item(i))
            painted += pixelsPaintedAtMost(*item, gx, gy, canvas);
        // With mostPixels at 100 and members of 40, 50 and 30, the sums from the end are 30, 80
        // and 120, so painting starts at index 1. The index test spares the last member even when
        // it alone is over the budget; the next one down then ends the search.
        if (painted > mostPixels && i < group.Count() - 1)
            return i + 1;
    }
    return 0;
}

}  // namespace modPictureViewPaint
