/*
 * Computes positions and sizes for the page map from plain numbers, and paints the picture that
 * stands in for a missing thumbnail. The functions keep no state between calls.
 */
#include "windows/pagemap/PageMapGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace modPageMapGeometry {

// A window 1000 wide gives 472 and 508.
Columns resizeLBWidths(int windowWidth)
{
    return {int(std::trunc(windowWidth * 0.5 - 28)), int(std::trunc(windowWidth * 0.5 + 8))};
}

// With the box at 500 and an ignored height of 100 the values are 395 and 370.
IgnoredLayout showIgnored(int checkBoxTop, int ignoredHeight)
{
    const int top = checkBoxTop - ignoredHeight - 5;
    return {top, top - 25};
}

int pageListHeightHidden(int checkBoxTop) { return checkBoxTop - 25; }

// Fits the picture into a square of side rowHeight - d, enlarging small ones too. With rowHeight
// 102, d 2 and v 1, a 200 x 100 picture gives x 1, y 26 and 100 x 50.
QRectF thumbnailRect(QSizeF picture, int rowHeight, int d, int v)
{
    const double s = rowHeight - d;
    if (picture.width() <= 0 || picture.height() <= 0)
        return {};
    const double scale = std::min(s / picture.width(), s / picture.height());
    const double w = picture.width() * scale, h = picture.height() * scale;
    const double x = std::trunc((s - w) * 0.5 + 1);
    const double y = std::trunc((s - h) * 0.5 + v);
    return {x, y, w, h};
}

QImage thumbnailNotAvailablePic()
{
    QImage pic(100, 100, QImage::Format_ARGB32_Premultiplied);
    pic.fill(QColor(0xEF, 0xDF, 0xDF));
    QPainter p(&pic);
    // A 2-point pen along the picture's edge, kept inside it.
    p.setPen(QPen(QColor(0xFF, 0x00, 0x00), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.drawRect(QRectF(1, 1, 98, 98));
    QFont font = p.font();
    font.setPixelSize(10);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetricsF m(font);
    const int h = int(m.boundingRect(QRectF(0, 0, 100, 1000), Qt::TextWordWrap, QStringLiteral("Thumbnail")).height());
    const int w1 = int(m.horizontalAdvance(QStringLiteral("Thumbnail")));
    const double a = m.ascent();
    // A baseline, not a top: two lines of height h with a gap of 10 are centred in 100. With h 12
    // and ascent 10 it is 43, and the second line's is 65.
    const int y1 = int(std::trunc((90 - 2 * h) * 0.5 + a));
    p.drawText(QPointF((100 - w1) * 0.5, y1), QStringLiteral("Thumbnail"));
    const int w2 = int(m.horizontalAdvance(QStringLiteral("Not Available")));
    p.drawText(QPointF((100 - w2) * 0.5, y1 + h + 10), QStringLiteral("Not Available"));
    return pic;
}

}  // namespace modPageMapGeometry
