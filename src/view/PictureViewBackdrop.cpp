/*
 * Paints a filled rectangle and lays four one-pixel strips over its edges, using colours the
 * setters store before they schedule a repaint.
 */
#include "view/PictureViewBackdrop.h"

#include <QPainter>

PictureViewBackdrop::PictureViewBackdrop(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureViewBackdrop::setFillColor(const QColor &c)
{
    mFill = c;
    update();
}

void PictureViewBackdrop::setBorderColors(const QColor &topLeft, const QColor &bottomRight)
{
    mTopLeft = topLeft;
    mBottomRight = bottomRight;
    update();
}

void PictureViewBackdrop::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    const int w = width(), h = height();
    g.fillRect(rect(), mFill);
    if (w <= 0 || h <= 0)
        return;
    g.fillRect(0, 0, w, 1, mTopLeft);
    g.fillRect(0, 0, 1, h, mTopLeft);
    // Drawn after the top and left strips, so the bottom-right colour takes both shared corners.
    g.fillRect(0, h - 1, w, 1, mBottomRight);
    g.fillRect(w - 1, 0, 1, h, mBottomRight);
}
