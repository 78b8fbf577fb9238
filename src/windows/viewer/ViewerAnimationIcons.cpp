/*
 * Paints the button's pictures in code and keeps them in memory. icon() maps a position to one of
 * nine cache slots and calls draw() when that slot is still empty. draw() colours a ring of eight
 * segments according to the lit one, or grey with a centre square for the idle picture. The cache
 * is a plain static array without a lock.
 */
#include "windows/viewer/ViewerAnimationIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <array>
#include <cmath>

namespace modViewerAnimationIcons {

namespace {

constexpr int kSize = 16;
constexpr qreal kRatio = 2.0;  // drawn at twice the size, sharp on dense screens

QImage draw(qint64 lit)
{
    QImage image(int(kSize * kRatio), int(kSize * kRatio), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // The image has 32 by 32 pixels; with this ratio set before the painter starts, the drawing
    // below works in 16 by 16 units.
    image.setDevicePixelRatio(kRatio);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF c(kSize / 2.0, kSize / 2.0);
    const qreal outer = 7.0, inner = 3.5;
    for (int i = 0; i < 8; ++i) {
        // Segments are 45 degrees apart and 36 wide, leaving gaps of 9. Segment 0 spans -108 to
        // -72 degrees, which is the top; y grows downwards, so higher numbers go clockwise.
        const qreal a0 = (i * 45.0 - 90.0 - 18.0) * M_PI / 180.0;
        const qreal a1 = (i * 45.0 - 90.0 + 18.0) * M_PI / 180.0;
        QPainterPath p;
        p.moveTo(c + QPointF(std::cos(a0) * inner, std::sin(a0) * inner));
        p.lineTo(c + QPointF(std::cos(a0) * outer, std::sin(a0) * outer));
        p.lineTo(c + QPointF(std::cos(a1) * outer, std::sin(a1) * outer));
        p.lineTo(c + QPointF(std::cos(a1) * inner, std::sin(a1) * inner));
        p.closeSubpath();
        // The lit segment and the one behind it are both blue, so step 0 colours segments 0 and 7.
        // Adding 7 instead of subtracting 1 keeps the remainder from going negative.
        const bool on = lit >= 0 && (i == lit || i == (lit + 7) % 8);
        const QColor colour = lit < 0 ? QColor(120, 120, 120) : on ? QColor(30, 110, 220) : QColor(170, 170, 170);
        g.fillPath(p, colour);
    }
    if (lit < 0) {
        // Idle: a small square in the ring's middle.
        g.fillRect(QRectF(c.x() - 2, c.y() - 2, 4, 4), QColor(90, 90, 90));
    }
    return image;
}

}  // namespace

QString iconName(qint64 position)
{
    static const std::array<const char *, 8> names = {
        "Segment_Icon_Animate",   "Segment_Icon_Animate_0_5", "Segment_Icon_Animate_1",   "Segment_Icon_Animate_1_5",
        "Segment_Icon_Animate_2", "Segment_Icon_Animate_2_5", "Segment_Icon_Animate_3", "Segment_Icon_Animate_3_5"};
    if (position < 0 || position > 7)
        return QStringLiteral("Segment_Icon_Stop");
    return QString::fromLatin1(names[size_t(position)]);
}

QImage icon(qint64 position)
{
    static std::array<QImage, 9> cache;
    // Slots 0 to 7 hold the steps; slot 8 holds the idle picture for any other position.
    const size_t slot = position >= 0 && position <= 7 ? size_t(position) : 8;
    if (cache[slot].isNull())
        cache[slot] = draw(slot == 8 ? -1 : qint64(slot));
    // QImage shares its pixels between copies, so returning by value is cheap.
    return cache[slot];
}

}  // namespace modViewerAnimationIcons
