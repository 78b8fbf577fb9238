// Where windows go that have no stored place: the geometry alone (the windows that
// use it are tested in tests/windows/placement).
#include "foundation/modV4Globals.h"

#include <QRegion>
#include <gtest/gtest.h>

using namespace modV4Globals;

namespace {

std::string text(const std::optional<QPoint> &p)
{
    return p ? QString("%1,%2").arg(p->x()).arg(p->y()).toStdString() : std::string("none");
}

}  // namespace

TEST(ClearPlaces, AFloatingWindowGoesWhereItCoversTheControlWindowNowhere)
{
    const QRect area(0, 0, 1280, 800), control(0, 30, 359, 762), check(367, 30, 187, 511);
    const struct {
        const char *what;
        QSize frame;
        QList<QRect> obstacles;
        std::optional<QPoint> expected;
    } cases[] = {
        {"right of the control window, tops aligned", {187, 511}, {control}, QPoint(367, 30)},
        {"right of the other floating window", {253, 181}, {control, check}, QPoint(562, 30)},
        // Too wide to miss the other one: the corner where it covers the least of it.
        {"the corner that covers the least", {831, 443}, {control, check}, QPoint(449, 357)},
        {"no room beside it at all", {1000, 300}, {QRect(140, 0, 1000, 800)}, std::nullopt},
        {"left of it when the right has no room", {187, 300}, {QRect(900, 100, 370, 600)}, QPoint(705, 100)},
        {"below it when neither side has room", {600, 300}, {QRect(0, 0, 1280, 420)}, QPoint(0, 428)},
    };
    for (const auto &c : cases) {
        const std::optional<QPoint> p = clearPlace(c.frame, c.obstacles, area, 8);
        EXPECT_EQ(text(p), text(c.expected)) << c.what;
        if (p) {
            EXPECT_TRUE(area.contains(QRect(*p, c.frame))) << c.what;
            EXPECT_FALSE(QRect(*p, c.frame).intersects(c.obstacles.first())) << c.what;
        }
    }
}

TEST(ClearPlaces, ANewViewerCascadesFromTheLastInsideTheArea)
{
    const QRect area(0, 0, 1280, 800);
    const QSize minimum(734, 446);
    // Room enough: one step right and down, the same size.
    EXPECT_EQ(cascadePlace(QRect(100, 50, 800, 600), {800, 600}, minimum, area, 30, false),
              QRect(130, 80, 800, 600));
    // Cut to the area's bottom and right, not below the minimum.
    EXPECT_EQ(cascadePlace(QRect(169, 0, 942, 806), {942, 806}, minimum, area, 30, false),
              QRect(199, 30, 942, 770));
    EXPECT_EQ(cascadePlace(QRect(500, 300, 800, 500), {800, 500}, minimum, area, 30, false),
              QRect(530, 330, 750, 470));
    // At the minimum already: pushed back so that it stays on the display.
    EXPECT_EQ(cascadePlace(QRect(540, 350, 734, 446), {734, 446}, minimum, area, 30, false),
              QRect(546, 354, 734, 446));
    // Synchronised viewers keep their common size where it fits; one that would pass the
    // area's edges is cut as any other, its title bar below the previous one's.
    EXPECT_EQ(cascadePlace(QRect(169, 0, 942, 806), {942, 806}, minimum, area, 30, true),
              QRect(199, 30, 942, 770));
    EXPECT_EQ(cascadePlace(QRect(100, 50, 800, 600), {800, 600}, minimum, area, 30, true),
              QRect(130, 80, 800, 600));
}


namespace {

// A framed window as the placement sees it: a title bar of 30 across its frame's top, a
// picture inside when it has one, and the rest its menu bar, status line and controls.
QList<WindowPart> framedParts(const QRect &frame, const std::optional<QRect> &picture = std::nullopt)
{
    const QRect title(frame.left(), frame.top(), frame.width(), 30);
    QList<WindowPart> parts{{title, WindowPartKind::TitleBar}};
    QRegion controls = QRegion(frame).subtracted(title);
    if (picture) {
        parts.append({*picture, WindowPartKind::Picture});
        controls -= *picture;
    }
    for (const QRect &r : controls)
        parts.append({r, WindowPartKind::Controls});
    return parts;
}

// A viewer whose frame starts at topLeft, as its form lays it out: below the title bar
// a menu bar of 24 and the status line, the layer lists at the left, the zoom, page,
// sync and Speed controls along the bottom, the picture in between.
struct Viewer {
    QRect frame, bars, picture;
};
Viewer viewerAt(QPoint topLeft, QSize client = {940, 784})
{
    const QRect inner(topLeft + QPoint(4, 30), client);
    const QRect picture(inner.topLeft() + QPoint(207, 24 + 25), client - QSize(227, 24 + 25 + 88));
    return {inner.marginsAdded(QMargins(4, 30, 4, 8)), QRect(inner.topLeft(), QSize(client.width(), 49)), picture};
}

}  // namespace

// Each window's first opening in the layouts a user meets: beside the control window
// in free space where it fits, else over a viewer's picture rather than its bars and
// controls, and over no title bar.
TEST(ClearPlaces, ANewWindowCoversTheOpenWindowsBarsAndControlsLeast)
{
    // The control window at the top left of the display, framed.
    const QRect control(0, 20, 365, 784);
    const Viewer first = viewerAt({373, 20});
    const Viewer second = viewerAt({411, 58});  // New View, one title bar down and right
    const Viewer cut = viewerAt({373, 0}, {891, 754});  // a display too small for the form
    const QRect large(0, 0, 1592, 992), small(0, 0, 1272, 792);  // the far edges' room kept off
    // Frames of the windows that open: Document Check, Comments at its minimum, the error
    // report, a Text differences window and a picker as large as the viewer's form.
    const QSize check(195, 549), comments(408, 538), report(531, 618), diffs(608, 438), picker(908, 798);
    enum Expect { Free, OnlyPictures, NoBars, NoTitleBar };
    const struct {
        const char *what;
        QRect area;
        QList<Viewer> viewers;
        QSize frame;
        Expect expect;
        std::optional<QPoint> at;
    } cases[] = {
        {"one viewer: Document Check right of it", large, {first}, check, Free, QPoint(1329, 20)},
        {"one viewer: Comments", large, {first}, comments, OnlyPictures, std::nullopt},
        {"one viewer: the error report", large, {first}, report, OnlyPictures, std::nullopt},
        {"one viewer: Text differences", large, {first}, diffs, OnlyPictures, std::nullopt},
        {"one viewer: a picker of the viewer's size", large, {first}, picker, NoTitleBar, std::nullopt},
        {"two viewers: Document Check right of both", large, {first, second}, check, Free, QPoint(1367, 58)},
        {"two viewers: Comments", large, {first, second}, comments, NoBars, std::nullopt},
        {"two viewers: the error report", large, {first, second}, report, NoBars, std::nullopt},
        {"small display: Comments", small, {cut}, comments, OnlyPictures, std::nullopt},
        {"small display: the error report, taller than the picture", small, {cut}, report, NoBars, std::nullopt},
        {"small display: Document Check", small, {cut}, check, OnlyPictures, std::nullopt},
    };
    for (const auto &c : cases) {
        QList<WindowPart> parts;
        for (const Viewer &v : c.viewers)
            parts << framedParts(v.frame, v.picture);
        const std::optional<QPoint> p = leastCoveringPlace(c.frame, control, parts, c.area, 8);
        ASSERT_TRUE(p) << c.what;
        const QRect placed(*p, c.frame);
        if (c.at) {
            EXPECT_EQ(text(p), text(c.at)) << c.what;
        }
        EXPECT_TRUE(c.area.contains(placed)) << c.what;
        EXPECT_FALSE(placed.intersects(control)) << c.what;
        for (const WindowPart &part : parts) {
            const bool mustMiss = part.kind == WindowPartKind::TitleBar || c.expect == Free ||
                                  (c.expect == OnlyPictures && part.kind == WindowPartKind::Controls);
            EXPECT_FALSE(mustMiss && placed.intersects(part.rect))
                << c.what << " covers " << (part.kind == WindowPartKind::TitleBar ? "a title bar" : "controls");
        }
        for (const Viewer &v : c.viewers) {
            EXPECT_FALSE(c.expect != NoTitleBar && placed.intersects(v.bars))
                << c.what << " covers a menu bar or status line";
        }
    }
}

// With no place clear of everything the title bars still come first: a window that must
// cover something covers a menu bar rather than a title bar, and what it must cover of
// a title bar it covers least.
TEST(ClearPlaces, ATitleBarIsCoveredOnlyWhereNoPlaceLeavesItAlone)
{
    const QRect area(0, 0, 800, 600);
    const QList<WindowPart> window = framedParts(QRect(0, 0, 800, 600), QRect(4, 84, 792, 508));
    // As high as the area below the title bar: it goes there.
    EXPECT_EQ(text(leastCoveringPlace({300, 570}, std::nullopt, window, area, 8)), "4,30");
    // Higher: its top as low as it can be, over the least of the title bar (and off the
    // border left of the picture).
    EXPECT_EQ(text(leastCoveringPlace({300, 590}, std::nullopt, window, area, 8)), "4,10");
}

// A room beside the window kept clear of that is lower than the window's minimum is no
// place for it: the window, at its minimum, would lie closer to the window kept clear
// of than the gap, or be cut. It goes over that window, covering least of it, at no less
// than its minimum; a room that takes the minimum is taken.
TEST(ClearPlaces, ARoomBesideBelowTheMinimumIsNotTaken)
{
    const QRect area(0, 0, 1280, 800);
    constexpr int kGap = 8;
    const QRect top(0, 0, 1280, 560), bottom(0, 240, 1280, 560), left(0, 0, 550, 800);
    const struct {
        const char *what;
        QRect control;
        QSize frame, minimum;
        bool clear;  // placed beside, clear of the control window
    } cases[] = {
        {"the room below 232 high, the minimum 236", top, {829, 443}, {725, 236}, false},
        {"the room above 232 high, the minimum 236", bottom, {829, 443}, {725, 236}, false},
        {"the room below as high as the minimum", top, {829, 443}, {725, 232}, true},
        {"the room right as wide as the minimum", left, {829, 443}, {722, 236}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QList<WindowPart> control = framedParts(c.control);
        const std::optional<QRect> placed = placeAround(c.frame, c.minimum, c.control, control, {}, area, kGap);
        ASSERT_TRUE(placed);
        EXPECT_TRUE(area.contains(*placed));
        EXPECT_GE(placed->width(), c.minimum.width());
        EXPECT_GE(placed->height(), c.minimum.height());
        EXPECT_EQ(!placed->intersects(c.control), c.clear)
            << placed->x() << "," << placed->y() << " " << placed->width() << "x" << placed->height();
        if (!placed->intersects(c.control)) {
            // Beside it, the gap apart.
            EXPECT_FALSE(placed->intersects(c.control.marginsAdded(QMargins(kGap, kGap, kGap, kGap))))
                << placed->x() << "," << placed->y() << " " << placed->width() << "x" << placed->height();
        }
    }
}

// The frame the window manager gave an opening dialog at the bottom edge (openbox:
// 20 above, 4 below a window that can be resized): a window in general may leave that
// lower border past the edge; a dialog is kept whole.
TEST(ClearPlaces, AWindowIsKeptOnTheAreaAndADialogWholly)
{
    const QRect area(0, 0, 1024, 768);
    const QMargins frame(1, 20, 1, 4);
    const struct {
        const char *what;
        QRect client;
        bool wholeFrame;
        QRect expected;
    } cases[] = {
        {"in view already", QRect(100, 100, 380, 93), true, QRect(100, 100, 380, 93)},
        {"its lower border past the bottom edge", QRect(0, 675, 380, 93), false, QRect(0, 675, 380, 93)},
        {"a dialog's lower border past it", QRect(0, 675, 380, 93), true, QRect(1, 671, 380, 93)},
        {"a dialog past the right edge", QRect(700, 300, 380, 93), true, QRect(643, 300, 380, 93)},
        {"its title bar above the top", QRect(50, 5, 380, 93), false, QRect(50, 20, 380, 93)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(keptOnArea(c.client, frame, QSize(64, 64), area, c.wholeFrame), c.expected) << c.what;
}
