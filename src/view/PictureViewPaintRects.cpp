#include "view/PictureViewPaintRects.h"

#include "platform/shapes/Shapes.h"

#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QRgba64>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <typeinfo>
#include <utility>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

using modPictureViewPaint::byteMul;

// The painter hands a batch of 96 spans or more to its thread pool; one span a row.
constexpr int kRowsPerBand = 64;

// The rasteriser's grid: positions are taken to 1/64 pixel.
double onGrid(double v)
{
    return std::round(v * 64) / 64;
}

double overlap(double a, double b, double lo, double hi)
{
    return std::max(0.0, std::min(b, hi) - std::max(a, lo));
}

struct Box {
    double l, t, r, b;
};

// A bevelled corner: the right triangle with its right angle at (x, y) and its legs
// hx and hy long, towards sx and sy (each +1 or -1).
struct Bevel {
    double x, y, hx, hy;
    int sx, sy;
    double left() const { return sx > 0 ? x : x - hx; }
    double right() const { return sx > 0 ? x + hx : x; }
    double top() const { return sy > 0 ? y : y - hy; }
    double bottom() const { return sy > 0 ? y + hy : y; }
};

struct Pt {
    double x, y;
};

// A convex polygon of at most 7 corners: a square cut by three lines.
struct Poly {
    std::array<Pt, 8> p{};
    int n = 0;
};

// The part of poly where a*x + b*y <= c.
Poly clipped(const Poly &poly, double a, double b, double c)
{
    Poly out;
    for (int i = 0; i < poly.n; ++i) {
        const Pt &p = poly.p[i], &q = poly.p[(i + 1) % poly.n];
        const double fp = a * p.x + b * p.y - c, fq = a * q.x + b * q.y - c;
        if (fp <= 0 && out.n < 8)
            out.p[out.n++] = p;
        if (((fp < 0 && fq > 0) || (fp > 0 && fq < 0)) && out.n < 8) {
            const double t = fp / (fp - fq);
            out.p[out.n++] = {p.x + t * (q.x - p.x), p.y + t * (q.y - p.y)};
        }
    }
    return out;
}

double areaOf(const Poly &poly)
{
    double a = 0;
    for (int i = 0; i < poly.n; ++i)
        a += poly.p[i].x * poly.p[(i + 1) % poly.n].y - poly.p[(i + 1) % poly.n].x * poly.p[i].y;
    return std::fabs(a) / 2;
}

// The area of the bevel inside the pixel at (px, py).
double bevelArea(const Bevel &v, int px, int py)
{
    if (!(v.hx > 0) || !(v.hy > 0) || v.right() <= px || v.left() >= px + 1 || v.bottom() <= py || v.top() >= py + 1)
        return 0;
    Poly poly;
    poly.p[0] = {double(px), double(py)};
    poly.p[1] = {px + 1.0, double(py)};
    poly.p[2] = {px + 1.0, py + 1.0};
    poly.p[3] = {double(px), py + 1.0};
    poly.n = 4;
    poly = clipped(poly, -v.sx, 0, -v.sx * v.x);
    poly = clipped(poly, 0, -v.sy, -v.sy * v.y);
    poly = clipped(poly, v.sx / v.hx, v.sy / v.hy, 1 + v.sx * v.x / v.hx + v.sy * v.y / v.hy);
    return poly.n < 3 ? 0 : areaOf(poly);
}

// The premultiplied pixel the painter fills with for c.
QRgb premultipliedOf(const QColor &c)
{
    return qPremultiply(c.rgba64()).toArgb32();
}

// A colour the painter turns into exactly the premultiplied pixel p.
QColor colourFor(QRgb p)
{
    const uint a = qAlpha(p);
    if (a == 0 || a == 255)
        return QColor::fromRgba64(qRed(p) * 257, qGreen(p) * 257, qBlue(p) * 257, a * 257);
    const uint a16 = a * 257;
    const auto channel = [a16](uint target) {
        const auto made = [a16](uint v) { return qPremultiply(QRgba64::fromRgba64(v, 0, 0, a16)).toArgb32() >> 16 & 0xff; };
        uint v = std::min<uint>(65535, uint(std::lround(target * 257.0 * 65535.0 / a16)));
        for (int step = 0; step < 8 && made(v) != target; ++step) {
            if (made(v) < target && v < 65535)
                ++v;
            else if (made(v) > target && v > 0)
                --v;
        }
        return quint16(v);
    };
    return QColor::fromRgba64(channel(qRed(p)), channel(qGreen(p)), channel(qBlue(p)), quint16(a16));
}

// d = p + d * (255 - alpha of p) / 255 on each channel, rounded as the painter's
// source-over fill rounds it (p premultiplied, so no channel overflows).
void blendSolidTail(QRgb *d, int from, int n, QRgb p)
{
    const uint rest = 255 - qAlpha(p);
    for (int i = from; i < n; ++i)
        d[i] = p + byteMul(d[i], rest);
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_BLEND_AVX2 1
__attribute__((target("avx2"))) inline __m256i timesRest(__m256i v, __m256i rest, __m256i half)
{
    v = _mm256_mullo_epi16(v, rest);
    return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(v, _mm256_srli_epi16(v, 8)), half), 8);
}

__attribute__((target("avx2"))) void blendSolidAvx2(QRgb *d, int n, QRgb p)
{
    const __m256i zero = _mm256_setzero_si256(), half = _mm256_set1_epi16(0x80);
    const __m256i rest = _mm256_set1_epi16(short(255 - qAlpha(p))), colour = _mm256_set1_epi32(int(p));
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i *>(d + i));
        const __m256i mixed = _mm256_packus_epi16(timesRest(_mm256_unpacklo_epi8(v, zero), rest, half),
                                                  timesRest(_mm256_unpackhi_epi8(v, zero), rest, half));
        _mm256_storeu_si256(reinterpret_cast<__m256i *>(d + i), _mm256_add_epi8(mixed, colour));
    }
    blendSolidTail(d, i, n, p);
}
#endif

void blendSolid(QRgb *d, int n, QRgb p)
{
#if defined(QV_BLEND_AVX2)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) {
        blendSolidAvx2(d, n, p);
        return;
    }
#endif
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(0x80);
    const __m128i rest = _mm_set1_epi16(short(255 - qAlpha(p))), colour = _mm_set1_epi32(int(p));
    const auto times = [&](__m128i v) {
        v = _mm_mullo_epi16(v, rest);
        return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), half), 8);
    };
    for (; i + 4 <= n; i += 4) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(d + i));
        const __m128i mixed = _mm_packus_epi16(times(_mm_unpacklo_epi8(v, zero)), times(_mm_unpackhi_epi8(v, zero)));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(d + i), _mm_add_epi8(mixed, colour));
    }
#endif
    blendSolidTail(d, i, n, p);
}

// One colour's coverage of the canvas, built from disjoint boxes and bevels, painted
// as runs of equal coverage.
class Coverage {
public:
    void add(const Box &b)
    {
        if (b.r > b.l && b.b > b.t)
            mBoxes.push_back(b);
    }
    void add(const Bevel &v) { mBevels.push_back(v); }

    void paint(modPictureViewPaint::PixelSink &sink, const QRect &canvas, QRgb colour, int opacity) const;

private:
    // Sized for the most one shape adds, so no pass allocates for them.
    QVarLengthArray<Box, 8> mBoxes;
    QVarLengthArray<Bevel, 8> mBevels;
};

void Coverage::paint(modPictureViewPaint::PixelSink &sink, const QRect &canvas, QRgb colour, int opacity) const
{
    if (qAlpha(colour) == 0 || (mBoxes.empty() && mBevels.empty()))
        return;
    double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
    for (const Box &x : mBoxes) {
        l = std::min(l, x.l), t = std::min(t, x.t), r = std::max(r, x.r), b = std::max(b, x.b);
    }
    for (const Bevel &v : mBevels) {
        l = std::min(l, v.left()), t = std::min(t, v.top()), r = std::max(r, v.right()), b = std::max(b, v.bottom());
    }
    const int x0 = std::max(canvas.left(), int(std::floor(std::max(l, -1e9))));
    const int y0 = std::max(canvas.top(), int(std::floor(std::max(t, -1e9))));
    const int x1 = std::min(canvas.left() + canvas.width(), int(std::ceil(std::min(r, 1e9))));
    const int y1 = std::min(canvas.top() + canvas.height(), int(std::ceil(std::min(b, 1e9))));
    if (x1 <= x0 || y1 <= y0)
        return;

    // Cuts between which every box covers each pixel alike: the pixels that an edge
    // passes through stand alone, and so does every pixel a bevel reaches.
    using Cuts = QVarLengthArray<int, 96>;
    Cuts xs{x0, x1}, ys{y0, y1};
    const auto cutAt = [](Cuts &cuts, double e, int lo, int hi) {
        const double f = std::floor(e);
        if (f >= lo && f <= hi)
            cuts.push_back(int(f));
        if (f + 1 >= lo && f + 1 <= hi)
            cuts.push_back(int(f) + 1);
    };
    for (const Box &x : mBoxes) {
        cutAt(xs, x.l, x0, x1), cutAt(xs, x.r, x0, x1);
        cutAt(ys, x.t, y0, y1), cutAt(ys, x.b, y0, y1);
    }
    for (const Bevel &v : mBevels) {
        for (int i = std::max(x0, int(std::floor(v.left()))); i <= std::min(x1, int(std::ceil(v.right()))); ++i)
            xs.push_back(i);
        for (int i = std::max(y0, int(std::floor(v.top()))); i <= std::min(y1, int(std::ceil(v.bottom()))); ++i)
            ys.push_back(i);
    }
    for (auto *cuts : {&xs, &ys}) {
        std::sort(cuts->begin(), cuts->end());
        cuts->resize(std::unique(cuts->begin(), cuts->end()) - cuts->begin());
    }

    // The boxes a row reaches, with the share of the row's height each covers.
    QVarLengthArray<std::pair<const Box *, double>, 8> reached;
    for (qsizetype i = 0; i + 1 < ys.size(); ++i) {
        const int ya = ys[i], rows = ys[i + 1] - ya;
        reached.clear();
        for (const Box &box : mBoxes)
            if (const double share = overlap(box.t, box.b, ya, ya + rows) / rows; share > 0)
                reached.emplace_back(&box, share);
        const bool bevelRow = rows == 1 && std::any_of(mBevels.begin(), mBevels.end(), [ya](const Bevel &v) {
                                  return v.top() < ya + 1 && v.bottom() > ya;
                              });
        if (reached.empty() && !bevelRow)
            continue;
        int runStart = xs.front(), runCoverage = 0;
        const auto flush = [&](int end) {
            if (runCoverage > 0 && end > runStart) {
                const int c = opacity >= 256 ? runCoverage : (runCoverage * opacity) >> 8;
                const QRgb p = c >= 255 ? colour : byteMul(colour, uint(c));
                if (qAlpha(p) > 0)
                    sink.fill(QRect(runStart, ya, end - runStart, rows), p);
            }
        };
        for (qsizetype j = 0; j + 1 < xs.size(); ++j) {
            const int xa = xs[j], cols = xs[j + 1] - xa;
            double area = 0;
            for (const auto &[box, share] : reached)
                area += share * overlap(box->l, box->r, xa, xa + cols) / cols;
            if (bevelRow && cols == 1)
                for (const Bevel &v : mBevels)
                    area += bevelArea(v, xa, ya);
            const int coverage = std::min(255, int(std::floor(area * 256 + 1e-9)));
            if (coverage != runCoverage) {
                flush(xa);
                runStart = xa;
                runCoverage = coverage;
            }
        }
        flush(xs.back());
    }
}

}  // namespace

namespace modPictureViewPaint {

PixelSink::PixelSink(QPainter &g) : mG(g)
{
    QPaintEngine *engine = g.paintEngine();
    if (!g.isActive() || !engine || engine->type() != QPaintEngine::Raster || !drawsPlainly(g) || g.hasClipping())
        return;
    QPaintDevice *device = engine->paintDevice();
    if (!device || device->devType() != QInternal::Image)
        return;
    auto *image = static_cast<QImage *>(device);
    if ((image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32) ||
        !image->isDetached())
        return;
    // Only a whole-pixel shift from painter to picture (a widget's place in its window).
    const QTransform t = g.deviceTransform();
    const double dx = std::round(t.dx()), dy = std::round(t.dy());
    if (t.type() > QTransform::TxTranslate || dx != t.dx() || dy != t.dy() || std::fabs(dx) > 1e6 || std::fabs(dy) > 1e6)
        return;
    const QRegion system = engine->systemClip();
    if (system.isEmpty()) {
        mClip.append(image->rect());
    } else {
        for (const QRect &r : system)
            if (const QRect c = r.intersected(image->rect()); !c.isEmpty())
                mClip.append(c);
    }
    mOffset = QPoint(int(dx), int(dy));
    mRowBytes = image->bytesPerLine();
    mBits = image->bits();
}

void PixelSink::fill(const QRect &r, QRgb p)
{
    if (r.isEmpty() || qAlpha(p) == 0)
        return;
    if (!mBits) {
        sFilled += qint64(r.width()) * r.height();
        fillOnThisThread(mG, r, colourFor(p));
        return;
    }
    const QRect target = r.translated(mOffset);
    for (const QRect &clip : mClip) {
        const QRect c = target.intersected(clip);
        if (c.isEmpty())
            continue;
        sFilled += qint64(c.width()) * c.height();
        for (int y = c.top(); y <= c.bottom(); ++y) {
            QRgb *row = reinterpret_cast<QRgb *>(mBits + y * mRowBytes) + c.left();
            if (qAlpha(p) == 255)
                std::fill_n(row, c.width(), p);
            else
                blendSolid(row, c.width(), p);
        }
    }
}

void PixelSink::fill(const QRect &r, const QColor &c)
{
    if (!mBits) {
        if (c.alpha() > 0 && !r.isEmpty())
            sFilled += qint64(r.width()) * r.height();
        fillOnThisThread(mG, r, c);
        return;
    }
    fill(r, premultipliedOf(c));
}

void PixelSink::blend(int x, int y, const QRgb *pixels, int n)
{
    if (!mBits) {
        // Rows through the painter (rare): the picture path keeps its own.
        const QImage row(reinterpret_cast<const uchar *>(pixels), n, 1, n * 4, QImage::Format_ARGB32_Premultiplied);
        mG.drawImage(QPoint(x, y), row);
        return;
    }
    const QRect target = QRect(x, y, n, 1).translated(mOffset);
    for (const QRect &clip : mClip) {
        const QRect c = target.intersected(clip);
        if (c.isEmpty())
            continue;
        QRgb *row = reinterpret_cast<QRgb *>(mBits + c.top() * mRowBytes);
        for (int i = c.left(); i <= c.right(); ++i) {
            const QRgb s = pixels[i - target.left()];
            if (qAlpha(s) == 255)
                row[i] = s;
            else if (s != 0)
                row[i] = s + byteMul(row[i], 255 - qAlpha(s));
        }
    }
}

QRgb byteMul(QRgb x, uint a)
{
    // Two channels at once, each rounded as (t + (t >> 8) + 0x80) >> 8, the painter's way.
    uint rb = (x & 0xff00ff) * a, ag = ((x >> 8) & 0xff00ff) * a;
    rb = ((rb + ((rb >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    ag = (ag + ((ag >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return rb | ag;
}

bool drawsPlainly(const QPainter &g)
{
    return g.transform().isIdentity() && g.opacity() == 1.0 && g.compositionMode() == QPainter::CompositionMode_SourceOver;
}

QColor paintOf(QColor c, double opacity)
{
    c.setAlpha(!(opacity > 0) ? 0 : opacity >= 100 ? 255 : int(std::lround(opacity * 2.55)));
    return c;
}

void fillOnThisThread(QPainter &g, const QRect &r, const QColor &c)
{
    if (r.isEmpty())
        return;
    // Opaque fills are written straight to the pixels, without spans.
    if (c.alpha() == 255) {
        g.fillRect(r, c);
        return;
    }
    for (int y = r.top(); y <= r.bottom(); y += kRowsPerBand)
        g.fillRect(QRect(r.left(), y, r.width(), std::min(kRowsPerBand, r.bottom() + 1 - y)), c);
}

bool paintUprightRect(QPainter &g, const RectShape &shape, double originX, double originY, const QRect &canvas)
{
    PixelSink sink(g);
    return paintUprightRect(sink, shape, originX, originY, canvas);
}

bool paintUprightRect(PixelSink &sink, const RectShape &shape, double originX, double originY, const QRect &canvas)
{
    if (typeid(shape) != typeid(RectShape) || shape.Rotation() != 0 || !drawsPlainly(sink.painter()))
        return false;
    const double cx = originX + shape.X(), cy = originY + shape.Y();
    const double w = shape.Width() * shape.Scale(), h = shape.Height() * shape.Scale();
    if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(w) || !std::isfinite(h))
        return false;
    const QColor fill = paintOf(shape.FillColor(), shape.Fill()), border = paintOf(shape.BorderColor(), shape.Border());
    const double penWidth = shape.BorderWidth() * shape.Scale();
    const bool hasPen = border.alpha() > 0 && penWidth > 0;
    // As the shape draws itself: centred on (cx, cy), the corners put in order.
    const double rawL = cx + std::min(-w / 2, w / 2), rawR = cx + std::max(-w / 2, w / 2);
    const double rawT = cy + std::min(-h / 2, h / 2), rawB = cy + std::max(-h / 2, h / 2);
    const bool hairline = hasPen && penWidth <= 1;
    const double half = hasPen && !hairline ? penWidth / 2 : 0;
    if (hasPen && !hairline && !(2 * half < rawR - rawL && 2 * half < rawB - rawT))
        return false;

    const double L = onGrid(rawL), R = onGrid(rawR), T = onGrid(rawT), B = onGrid(rawB);
    if (fill.alpha() > 0) {
        Coverage area;
        area.add(Box{L, T, R, B});
        area.paint(sink, canvas, premultipliedOf(fill), 256);
    }
    if (!hasPen)
        return true;
    const QRgb pen = premultipliedOf(border);
    if (hairline) {
        // The painter's hairline: each side on its own, one pixel wide and centred on
        // the outline, from corner to corner and fainter by the pen's width; the corner
        // pixels take two sides.
        const int opacity = std::clamp(int(256 * penWidth), 0, 256);
        for (const Box &side : {Box{L, T - 0.5, R, T + 0.5}, Box{R - 0.5, T, R + 0.5, B}, Box{L, B - 0.5, R, B + 0.5},
                                Box{L - 0.5, T, L + 0.5, B}}) {
            Coverage line;
            line.add(side);
            line.paint(sink, canvas, pen, opacity);
        }
        return true;
    }
    // A wider border: a band of the pen's width centred on the outline, its outer
    // corners cut off on the diagonal (bevel joins). Where the inner edges meet, the
    // outline turns back on itself over a small triangle that the rasteriser counts
    // twice; so does this.
    const double oL = onGrid(rawL - half), iL = onGrid(rawL + half), oR = onGrid(rawR + half), iR = onGrid(rawR - half);
    const double oT = onGrid(rawT - half), iT = onGrid(rawT + half), oB = onGrid(rawB + half), iB = onGrid(rawB - half);
    Coverage band;
    band.add(Box{L, oT, R, iT});
    band.add(Box{L, iB, R, oB});
    band.add(Box{oL, iT, iL, iB});
    band.add(Box{iR, iT, oR, iB});
    band.add(Box{oL, T, L, iT});
    band.add(Box{R, T, oR, iT});
    band.add(Box{oL, iB, L, B});
    band.add(Box{R, iB, oR, B});
    band.add(Bevel{L, T, L - oL, T - oT, -1, -1});
    band.add(Bevel{R, T, oR - R, T - oT, 1, -1});
    band.add(Bevel{L, B, L - oL, oB - B, -1, 1});
    band.add(Bevel{R, B, oR - R, oB - B, 1, 1});
    band.add(Bevel{iL, iT, iL - L, iT - T, -1, -1});
    band.add(Bevel{iR, iT, R - iR, iT - T, 1, -1});
    band.add(Bevel{iL, iB, iL - L, B - iB, -1, 1});
    band.add(Bevel{iR, iB, R - iR, B - iB, 1, 1});
    band.paint(sink, canvas, pen, 256);
    return true;
}

}  // namespace modPictureViewPaint
