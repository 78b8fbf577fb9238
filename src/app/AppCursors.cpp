/*
 * Paints the two mouse cursors at run time on small transparent pictures, each path stroked twice
 * for contrast.
 */
#include "app/AppCursors.h"
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {
QPixmap blankCursorPicture()
{
    // A new pixmap's content is undefined, so it is cleared before anything is drawn on it.
    QPixmap picture(17, 17);
    picture.fill(Qt::transparent);
    return picture;
}

// Black strokes with a white rim, so the cursor shows on any page.
void strokeWithRim(QPainter &painter, const QPainterPath &path)
{
    // The wide white stroke goes first; drawn second, it would cover the thin black one.
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::SquareCap));
    painter.drawPath(path);
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine, Qt::SquareCap));
    painter.drawPath(path);
}
}

namespace AppCursors {

QCursor crossCursor()
{
    QPixmap picture = blankCursorPicture();
    {
        // The inner block ends the painter before the picture is handed to the cursor.
        QPainter painter(&picture);
        QPainterPath cross;
        cross.moveTo(8.5, 1.5);
        cross.lineTo(8.5, 15.5);
        cross.moveTo(1.5, 8.5);
        cross.lineTo(15.5, 8.5);
        strokeWithRim(painter, cross);
    }
    return QCursor(picture, 8, 8);
}

QCursor cropCursor()
{
    QPixmap picture = blankCursorPicture();
    {
        QPainter painter(&picture);
        QPainterPath crop;
        crop.moveTo(4.5, 1.5);
        crop.lineTo(4.5, 13.5);
        crop.lineTo(15.5, 13.5);
        crop.moveTo(1.5, 4.5);
        crop.lineTo(12.5, 4.5);
        crop.lineTo(12.5, 15.5);
        strokeWithRim(painter, crop);
    }
    // The hot spot is the pixel holding the first stroke's corner at 4.5, 13.5.
    return QCursor(picture, 4, 13);
}

}  // namespace AppCursors
