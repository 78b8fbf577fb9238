/*
 * Paints the small pictures of the settings area: colour swatches, the two states of the "Set"
 * button and the brackets beside it. Swatches and button pictures are returned as new images,
 * while the brackets are drawn straight onto the caller's painter, whose state is saved and
 * restored around them. All brackets take their grey from one function.
 */
#include "windows/controller/settings/SettingsPictures.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace modSettingsPictures {

namespace {

QImage newSwatch(const QSize &wellSize, const QColor &color)
{
    // Clamping to 1 keeps the image valid for a well of 12 pixels or less; a null image could not
    // be painted on.
    QImage swatch(std::max(1, wellSize.width() - 12), std::max(1, wellSize.height() - 12), QImage::Format_RGB32);
    swatch.fill(color.rgb());
    return swatch;
}

void drawSet(QImage &picture, const QFont &font, const QColor &color, int x, int y)
{
    QPainter p(&picture);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    QFont bold = font;
    bold.setBold(true);
    p.setFont(bold);
    p.setPen(color);
    // y is the baseline of the letters, not their top.
    p.drawText(x, y, QStringLiteral("Set"));
}

}  // namespace

QImage wellSwatch(const QSize &wellSize, const QColor &color) { return newSwatch(wellSize, color); }

QImage wellSwatch(const QSize &wellSize, const QColor &first, const QColor &second)
{
    QImage swatch = newSwatch(wellSize, first);
    const int w = swatch.width(), h = swatch.height();
    QPainter p(&swatch);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(Qt::NoPen);
    p.setBrush(second);
    // The corners lie at w and h, one past the last pixel, so the triangle reaches the right
    // column and the bottom row. Without pen and antialiasing the two colours meet in a hard edge
    // with no outline or blended pixels.
    p.drawPolygon(QPolygon({QPoint(0, h), QPoint(w, 0), QPoint(w, h)}));
    return swatch;
}

SetButtonPictures createBBPics(const QSize &buttonSize, const QFont &font)
{
    const int w = buttonSize.width() + 8, h = std::max(1, buttonSize.height());
    QFont bold = font;
    bold.setBold(true);
    const QFontMetrics regular(font), boldMetrics(bold);
    const int sw = regular.horizontalAdvance(QStringLiteral("Set"));
    const int sh = regular.boundingRect(QRect(0, 0, w, 1000), Qt::TextWordWrap, QStringLiteral("Set")).height();
    const int asc = boldMetrics.ascent();
    // Half the free width plus 2. With a 60 x 22 button, a text 20 wide and 16 high and an ascent
    // of 13, w is 68 and h is 22, so x = 24 + 2 = 26 and y = trunc(-3.25 + 19) = 15. Both pictures
    // use the same x and y, so the word does not jump when one replaces the other.
    const int x = static_cast<int>(std::trunc((w - sw) * 0.5 + 2));
    const int y = static_cast<int>(std::trunc(asc * -0.25 + (h - (h - sh) * 0.5)));

    SetButtonPictures pics;
    // A fifth of the red shows through the ground; the letters are solid.
    pics.red = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    pics.red.fill(QColor(0x99, 0x00, 0x00, 0x33));
    drawSet(pics.red, font, QColor(0x99, 0x00, 0x00), x, y);
    pics.gray = QImage(w, h, QImage::Format_ARGB32_Premultiplied);
    pics.gray.fill(Qt::transparent);
    drawSet(pics.gray, font, QColor(0x77, 0x77, 0x77), x, y);
    return pics;
}

QColor bracketColor() { return QColor(0x66, 0x66, 0x66); }

void paintBracketToButton(QPainter &painter, int width, int height)
{
    // For 40 x 21, x is 28 and y is 20: the upright stands at 28 and the stem runs from there to
    // 40 at height 10. The last 12 pixels of width belong to the stem.
    const double x = std::trunc(width - 12.0), y = std::trunc(height - 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(bracketColor(), 1));
    painter.drawLine(QLineF(0, 0, x, 0));
    painter.drawLine(QLineF(x, 0, x, y));
    painter.drawLine(QLineF(x, y, 0, y));
    painter.drawLine(QLineF(x, y * 0.5, width, y * 0.5));
    painter.restore();
}

void paintBracketFromButton(QPainter &painter, int width, int height)
{
    // The upright is fixed at 12, so extra width lengthens the arms and not the stem.
    const double w = std::trunc(double(width)), y = std::trunc(height - 1.0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(bracketColor(), 1));
    painter.drawLine(QLineF(w, 0, 12, 0));
    painter.drawLine(QLineF(12, 0, 12, y));
    painter.drawLine(QLineF(12, y, w, y));
    painter.drawLine(QLineF(12, y * 0.5, 0, y * 0.5));
    painter.restore();
}

}  // namespace modSettingsPictures
