// The size and place of a window that opens on a display with little room: beside the
// window it keeps clear of at a size down to its minimum, else over that window where
// it covers least of it.
#include "foundation/modV4WindowPlacement.h"
#include "foundation/modV4WindowPlacementRects.h"

#include <algorithm>
#include <utility>

namespace modV4Globals {

namespace {

using placementRects::Cost;
using placementRects::costOf;

struct Best {
    std::optional<QRect> frame;
    Cost cost;

    // Lower cost first; on a tie the larger window, then the one found first.
    void consider(const QRect &candidate, const Cost &c)
    {
        const auto area = [](const QRect &r) { return qint64(r.width()) * r.height(); };
        if (!frame || c < cost || (c == cost && area(candidate) > area(*frame))) {
            frame = candidate;
            cost = c;
        }
    }
};

QSize cutTo(QSize frame, QSize room, QSize minimum) { return frame.boundedTo(room).expandedTo(minimum); }

// The rooms beside r inside area: right of, left of, below and above it, gap apart.
QList<QRect> roomsBeside(const QRect &r, const QRect &area, int gap)
{
    return {QRect(QPoint(r.right() + 1 + gap, area.top()), area.bottomRight()),
            QRect(area.topLeft(), QPoint(r.left() - 1 - gap, area.bottom())),
            QRect(QPoint(area.left(), r.bottom() + 1 + gap), area.bottomRight()),
            QRect(area.topLeft(), QPoint(area.right(), r.top() - 1 - gap))};
}

}  // namespace

std::optional<QRect> placeAround(QSize frame, QSize minimum, const std::optional<QRect> &mustClear,
                                 const QList<WindowPart> &clearParts, const QList<WindowPart> &parts,
                                 const QRect &area, int gap)
{
    if (frame.isEmpty() || area.isEmpty())
        return std::nullopt;
    minimum = minimum.boundedTo(frame);
    const QSize whole = cutTo(frame, area.size(), minimum);

    // Over mustClear too, covering least. The narrowest and the lowest sizes (below a
    // title bar) are tried beside the whole, as they cover less.
    const QList<WindowPart> all = parts + clearParts;
    const auto overItToo = [&]() -> std::optional<QRect> {
        if (all.isEmpty())
            return std::nullopt;
        QList<int> widths{whole.width(), minimum.width()}, heights{whole.height()};
        for (const WindowPart &part : all)
            if (part.kind == WindowPartKind::TitleBar)
                if (const int below = area.bottom() - (part.rect.bottom() + gap); below >= minimum.height())
                    heights << std::min(below, whole.height());
        Best best;
        for (const int w : widths)
            for (const int h : heights)
                if (const auto p = leastCoveringPlace({w, h}, std::nullopt, all, area, gap))
                    best.consider(QRect(*p, QSize(w, h)), costOf(QRect(*p, QSize(w, h)), all));
        return best.frame;
    };
    if (!mustClear)
        return overItToo();

    // Its own size (cut to the display) where that fits beside; else as large as a room
    // beside the window kept clear of allows, where that is not below the minimum.
    std::optional<QRect> beside;
    if (const auto p = leastCoveringPlace(whole, mustClear, parts, area, gap)) {
        beside = QRect(*p, whole);
    } else {
        Best best;
        for (const QRect &room : roomsBeside(*mustClear, area, gap)) {
            if (room.width() < minimum.width() || room.height() < minimum.height())
                continue;
            const QSize size = cutTo(frame, room.size(), minimum);
            if (const auto p = leastCoveringPlace(size, mustClear, parts, area, gap))
                best.consider(QRect(*p, size), costOf(QRect(*p, size), parts));
        }
        beside = best.frame;
    }
    // A window that lists marks leaves a viewer's bars and then the marks in view before
    // it keeps clear: where every place beside hides some of them, one over the window
    // kept clear of may hide fewer.
    const bool listsMarks =
        std::any_of(parts.begin(), parts.end(), [](const WindowPart &p) { return p.kind == WindowPartKind::Mark; });
    const auto hides = [](const Cost &c) { return std::pair(c.topBars, c.marks); };
    if (beside && (!listsMarks || hides(costOf(*beside, parts)) == hides(Cost{})))
        return beside;
    const std::optional<QRect> over = overItToo();
    if (beside && (!over || hides(costOf(*over, all)) >= hides(costOf(*beside, parts))))
        return beside;
    return over;
}

}  // namespace modV4Globals
