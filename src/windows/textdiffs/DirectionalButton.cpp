#include "windows/textdiffs/DirectionalButton.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

DirectionalButton::DirectionalButton(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

void DirectionalButton::paintEvent(QPaintEvent *)
{
    if (!isVisible())
        return;
    QPainter g(this);
    g.setRenderHint(QPainter::Antialiasing, false);
    // Corner arcs 4 wide and high: radius 2.
    g.setPen(Qt::NoPen);
    g.setBrush(Qt::white);
    g.drawRoundedRect(QRect(0, 0, width(), height()), 2, 2);
    g.setBrush(Qt::NoBrush);
    g.setPen(QPen(Qt::black, 0));
    g.drawRoundedRect(QRect(0, 0, width() - 1, height() - 1), 2, 2);
    // The chevrons keep this size and place whatever the button's size.
    if (mToLeft) {
        g.drawLine(7, 4, 4, 7);
        g.drawLine(4, 7, 7, 10);
        g.drawLine(10, 4, 7, 7);
        g.drawLine(7, 7, 10, 10);
    } else {
        g.drawLine(4, 4, 7, 7);
        g.drawLine(7, 7, 4, 10);
        g.drawLine(7, 4, 10, 7);
        g.drawLine(10, 7, 7, 10);
    }
}

void DirectionalButton::mousePressEvent(QMouseEvent *event)
{
    // Accepting the press is what brings the release here.
    mX = int64_t(event->position().x());
    mY = int64_t(event->position().y());
    event->accept();
}

void DirectionalButton::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    const QPointF at = event->position();
    // The far edges count as outside.
    if (at.x() >= 0 && at.x() < width() && at.y() >= 0 && at.y() < height() && Action)
        Action(*this);
}

// Everything else stops here and does nothing.
void DirectionalButton::mouseDoubleClickEvent(QMouseEvent *event) { event->accept(); }
void DirectionalButton::mouseMoveEvent(QMouseEvent *event) { event->accept(); }
void DirectionalButton::wheelEvent(QWheelEvent *event) { event->accept(); }
void DirectionalButton::keyPressEvent(QKeyEvent *event) { event->accept(); }
void DirectionalButton::keyReleaseEvent(QKeyEvent *event) { event->accept(); }
void DirectionalButton::contextMenuEvent(QContextMenuEvent *event) { event->accept(); }
