// Places for windows that open for the first time: a floating window and the first
// viewer beside the control window rather than over it, covering the other windows
// least (modV4WindowPlacementCover.cpp), a new viewer below and right of the last one.
#include "foundation/modDebug.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/modV4WindowPlacementRects.h"
#include "foundation/roles/ifControlWindowRole.h"
#include "foundation/tqXMLPrefs.h"
#include "foundation/modV4Globals.h"

#include <QApplication>
#include <QLayout>
#include <QMainWindow>
#include <QScopeGuard>
#include <QWidget>
#include <algorithm>
#include <tuple>

namespace modV4Globals {

namespace {

using placementRects::Cost;
using placementRects::costOf;
using placementRects::keptInside;
using placementRects::overlap;

// Room between a placed window and the one it keeps clear of.
constexpr int kGap = 8;
// The widest frame side that counts as a border.
constexpr int kBorder = 4;
// A usual window manager's frame (a title bar of 30, thin borders), for a window whose
// frame is not known yet, as every window's is before the manager has framed it.
const QMargins kFrameEstimate(4, 30, 4, 8);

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

// The program's other shown windows, viewers included: a new window weighs what it
// would cover of each.
bool isObstacle(const QWidget *w, const QWidget *placed, const QWidget *control)
{
    if (w == placed || w == control || !w->isVisible() || w->isMinimized())
        return false;
    const Qt::WindowType type = w->windowType();
    return type == Qt::Window || type == Qt::Tool || type == Qt::Dialog;
}

// A window that shows no picture and marks no bars (Document Check, Text differences,
// Comments, help): all it shows is its list or its text, which a window opening later
// leaves in view as it leaves a title bar.
bool isToolWindow(const QList<WindowPart> &parts)
{
    return std::none_of(parts.begin(), parts.end(), [](const WindowPart &p) {
        return p.kind == WindowPartKind::Picture || p.kind == WindowPartKind::TopBar || p.kind == WindowPartKind::Bar;
    });
}

// The one rule every window placed here is weighed by: the title bars, then the other
// tool windows, then a viewer's bars, the marks of its picture and its pictures.
QList<WindowPart> otherWindowsParts(const QWidget *placed, const QWidget *control, const QMargins &frame,
                                    bool withMarks)
{
    QList<WindowPart> parts;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!isObstacle(w, placed, control))
            continue;
        QList<WindowPart> own = windowParts(w, frame, true);
        const bool tool = isToolWindow(own);
        for (WindowPart &part : own) {
            if (tool && part.kind == WindowPartKind::Controls)
                part.kind = WindowPartKind::Tool;
            // A window that does not list the marks leaves them in view as it leaves a
            // window's controls; one that lists them, after the title bars, the other
            // tool windows and a viewer's bars (where its pages are turned and zoomed).
            if (part.kind == WindowPartKind::Mark && !withMarks)
                part.kind = WindowPartKind::Controls;
            if (part.kind == WindowPartKind::Bar && withMarks)
                part.kind = WindowPartKind::TopBar;
        }
        parts << own;
    }
    return parts;
}

// The control window, shown; null without one.
QWidget *shownControlWindow(const QWidget *placed)
{
    QWidget *control = modRoles::get<ifControlWindowRole>().controlWindow();
    return control && control != placed && control->isVisible() ? control : nullptr;
}

// The control window's frame, its guessed one before the window manager framed it.
QRect controlFrameOf(const QWidget *control) { return control->geometry().marginsAdded(expectedFrame(control)); }

// The menu bar's height of a window that carries one (a viewer's); 0 for others.
int menuBarHeight(const QWidget *window)
{
    const auto *main = qobject_cast<const QMainWindow *>(window);
    const QWidget *bar = main ? main->menuWidget() : nullptr;
    return bar && bar->isVisibleTo(window) ? std::max(bar->height(), bar->sizeHint().height()) : 0;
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

QRect cascadePlace(const QRect &previous, QSize frame, QSize minimum, const QRect &area, int step, bool keepSize)
{
    QPoint p = previous.topLeft() + QPoint(step, step);
    QSize size = frame;
    // A size kept (the viewers it follows) is still cut where it must be to lie inside
    // the area below and right of the previous one, never below the minimum: only the
    // reason differs.
    (void)keepSize;
    if (!area.isEmpty()) {
        size.setWidth(std::max(minimum.width(), std::min(size.width(), area.right() + 1 - p.x())));
        size.setHeight(std::max(minimum.height(), std::min(size.height(), area.bottom() + 1 - p.y())));
    }
    if (!area.isEmpty())
        p = keptInside(p, size, area);
    return QRect(p, size);
}

QMargins expectedFrame(const QWidget *window)
{
    if (const QMargins own = frameMargins(window); !own.isNull())
        return own;
    if (const QWidget *control = shownControlWindow(window))
        if (const QMargins theirs = frameMargins(control); !theirs.isNull())
            return theirs;
    return kFrameEstimate;
}

QRect keptOnArea(const QRect &client, const QMargins &frame, QSize minimum, const QRect &area, bool wholeFrame)
{
    // The title bar is kept in reach; a thin border at the sides and the bottom may pass
    // the area's edges, as a window put against an edge by its manager's own places does.
    const auto kept = [wholeFrame](int margin) { return wholeFrame || margin > kBorder ? margin : 0; };
    const QRect inner =
        area.marginsRemoved(QMargins(kept(frame.left()), frame.top(), kept(frame.right()), kept(frame.bottom())));
    if (inner.isEmpty())
        return client;
    const int width = std::max(minimum.width(), std::min(client.width(), inner.width()));
    const int height = std::max(minimum.height(), std::min(client.height(), inner.height()));
    // A window larger than the area even at its minimum starts at the area's top left,
    // its title bar in reach.
    const int x = std::max(inner.left(), std::min(client.left(), inner.right() + 1 - width));
    const int y = std::max(inner.top(), std::min(client.top(), inner.bottom() + 1 - height));
    return QRect(x, y, width, height);
}

void placeInView(QWidget *window, bool wholeFrame)
{
    if (!window)
        return;
    const QMargins frame = expectedFrame(window);
    const QRect client = window->geometry();
    const QRect area = displayAreaFor(client.marginsAdded(frame));
    if (area.isEmpty())
        return;
    if (const QRect kept = keptOnArea(client, frame, window->minimumSize(), area, wholeFrame); kept != client) {
        window->setGeometry(kept);
        placementRects::notePlacedByProgram(window);
    }
}

void placeNewWindow(QWidget *window, bool keepMarksInView)
{
    if (!window)
        return;
    if (QLayout *layout = window->layout())
        layout->activate();  // its minimum as the window will have it
    if (QWidget *control = shownControlWindow(window)) {
        const QMargins margins = expectedFrame(window);
        const QRect controlFrame = controlFrameOf(control);
        // A frame thicker than guessed is brought into view once known (keepInViewWhenFramed).
        const QRect area = displayAreaFor(controlFrame);
        const QList<WindowPart> parts = otherWindowsParts(window, control, margins, keepMarksInView);
        if (const auto placed = placeAround(window->size().grownBy(margins), window->minimumSize().grownBy(margins),
                                            controlFrame, windowParts(control, expectedFrame(control)), parts, area,
                                            kGap))
            window->setGeometry(placed->marginsRemoved(margins));
    }
    placementRects::notePlacedByProgram(window);
    placeInView(window);
    keepInViewWhenFramed(window);
}

bool restoreToolWindowPlace(QWidget *window, const QString &key, bool keepMarksInView)
{
    if (!restoreWindowSizeAndPos(window, key, false))
        return false;
    QWidget *control = shownControlWindow(window);
    if (!control)
        return true;
    const QMargins margins = expectedFrame(window);
    const QRect stored = window->geometry();
    const QList<WindowPart> parts = otherWindowsParts(window, control, margins, keepMarksInView);
    // Only over another tool window: a viewer's bars the user may have chosen to cover.
    const Cost there = costOf(stored.marginsAdded(margins), parts);
    if (there.tools == 0)
        return true;
    {
        // Placed as a restore places it: the place found is not saved as the user's.
        windowRestoreInProcess = true;
        const auto restored = qScopeGuard([] { windowRestoreInProcess = false; });
        placeNewWindow(window, keepMarksInView);
    }
    if (costOf(window->geometry().marginsAdded(margins), parts).tools >= there.tools) {
        window->setGeometry(stored);
        return true;
    }
    modDebug::debug(QStringLiteral("modV4Globals.restoreToolWindowPlace - %1 placed clear of the other windows").arg(key));
    placementRects::keepStoredPlace(window, stored);
    return false;
}

// Moves the control window against the nearer edge of its display when neither side of it
// has room for a window that wide: the window that must then cover it covers it least.
static void slideControlWindowForRoom(QWidget *control, int width)
{
    const QRect controlFrame = controlFrameOf(control);
    const QRect area = displayAreaFor(controlFrame);
    if (area.isEmpty())
        return;
    const int right = area.right() - controlFrame.right() - kGap, left = controlFrame.left() - area.left() - kGap;
    if (std::max(left, right) >= width)
        return;
    // Against the nearer edge the room on its other side is all there is; a thin border
    // may pass the edge, as a window put there by its manager's own places does.
    const QMargins margins = expectedFrame(control);
    const auto border = [](int m) { return m <= kBorder ? m : 0; };
    const int shift = left <= right ? area.left() - (controlFrame.left() + border(margins.left()))
                                    : area.right() - (controlFrame.right() - border(margins.right()));
    if (shift == 0)
        return;
    const QRect before = control->geometry();
    control->setGeometry(before.translated(shift, 0));
    // Its place on a display with room for both stays what is stored.
    placementRects::keepStoredPlace(control, before);
    // Moved before the window manager framed it: its real frame is brought into view then.
    keepInViewWhenFramed(control);
}

void placeClearOfControlWindow(QWidget *window)
{
    if (!window)
        return;
    QWidget *control = shownControlWindow(window);
    if (!control)
        return;
    if (QLayout *layout = window->layout())
        layout->activate();
    const QMargins margins = expectedFrame(window);
    const QRect frame = window->geometry().marginsAdded(margins);
    // A place clear of the control window, wholly on the display, is kept (a centred
    // viewer on a large display).
    if (!frame.intersects(controlFrameOf(control)) && displayAreaFor(frame).contains(frame)) {
        keepInViewWhenFramed(window);
        return;
    }
    slideControlWindowForRoom(control, window->minimumWidth() + margins.left() + margins.right());
    placeNewWindow(window);
}

void placeAfter(QWidget *window, const QWidget *previous, bool keepSize)
{
    if (!window || !previous || window == previous)
        return;
    const QMargins margins = expectedFrame(previous);
    const QRect last = frameOf(previous, margins);
    const QRect area = displayAreaFor(last);
    // Down (and as far right) by the previous window's title and menu bars, which stay
    // in view: a new viewer shows the same title, and the bars tell the two apart.
    const int step = std::max(margins.top(), 22) + menuBarHeight(previous) + 1;
    if (QLayout *layout = window->layout())
        layout->activate();  // its minimum as the window will have it
    const QSize frame = window->size().grownBy(margins), minimum = window->minimumSize().grownBy(margins);
    QRect placed = cascadePlace(last, frame, minimum, area, step, keepSize);
    // A window kept above the others on its right would hide its title bar's buttons and
    // its scroll bar: it ends short of it where it can keep its minimum width.
    for (const QWidget *w : QApplication::topLevelWidgets()) {
        if (w == window || !w->isVisible() || w->isMinimized() || !w->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            continue;
        const QRect kept = w->geometry().marginsAdded(expectedFrame(w));
        if (kept.intersects(placed) && kept.left() > placed.left() && kept.left() - kGap - placed.left() >= minimum.width())
            placed.setRight(kept.left() - kGap - 1);
    }
    // The cascade is weighed as every new window's place is (placeNewWindow): clear of
    // the control window where it can be, then over the fewest title bars, tool windows'
    // lists (two of them kept above would hide the viewer's own controls) and viewers'
    // bars. Where that rule finds a place that does better, the viewer opens there, at
    // its size; at its minimum only where that hides fewer of them.
    if (QWidget *control = shownControlWindow(window)) {
        const QRect controlFrame = controlFrameOf(control);
        const QList<WindowPart> controlParts = windowParts(control, expectedFrame(control));
        const QList<WindowPart> parts = otherWindowsParts(window, control, margins, false);
        const QList<WindowPart> all = parts + controlParts;
        const auto hides = [&](const QRect &r) {
            const Cost c = costOf(r, all);
            return std::tuple(r.intersects(controlFrame), c.titleBars, c.tools, c.topBars, c.bars);
        };
        const auto better = [&](const QRect &a, const QRect &b) {
            if (hides(a) != hides(b))
                return hides(a) < hides(b);
            const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
            if (area(a) != area(b))
                return area(a) > area(b);
            return costOf(a, all) < costOf(b, all);
        };
        QList<QSize> sizes{frame};
        if (!window->minimumSize().isEmpty())  // a window that sets no minimum is never cut to nothing
            sizes << minimum;
        for (const QSize size : sizes)
            if (const auto found = placeAround(size, minimum, controlFrame, controlParts, parts, area, kGap);
                found && better(*found, placed))
                placed = *found;
    }
    moveFrameTo(window, placed.topLeft(), margins, placed.size().shrunkBy(margins));
    keepInViewWhenFramed(window);
}

}  // namespace modV4Globals
