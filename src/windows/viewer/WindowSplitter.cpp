/*
 * Lets the user drag a vertical bar across its parent and keeps the widgets attached on either
 * side in line with it. Each change of place goes through moveTo, which limits the position and
 * then lays the widgets out from the gaps AddControl recorded. The drag, the release and the
 * double click share mDocked and report changes by signals, while setPosition updates it silently.
 * A small header widget that leaves its painting to a listener is here as well.
 */
#include "windows/viewer/WindowSplitter.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

WindowSplitter::WindowSplitter(QWidget *parent) : QWidget(parent)
{
    setCursor(Qt::SplitHCursor);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

void WindowSplitter::AddControl(QWidget *control, bool beforeSplitter)
{
    // The gap is measured once, so a control must already stand in its place beside the bar. With
    // the bar at 200, a list at 5 that is 190 wide has a gap of 5; moving the bar to 300 makes it
    // 290 wide.
    const int gap = beforeSplitter ? x() - (control->x() + control->width()) : control->x() - (x() + width());
    mAttached.push_back({control, beforeSplitter, gap});
}

qint64 WindowSplitter::greatestPosition() const
{
    const int parentWidth = parentWidget() ? parentWidget()->width() : x() + width();
    return std::max<qint64>(MinBeforeArea, parentWidth - MinAfterArea - width());
}

void WindowSplitter::setPosition(qint64 position)
{
    moveTo(position);
    mDocked = Position() <= leastPosition();
}

void WindowSplitter::moveTo(qint64 position)
{
    const qint64 p = std::clamp(position, leastPosition(), greatestPosition());
    move(int(p), y());
    layoutAttached();
}

void WindowSplitter::layoutAttached()
{
    for (const Attached &a : mAttached) {
        QRect r = a.control->geometry();
        if (a.before) {
            r.setRight(x() - a.gap - 1);
        } else {
            const int right = r.right();
            r.setLeft(x() + width() + a.gap);
            r.setRight(std::max(right, r.left() - 1));
        }
        if (r.width() < 0)
            r.setWidth(0);
        a.control->setGeometry(r);
    }
}

void WindowSplitter::ensureOpened()
{
    if (mOpened)
        return;
    mOpened = true;
    emit Open();
}

void WindowSplitter::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureOpened();
}

void WindowSplitter::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    const QPalette &p = palette();
    g.fillRect(rect(), p.color(QPalette::Window).darker(106));
    g.setPen(p.color(QPalette::Mid));
    g.drawLine(0, 0, 0, height() - 1);
    g.drawLine(width() - 1, 0, width() - 1, height() - 1);
}

void WindowSplitter::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    mDragging = true;
    mGrabX = int(event->position().x());
}

void WindowSplitter::mouseMoveEvent(QMouseEvent *event)
{
    if (!mDragging)
        return;
    // The event's position is relative to the bar, which itself moves: at 200, grabbed at 3 and
    // now at 10, it wants 207.
    const qint64 wanted = x() + int(event->position().x()) - mGrabX;
    const qint64 before = Position();
    moveTo(wanted);
    if (Position() == before)
        return;
    if (mDocked && Position() > leastPosition() + DockBeforeSize) {
        mDocked = false;
        emit Undocked(false);
    }
    emit SplitterMoved(Position(), 0);
}

void WindowSplitter::mouseReleaseEvent(QMouseEvent *event)
{
    if (!mDragging || event->button() != Qt::LeftButton)
        return;
    mDragging = false;
    if (DockBefore && !mDocked && Position() < leastPosition() + DockBeforeSize) {
        moveTo(leastPosition());
        // Set before SplitterMoved, so that a listener asking whether the bar is docked does not
        // take this place for an open one.
        mDocked = true;
        emit SplitterMoved(Position(), 0);
        emit Docked(true);
    }
}

void WindowSplitter::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    mDragging = false;
    if (DoubleClickAction == 1 && DockBefore) {
        moveTo(leastPosition());
        mDocked = true;
        emit SplitterMoved(Position(), 0);
        emit Docked(true);
    } else if (DoubleClickAction == 2 && mDocked) {
        mDocked = false;
        // The order matters to the viewer: its Docked handler sets the open position but also
        // marks the panel docked, and its Undocked handler then corrects that mark and the double
        // click action.
        emit Docked(false);
        emit Undocked(false);
    }
}

ViewerLayerHeader::ViewerLayerHeader(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ViewerLayerHeader::paintEvent(QPaintEvent *)
{
    QPainter g(this);
    // The painter lives only for this call, so the listener must draw before the signal returns.
    emit Paint(g);
}
