#include "platform/widgets/FocusRing.h"

#include <QPainter>
#include <QWidget>

namespace FocusRing {

bool shows(const QWidget *widget)
{
    return widget->hasFocus() && widget->window()->testAttribute(Qt::WA_KeyboardFocusChange);
}

void paint(QPainter &painter, const QWidget *widget) { paint(painter, widget, QRectF(widget->rect())); }

void paint(QPainter &painter, const QWidget *widget, const QRectF &area)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(widget->palette().color(QPalette::Active, QPalette::Highlight), 2.0));
    // The pen is centred on the path: one pixel in keeps both pixels inside.
    painter.drawRoundedRect(area.adjusted(1, 1, -1, -1), 3, 3);
    painter.restore();
}

}  // namespace FocusRing
