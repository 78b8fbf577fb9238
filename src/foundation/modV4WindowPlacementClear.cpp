// Places for windows that open for the first time: a floating window and the first
// viewer beside the control window rather than over it, a new viewer below and right
// of the last one.
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include "foundation/tqXMLPrefs.h"
#include "foundation/modV4Globals.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <limits>

namespace modV4Globals {

namespace {

// Room between a placed window and the one it keeps clear of.
constexpr int kGap = 8;

qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

// The point moved the least so that a frame of that size starting there lies in
// area, where it can.
QPoint keptInside(QPoint p, QSize frame, const QRect &area)
{
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - frame.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - frame.height())));
    return p;
}

// The window's frame on the screen; for a window not framed yet, its client area
// with the margins a framed window of the program has.
QRect frameOf(const QWidget *window, const QMargins &estimate)
{
    const QMargins own = frameMargins(window);
    return window->geometry().marginsAdded(own.isNull() ? estimate : own);
}

// Moves the window's client area so that its frame starts at frameTopLeft.
void moveFrameTo(QWidget *window, QPoint frameTopLeft, const QMargins &margins, QSize client)
{
    window->setGeometry(QRect(frameTopLeft + QPoint(margins.left(), margins.top()), client));
}

bool isFloatingObstacle(const QWidget *w, const QWidget *placed, const QWidget *control)
{
    if (w == placed || w == control || !w->isVisible() || w->isMinimized())
        return false;
    const Qt::WindowType type = w->windowType();
    if (type != Qt::Window && type != Qt::Tool && type != Qt::Dialog)
        return false;
    return !modRoles::get<ifWindowRegistryRole>().isViewerWindow(w);
}

}  // namespace

bool hasStoredPlacement(const QString &key)
{
    return gThePrefs && gThePrefs->hasPref(key + QStringLiteral("Width"));
}

QMargins frameMargins(const QWidget *window)
{
    if (!window || !window->isVisible())
        return {};
    const QRect frame = window->frameGeometry(), client = window->geometry();
    const QMargins m(client.left() - frame.left(), client.top() - frame.top(), frame.right() - client.right(),
                     frame.bottom() - client.bottom());
    // A frame not known yet reads as no frame; nothing sensible is negative.
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return {};
    return m;
}

QRect displayAreaFor(const QRect &r)
{
    const QList<QRect> areas = displayAreas();
    if (areas.isEmpty())
        return {};
    QRect best = areas.first();
    qint64 most = 0;
    for (const QRect &a : areas)
        if (const qint64 o = overlap(a, r); o > most) {
            most = o;
            best = a;
        }
    return best;
}

std::optional<QPoint> clearPlace(QSize frame, const QList<QRect> &obstacles, const QRect &area, int gap)
{
    if (obstacles.isEmpty() || frame.isEmpty() || area.isEmpty())
        return std::nullopt;
    QList<QPoint> candidates;
    for (const QRect &o : obstacles)
        candidates << keptInside({o.right() + 1 + gap, o.top()}, frame, area)
                   << keptInside({o.left() - gap - frame.width(), o.top()}, frame, area)
                   << keptInside({o.left(), o.bottom() + 1 + gap}, frame, area)
                   << keptInside({o.left(), o.top() - gap - frame.height()}, frame, area);
    // The area's corners: where a large window that cannot help covering something
    // covers the least.
    for (const QPoint &corner : {area.topRight(), area.bottomRight(), area.bottomLeft(), area.topLeft()})
        candidates << keptInside(corner, frame, area);
    std::optional<QPoint> best;
    qint64 bestOverlap = std::numeric_limits<qint64>::max();
    for (const QPoint &p : candidates) {
        const QRect placed(p, frame);
        if (!area.contains(placed) || placed.intersects(obstacles.first()))
            continue;
        qint64 covered = 0;
        for (qsizetype i = 1; i < obstacles.size(); ++i)
            covered += overlap(placed, obstacles[i]);
        if (covered < bestOverlap) {
            bestOverlap = covered;
            best = p;
        }
    }
    return best;
}

QRect cascadePlace(const QRect &previous, QSize frame, QSize minimum, const QRect &area, int step, bool keepSize)
{
    QPoint p = previous.topLeft() + QPoint(step, step);
    QSize size = frame;
    if (!keepSize && !area.isEmpty()) {
        size.setWidth(std::max(minimum.width(), std::min(size.width(), area.right() + 1 - p.x())));
        size.setHeight(std::max(minimum.height(), std::min(size.height(), area.bottom() + 1 - p.y())));
    }
    if (!area.isEmpty())
        p = keptInside(p, size, area);
    return QRect(p, size);
}

void placeFloatingWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *control = modRoles::get<ifControlWindowRole>().controlWindow();
    if (!control || control == window || !control->isVisible())
        return;
    const QMargins margins = frameMargins(control);
    QList<QRect> obstacles{control->frameGeometry()};
    for (QWidget *w : QApplication::topLevelWidgets())
        if (isFloatingObstacle(w, window, control))
            obstacles.append(frameOf(w, margins));
    const QSize client = window->size();
    const QSize frame = client.grownBy(margins);
    // Some room kept at the area's far edges: a resizable window's frame may be
    // thicker at the bottom than the control window's, and is not known before it shows.
    const QRect area = displayAreaFor(obstacles.first()).marginsRemoved(QMargins(0, 0, kGap, kGap));
    if (const std::optional<QPoint> p = clearPlace(frame, obstacles, area, kGap))
        moveFrameTo(window, *p, margins, client);
    else
        modDebug::debug(QStringLiteral("modV4Globals.placeFloatingWindow - no room beside the control window for ") +
                        window->windowTitle());
}

void placeClearOfControlWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *control = modRoles::get<ifControlWindowRole>().controlWindow();
    if (!control || control == window || !control->isVisible())
        return;
    const QMargins margins = frameMargins(control);
    const QRect controlFrame = control->frameGeometry();
    const QSize client = window->size();
    const QRect frame = frameOf(window, margins);
    if (!frame.intersects(controlFrame))
        return;
    // The same room at the area's far edges as a floating window keeps.
    const QRect area = displayAreaFor(controlFrame).marginsRemoved(QMargins(0, 0, kGap, kGap));
    // Room beside it is a matter of width: a window taller than the display goes beside
    // it all the same, at the top, reaching below the display's edge as it would anyway.
    const QSize needed(frame.width(), std::min(frame.height(), area.height()));
    if (const std::optional<QPoint> p = clearPlace(needed, {controlFrame}, area, kGap))
        moveFrameTo(window, *p, margins, client);
}

void placeAfter(QWidget *window, const QWidget *previous, bool keepSize)
{
    if (!window || !previous || window == previous)
        return;
    const QMargins margins = frameMargins(previous);
    const QRect last = frameOf(previous, margins);
    const QRect area = displayAreaFor(last);
    // One title bar down (and as far right), so the previous window's title stays in view.
    const int step = std::max(margins.top(), 22) + kGap;
    const QRect placed = cascadePlace(last, window->size().grownBy(margins),
                                      window->minimumSize().grownBy(margins), area, step, keepSize);
    moveFrameTo(window, placed.topLeft(), margins, placed.size().shrunkBy(margins));
}

}  // namespace modV4Globals
