#include "view/PictureViewPaintRects.h"

#include "platform/shapes/Shapes.h"

#include <QImage>
#include <QPainter>
#include <QRgba64>
#include <algorithm>
#include <cmath>
#include <typeinfo>
#include <vector>

namespace {

using modPictureViewPaint::byteMul;

// The share of a unit pixel, centred on 0, where n . q <= s (n of length 1).
double halfPlaneShare(double nx, double ny, double s)
{
    double u = std::fabs(nx), v = std::fabs(ny);
    if (u < v)
        std::swap(u, v);
    const double reach = (u + v) / 2;
    if (s <= -reach)
        return 0;
    if (s >= reach)
        return 1;
    if (v < 1e-9)
        return s + 0.5;
    const double t = s + reach;
    if (t <= v)
        return t * t / (2 * u * v);
    if (t <= u)
        return (t - v / 2) / u;
    const double r = u + v - t;
    return 1 - r * r / (2 * u * v);
}

// An oval centred on 0 with half-axes a and b: the distance of a point from its
// outline (negative inside), to first order, and the outward direction there.
struct Outline {
    double a, b;
    bool at(double x, double y, double &d, double &nx, double &ny) const
    {
        const double f = x * x / (a * a) + y * y / (b * b) - 1;
        const double gx = 2 * x / (a * a), gy = 2 * y / (b * b);
        const double len = std::sqrt(gx * gx + gy * gy);
        if (len < 1e-12)
            return false;
        d = f / len;
        nx = gx / len;
        ny = gy / len;
        return true;
    }
};

// The share of one pixel (its top-left corner at px, py relative to the centre)
// inside the oval o, averaged over grid x grid sub-pixels, each taking the outline as
// straight across it.
double inside(const Outline &o, double px, double py, int grid)
{
    if (!(o.a > 0) || !(o.b > 0))
        return 0;
    const double step = 1.0 / grid;
    double sum = 0;
    for (int j = 0; j < grid; ++j)
        for (int i = 0; i < grid; ++i) {
            double d, nx, ny;
            if (!o.at(px + (i + 0.5) * step, py + (j + 0.5) * step, d, nx, ny)) {
                sum += 1;  // the very centre
                continue;
            }
            sum += halfPlaneShare(nx, ny, -d / step);
        }
    return sum / (grid * grid);
}

// Half the width of oval o on the row from y0 to y1 (relative to its centre): where
// the row comes nearest to the centre (the most the row can reach) or farthest (what
// the whole row holds). Negative where the row misses the oval.
double halfWidth(const Outline &o, double y0, double y1, bool nearest)
{
    if (!(o.a > 0) || !(o.b > 0))
        return -1;
    const double ay0 = std::fabs(y0), ay1 = std::fabs(y1);
    const double y = nearest ? (y0 <= 0 && y1 >= 0 ? 0 : std::min(ay0, ay1)) : std::max(ay0, ay1);
    if (y >= o.b)
        return -1;
    return o.a * std::sqrt(1 - (y / o.b) * (y / o.b));
}

// Paints the band between the oval grown by lo and grown by hi (lo below -1e9: the
// whole inside of the one grown by hi), in colour p, over canvas. For the thin bands
// of a border this is the painter's outline offset both ways.
void paintBand(modPictureViewPaint::PixelSink &sink, const Outline &o, double cx, double cy, double lo, double hi, QRgb p, const QRect &canvas)
{
    const Outline outer{o.a + hi, o.b + hi};
    const bool hollow = lo > -1e9;
    const Outline inner{hollow ? o.a + lo : 0, hollow ? o.b + lo : 0};
    const QRect box = QRect(QPoint(int(std::floor(cx - outer.a)), int(std::floor(cy - outer.b))),
                            QPoint(int(std::ceil(cx + outer.a)), int(std::ceil(cy + outer.b))))
                          .intersected(canvas);
    if (box.isEmpty())
        return;
    // Rows go straight to the sink where it writes the pixels itself, else into a
    // picture the painter blends at once.
    const bool direct = sink.writesDirectly();
    QImage picture;
    if (!direct) {
        picture = QImage(box.size(), QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
    }
    std::vector<QRgb> buffer(direct ? size_t(box.width()) : 0);
    // Where the outline bends sharply within a pixel, a finer grid keeps it true.
    const double bend = std::min(o.a * o.a / o.b, o.b * o.b / o.a);
    const int grid = bend < 3 ? 4 : bend < 8 ? 2 : 1;
    const auto put = [&](QRgb *row, int x, double area) {
        const int c = std::min(255, int(std::floor(area * 256 + 1e-9)));
        if (c > 0)
            row[x - box.left()] = c >= 255 ? p : byteMul(p, uint(c));
    };
    for (int y = box.top(); y <= box.bottom(); ++y) {
        QRgb *row = direct ? buffer.data() : reinterpret_cast<QRgb *>(picture.scanLine(y - box.top()));
        const double y0 = y - cy, y1 = y + 1 - cy;
        const double reach = halfWidth(outer, y0, y1, true);
        if (reach < 0)
            continue;
        const double full = halfWidth(outer, y0, y1, false);       // wholly inside the outer edge
        const double innerReach = halfWidth(inner, y0, y1, true);  // touching the inner edge
        const double innerFull = halfWidth(inner, y0, y1, false);  // wholly inside the inner edge
        const int xFrom = std::max(box.left(), int(std::floor(cx - reach)));
        const int xTo = std::min(box.right(), int(std::ceil(cx + reach)));
        if (direct && xTo >= xFrom)
            std::fill(row + (xFrom - box.left()), row + (xTo + 1 - box.left()), QRgb(0));
        for (int x = xFrom; x <= xTo; ++x) {
            const double x0 = x - cx, x1 = x + 1 - cx;
            const double far = std::max(std::fabs(x0), std::fabs(x1));
            const double near = x0 <= 0 && x1 >= 0 ? 0 : std::min(std::fabs(x0), std::fabs(x1));
            if (hollow && innerFull >= 0 && far <= innerFull) {
                // Inside the inner edge: nothing of the band, and so to the mirror pixel.
                const int mirror = int(std::floor(cx + (cx - x))) - 1;
                if (mirror > x)
                    x = std::min(xTo, mirror);
                continue;
            }
            const double outerShare = full >= 0 && far <= full ? 1 : inside(outer, x0, y0, grid);
            const double innerShare = !hollow || innerReach < 0 || near >= innerReach ? 0 : inside(inner, x0, y0, grid);
            put(row, x, outerShare - innerShare);
        }
        if (direct && xTo >= xFrom)
            sink.blend(xFrom, y, row + (xFrom - box.left()), xTo + 1 - xFrom);
    }
    if (!direct)
        sink.painter().drawImage(box.topLeft(), picture);
}

}  // namespace

namespace modPictureViewPaint {

bool paintUprightOval(QPainter &g, const OvalShape &shape, double originX, double originY, const QRect &canvas)
{
    PixelSink sink(g);
    return paintUprightOval(sink, shape, originX, originY, canvas);
}

bool paintUprightOval(PixelSink &sink, const OvalShape &shape, double originX, double originY, const QRect &canvas)
{
    if (typeid(shape) != typeid(OvalShape) || shape.Rotation() != 0 || !drawsPlainly(sink.painter()))
        return false;
    const double cx = originX + shape.X(), cy = originY + shape.Y();
    const double a = std::fabs(shape.Width() * shape.Scale()) / 2, b = std::fabs(shape.Height() * shape.Scale()) / 2;
    const QColor fill = paintOf(shape.FillColor(), shape.Fill()), border = paintOf(shape.BorderColor(), shape.Border());
    const double penWidth = shape.BorderWidth() * shape.Scale();
    const bool hasPen = border.alpha() > 0 && penWidth > 0;
    const double half = penWidth / 2;
    if (!std::isfinite(cx) || !std::isfinite(cy) || !(a >= 3) || !(b >= 3) || a > 4000 || b > 4000)
        return false;
    if (hasPen && (penWidth <= 1 || !(half < std::min(a, b) / 2)))
        return false;
    const Outline o{a, b};
    if (fill.alpha() > 0)
        paintBand(sink, o, cx, cy, -2e9, 0, qPremultiply(fill.rgba64()).toArgb32(), canvas);
    if (hasPen)
        paintBand(sink, o, cx, cy, -half, half, qPremultiply(border.rgba64()).toArgb32(), canvas);
    return true;
}

}  // namespace modPictureViewPaint
