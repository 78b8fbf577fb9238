#pragma once
// Rectangle sums the placement files share.
#include "foundation/modV4WindowPlacement.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <algorithm>
#include <optional>
#include <tuple>

namespace modV4Globals::placementRects {

inline qint64 overlap(const QRect &a, const QRect &b)
{
    const QRect i = a.intersected(b);
    return i.isEmpty() ? 0 : qint64(i.width()) * i.height();
}

// The point moved the least so that a frame of that size starting there lies in
// area, where it can.
inline QPoint keptInside(QPoint p, QSize frame, const QRect &area)
{
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - frame.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - frame.height())));
    return p;
}

// What covering one pixel costs: a menu bar or a control hidden is worse than as much
// of a picture, which the user can still see most of around the new window.
constexpr qint64 kPictureWeight = 1;
constexpr qint64 kControlsWeight = 20;

// Title bars first, then the other tool windows and the marks to be left in view: a
// place that covers less of them is better whatever else it covers (a small mark weighed
// like a control would lose to a strip of controls, and a window listing marks would
// hide one). A window's bars come between: those at its top (menus, status) before the
// marks, its row of controls at the bottom after them.
struct Cost {
    qint64 titleBars = 0;
    qint64 tools = 0;
    qint64 topBars = 0;
    qint64 marks = 0;
    qint64 bars = 0;
    qint64 weighted = 0;
    auto ranks() const { return std::tie(titleBars, tools, topBars, marks, bars, weighted); }
    bool operator<(const Cost &o) const { return ranks() < o.ranks(); }
    bool operator==(const Cost &o) const = default;
};

// Counts the rectangles costed (placementWork).
void countCosted(qint64 rects);

inline Cost costOf(const QRect &placed, const QList<WindowPart> &parts)
{
    countCosted(parts.size());
    Cost c;
    for (const WindowPart &part : parts) {
        const qint64 o = overlap(placed, part.rect);
        switch (part.kind) {
        case WindowPartKind::TitleBar: c.titleBars += o; break;
        case WindowPartKind::Tool: c.tools += o; break;
        case WindowPartKind::TopBar: c.topBars += o; break;
        case WindowPartKind::Bar: c.bars += o; break;
        case WindowPartKind::Mark: c.marks += o; break;
        case WindowPartKind::Picture: c.weighted += o * kPictureWeight; break;
        case WindowPartKind::Controls: c.weighted += o * kControlsWeight; break;
        }
    }
    return c;
}

// A stored place that no longer fits and the one the program gave the window instead:
// while the window stays where it was put (give or take the frame its window manager
// adds) its stored place is what is saved, so a larger display gets it back.
void keepStoredPlace(QWidget *window, const QRect &stored);
// The window was moved again by the program: where it was put is now here.
void notePlacedByProgram(QWidget *window);
// The stored place to save instead of the window's own, while it is where it was put.
std::optional<QRect> storedPlaceToKeep(const QWidget *window);

}  // namespace modV4Globals::placementRects
