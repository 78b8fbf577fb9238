/*
 * Paints a cell in layers: the stripe first, then the standard item painting with selection and
 * text, then the dotted line on the right edge. Painting the stripe later would cover the text.
 */
#include "windows/annotations/AnnotationRowDelegate.h"

#include "foundation/modV4Alerts.h"

#include <QPainter>
#include <QPen>

bool AnnotationRowDelegate::paintCellBackground(QPainter &g, const QRect &cell, int row)
{
    if (row % 2 == 0)
        g.fillRect(cell, modV4Globals::getAlternatingRowColor());
    return false;
}

void AnnotationRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const
{
    paintCellBackground(*painter, option.rect, index.row());
    QStyledItemDelegate::paint(painter, option, index);
    // The view uses the same painter for further cells, so the dotted pen must not outlast this
    // one.
    painter->save();
    painter->setPen(QPen(option.palette.color(QPalette::Mid), 1, Qt::DotLine));
    painter->drawLine(option.rect.topRight(), option.rect.bottomRight());
    painter->restore();
}

QSize AnnotationRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    // Only the height is fixed; the width stays as the base class measured it.
    s.setHeight(kRowHeight);
    return s;
}
