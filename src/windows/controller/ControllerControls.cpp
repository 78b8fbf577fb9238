#include "windows/controller/ControllerControls.h"

#include <QMouseEvent>
#include <QPainter>

ImageWell::ImageWell(QWidget *parent) : QLabel(parent)
{
    setFrameShape(QFrame::Panel);
    setFrameShadow(QFrame::Sunken);
    setAlignment(Qt::AlignCenter);
}

void ImageWell::mousePressEvent(QMouseEvent *event)
{
    const QPoint p = event->position().toPoint();
    mPressTaken = MouseDown ? MouseDown(p.x(), p.y()) : false;
    if (mPressTaken)
        event->accept();
    else
        QLabel::mousePressEvent(event);
}

void ImageWell::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mPressTaken) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    mPressTaken = false;
    const QPoint p = event->position().toPoint();
    emit MouseUp(p.x(), p.y());
}

ControllerCanvas::ControllerCanvas(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
}

void ControllerCanvas::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    emit Paint(painter);
}
