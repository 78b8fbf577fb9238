/*
 * Snaps a rectangle's edge to the device's pixel grid and fills two bands centred on it, leaving
 * the painter's state as it was.
 */
#include "view/PictureViewPaintPicked.h"

#include "platform/shapes/Shapes.h"

#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace modPictureViewPaint {

namespace {

const QColor kPickedRed(0xFF, 0x00, 0x00);
const QColor kHalo(0xFF, 0xFF, 0xFF);

}  // namespace

void paintPickedOutline(QPainter &g, const RectShape &shape, double originX, double originY)
{
    // The sine of a quarter turn is 1 or -1 and that of a half turn near 0, so 0.5 tells them
    // apart despite rounding.
    const bool quarterTurned = std::fabs(std::sin(shape.Rotation())) > 0.5;
    double w = std::fabs(shape.Width() * shape.Scale()), h = std::fabs(shape.Height() * shape.Scale());
    if (quarterTurned)
        std::swap(w, h);
    const double cx = originX + shape.X(), cy = originY + shape.Y();
    if (!std::isfinite(w) || !std::isfinite(h) || !std::isfinite(cx) || !std::isfinite(cy))
        return;
    const double dpr = g.device() ? g.device()->devicePixelRatioF() : 1.0;
    const double px = 1.0 / dpr;
    // At a ratio of 1.5, 10.2 is 15.3 device pixels, which rounds to 15 and comes back as 10.
    const auto onDevicePixels = [dpr](double v) { return std::round(v * dpr) / dpr; };
    const QRectF edge(QPointF(onDevicePixels(cx - w / 2), onDevicePixels(cy - h / 2)),
                      QPointF(onDevicePixels(cx + w / 2), onDevicePixels(cy + h / 2)));
    // A band of the given half width centred on the edge; a rectangle narrower than the
    // band is filled whole.
    const auto band = [&](double half, const QColor &colour) {
        QPainterPath path;
        path.setFillRule(Qt::OddEvenFill);
        path.addRect(edge.adjusted(-half, -half, half, half));
        const QRectF inner = edge.adjusted(half, half, -half, -half);
        // Under the odd-even rule this second rectangle cuts the hole.
        if (inner.width() > 0 && inner.height() > 0)
            path.addRect(inner);
        g.fillPath(path, colour);
    };
    g.save();
    g.setRenderHint(QPainter::Antialiasing, false);
    // The halo reaches 2 device pixels each way and the red 1, so the halo must come first or it
    // would cover the red.
    band(2 * px, kHalo);
    band(px, kPickedRed);
    g.restore();
}

}  // namespace modPictureViewPaint
