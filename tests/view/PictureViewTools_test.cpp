// The canvas's pointer tools, driven with synthesized mouse and key events on the
// real view, with the real key tracker reading them.
#include "PictureViewToolsTestSupport.h"

// A value of -1 in mMouseDownX and mMouseDownY means that no press is recorded, which is how both
// halves of the test tell a press that was turned away from one taken at a real place.
TEST_F(PictureViewToolsTest, PressesBeforeTheDocumentsOrByTheContextButtonRecordNothing)
{
    openView();
    press(50, 60);
    release(50, 60);
    EXPECT_EQ(view->mMouseDownX, -1) << "no documents: the press is taken but not recorded";
    EXPECT_EQ(view->mMouseDownY, -1);
    EXPECT_TRUE(app->cursors.empty());

    openLoaded();
    press(70, 80, Qt::NoModifier, Qt::RightButton);
    release(70, 80, Qt::NoModifier, Qt::RightButton);
    EXPECT_EQ(view->mMouseDownX, -1) << "a contextual click is declined";
    EXPECT_TRUE(app->cursors.empty());
    // A plain left click would have zoomed one step, so an unchanged factor shows that the right
    // button's release was passed over as well as its press.
    EXPECT_EQ(view->mScaleFactor, 1.0);
    EXPECT_TRUE(app->errors.empty());
}

TEST_F(PictureViewToolsTest, ViewingPressSetsTheToolCursors)
{
    openLoaded();
    struct Case {
        const char *name;
        bool space;
        Qt::KeyboardModifiers mods;
        QCursor app;
        std::optional<QCursor> canvas;  // none: left as it was
    };
    const Case cases[] = {
        {"space: the hand, on the application only", true, Qt::NoModifier, modToolCursors::HandClosed(), std::nullopt},
        {"Alt: zoom out", false, Qt::AltModifier, modToolCursors::MagnifySmaller(), modToolCursors::MagnifySmaller()},
        {"Shift: zoom out too", false, Qt::ShiftModifier, modToolCursors::MagnifySmaller(), modToolCursors::MagnifySmaller()},
        {"nothing held: zoom in", false, Qt::NoModifier, modToolCursors::MagnifyLarger(), modToolCursors::MagnifyLarger()},
    };
    for (const Case &c : cases) {
        // The I-beam is a marker that none of the tools use. Finding it again after the press
        // proves that the canvas cursor was left alone, which a plain look at the cursor could not
        // show.
        view->Canvas1()->setCursor(Qt::IBeamCursor);
        // The space bar has to go down before the press, because the press picks its tool from the
        // keys held at that moment.
        space(c.space);
        press(100, 100, c.mods);
        EXPECT_TRUE(appCursorIs(c.app)) << c.name;
        EXPECT_TRUE(canvasCursorIs(c.canvas.value_or(QCursor(Qt::IBeamCursor)))) << c.name;
        // These are read before the release, since a release on the press point counts as a click
        // and may zoom the view.
        EXPECT_EQ(view->mMouseDownX, 100);
        EXPECT_EQ(view->mMouseDownXOrigin, 100);
        release(100, 100, c.mods);
        space(false);
    }
    // This guards the checks above: if sameCursor could not tell the two magnifiers apart, a
    // zoom-in cursor would pass where zoom-out is expected.
    EXPECT_FALSE(modToolCursors::sameCursor(modToolCursors::MagnifyLarger(), modToolCursors::MagnifySmaller()));
}

TEST_F(PictureViewToolsTest, ClickZoomsOneStepAboutThePointAndToleratesFourPixels)
{
    openLoaded();
    struct Case {
        const char *name;
        QPoint release;
        Qt::KeyboardModifiers mods;
        bool spaceHeld;
        double from, to;  // to < 0: one step up, -2: one step down
    };
    // The expected factors come from the view's own step list through stepAbove and stepBelow, so
    // a change to the list does not break the cases. stepBelow keeps the last smaller entry it
    // meets, so it relies on the list being in ascending order.
    const double one = 1.0;
    // The tolerance holds for each axis on its own: (104, 96) is 4 off both ways, more than 5 in a
    // straight line, and still a click, while 5 along a single axis is not. The two drag cases
    // send no move between press and release, so there is no marquee to zoom to and the factor
    // stays.
    const Case cases[] = {
        {"click", {100, 100}, Qt::NoModifier, false, one, stepAbove(one)},
        {"4 pixels off is still a click", {104, 96}, Qt::NoModifier, false, one, stepAbove(one)},
        {"Alt click zooms out", {100, 100}, Qt::AltModifier, false, one, stepBelow(one)},
        {"Shift click zooms out", {100, 100}, Qt::ShiftModifier, false, one, stepBelow(one)},
        {"a click of the hand tool", {100, 100}, Qt::NoModifier, true, one, one},
        {"5 pixels off is a drag", {105, 100}, Qt::NoModifier, false, one, one},
        {"5 pixels up is a drag", {100, 95}, Qt::NoModifier, false, one, one},
        {"at the largest step", {100, 100}, Qt::NoModifier, false, view->mScaleFactorsArray.back(), view->mScaleFactorsArray.back()},
        {"at the smallest step", {100, 100}, Qt::AltModifier, false, view->mScaleFactorsArray.front(), view->mScaleFactorsArray.front()},
    };
    for (const Case &c : cases) {
        // Most cases leave another zoom behind, and the step expected is counted from this one, so
        // zoom and scroll position are set again before every press.
        view->setScaleFactor(c.from, false);
        view->doScroll(0, 0);
        space(c.spaceHeld);
        press(100, 100, c.mods);
        release(c.release.x(), c.release.y(), c.mods);
        space(false);
        EXPECT_DOUBLE_EQ(view->mScaleFactor, c.to) << c.name;
        EXPECT_FALSE(view->mDragging) << c.name;
    }
}

TEST_F(PictureViewToolsTest, MarqueeZoomsToFitItCentredOnIt)
{
    openLoaded();
    struct Case {
        const char *name;
        double from;
        QPoint a, b;
        double zoom;
        std::optional<std::pair<qint64, qint64>> scroll;
    };
    // The zoom is the smaller of the two ratios of canvas to marquee. The first marquee is 300 x
    // 100 on a 600 x 400 canvas: 600/300 = 2 and 400/100 = 4, so 2. Its centre (250, 100) lands at
    // (500, 200) after zooming, and taking off half the canvas (300, 200) gives the scroll (200,
    // 0). From zoom 8 a factor of 2 would make 16, which is cut to 10. The last one is 200 wide
    // but just 2 high and counts as no marquee.
    const Case cases[] = {
        {"fits the wider side", 1.0, {100, 50}, {400, 150}, 2.0, std::pair<qint64, qint64>{200, 0}},
        {"dragged backwards: the same", 1.0, {400, 150}, {100, 50}, 2.0, std::pair<qint64, qint64>{200, 0}},
        {"capped at 10", 1.0, {100, 100}, {120, 120}, 10.0, std::nullopt},
        {"capped from 8", 8.0, {100, 100}, {400, 300}, 10.0, std::nullopt},
        {"too low: no zoom", 1.0, {100, 100}, {300, 102}, 1.0, std::nullopt},
    };
    for (const Case &c : cases) {
        view->setScaleFactor(c.from, false);
        view->doScroll(0, 0);
        events.scrolls.clear();
        // Cursors from the case before would satisfy the magnifier check below, so the record
        // starts empty.
        app->cursors.clear();
        press(c.a.x(), c.a.y());
        // A stop halfway makes the marquee change its size once, so the checks show that the last
        // move decides its corner and not the first.
        drag((c.a.x() + c.b.x()) / 2, (c.a.y() + c.b.y()) / 2);
        drag(c.b.x(), c.b.y());
        EXPECT_TRUE(view->mDragging) << c.name;
        EXPECT_EQ(view->mMouseDragX, c.b.x()) << c.name;
        EXPECT_TRUE(appCursorIs(modToolCursors::MagnifyLarger())) << c.name;
        // If it did, the first case would measure 330 x 130 and zoom to about 1.82 instead of 2.
        release(c.b.x() + 30, c.b.y() + 30);  // the release point plays no part
        EXPECT_DOUBLE_EQ(view->mScaleFactor, c.zoom) << c.name;
        EXPECT_FALSE(view->mDragging) << c.name;
        if (c.scroll) {
            // Just the last scroll is compared, so the check holds however many scrolls are
            // announced on the way to the final place.
            ASSERT_FALSE(events.scrolls.empty()) << c.name;
            EXPECT_EQ(events.scrolls.back(), *c.scroll) << c.name;
        }
    }
    EXPECT_TRUE(app->errors.empty());
}

TEST_F(PictureViewToolsTest, SpaceDragPansKeepingThePressedPointUnderThePointer)
{
    openLoaded();
    // Starting away from the left edge leaves room to pan both ways sideways, while the top edge
    // at 0 is kept for the clamping check.
    view->doScroll(300, 0);
    events.scrolls.clear();
    space(true);
    press(100, 100);
    drag(150, 80);
    ASSERT_EQ(events.scrolls.size(), 1u);
    // The pointer moved by (50, -20) and the content goes with it, so the scroll position changes
    // the opposite way: 300 - 50 = 250 and 0 + 20 = 20.
    EXPECT_EQ(events.scrolls[0], (std::pair<qint64, qint64>{250, 20}));
    // The canvas origin is the scroll position with its sign turned, so position 250 reads as
    // -250.
    EXPECT_EQ(view->Canvas1()->xOrigin, -250);
    EXPECT_TRUE(appCursorIs(modToolCursors::HandClosed()));
    EXPECT_TRUE(canvasCursorIs(modToolCursors::HandClosed()));
    // Always measured from the press, so a repeated position asks for the same place.
    drag(40, 130);
    // Measured from the press at (100, 100) with the view then at (300, 0): 300 + 60 = 360 and 0 -
    // 30 = -30. Adding up the single moves without regard to clamping would agree here, but would
    // drift once a step had been cut off at an edge.
    EXPECT_EQ(events.scrolls.back(), (std::pair<qint64, qint64>{360, -30}));
    EXPECT_EQ(view->Canvas1()->yOrigin, 0) << "the host clamps";
    // The hand is handed to the application once, not at every step.
    EXPECT_EQ(std::count_if(app->cursors.begin(), app->cursors.end(),
                            [](const QCursor &c) { return modToolCursors::sameCursor(c, modToolCursors::HandClosed()); }),
              1);
    // The space bar is still down at this release, which is why the open hand follows and not a
    // magnifier. Letting the key go first would test something else.
    release(40, 130);
    EXPECT_TRUE(appCursorIs(modToolCursors::HandOpen()));
    EXPECT_FALSE(view->mDragging);
    space(false);
}

TEST_F(PictureViewToolsTest, ThePanNeverZoomsToAnOlderMarquee)
{
    openLoaded();
    // A marquee that ends in no zoom leaves its corner behind ...
    press(100, 100);
    drag(300, 101);
    release(300, 101);
    ASSERT_DOUBLE_EQ(view->mScaleFactor, 1.0);
    // ... and a pan whose space bar is let go before the button does not zoom to it.
    press(10, 300);
    space(true);
    drag(60, 350);
    space(false);
    // With the bar already up, this release looks like the end of a marquee. Using the corner left
    // at (300, 101) with the press at (10, 300) would give 290 x 199 and a zoom of about 2.01.
    release(60, 350);
    EXPECT_DOUBLE_EQ(view->mScaleFactor, 1.0);
}

TEST_F(PictureViewToolsTest, MarqueeScrollsWhileOutsideAndItsCornerStaysOnTheContent)
{
    openLoaded();
    struct Case {
        const char *name;
        QPoint scrollTo, pressAt, dragTo;
        QPoint originAfter, pressAfter;
    };
    // A move on or past an edge scrolls by 10 pixels. The pressed corner is kept in canvas pixels,
    // so it has to shift by the same amount to stay on its spot in the content: scrolling right by
    // 10 takes it from 100 to 90. From position 5 there are just 5 pixels left to go, so it moves
    // to 105 and not 110. An x of 0 already counts as the edge.
    const Case cases[] = {
        {"beyond the right edge", {0, 0}, {100, 100}, {650, 100}, {-10, 0}, {90, 100}},
        {"on the left edge", {30, 0}, {100, 100}, {0, 100}, {-20, 0}, {110, 100}},
        {"left from 5: the corner moves what the view did", {5, 0}, {100, 100}, {-40, 100}, {0, 0}, {105, 100}},
        {"above and below", {0, 50}, {100, 100}, {100, 500}, {0, -60}, {100, 90}},
        {"inside: no scrolling", {10, 10}, {100, 100}, {300, 200}, {-10, -10}, {100, 100}},
    };
    for (const Case &c : cases) {
        view->doScroll(c.scrollTo.x(), c.scrollTo.y());
        press(c.pressAt.x(), c.pressAt.y());
        drag(c.dragTo.x(), c.dragTo.y());
        EXPECT_EQ(QPoint(view->Canvas1()->xOrigin, view->Canvas1()->yOrigin), c.originAfter) << c.name;
        EXPECT_EQ(QPoint(int(view->mMouseDownX), int(view->mMouseDownY)), c.pressAfter) << c.name;
        release(c.pressAt.x(), c.pressAt.y());  // a click: back where it started
        // Whatever zoom the release led to is undone here, because the origins expected in the
        // next case hold at zoom 1.
        view->setScaleFactor(1.0, false);
    }
    // At the end of the content no step is taken that way.
    view->doScroll(1e9, 0);
    // The end is read back after clamping, so the test need not work out the largest scroll
    // position itself.
    const int atEnd = view->Canvas1()->xOrigin;
    press(100, 100);
    drag(700, 100);
    EXPECT_EQ(view->Canvas1()->xOrigin, atEnd);
    release(100, 100);
}

TEST_F(PictureViewToolsTest, HeldOutsideTheCanvasTheScrollingGoesOn)
{
    openLoaded();
    press(100, 100);
    drag(100, 450);
    // The move itself takes the first step at once, without waiting for a repeat.
    ASSERT_EQ(view->Canvas1()->yOrigin, -10);
    // Two more steps come from the repeats alone, however late the machine lets them.
    EXPECT_TRUE(waitFor([&] { return view->Canvas1()->yOrigin <= -30; })) << view->Canvas1()->yOrigin;
    release(100, 450);
    // The position is read after the release because the number of repeats up to then depends on
    // the machine. The wait that follows runs the event loop, so a repeat still pending would get
    // its chance to scroll.
    const int after = view->Canvas1()->yOrigin;
    QTest::qWait(100);
    EXPECT_EQ(view->Canvas1()->yOrigin, after) << "the release stops the repeats";
    // Back inside, the repeats stop too.
    press(100, 100);
    drag(100, 450);
    drag(100, 200);
    // Bringing the pointer back inside must be enough to end the repeats, so the button stays down
    // during this wait and is released after the check.
    const int inside = view->Canvas1()->yOrigin;
    QTest::qWait(100);
    EXPECT_EQ(view->Canvas1()->yOrigin, inside);
    release(100, 200);
}

TEST_F(PictureViewToolsTest, DragWithoutAPictureDoesNothing)
{
    openView();
    loadPair({squarePage(300, 200, PdfRect(10, 190, 60, 140))}, {squarePage(300, 200, PdfRect(10, 190, 60, 140))});
    // An index of -1 takes the picture away while both documents stay loaded, so the picture is
    // the one thing lacking here, unlike in the test that presses before loading.
    view->setDisplayPic(-1);
    ASSERT_TRUE(view->mDisplayPic.isNull());
    for (const qint64 mode : {1, 2, 3, 7}) {
        view->mCurrentMode = mode;
        press(100, 100);
        // The point lies far outside the canvas on both axes, where a drag over a picture would
        // start scrolling.
        drag(-500, 9999);
        EXPECT_FALSE(view->mDragging) << mode;
        release(-500, 9999);
    }
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

TEST_F(PictureViewToolsTest, RectanglePickingCyclesThroughStackedRectangles)
{
    openLoaded();
    view->mCurrentMode = 2;
    view->setDoShowRectangles(false);  // the paint pass leaves the group where the test put it
    auto group = Group2D::create();
    const auto rectAt = [](double cx, double cy, double w, double h) {
        auto r = std::make_shared<RectShape>();
        r->setX(cx);
        r->setY(cy);
        r->setWidth(w);
        r->setHeight(h);
        return r;
    };
    // It sits at index 0, is centred on (300, 300) and reaches from -700 to 1300, so it lies under
    // every press in this test. Picking must pass it over, and its border must stay black.
    group->Append(rectAt(300, 300, 2000, 2000));  // the backdrop
    for (int i = 1; i <= 7; ++i) {
        // Items 2, 5 and 7 are stacked around (100, 100) and the others lie out of reach around
        // (400, 300). The gaps between the indices show that picks are reported as positions in
        // the group and not as a count of hits.
        const bool under = i == 2 || i == 5 || i == 7;
        group->Append(rectAt(under ? 100 : 400, under ? 100 : 300, 40 + i, 40 + i));
    }
    view->mPDF1Rects = group;
    // A pick set beforehand for the other document would reveal a press that cleared both.
    view->mSelectedIndexPDF2 = 4;

    // Each press takes the first rectangle under the pointer that is not yet in the list. By the
    // fourth press 2, 5 and 7 have all had their turn, so nothing is picked and the list stays
    // full; the fifth finds it used up and starts over with 2.
    const std::vector<qint64> picks = {2, 5, 7, -1, 2};
    const std::vector<std::vector<qint64>> lists = {{2}, {2, 5}, {2, 5, 7}, {2, 5, 7}, {2}};
    for (size_t n = 0; n < picks.size(); ++n) {
        events.selected.clear();
        // Odd rounds press at (103, 97), 3 off on both axes, and still lie within the smallest
        // stacked rectangle, which is 42 wide.
        press(100 + int(n % 2) * 3, 100 - int(n % 2) * 3);  // within 3 pixels still cycles
        release(100, 100);
        // A press first announces that the old pick is gone, as -1, and then the new one. When the
        // run is used up, the first notice stands alone.
        std::vector<std::pair<qint64, qint64>> expected = {{1, -1}};
        if (picks[n] != -1)
            expected.push_back({1, picks[n]});
        EXPECT_EQ(events.selected, expected) << n;
        EXPECT_EQ(view->mSelectedIndexPDF1, picks[n]) << n;
        EXPECT_EQ(view->mRectIndicesAlreadySelected1, lists[n]) << n;
        // Index 0 is left out as the backdrop. With a pick of -1 no index matches, so every border
        // has to be black again.
        for (qsizetype i = 1; i < group->Count(); ++i)
            EXPECT_EQ(group->Item(i)->BorderColor(), i == picks[n] ? QColor(255, 0, 0) : QColor(0, 0, 0)) << n << " " << i;
    }
    EXPECT_TRUE(canvasCursorIs(modToolCursors::FingerPointer()));
    EXPECT_EQ(view->mSelectedIndexPDF2, 4) << "the other document's pick stays";
    EXPECT_EQ(group->Item(0)->BorderColor(), QColor(0, 0, 0));

    // A press 4 pixels away starts a new run.
    press(100, 100);
    // The press before continued the earlier run and picked 5. Going on from there would give 7,
    // so getting 2 with a fresh list proves the new start.
    press(104, 100);
    EXPECT_EQ(view->mSelectedIndexPDF1, 2);
    EXPECT_EQ(view->mRectIndicesAlreadySelected1, std::vector<qint64>{2});
    release(104, 100);
    // Outside every rectangle, or on the backdrop alone, nothing is picked.
    press(550, 20);
    release(550, 20);
    EXPECT_EQ(view->mSelectedIndexPDF1, -1);
    // While the difference is shown only the cursor changes.
    view->mCurrentPicIndex = 3;
    events.selected.clear();
    press(100, 100);
    release(100, 100);
    EXPECT_TRUE(events.selected.empty());
}

TEST_F(PictureViewToolsTest, KeysZoomAboutTheMiddleWithCtrlAndTheSpaceShowsTheHand)
{
    openLoaded();
    const double first = view->mScaleFactorsArray.front(), last = view->mScaleFactorsArray.back();
    struct Case {
        const char *name;
        Qt::Key key;
        const char *text;
        Qt::KeyboardModifiers mods;
        double from, to;
        bool consumed;
    };
    // The last column is whether the view keeps the key. Zoom keys do their work and are still
    // passed on, as is any other key with Ctrl, while plain keys stop at the view. At either end
    // of the step list the factor stays put.
    const Case cases[] = {
        {"Ctrl =", Qt::Key_Equal, "=", Qt::ControlModifier, 1.0, stepAbove(1.0), false},
        {"Ctrl + (Shift and =)", Qt::Key_Plus, "+", Qt::ControlModifier | Qt::ShiftModifier, 1.0, stepAbove(1.0), false},
        {"Ctrl + on the keypad", Qt::Key_Plus, "+", Qt::ControlModifier | Qt::KeypadModifier, 1.0, stepAbove(1.0), false},
        {"Ctrl -", Qt::Key_Minus, "-", Qt::ControlModifier, 1.0, stepBelow(1.0), false},
        {"Ctrl _", Qt::Key_Underscore, "_", Qt::ControlModifier | Qt::ShiftModifier, 1.0, stepBelow(1.0), false},
        {"Ctrl = at the largest step", Qt::Key_Equal, "=", Qt::ControlModifier, last, last, false},
        {"Ctrl - at the smallest step", Qt::Key_Minus, "-", Qt::ControlModifier, first, first, false},
        {"= alone is consumed", Qt::Key_Equal, "=", Qt::NoModifier, 1.0, 1.0, true},
        {"a letter with Ctrl goes on", Qt::Key_A, "\x01", Qt::ControlModifier, 1.0, 1.0, false},
        {"a letter alone is consumed", Qt::Key_A, "a", Qt::NoModifier, 1.0, 1.0, true},
    };
    for (const Case &c : cases) {
        view->setScaleFactor(c.from, false);
        QKeyEvent e(QEvent::KeyPress, c.key, c.mods, QString::fromLatin1(c.text));
        QApplication::sendEvent(view.get(), &e);
        EXPECT_DOUBLE_EQ(view->mScaleFactor, c.to) << c.name;
        EXPECT_EQ(e.isAccepted(), c.consumed) << c.name;
    }
    // The space bar, also with Ctrl and in any mode.
    for (const qint64 mode : {1, 2, 3}) {
        view->mCurrentMode = mode;
        // Without this the hand from the mode before would still be showing and the check would
        // pass even if the key did nothing.
        view->unsetCursor();
        QKeyEvent e(QEvent::KeyPress, Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" "));
        QApplication::sendEvent(view.get(), &e);
        EXPECT_TRUE(e.isAccepted()) << mode;
        EXPECT_EQ(view->cursor().shape(), Qt::OpenHandCursor) << mode;
        // The bar is let go so that the next mode starts without a held space bar.
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QApplication::sendEvent(view.get(), &up);
    }
}

TEST_F(PictureViewToolsTest, WheelScrollsFourPixelsALineSidewaysWithShiftOrAlt)
{
    openLoaded();
    // The setting belongs to the whole application and differs between machines. With 3 lines a
    // notch of 120 scrolls 3 x 4 = 12 pixels, which the cases count on.
    QApplication::setWheelScrollLines(3);
    struct Case {
        const char *name;
        QPoint angle, pixels;
        Qt::KeyboardModifiers mods;
        QPoint from, to;
    };
    // The order of the last two cases matters. Half a notch is 1.5 lines: one whole line scrolls 4
    // pixels and half a line is kept. The next half notch makes 1.5 + 0.5 = 2 lines, so 8 pixels.
    // The cases before them come out in whole lines and leave nothing over. Touchpad pixels are
    // taken as they are, so 40 of them scroll 40.
    const Case cases[] = {
        {"a notch down", {0, -120}, {}, Qt::NoModifier, {100, 200}, {100, 212}},
        {"a notch up", {0, 120}, {}, Qt::NoModifier, {100, 200}, {100, 188}},
        {"Alt: only sideways counts", {0, -120}, {}, Qt::AltModifier, {100, 200}, {100, 200}},
        {"Shift: sideways", {-120, 0}, {}, Qt::ShiftModifier, {100, 200}, {112, 200}},
        {"Shift turns a plain wheel sideways", {0, -120}, {}, Qt::ShiftModifier, {100, 200}, {112, 200}},
        {"touchpad pixels: a unit is 4 of them", {0, -40}, {0, -40}, Qt::NoModifier, {100, 200}, {100, 240}},
        {"clamped at the top", {0, 120}, {}, Qt::NoModifier, {100, 4}, {100, 0}},
        {"half a notch waits ...", {0, -60}, {}, Qt::NoModifier, {100, 200}, {100, 204}},
        {"... and is used by the next", {0, -60}, {}, Qt::NoModifier, {100, 200}, {100, 208}},
    };
    for (const Case &c : cases) {
        // Setting the position does not drop the kept part of a line, which the last two cases
        // need.
        view->doScroll(c.from.x(), c.from.y());
        ScrollCanvas *canvas = view->Canvas1();
        // A turn over the canvas goes on to the view (Qt propagates only real ones).
        const QPointF at(128, 141);
        QWheelEvent e(at, view->mapToGlobal(at), c.pixels, c.angle, Qt::NoButton, c.mods, Qt::NoScrollPhase, false);
        QApplication::sendEvent(view.get(), &e);
        EXPECT_EQ(QPoint(-canvas->xOrigin, -canvas->yOrigin), c.to) << c.name;
        EXPECT_TRUE(e.isAccepted()) << c.name;
    }
    EXPECT_TRUE(events.scrolls.empty()) << "the wheel scrolls the canvas itself";
}

TEST_F(PictureViewToolsTest, SlowTouchpadPixelsAddUpToWholeScrollLines)
{
    openLoaded();
    struct Delta {
        QPoint pixels;
        Qt::ScrollPhase phase = Qt::NoScrollPhase;
    };
    const auto times = [](int n, QPoint pixels) { return std::vector<Delta>(size_t(n), Delta{pixels}); };
    struct Case {
        const char *name;
        std::vector<Delta> deltas;  // Qt's sign: positive up and left
        QPoint to;                  // from (100, 200)
    };
    // Each case leaves no pixels over, so the next starts afresh.
    const Case cases[] = {
        {"20 steps of 3 px down", times(20, {0, -3}), {100, 260}},
        {"10 steps of 6 px down", times(10, {0, -6}), {100, 260}},
        {"20 steps of 3 px up", times(20, {0, 3}), {100, 140}},
        {"20 steps of 3 px sideways", times(20, {-3, 0}), {160, 200}},
        {"turning back starts from nothing", {{{0, -3}}, {{0, 4}}}, {100, 196}},
        {"the pixels left at a gesture's end count in the next",
         {{{0, -2}, Qt::ScrollBegin}, {{0, 0}, Qt::ScrollEnd}, {{0, -2}, Qt::ScrollBegin}, {{0, 0}, Qt::ScrollEnd}},
         {100, 204}},
    };
    ScrollCanvas *canvas = view->Canvas1();
    for (const Case &c : cases) {
        // The position is set once per case and not per delta, so the small steps can add up.
        view->doScroll(100, 200);
        for (const Delta &d : c.deltas) {
            const QPointF at(128, 141);
            // A touchpad reports its angle too; the pixels are what count.
            QWheelEvent e(at, view->mapToGlobal(at), d.pixels, d.pixels * 8, Qt::NoButton, Qt::NoModifier, d.phase, false);
            QApplication::sendEvent(view.get(), &e);
        }
        EXPECT_EQ(QPoint(-canvas->xOrigin, -canvas->yOrigin), c.to) << c.name;
    }
}

TEST_F(PictureViewToolsTest, HoverFollowsThePageWithCursorAndPosition)
{
    openLoaded(400, 300);  // a page narrower and lower than the canvas
    int entered = 0, exited = 0;
    QObject::connect(view.get(), &PictureViewContainer::mouseEnteredPage, view.get(), [&] { ++entered; });
    QObject::connect(view.get(), &PictureViewContainer::mouseExitedPage, view.get(), [&] { ++exited; });
    ScrollCanvas *canvas = view->Canvas1();
    const auto hover = [&](int x, int y, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        send(QEvent::MouseMove, x, y, Qt::NoButton, Qt::NoButton, mods);
    };

    // No real pointer is over the window, so entering and leaving are sent by hand.
    QEnterEvent enter(QPointF(10, 10), QPointF(10, 10), canvas->mapToGlobal(QPointF(10, 10)));
    QApplication::sendEvent(canvas, &enter);
    EXPECT_EQ(entered, 1);
    EXPECT_TRUE(view->mMouseIsInPage);
    EXPECT_TRUE(appCursorIs(modToolCursors::MagnifyLarger()));

    view->setScaleFactor(2.0, false);
    events.moves.clear();
    hover(50, 30);
    ASSERT_EQ(events.moves.size(), 1u);
    // Positions are reported in page pixels, so the canvas point (50, 30) is halved at zoom 2.
    EXPECT_EQ(events.moves[0], (std::pair<double, double>{25.0, 15.0}));
    hover(50, 30);  // the same place again: nothing
    EXPECT_EQ(events.moves.size(), 1u);
    // The x goes up by one from here on because a move to the same place would be ignored and the
    // cursor not looked at again.
    hover(51, 30, Qt::AltModifier);
    EXPECT_TRUE(appCursorIs(modToolCursors::MagnifySmaller()));
    space(true);
    hover(52, 30);
    EXPECT_TRUE(appCursorIs(modToolCursors::HandOpen()));
    space(false);

    // Beyond the page's extent the page is left, on every such move.
    const int beyond = int(canvas->extentWidth) + 1;
    hover(beyond, 30);
    hover(beyond + 1, 30);
    EXPECT_EQ(exited, 2);
    EXPECT_FALSE(view->mMouseIsInPage);
    hover(60, 30);
    // Entering is announced just on the change from outside to inside: the moves over the page
    // further up added nothing to the count, unlike the moves beyond it.
    EXPECT_EQ(entered, 2);
    EXPECT_TRUE(view->mMouseIsInPage);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(canvas, &leave);
    EXPECT_EQ(exited, 3);
    EXPECT_FALSE(view->mMouseIsInPage);
    EXPECT_TRUE(appCursorIs(modToolCursors::StandardPointer()));

    // Mode 2: the finger where a click would select the annotation under the pointer.
    view->mCurrentMode = 2;
    hover(70, 30);
    // There is no annotation at this place, so mode 2 shows the plain pointer and not the finger.
    EXPECT_TRUE(appCursorIs(modToolCursors::StandardPointer()));
    EXPECT_EQ(entered, 3) << "a move over the page after leaving enters it again";

    // Without a picture entering does nothing.
    view->setDisplayPic(-1);
    // The record is emptied so that a single cursor set by the second enter event would show.
    app->cursors.clear();
    QApplication::sendEvent(canvas, &enter);
    EXPECT_EQ(entered, 3);
    EXPECT_TRUE(app->cursors.empty());
    EXPECT_TRUE(app->errors.empty());
}
