// Where a new window covers the open ones least: the search over places, and what a
// window is made of for it (title bar, pictures, controls).
#include "foundation/modV4WindowPlacement.h"
#include "foundation/modV4WindowPlacementRects.h"

#include <QRegion>
#include <QObject>
#include <QWidget>
#include <algorithm>
#include <set>

namespace modV4Globals {

namespace {

using placementRects::keptInside;
using placementRects::overlap;

using placementRects::Cost;
using placementRects::costOf;

constexpr const char *kPictureAreaProperty = "quorvelPictureArea";

constexpr const char *kMarkAreasName = "quorvelMarkAreas";
constexpr const char *kBarAreasName = "quorvelBarAreas";

PlacementWork gWork;

// Owned by a widget: where it shows marks (a picture) or bars (a window), asked for when
// a window is placed, at most `most` of them.
class MarkAreas : public QObject {
public:
    using Areas = std::function<QList<WindowPart>(int most)>;
    MarkAreas(QWidget *owner, const char *name, Areas areas) : QObject(owner), mAreas(std::move(areas))
    {
        setObjectName(QLatin1String(name));
    }
    QList<WindowPart> areas(int most) const { return mAreas ? mAreas(most) : QList<WindowPart>(); }

    // Found by name: the class has no meta-object of its own for findChild to tell it by.
    static MarkAreas *of(const QWidget *owner, const char *name = kMarkAreasName)
    {
        return dynamic_cast<MarkAreas *>(
            owner->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    }

private:
    Areas mAreas;
};

// At most `most` of the parts, spread over them in their order, each once: what a picture
// hands out beyond that (however it was asked) is not weighed.
QList<WindowPart> sampleOf(const QList<WindowPart> &parts, int most)
{
    QList<WindowPart> sample;
    const qsizetype n = parts.size();
    for (qsizetype i = 0; i < most && i < n; ++i) {
        const WindowPart &part = parts[n <= most ? i : qsizetype(qint64(i) * n / most)];
        if (std::none_of(sample.begin(), sample.end(), [&](const WindowPart &p) { return p.rect == part.rect; }))
            sample << part;
    }
    return sample;
}

}  // namespace

PlacementWork placementWork() { return gWork; }

void resetPlacementWork() { gWork = {}; }

namespace placementRects {

void countCosted(qint64 rects) { gWork.rectsCosted += rects; }

}  // namespace placementRects

void markPictureArea(QWidget *widget)
{
    if (widget)
        widget->setProperty(kPictureAreaProperty, true);
}

void setMarkAreas(QWidget *picture, std::function<QList<QRect>(int most)> areas)
{
    if (!picture)
        return;
    delete MarkAreas::of(picture);
    new MarkAreas(picture, kMarkAreasName, [areas = std::move(areas)](int most) {
        QList<WindowPart> marks;
        for (const QRect &r : areas ? areas(most) : QList<QRect>())
            marks.append({r, WindowPartKind::Mark});
        return marks;
    });
}

void setBarAreas(QWidget *window, std::function<QList<WindowPart>()> areas)
{
    if (!window)
        return;
    delete MarkAreas::of(window, kBarAreasName);
    new MarkAreas(window, kBarAreasName, [areas = std::move(areas)](int) { return areas ? areas() : QList<WindowPart>(); });
}

QList<WindowPart> windowParts(const QWidget *window, const QMargins &frame, bool withMarks)
{
    QList<WindowPart> parts;
    if (!window)
        return parts;
    const QMargins own = frameMargins(window);
    const QMargins margins = own.isNull() ? frame : own;
    const QRect client = window->geometry();
    const QRect outer = client.marginsAdded(margins);
    const QRect title(outer.left(), outer.top(), outer.width(), margins.top());
    if (!title.isEmpty())
        parts.append({title, WindowPartKind::TitleBar});
    QRegion controls = QRegion(outer).subtracted(title);
    if (const auto *bars = MarkAreas::of(window, kBarAreasName))
        for (const WindowPart &bar : bars->areas(0))
            if (const QRect shown = bar.rect.translated(client.topLeft()) & client; !shown.isEmpty()) {
                parts.append({shown, bar.kind});
                controls -= shown;
            }
    for (const QWidget *child : window->findChildren<QWidget *>()) {
        if (!child->property(kPictureAreaProperty).toBool() || !child->isVisibleTo(window))
            continue;
        const QPoint origin = client.topLeft() + child->mapTo(window, QPoint(0, 0));
        const QRect picture = QRect(origin, child->size()) & client;
        if (picture.isEmpty())
            continue;
        parts.append({picture, WindowPartKind::Picture});
        controls -= picture;
        if (!withMarks)
            continue;
        if (const auto *marks = MarkAreas::of(child)) {
            const QList<WindowPart> sample = sampleOf(marks->areas(kMostNotesWeighed), kMostNotesWeighed);
            gWork.notesWeighed += sample.size();
            for (const WindowPart &mark : sample)
                if (const QRect shown = mark.rect.translated(origin) & picture; !shown.isEmpty())
                    parts.append({shown, WindowPartKind::Mark});
        }
    }
    for (const QRect &r : controls)
        parts.append({r, WindowPartKind::Controls});
    return parts;
}

std::optional<QPoint> leastCoveringPlace(QSize frame, const std::optional<QRect> &mustClear,
                                         const QList<WindowPart> &parts, const QRect &area, int gap)
{
    if ((!mustClear && parts.isEmpty()) || frame.isEmpty() || area.isEmpty())
        return std::nullopt;
    QList<QRect> around;
    if (mustClear)
        around << *mustClear;
    for (const WindowPart &part : parts)
        around << part.rect;

    // Beside each in turn, then the area's corners: where a window opens next to the one
    // it keeps clear of, tops aligned, and a large one covers least.
    QList<QPoint> candidates;
    for (const QRect &o : around)
        candidates << keptInside({o.right() + 1 + gap, o.top()}, frame, area)
                   << keptInside({o.left() - gap - frame.width(), o.top()}, frame, area)
                   << keptInside({o.left(), o.bottom() + 1 + gap}, frame, area)
                   << keptInside({o.left(), o.top() - gap - frame.height()}, frame, area);
    for (const QPoint &corner : {area.topRight(), area.bottomRight(), area.bottomLeft(), area.topLeft()})
        candidates << keptInside(corner, frame, area);

    // Then every place lined up with an edge of them, on both axes: the free space
    // between windows, and a picture's inside below its window's bars, are found there.
    std::set<int> xs{area.left(), area.right() + 1 - frame.width()};
    std::set<int> ys{area.top(), area.bottom() + 1 - frame.height()};
    for (const QRect &o : around) {
        xs.insert({o.left(), o.right() + 1 - frame.width(), o.right() + 1 + gap, o.left() - gap - frame.width()});
        ys.insert({o.top(), o.bottom() + 1 - frame.height(), o.bottom() + 1 + gap, o.top() - gap - frame.height()});
    }
    QList<QPoint> aligned;
    for (const int x : xs)
        for (const int y : ys)
            aligned << QPoint(x, y);
    const QPoint first = candidates.isEmpty() ? area.topLeft() : candidates.first();
    std::stable_sort(aligned.begin(), aligned.end(), [&](const QPoint &a, const QPoint &b) {
        return (a - first).manhattanLength() < (b - first).manhattanLength();
    });
    candidates << aligned;

    std::optional<QPoint> best;
    Cost bestCost;
    for (const QPoint &p : candidates) {
        const QRect placed(p, frame);
        if (!area.contains(placed) || (mustClear && placed.intersects(*mustClear)))
            continue;
        const Cost c = costOf(placed, parts);
        if (!best || c < bestCost) {
            best = p;
            bestCost = c;
        }
    }
    return best;
}

std::optional<QPoint> clearPlace(QSize frame, const QList<QRect> &obstacles, const QRect &area, int gap)
{
    if (obstacles.isEmpty())
        return std::nullopt;
    QList<WindowPart> others;
    for (const QRect &r : obstacles.mid(1))
        others.append({r, WindowPartKind::Controls});
    return leastCoveringPlace(frame, obstacles.first(), others, area, gap);
}

}  // namespace modV4Globals
