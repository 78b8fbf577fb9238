// The view's keys and wheel: the space bar shows the open hand, Ctrl with "=" or "+"
// zooms a step in and Ctrl with "-" or "_" a step out about the middle of the view;
// the wheel scrolls 4 pixels per scroll line, only horizontally while Shift or Alt is
// held, and with Ctrl zooms a step per notch at the mouse.
#include "view/PictureViewContainer.h"
#include "view/PictureViewMath.h"
#include "view/SCScrollBar.h"
#include "view/ScrollCanvas.h"
#include "view/ifKeyTrackerRole.h"
#include "view/modToolCursors.h"

#include "foundation/modRoles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int kPixelsPerWheelUnit = 4;
constexpr int kAnglePerNotch = 120;  // eighths of a degree

// The whole units in what was left plus a new delta (both in the same measure, of
// perUnit a unit); what is short of a unit stays for the next. Turning back drops
// what was left, so the other way answers at once. A touchpad gesture's end keeps
// it: a slow hand moves in many short strokes that must add up.
qint64 wholeUnits(int &rest, int delta, int perUnit)
{
    if ((delta > 0 && rest < 0) || (delta < 0 && rest > 0))
        rest = 0;
    rest += delta;
    const int units = rest / perUnit;  // toward zero
    rest -= units * perUnit;
    return units;
}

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
    case Qt::Key_Plus:
        return QStringLiteral("+");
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
    // "+" too: Ctrl++ (with Shift, or on the keypad) is the zoom in of this desktop.
    if (command && (key == QLatin1String("=") || key == QLatin1String("+")))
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
    const QPoint angle = event->angleDelta();
    if (modifiers() & Qt::ControlModifier) {
        // A notch is a step; finer wheels and touchpads report parts of one (their angle
        // too), which add up to it. Away from the user zooms in.
        const qint64 steps = wholeUnits(mWheelZoomRest, angle.y(), kAnglePerNotch);
        const QPoint at = mCanvas1->mapFrom(this, event->position().toPoint());
        const auto p = modPictureViewMath::pointOfInterest(at.x(), at.y(), mCanvas1->width(), mCanvas1->height());
        if (steps != 0)
            runGuarded("Event_MouseWheel", [&] { stepScaleFactorAbout(steps, p.x, p.y); });
        event->accept();
        return;
    }
    // A unit is one scroll line: a wheel notch gives wheelScrollLines() units, a
    // touchpad's pixels count a quarter each (4 pixels per unit). Qt's deltas are
    // positive up and left, the view's down and right.
    qint64 dx = 0, dy = 0;
    if (const QPoint pixels = event->pixelDelta(); !pixels.isNull()) {
        dx = wholeUnits(mWheelPixelRest.rx(), -pixels.x(), kPixelsPerWheelUnit);
        dy = wholeUnits(mWheelPixelRest.ry(), -pixels.y(), kPixelsPerWheelUnit);
    } else {
        // Counted in eighths of a degree times the lines per notch, so that a notch
        // gives its lines exactly whatever their number.
        const int lines = std::max(QApplication::wheelScrollLines(), 0);
        dx = wholeUnits(mWheelAngleRest.rx(), -angle.x() * lines, kAnglePerNotch);
        dy = wholeUnits(mWheelAngleRest.ry(), -angle.y() * lines, kAnglePerNotch);
    }
    const QPointF p = event->position();
    runGuarded("Event_MouseWheel", [&] { Event_MouseWheel(qint64(p.x()), qint64(p.y()), dx, dy); });
    event->accept();
}
