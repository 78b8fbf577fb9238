// The view's keys and wheel: the space bar shows the open hand, Ctrl with "=" zooms a
// step in and Ctrl with "-" or "_" a step out about the middle of the view; the
// wheel scrolls 4 pixels per scroll line, only horizontally while Shift or Alt is held.
#include "view/PictureViewContainer.h"
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"
#include "view/ifKeyTrackerRole.h"
#include "view/modToolCursors.h"

#include "foundation/modRoles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace {

constexpr qint64 kPixelsPerWheelUnit = 4;
constexpr int kAnglePerNotch = 120;  // eighths of a degree

Qt::KeyboardModifiers modifiers() { return modRoles::get<ifKeyTrackerRole>().keyboardModifiers(); }

// With Ctrl held the text of a key may be a control character or empty, so the keys
// the view handles are named by their code.
QString keyName(const QKeyEvent &e)
{
    switch (e.key()) {
    case Qt::Key_Space:
        return QStringLiteral(" ");
    case Qt::Key_Equal:
        return QStringLiteral("=");
    case Qt::Key_Minus:
        return QStringLiteral("-");
    case Qt::Key_Underscore:
        return QStringLiteral("_");
    default:
        return e.text();
    }
}

}  // namespace

bool PictureViewContainer::Event_KeyDown(const QString &key)
{
    if (key == QLatin1String(" ")) {
        setCursor(modToolCursors::HandOpen());
        return true;
    }
    // Command on the original platform is Ctrl here, as is Control.
    const bool command = (modifiers() & Qt::ControlModifier) != 0;
    const qint64 cx = qint64(0.5 * width()), cy = qint64(0.5 * height());
    if (command && key == QLatin1String("="))
        setNextHigherScaleFactor(cx, cy);
    else if (command && (key == QLatin1String("_") || key == QLatin1String("-")))
        setNextLowerScaleFactor(cx, cy);
    return !command;
}

bool PictureViewContainer::Event_MouseWheel(qint64 x, qint64 y, qint64 deltaX, qint64 deltaY)
{
    (void)x, (void)y;
    const Qt::KeyboardModifiers m = modifiers();
    const bool horizontalOnly = (m & Qt::ShiftModifier) || (m & Qt::AltModifier);
    const qint64 h = mCanvas1->hScrollBar ? mCanvas1->hScrollBar->value() : -mCanvas1->xOrigin;
    if (horizontalOnly) {
        // A plain wheel turned with Shift scrolls sideways, as other programs here do
        // (the original platform turned it into a horizontal delta itself).
        if (deltaX == 0 && (m & Qt::ShiftModifier))
            deltaX = deltaY;
        doScroll(h + kPixelsPerWheelUnit * deltaX, mVSCScrollBar->value());
    } else {
        const qint64 v = mCanvas1->vScrollBar ? mCanvas1->vScrollBar->value() : -mCanvas1->yOrigin;
        doScroll(h + kPixelsPerWheelUnit * deltaX, v + kPixelsPerWheelUnit * deltaY);
    }
    return true;
}

void PictureViewContainer::keyPressEvent(QKeyEvent *event)
{
    bool consumed = false;
    runGuarded("Event_KeyDown", [&] { consumed = Event_KeyDown(keyName(*event)); });
    if (consumed)
        event->accept();
    else
        clsAdjustingContainerControl::keyPressEvent(event);
}

void PictureViewContainer::wheelEvent(QWheelEvent *event)
{
    // A unit is one scroll line: a wheel notch gives wheelScrollLines() units, a
    // touchpad's pixels count a quarter each (4 pixels per unit). Qt's deltas are
    // positive up and left, the view's down and right.
    qint64 dx = 0, dy = 0;
    if (!event->pixelDelta().isNull()) {
        dx = -event->pixelDelta().x() / kPixelsPerWheelUnit;
        dy = -event->pixelDelta().y() / kPixelsPerWheelUnit;
    } else {
        const int lines = QApplication::wheelScrollLines();
        mWheelAngleRest += event->angleDelta();
        dx = -qint64(mWheelAngleRest.x()) * lines / kAnglePerNotch;
        dy = -qint64(mWheelAngleRest.y()) * lines / kAnglePerNotch;
        // What did not make a whole line waits for the next turn.
        mWheelAngleRest -= QPoint(int(-dx * kAnglePerNotch / std::max(lines, 1)), int(-dy * kAnglePerNotch / std::max(lines, 1)));
    }
    const QPointF p = event->position();
    runGuarded("Event_MouseWheel", [&] { Event_MouseWheel(qint64(p.x()), qint64(p.y()), dx, dy); });
    event->accept();
}
