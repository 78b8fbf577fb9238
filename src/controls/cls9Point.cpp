#include "controls/cls9Point.h"

#include "platform/widgets/FocusRing.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

cls9Point::cls9Point(QWidget *parent) : QWidget(parent) { resize(20, 20); }

void cls9Point::setMode(int64_t mode)
{
    mModeY = mode / 3;  // C++ division truncates toward zero, the remainder keeps mode's sign
    mModeX = mode - 3 * mModeY;
    update();
}

void cls9Point::setMyEnbaled(bool enabled)
{
    mMyEnbaled = enabled;
    update();
}

int64_t cls9Point::cellOf(int64_t c)
{
    if (c <= 6)
        return 0;
    if (c <= 12)
        return 1;
    if (c == 13)
        return -1;
    return 2;
}

void cls9Point::ensureOpened()
{
    if (mOpened)
        return;
    mOpened = true;
    setFixedSize(20, 20);
    emit open2();
}

void cls9Point::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    ensureOpened();
}

void cls9Point::mousePressEvent(QMouseEvent *event)
{
    mPressTaken = event->button() == Qt::LeftButton && mMyEnbaled;
    if (mPressTaken)
        event->accept();
    else
        event->ignore();
}

void cls9Point::mouseReleaseEvent(QMouseEvent *event)
{
    // The release comes here wherever it happens: the press grabbed the mouse.
    if (!mPressTaken || event->button() != Qt::LeftButton)
        return;
    mPressTaken = false;
    const int64_t column = cellOf(static_cast<int64_t>(std::floor(event->position().x())));
    const int64_t row = cellOf(static_cast<int64_t>(std::floor(event->position().y())));
    if (column < 0 || row < 0)
        return;
    mModeX = column;
    mModeY = row;
    emit modeChanged(row * 3 + column);
    update();
}

void cls9Point::keyPressEvent(QKeyEvent *event)
{
    int64_t column = mModeX, row = mModeY;
    switch (event->key()) {
    case Qt::Key_Left:
        --column;
        break;
    case Qt::Key_Right:
        ++column;
        break;
    case Qt::Key_Up:
        --row;
        break;
    case Qt::Key_Down:
        ++row;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    // A move off the grid (or from a cell set outside it) goes nowhere.
    if (!mMyEnbaled || (event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier || column < 0 || column > 2 ||
        row < 0 || row > 2)
        return;
    mModeX = column;
    mModeY = row;
    emit modeChanged(row * 3 + column);
    update();
}

void cls9Point::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The grid fills the control: the focus shows in the ink, not in a ring around it.
    const QColor ink = !mMyEnbaled              ? QColor(0x66, 0x66, 0x66)
                       : FocusRing::shows(this) ? palette().color(QPalette::Active, QPalette::Highlight)
                                                : QColor(0, 0, 0);
    // Outlines: a w x h square outline covers w x h pixels, so the pen draws w-1 x h-1.
    p.setPen(ink);
    p.setBrush(Qt::NoBrush);
    p.drawRect(3, 3, 14, 14);
    for (int column = 0; column < 3; ++column)
        for (int row = 0; row < 3; ++row)
            p.fillRect(7 * column + 1, 7 * row + 1, 5, 5, Qt::white);
    for (int column = 0; column < 3; ++column) {
        for (int row = 0; row < 3; ++row) {
            const int x = 7 * column + 1, y = 7 * row + 1;
            p.drawRect(x, y, 4, 4);
            if (column == mModeX && row == mModeY)
                p.fillRect(x, y, 5, 5, ink);
        }
    }
}
