// The ruler guides: the lists, the hit test, dragging a guide out of a ruler through
// the view's own events, and picking one up on the canvas; the hit regions of the
// rulers and the canvas, and the pointer-in-canvas test.
#include "PictureViewToolsTestSupport.h"
#include "view/RulerCanvas.h"

#include "foundation/roles/ifWindowRegistryRole.h"

#include <QGroupBox>
#include <cmath>
#include <stdexcept>

namespace {

using Guides = std::vector<double>;

// Fixture for the guide tests. It drives the view with real Qt mouse events, given in view
// coordinates, and after watchGuides() it records each guideCreated signal in created. A test
// reads its result from the guide lists, the drag fields and those records.
class GuideToolsTest : public PictureViewToolsTest {
protected:
    // Mouse events in view coordinates, sent to a control as Qt delivers them: to the
    // control under the press and, while the button is held, to that same control.
    void sendTo(QWidget *target, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held)
    {
        // The target has to be a child, direct or not, of the view, as mapFrom requires. Points
        // outside the target still work: a drag that has left the ruler reaches it with local
        // coordinates beyond its edges, as under Qt's mouse grab.
        const QPointF local = target->mapFrom(view.get(), at);
        QMouseEvent e(type, local, target->mapToGlobal(local), button, held, Qt::NoModifier);
        QApplication::sendEvent(target, &e);
    }
    // One gesture from a ruler: press at the first point, drag through the rest but
    // the last, release at the last.
    void rulerGesture(RulerCanvas *ruler, const std::vector<QPoint> &path)
    {
        // The path must not be empty. With {a, b, c} the press is at a, the one move at b and the
        // release at c, so a path that repeats its last point moves there before releasing.
        sendTo(ruler, QEvent::MouseButtonPress, path.front(), Qt::LeftButton, Qt::LeftButton);
        for (size_t i = 1; i + 1 < path.size(); ++i)
            sendTo(ruler, QEvent::MouseMove, path[i], Qt::NoButton, Qt::LeftButton);
        // Qt leaves the released button out of the held buttons, hence NoButton here, while the
        // moves above name no button but hold the left one.
        sendTo(ruler, QEvent::MouseButtonRelease, path.back(), Qt::LeftButton, Qt::NoButton);
    }
    void watchGuides()
    {
        // Call this once per test, as a second connection would record every signal twice. The
        // view is the context object, so the connection ends with it.
        QObject::connect(view.get(), &PictureViewContainer::guideCreated, view.get(),
                         [this](qint64 h, qint64 v) { created.emplace_back(h, v); });
    }
    // One entry per signal, horizontal number first. The numbers are counts of distinct
    // whole-number parts, not indices: with 5.5 and 5.7 present, adding 100 reports {0, 2}. Tests
    // clear it between gestures.
    std::vector<std::pair<qint64, qint64>> created;

    // The layout: the left ruler is x 8..28, the top ruler y 21..41, the canvas
    // from (28, 41).
    static constexpr int kLeftRulerX = 15, kTopRulerY = 30, kCanvasLeft = 28, kCanvasTop = 41;
};

}  // namespace

TEST_F(GuideToolsTest, ListsAddSortMoveCountAndRefuseBadIndices)
{
    // One operation on the horizontal list: what it holds before, what is done, what it holds
    // after, and the index returned.
    struct Case {
        const char *name;
        Guides start;
        std::function<qint64(PictureViewContainer &)> act;  // answers the index created, or -1
        Guides after;
        qint64 index;
    };
    // The position is captured by value because the returned function runs later, in the loop,
    // when create's own parameter is gone.
    const auto create = [](double p) { return [p](PictureViewContainer &v) { return v.createNewGuideAndGetIndex(p, false); }; };
    const Case cases[] = {
        {"before the others", {10, 20}, create(5), {5, 10, 20}, 0},
        {"equal to one: the first of the equal", {10, 20}, create(10), {10, 10, 20}, 0},
        {"into an empty list", {}, create(-3), {-3}, 0},
        {"a move does not sort, the next creation does", {10, 20},
         [](PictureViewContainer &v) {
             // The last argument false picks the horizontal list. Moving index 0 from 10 to 30
             // leaves {30, 20} in that order; creating 15 then sorts all three, so an index held
             // from before a creation may point at another guide afterwards.
             v.moveGuideAtIndexToVal(0, false, 30);
             EXPECT_EQ(v.getHGuides(), (Guides{30, 20}));
             return v.createNewGuideAndGetIndex(15, false);
         },
         {15, 20, 30}, 0},
        {"a move below 0 stores 0", {10, 20}, [](PictureViewContainer &v) { v.moveGuideAtIndexToVal(1, false, -4.5); return qint64(-1); },
         {10, 0}, -1},
        {"a move beyond the last index does nothing", {10, 20},
         [](PictureViewContainer &v) { v.moveGuideAtIndexToVal(2, false, 7); return qint64(-1); }, {10, 20}, -1},
        {"removing moves the later ones down", {10, 20, 30},
         [](PictureViewContainer &v) { v.removeGuideAtIndex(1, false); return qint64(-1); }, {10, 30}, -1},
        {"a bad position sorts last", {10},
         [](PictureViewContainer &v) { return v.createNewGuideAndGetIndex(std::nan(""), false); }, {10, std::nan("")}, 1},
    };
    for (const Case &c : cases) {
        // The getters return references to the view's own lists, so assigning here replaces its
        // guides without sorting or checking them. The 99 in the vertical list is a marker that
        // shows whether an operation touched the wrong direction.
        view->getHGuides() = c.start;
        view->getVGuides() = {99};
        EXPECT_EQ(c.act(*view), c.index) << c.name;
        const Guides &got = view->getHGuides();
        // An assertion and not an expectation, because the loop below indexes both lists by the
        // same i.
        ASSERT_EQ(got.size(), c.after.size()) << c.name;
        // NaN is unequal to itself, so comparing the vectors as a whole would fail for the
        // bad-position case; two NaNs are accepted as a match here.
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i] == c.after[i] || (std::isnan(got[i]) && std::isnan(c.after[i]))) << c.name << " " << i;
        EXPECT_EQ(view->getVGuides(), Guides{99}) << c.name << ": the other direction is untouched";
    }

    // Counts are of distinct whole-number parts.
    const std::pair<Guides, qint64> counts[] = {{{10.2, 10.7}, 1}, {{9.9, 10.0}, 2}, {{-0.5, 0.5}, 1}, {{}, 0}, {{1e300, -1e300}, 2}};
    // The fraction is cut off towards zero: 9.9 and 10.0 give 9 and 10, so two, while -0.5 and 0.5
    // both give 0, so one, where rounding down would give two. The values of 1e300 do not fit in a
    // qint64 and must still count as different.
    for (const auto &[guides, count] : counts) {
        view->getVGuides() = guides;
        EXPECT_EQ(view->getNumVGuides(), count);
    }

    // Bad indices fail clearly and change nothing.
    view->getVGuides() = {10, 20};
    // A move refuses a negative index by throwing, but ignores one past the end, as the case above
    // shows. Removal throws for both.
    EXPECT_THROW(view->moveGuideAtIndexToVal(-1, true, 5), std::out_of_range);
    EXPECT_THROW(view->removeGuideAtIndex(2, true), std::out_of_range);
    EXPECT_THROW(view->removeGuideAtIndex(-1, true), std::out_of_range);
    try {
        view->removeGuideAtIndex(5, true);
    } catch (const std::out_of_range &e) {
        // The text is fixed to the letter: class, method, refused index and valid range, which is
        // 0..1 for the two guides here.
        EXPECT_STREQ(e.what(), "PictureViewContainer.removeGuideAtIndex - guide index 5 is outside 0..1");
    }
    EXPECT_EQ(view->getVGuides(), (Guides{10, 20}));

    // Both lists have content at this point, the horizontal one still {10, NaN} from the last
    // case, so the two checks below show that each is emptied.
    view->deleteAllGuides();
    EXPECT_TRUE(view->getHGuides().empty());
    EXPECT_TRUE(view->getVGuides().empty());
}

TEST_F(GuideToolsTest, HitTestFindsTheNearestGuideWithinTwoPixels)
{
    openView();
    // x and y are the pointer in canvas pixels; index and vertical are the expected answer, with
    // -1 and false for a miss.
    struct Case {
        const char *name;
        double scale;
        int xOrigin, yOrigin;
        Guides h, v;
        qint64 x, y;
        qint64 index;
        bool vertical;
    };
    // A guide is compared where it is drawn, at position * scale + origin with the fraction cut
    // off: 40 * 2 - 50 = 30, so 32 hits and 33 misses. 10.4 - 11 = -0.6 becomes 0, so 2 hits;
    // rounded down to -1 it would be 3 away. The last case guards the subtraction: the lowest
    // qint64 minus 100 does not fit in a qint64.
    const Case cases[] = {
        {"2 above", 1, 0, 0, {100}, {}, 500, 98, 0, false},
        {"2 below", 1, 0, 0, {100}, {}, 500, 102, 0, false},
        {"3 below misses", 1, 0, 0, {100}, {}, 500, 103, -1, false},
        {"100.9 shows at 100", 1, 0, 0, {100.9}, {}, 500, 103, -1, false},
        {"zoomed and scrolled: shown at 30", 2, 0, -50, {40}, {}, 500, 28, 0, false},
        {"zoomed and scrolled: 32", 2, 0, -50, {40}, {}, 500, 32, 0, false},
        {"zoomed and scrolled: 33 misses", 2, 0, -50, {40}, {}, 500, 33, -1, false},
        {"-0.6 truncates to 0: 2 hits", 1, 0, -11, {10.4}, {}, 500, 2, 0, false},
        {"-0.6 truncates to 0: 3 misses", 1, 0, -11, {10.4}, {}, 500, 3, -1, false},
        {"a tie: the horizontal one", 1, 0, 0, {100}, {50}, 51, 101, 0, false},
        {"the nearer vertical one", 1, 0, 0, {100}, {50}, 50, 101, 0, true},
        {"a tie of two: the lower index", 1, 0, 0, {98, 102}, {}, 500, 100, 0, false},
        {"the nearer of two", 1, 0, 0, {98, 101}, {}, 500, 100, 1, false},
        {"none", 1, 0, 0, {}, {}, 0, 0, -1, false},
        {"far-off guides", 1, 0, 0, {1e300, -1e300}, {std::nan("")}, 500, 500, -1, false},
        {"a far-off pointer", 1, 0, 0, {100}, {100}, std::numeric_limits<qint64>::max(), std::numeric_limits<qint64>::min(), -1, false},
    };
    for (const Case &c : cases) {
        // Zoom and origin are written straight to the fields, so each case gets exactly the
        // numbers its expected answer was worked out from.
        view->mScaleFactor = c.scale;
        view->Canvas1()->xOrigin = c.xOrigin;
        view->Canvas1()->yOrigin = c.yOrigin;
        view->getHGuides() = c.h;
        view->getVGuides() = c.v;
        // Starts as the opposite of the expected answer, so the check fails unless the hit test
        // writes the flag itself, on a miss too.
        bool vertical = !c.vertical;
        EXPECT_EQ(view->getGuideIndexWithinTolerance(c.x, c.y, vertical), c.index) << c.name;
        EXPECT_EQ(vertical, c.vertical) << c.name;
    }
}

TEST_F(GuideToolsTest, HitRegionsIncludeBothFarEdges)
{
    openView();
    struct Case {
        int x, y;
        bool left, top, canvas;
    };
    const QRect canvas = view->Canvas1()->geometry();
    // The points below are written for this layout, so the test stops here if the canvas has
    // moved.
    ASSERT_EQ(canvas.topLeft(), QPoint(kCanvasLeft, kCanvasTop));
    // Position plus size is one past the last pixel, unlike QRect::right() and bottom(). The hit
    // regions still count that line as inside, and the next one as outside.
    const int right = canvas.x() + canvas.width(), bottom = canvas.y() + canvas.height();
    // Regions overlap at their shared edges: (28, 41) belongs to both rulers and the canvas. The
    // corner where the rulers would meet, such as (15, 30), belongs to none of them.
    const Case cases[] = {
        {28, 41, true, true, true},   {27, 100, true, false, false}, {8, 100, true, false, false},
        {7, 100, false, false, false}, {100, 21, false, true, false}, {100, 20, false, false, false},
        {15, 30, false, false, false}, {right, bottom, false, false, true}, {right + 1, 100, false, false, false},
        {100, bottom + 1, false, false, false}, {-5, -5, false, false, false},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(view->isMouseInLeftRuler(c.x, c.y), c.left) << c.x << "," << c.y;
        EXPECT_EQ(view->isMouseInTopRuler(c.x, c.y), c.top) << c.x << "," << c.y;
        EXPECT_EQ(view->isMouseInPictureCanvas(c.x, c.y), c.canvas) << c.x << "," << c.y;
    }
}

TEST_F(GuideToolsTest, DraggingOutOfARulerAddsAGuideThatFollowsThePointer)
{
    openLoaded();
    watchGuides();
    view->setScaleFactor(2.0, false);
    view->doScroll(100, 0);
    // The positions expected below depend on this origin, so the test stops if the scroll was not
    // taken as asked.
    ASSERT_EQ(view->Canvas1()->xOrigin, -100);
    app->cursors.clear();

    // Off: the ruler declines the press and nothing of the guides runs.
    rulerGesture(view->leftRuler(), {{kLeftRulerX, 200}, {kLeftRulerX, 210}, {228, 200}, {228, 200}});
    EXPECT_TRUE(view->getVGuides().empty());
    EXPECT_TRUE(app->cursors.empty());

    view->setAllowGuideDraging(true);
    // The move inside the ruler arms the drag, the first move over the canvas adds the guide at
    // (228 - 28 + 100) / 2 = 150, and the next takes it to 160. The signal comes with the release.
    rulerGesture(view->leftRuler(), {{kLeftRulerX, 200}, {kLeftRulerX, 210}, {228, 200}, {248, 200}, {248, 200}});
    EXPECT_EQ(view->getVGuides(), Guides{160}) << "(248 - 28 + 100) / 2";
    EXPECT_EQ(created, (std::vector<std::pair<qint64, qint64>>{{0, 1}}));
    EXPECT_TRUE(appCursorIs(modToolCursors::ArrowEastWest()));
    EXPECT_FALSE(view->mDragginVGuide || view->mDragginHGuide || view->mNewVGuideCreated);
    EXPECT_EQ(view->mGuideBeingDraggedIndex, -1);

    // The example: view x 220 with the canvas at 20 is canvas x 200; here the canvas is at 28.
    view->deleteAllGuides();
    created.clear();
    rulerGesture(view->leftRuler(), {{kLeftRulerX, 200}, {kLeftRulerX, 201}, {228, 300}, {228, 300}});
    EXPECT_EQ(view->getVGuides(), Guides{150});

    // Out of the top ruler, released outside the canvas: taken away again.
    created.clear();
    // The guide appears at (300, 141), but the release at y 5 is above the canvas, so it is
    // removed and no signal is sent.
    rulerGesture(view->topRuler(), {{300, kTopRulerY}, {301, kTopRulerY}, {300, 141}, {300, 5}});
    EXPECT_TRUE(view->getHGuides().empty());
    EXPECT_TRUE(created.empty());
    EXPECT_TRUE(appCursorIs(modToolCursors::ArrowNorthSouth()));
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

TEST_F(GuideToolsTest, RulerDragEdgeCases)
{
    openLoaded();
    watchGuides();
    view->setAllowGuideDraging(true);
    RulerCanvas *left = view->leftRuler();
    // One gesture with the lists before and after it; created holds the signals expected, in
    // order.
    struct Case {
        const char *name;
        RulerCanvas *ruler;
        std::vector<QPoint> path;
        Guides vBefore, hBefore;
        Guides vAfter, hAfter;
        std::vector<std::pair<qint64, qint64>> created;
    };
    // A direction takes a new guide only while it has fewer than two distinct whole-number
    // positions. In the second-guide case the guide is added at 100, moved to 120 and left there
    // by the return to the ruler; leaving again adds another, which the release in the ruler takes
    // away. Ending over the canvas sends the signal even if no guide was added, hence {0, 0}.
    const Case cases[] = {
        {"press and release in the ruler", left, {{15, 100}, {16, 110}, {15, 120}}, {}, {}, {}, {}, {}},
        {"a drag that starts over the canvas arms nothing", left, {{15, 100}, {128, 141}, {138, 141}, {138, 141}}, {}, {}, {}, {}, {}},
        {"limit reached: nothing armed", left, {{15, 100}, {15, 110}, {128, 141}, {128, 141}}, {5.5, 50.2}, {}, {5.5, 50.2}, {}, {}},
        {"two sharing a whole number count once", left, {{15, 100}, {15, 110}, {128, 141}, {128, 141}}, {5.5, 5.7}, {}, {5.5, 5.7, 100}, {}, {{0, 2}}},
        {"armed, released over the canvas before a guide was added", left, {{15, 100}, {15, 110}, {128, 141}}, {}, {}, {}, {}, {{0, 0}}},
        {"back to the ruler and out again: a second guide", left,
         {{15, 100}, {15, 110}, {128, 141}, {148, 141}, {15, 141}, {208, 141}, {15, 141}, {228, 141}, {15, 150}},
         {}, {}, {120}, {}, {}},
        {"a vertical drag over the top ruler changes nothing", left, {{15, 100}, {15, 110}, {128, 141}, {200, 30}, {300, 141}}, {}, {}, {100}, {}, {{0, 1}}},
        {"a horizontal drag over the left ruler changes nothing", view->topRuler(),
         {{300, 30}, {300, 31}, {300, 91}, {15, 300}, {300, 191}}, {}, {}, {}, {50}, {{1, 0}}},
        {"the other direction still has room", view->topRuler(), {{300, 30}, {300, 31}, {300, 91}, {300, 91}}, {5.5, 50.2}, {}, {5.5, 50.2}, {50}, {{1, 2}}},
    };
    for (const Case &c : cases) {
        view->getVGuides() = c.vBefore;
        view->getHGuides() = c.hBefore;
        created.clear();
        app->cursors.clear();
        rulerGesture(c.ruler, c.path);
        EXPECT_EQ(view->getVGuides(), c.vAfter) << c.name;
        EXPECT_EQ(view->getHGuides(), c.hAfter) << c.name;
        EXPECT_EQ(created, c.created) << c.name;
        EXPECT_EQ(view->mGuideBeingDraggedIndex, -1) << c.name;
    }
    // A press in the corner between the rulers or on the canvas's scroll bar is not the view's.
    view->getVGuides().clear();
    rulerGesture(left, {{15, 30}, {15, 100}, {128, 141}, {128, 141}});
    EXPECT_TRUE(view->getVGuides().empty());
    // The return value tells whether the view takes the press: not in the corner, yes on the
    // ruler, and no longer once guide dragging is off.
    EXPECT_FALSE(view->Event_MouseDown(15, 30));
    EXPECT_TRUE(view->Event_MouseDown(15, 100));
    view->setAllowGuideDraging(false);
    EXPECT_FALSE(view->Event_MouseDown(15, 100));
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

TEST_F(GuideToolsTest, ThePressPicksUpAGuideLeftByARulerDragAndTheDragMovesIt)
{
    openLoaded();
    view->getVGuides() = {100};
    view->getHGuides() = {300};
    struct Case {
        const char *name;
        bool allow;
        // The cursor set before the press decides with the distance: only the two guide arrows
        // allow a pick-up, and either one serves for a guide of either direction.
        QCursor cursor;
        int pressX;
        bool picked;
    };
    const Case cases[] = {
        {"2 pixels right of the vertical guide", true, modToolCursors::ArrowEastWest(), 102, true},
        {"the other arrow picks up too", true, modToolCursors::ArrowNorthSouth(), 98, true},
        {"3 pixels away: the zoom tool", true, modToolCursors::ArrowEastWest(), 103, false},
        {"another cursor: the zoom tool", true, modToolCursors::HandOpen(), 100, false},
        {"guide dragging off", false, modToolCursors::ArrowEastWest(), 100, false},
    };
    for (const Case &c : cases) {
        view->setAllowGuideDraging(c.allow);
        app->cursors = {c.cursor};
        // At y 200 the horizontal guide at 300 is far out of reach, so pressX alone decides
        // whether a guide is hit.
        press(c.pressX, 200);
        EXPECT_EQ(view->mDragginVGuide, c.picked) << c.name;
        EXPECT_FALSE(view->mDragginHGuide) << c.name;
        EXPECT_EQ(view->mGuideBeingDraggedIndex, c.picked ? 0 : -1) << c.name;
        EXPECT_EQ(app->cursors.size(), c.picked ? 1u : 2u) << c.name << ": the zoom tool sets its cursor";
        release(c.pressX, 200);
        EXPECT_EQ(view->mGuideBeingDraggedIndex, -1);
        EXPECT_FALSE(view->mDragginVGuide);
        // The distances in pressX hold only at scale 1 without scrolling, so whatever a zoom tool
        // press changed is put back before the next case.
        view->setScaleFactor(1.0, false);
        view->doScroll(0, 0);
    }

    // Picked up, the guide moves in any mode and with the space bar held, but stays
    // while the pointer is on or beyond an edge.
    view->setAllowGuideDraging(true);
    view->mCurrentMode = 2;
    app->cursors = {modToolCursors::ArrowNorthSouth()};
    press(300, 301);
    ASSERT_TRUE(view->mDragginHGuide);
    space(true);
    // These points lie on the top, bottom and left edges and beyond the left one. The last two
    // carry y 250, so a guide that wrongly followed would show up at 250.
    for (const QPoint at : {QPoint(300, 0), QPoint(300, view->Canvas1()->height()), QPoint(0, 250), QPoint(-40, 250)}) {
        drag(at.x(), at.y());
        EXPECT_EQ(view->getHGuides(), Guides{300}) << at.x() << "," << at.y();
    }
    // One pixel inside the left edge is enough. The guide goes to the pointer itself: the
    // one-pixel offset of the press at 301 is not kept.
    drag(1, 250);
    EXPECT_EQ(view->getHGuides(), Guides{250});
    EXPECT_EQ(app->cursors.size(), 1u) << "no cursor changes";
    view->deleteAllGuides();  // the host clears them mid-drag: the index is past the end
    drag(10, 260);
    EXPECT_TRUE(view->getHGuides().empty());
    release(10, 260);
    space(false);
    EXPECT_FALSE(view->mDragginHGuide);
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

namespace {

struct ActiveWindow : ifWindowRegistryRole {
    QWidget *active = nullptr;
    QWidget *activeViewerWindow() override { return active; }
};

}  // namespace

TEST_F(GuideToolsTest, ThePointerIsInTheCanvasOnlyInsideItsEdgesAndInTheActiveViewerWindow)
{
    openView();
    auto registry = std::make_shared<ActiveWindow>();
    modRoles::ScopedRole<ifWindowRegistryRole> registryRole{registry};
    ScrollCanvas *canvas = view->Canvas1();
    const int w = canvas->width(), h = canvas->height();
    const auto pointerAt = [&](int x, int y) {
        // mouseIsInCanvas() takes no position, so the pointer itself is moved; setPos expects
        // screen coordinates, hence the mapping from the canvas.
        QCursor::setPos(canvas->mapToGlobal(QPoint(x, y)));
        return view->mouseIsInCanvas();
    };
    EXPECT_FALSE(pointerAt(10, 10)) << "before any viewer window was activated";
    QWidget other;
    registry->active = &other;
    EXPECT_FALSE(pointerAt(10, 10)) << "another window is the active viewer window";
    registry->active = view->window();
    // Here the edges are outside: 0 and the full width or height fail, while 1 and one less than
    // the full size pass. This is stricter than isMouseInPictureCanvas, which counts both far
    // edges as inside.
    const std::tuple<int, int, bool> cases[] = {{0, 10, false}, {w, 10, false}, {10, 0, false}, {10, h, false},
                                                 {1, 1, true},   {w - 1, h - 1, true}, {-50, 10, false}};
    for (const auto &[x, y, inside] : cases)
        EXPECT_EQ(pointerAt(x, y), inside) << x << "," << y;
}
