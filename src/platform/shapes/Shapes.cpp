/*
 * Gives each shape kind its hit test and its drawing. Painting starts from the origin handed down
 * by the holder, while hit tests locate the shape through absolutePosition. Rectangles, ovals,
 * text and pictures turn the point back into their own axes and test an upright box. Curves do not
 * read Rotation: a group's turn is written into their coordinates, and they are tested as a chain
 * of short segments. Stored sizes stay unscaled, and Scale is applied at each use.
 */
#include "platform/shapes/Shapes.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// The point relative to a shape's centre, turned back into the shape's own axes.
QPointF localPoint(const Object2D &s, double x, double y)
{
    const QPointF c = s.absolutePosition();
    const double dx = x - c.x(), dy = y - c.y();
    // The opposite angle undoes the drawn turn: for a shape turned by a quarter, a point 10 below
    // its centre comes back as (10, 0).
    const double r = -s.Rotation();
    const double cs = std::cos(r), sn = std::sin(r);
    return QPointF(dx * cs - dy * sn, dx * sn + dy * cs);
}

bool insideCentred(const QPointF &p, double width, double height)
{
    // Edges count as inside, and a negative size or scale tests like the positive one.
    return std::fabs(p.x()) <= std::fabs(width) / 2 && std::fabs(p.y()) <= std::fabs(height) / 2;
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double len2 = ab.x() * ab.x() + ab.y() * ab.y();
    // Stays 0 when both ends coincide, which avoids a division by zero and measures to that one
    // point. Otherwise it is the projection held to the segment: from (0, 0) to (10, 0), a point
    // at (15, 3) gives 1.5, cut to 1, so the distance runs to the far end.
    double t = 0;
    if (len2 > 0)
        t = std::clamp(((p.x() - a.x()) * ab.x() + (p.y() - a.y()) * ab.y()) / len2, 0.0, 1.0);
    const QPointF q = a + t * ab;
    return std::hypot(p.x() - q.x(), p.y() - q.y());
}

}  // namespace

bool RectShape::Contains(double x, double y) const
{
    return insideCentred(localPoint(*this, x, y), mWidth * Scale(), mHeight * Scale());
}

// Expects w and h already multiplied by Scale; only the pen width is scaled in here, as the
// painter itself is not.
static void paintBox(const Object2D &s, QPainter &painter, double cx, double cy, double w, double h, bool oval,
                     QColor border, QColor fill)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.translate(cx, cy);
    painter.rotate(s.Rotation() * kDegreesPerRadian);
    const QRectF r = QRectF(-w / 2, -h / 2, w, h).normalized();
    painter.setBrush(fill.alpha() > 0 ? QBrush(fill) : Qt::NoBrush);
    const double penWidth = s.BorderWidth() * s.Scale();
    // Qt draws a pen of width 0 as a one-pixel line, so a zero width has to select no pen.
    if (border.alpha() > 0 && penWidth > 0)
        painter.setPen(QPen(border, penWidth));
    else
        painter.setPen(Qt::NoPen);
    if (oval)
        painter.drawEllipse(r);
    else
        painter.drawRect(r);
    painter.restore();
}

void RectShape::paint(QPainter &painter, double originX, double originY) const
{
    paintBox(*this, painter, originX + X(), originY + Y(), mWidth * Scale(), mHeight * Scale(), false, borderPaint(),
             fillPaint());
}

void OvalShape::paint(QPainter &painter, double originX, double originY) const
{
    paintBox(*this, painter, originX + X(), originY + Y(), mWidth * Scale(), mHeight * Scale(), true, borderPaint(),
             fillPaint());
}

void CurveShape::moveWithGroup(double factor, double deltaRadians)
{
    Object2D::moveWithGroup(factor, deltaRadians);
    // The end point is relative to the holder and the control offsets to the start point, yet the
    // same scale and turn fits both, because turning a difference of two points equals the
    // difference of the turned points.
    const QPointF end = turned(mX2 * factor, mY2 * factor, deltaRadians);
    mX2 = end.x();
    mY2 = end.y();
    for (int i = 0; i < 2; ++i) {
        const QPointF c = turned(mControlX[i] * factor, mControlY[i] * factor, deltaRadians);
        mControlX[i] = c.x();
        mControlY[i] = c.y();
    }
}

// The caller chooses the frame through start and end, so hit testing and painting share one path
// construction.
static QPainterPath curvePath(const CurveShape &c, const QPointF &start, const QPointF &end)
{
    QPainterPath path(start);
    if (c.Order() == 1)
        path.quadTo(start + QPointF(c.ControlX(0), c.ControlY(0)), end);
    else if (c.Order() == 2)
        path.cubicTo(start + QPointF(c.ControlX(0), c.ControlY(0)), start + QPointF(c.ControlX(1), c.ControlY(1)),
                     end);
    else
        path.lineTo(end);
    return path;
}

bool CurveShape::Contains(double x, double y) const
{
    const QPointF start = absolutePosition();
    // X2 and X are both relative to the holder, so their difference is added to the absolute
    // start: a start at 110 with X 10 and X2 30 ends at 130.
    const QPointF end = start + QPointF(mX2 - X(), mY2 - Y());
    const QPainterPath path = curvePath(*this, start, end);
    // The floor of 0.5 keeps very thin lines within reach; a width of 4 at Scale 2 gives 4.
    const double tolerance = std::max(0.5, std::fabs(BorderWidth() * Scale()) / 2);
    const QPointF p(x, y);
    constexpr int kSteps = 32;
    QPointF prev = path.pointAtPercent(0);
    for (int i = 1; i <= kSteps; ++i) {
        const QPointF next = path.pointAtPercent(static_cast<double>(i) / kSteps);
        if (distanceToSegment(p, prev, next) <= tolerance)
            return true;
        prev = next;
    }
    return false;
}

void CurveShape::paint(QPainter &painter, double originX, double originY) const
{
    const QColor border = borderPaint();
    const double penWidth = BorderWidth() * Scale();
    if (border.alpha() == 0 || !(penWidth > 0))
        return;
    const QPointF start(originX + X(), originY + Y());
    const QPointF end(originX + mX2, originY + mY2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(border, penWidth));
    // A brush left set by the caller would otherwise fill the area the curve encloses.
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(curvePath(*this, start, end));
    painter.restore();
}

QFont StringShape::font() const
{
    QFont f;
    if (!mFont.isEmpty())
        f.setFamily(mFont);
    // Qt refuses pixel sizes of 0 or less, hence the floor of 1; a size of 12 at Scale 1.5 gives
    // 18.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(mTextSize * Scale()))));
    f.setBold(mBold);
    f.setItalic(mItalic);
    return f;
}

namespace {

// The box is relative to the baseline point, so its top is minus the ascent. For text 40 wide,
// left is 0, -20 or -40 when aligned left, centred or right. The font already includes Scale, so
// callers must not apply it again.
QRectF textBox(const StringShape &s)
{
    const QFontMetricsF fm(s.font());
    const double w = fm.horizontalAdvance(s.Text());
    double left = -w / 2;
    if (s.HorizontalAlignment() == StringShape::Left)
        left = 0;
    else if (s.HorizontalAlignment() == StringShape::Right)
        left = -w;
    return QRectF(left, -fm.ascent(), w, fm.ascent() + fm.descent());
}

}  // namespace

bool StringShape::Contains(double x, double y) const
{
    // Empty text gives a box of zero width, in which QRectF finds no point.
    return textBox(*this).contains(localPoint(*this, x, y));
}

void StringShape::paint(QPainter &painter, double originX, double originY) const
{
    if (mText.isEmpty())
        return;
    const QColor colour = fillPaint();
    if (colour.alpha() == 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.translate(originX + X(), originY + Y());
    painter.rotate(Rotation() * kDegreesPerRadian);
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(QPointF(textBox(*this).left(), 0), mText);
    painter.restore();
}

bool PixmapShape::Contains(double x, double y) const
{
    return !mImage.isNull() && insideCentred(localPoint(*this, x, y), Width() * Scale(), Height() * Scale());
}

void PixmapShape::paint(QPainter &painter, double originX, double originY) const
{
    if (mImage.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.translate(originX + X(), originY + Y());
    painter.rotate(Rotation() * kDegreesPerRadian);
    // The painter is scaled here, so the offset below stays in unscaled units: an image 100 wide
    // starts at -50, which Scale 2 puts 100 left of the centre.
    painter.scale(Scale(), Scale());
    painter.drawImage(QPointF(-Width() / 2, -Height() / 2), mImage);
    painter.restore();
}
