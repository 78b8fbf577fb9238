/*
 * Turns mouse and key input on the well into one press and release protocol: the host's MouseDown
 * decides, and MouseUp follows only a press it took. The canvas passes a live painter to its host
 * instead.
 */
#include "windows/controller/ControllerControls.h"

#include "platform/widgets/FocusRing.h"

#include <QKeyEvent>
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
    // Without a handler the press counts as refused. The answer is kept because the release must
    // go the same way as its press.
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
    // Cleared before the signal, so a slot that runs a nested event loop finds no press pending.
    mPressTaken = false;
    const QPoint p = event->position().toPoint();
    emit MouseUp(p.x(), p.y());
}

void ImageWell::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // The keypad's Enter carries KeypadModifier, so that one is masked out; any other modifier
    // leaves the key to QLabel.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier ||
        (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter)) {
        QLabel::keyPressEvent(event);
        return;
    }
    event->accept();
    const QPoint middle(width() / 2, height() / 2);
    if (MouseDown && MouseDown(middle.x(), middle.y()))
        emit MouseUp(middle.x(), middle.y());
}

void ImageWell::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    if (FocusRing::shows(this)) {
        QPainter painter(this);
        FocusRing::paint(painter, this);
    }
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
