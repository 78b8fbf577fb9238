#include "view/modToolCursors.h"

#include <QPainter>
#include <QPixmap>

namespace {

// A 32 x 32 magnifier: a ring with a handle to the bottom right, a plus or a minus
// inside; drawn dark with a light outline so it shows on white pages and black ones.
// The hot spot is the centre of the lens.
QCursor drawMagnifier(bool plus)
{
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter g(&pm);
    g.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12.5, 12.5);
    const auto strokes = [&](const QPen &pen) {
        g.setPen(pen);
        g.setBrush(Qt::NoBrush);
        g.drawEllipse(centre, 8.5, 8.5);
        g.drawLine(QPointF(18.8, 18.8), QPointF(28, 28));
        g.drawLine(QPointF(8.5, 12.5), QPointF(16.5, 12.5));
        if (plus)
            g.drawLine(QPointF(12.5, 8.5), QPointF(12.5, 16.5));
    };
    strokes(QPen(QColor(255, 255, 255), 4.5, Qt::SolidLine, Qt::RoundCap));
    strokes(QPen(QColor(20, 20, 20), 2.0, Qt::SolidLine, Qt::RoundCap));
    g.setPen(QPen(QColor(20, 20, 20), 4.0, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(20.5, 20.5), QPointF(27, 27));
    g.end();
    return QCursor(pm, 12, 12);
}

}  // namespace

namespace modToolCursors {

const QCursor &MagnifyLarger()
{
    static const QCursor cursor = drawMagnifier(true);
    return cursor;
}

const QCursor &MagnifySmaller()
{
    static const QCursor cursor = drawMagnifier(false);
    return cursor;
}

bool sameCursor(const QCursor &a, const QCursor &b)
{
    if (a.shape() != b.shape())
        return false;
    if (a.shape() != Qt::BitmapCursor)
        return true;
    return a.pixmap().cacheKey() == b.pixmap().cacheKey() && a.hotSpot() == b.hotSpot();
}

bool sameCursor(const std::optional<QCursor> &a, const QCursor &b)
{
    return a && sameCursor(*a, b);
}

}  // namespace modToolCursors
