#include "ViewerTestSupport.h"

#include <QScrollBar>
#include <functional>
#include <string>

TEST_F(ViewerTest, FitPercentagesTruncateAndComeFromPdf1sPicture)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    // A Letter page (612 x 792 pt) at factor 2, in a drawing area of 700 x 600: fit
    // width 700 / 1224 x 2 x 100 = 114.4, fit height and fit page 600 / 1584 x 2 x 100 = 75.8.
    clsPDFRasterParams params = coordinator->getRasterParamsClone();
    params.setRasterizeFactor(2);
    observer.reset();
    coordinator->setRasterParams(params, true);
    ASSERT_TRUE(waitForDifference());
    settle();
    ASSERT_EQ(coordinator->getP1().size(), QSize(1224, 1584));
    PictureViewContainer &view = *v.PictureViewContainer1();
    view.resize(view.width() - view.getDisplayWidth() + 700, view.height() - view.getDisplayHeight() + 600);
    ASSERT_EQ(QSize(view.getDisplayWidth(), view.getDisplayHeight()), QSize(700, 600));
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(-1), 114);
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(-2), 75);
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(-3), 75);
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(0), 0);
    // The same on PDF 2: it is PDF 1's picture that fits.
    v._ViewPDF2_Action();
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(-1), 114);
    // Fit page applies its percentage and titles the window with it.
    v.SetView2FitInView();
    EXPECT_EQ(v.zoomCtrl1()->getCurrentVal(), 75);
    EXPECT_DOUBLE_EQ(view.mScaleFactor, 0.75);
    EXPECT_EQ(v.windowTitle(), QStringLiteral("a / b @ 75 %"));

    // Factor 1, the 612 x 792 picture in an area 713 wide: 116.5 truncates to 116.
    params.setRasterizeFactor(1);
    observer.reset();
    coordinator->setRasterParams(params, true);
    ASSERT_TRUE(waitForDifference());
    settle();
    ASSERT_EQ(coordinator->getP1().size(), QSize(612, 792));
    view.resize(view.width() - view.getDisplayWidth() + 713, view.height());
    ASSERT_EQ(view.getDisplayWidth(), 713);
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(-1), 116);
}

TEST_F(ViewerTest, FitWithoutAPictureChangesNoZoom)
{
    winPDFviewer &v = newViewer();
    EXPECT_EQ(v.zoomCtrl1_modeSetEvent(-3), 0);
    v.SetView2FitInView();
    EXPECT_DOUBLE_EQ(v.PictureViewContainer1()->mScaleFactor, 1.0);
}

TEST_F(ViewerTest, MarqueeZoomKeepsTheControlAndTheViewOnOneWholePercentage)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    // Percentages whose scale times 100 falls just short of them keep their value.
    for (const qint64 p : {29, 57, 114, 116, 201}) {
        v.setViewPercent(p);
        v.userDraggedMarqueeEvent(v.PictureViewContainer1()->mScaleFactor);
        EXPECT_EQ(v.zoomCtrl1()->getCurrentVal(), p);
    }
    v.userDraggedMarqueeEvent(2.499);
    EXPECT_EQ(v.zoomCtrl1()->getCurrentVal(), 250);
    EXPECT_DOUBLE_EQ(v.PictureViewContainer1()->mScaleFactor, 2.5);
}

TEST_F(ViewerTest, SynchronisedViewersFollowTheOneInUseAndTheChainSaysSo)
{
    loadMovedSquare();
    winPDFviewer &a = firstViewer();
    winPDFviewer &b = newViewer();
    winPDFviewer &c = newViewer();
    for (winPDFviewer *v : {&a, &b, &c})
        EXPECT_EQ(v->stLockState()->text(), QStringLiteral("Windows NOT synched"));

    // Unsynchronised, a zoom stays in its window.
    b.setViewPercent(200);
    EXPECT_DOUBLE_EQ(a.PictureViewContainer1()->mScaleFactor, 1.0);

    a.myButtonSynch_Action();
    EXPECT_TRUE(registry->areWindowsSynched());
    for (winPDFviewer *v : {&a, &b, &c}) {
        EXPECT_EQ(v->stLockState()->text(), QStringLiteral("Windows synched"));
        EXPECT_TRUE(v->myButtonSynch()->value);
        // Switching on brought everyone to a.
        EXPECT_DOUBLE_EQ(v->PictureViewContainer1()->mScaleFactor, 1.0);
    }

    // A zoom, a scroll and a resize in b reach a and c, and end.
    b.setViewPercent(300);
    b.PictureViewContainer1_containerScrollEvent(120, 80);
    b.resize(b.width() + 60, b.height() + 30);
    const modV4Globals::pdfViewParams wanted = b.getRenderParams();
    for (winPDFviewer *v : {&a, &c}) {
        EXPECT_EQ(v->size(), b.size());
        EXPECT_EQ(v->zoomCtrl1()->getCurrentVal(), 300);
        EXPECT_DOUBLE_EQ(v->getRenderParams().scaleFactor, 3.0);
        EXPECT_EQ(v->getRenderParams().hScrollValue, wanted.hScrollValue);
        EXPECT_EQ(v->getRenderParams().vScrollValue, wanted.vScrollValue);
        EXPECT_TRUE(v->windowTitle().endsWith(QStringLiteral("@ 300 %")));
    }
    EXPECT_EQ(wanted.hScrollValue, 120);
    // The displayed picture stays each viewer's own.
    c._ViewPDF2_Action();
    EXPECT_EQ(a.mPDFBeingDisplayed, 0);

    // Switching off still brings the others along once, then leaves them be.
    c.setViewPercent(150);
    c.myButtonSynch_Action();
    EXPECT_FALSE(registry->areWindowsSynched());
    for (winPDFviewer *v : {&a, &b, &c})
        EXPECT_EQ(v->stLockState()->text(), QStringLiteral("Windows NOT synched"));
    EXPECT_EQ(a.zoomCtrl1()->getCurrentVal(), 150);
    c.setViewPercent(400);
    EXPECT_EQ(a.zoomCtrl1()->getCurrentVal(), 150);

    // A viewer made while synchronised starts as a copy of the first.
    a.myButtonSynch_Action();
    a.setViewPercent(125);
    winPDFviewer &d = newViewer();
    EXPECT_EQ(d.zoomCtrl1()->getCurrentVal(), 125);
    EXPECT_EQ(d.size(), a.size());
}

// A follower shows its leader's zoom in its zoom control's caption, whether or not it
// is one of the control's presets, and raises no zoom of its own.
TEST_F(ViewerTest, AFollowersCaptionShowsTheLeadersPercentage)
{
    loadMovedSquare();
    winPDFviewer &leader = firstViewer();
    winPDFviewer &follower = newViewer();
    leader.myButtonSynch_Action();
    ASSERT_TRUE(registry->areWindowsSynched());
    const auto caption = [](winPDFviewer &v) { return v.zoomCtrl1()->BevelButton1()->caption().toStdString(); };
    const struct {
        const char *how;
        std::function<void()> zoom;
        std::string shown;
    } cases[] = {
        {"a zoom set by code", [&] { leader.setViewPercent(87); }, "87 %"},
        {"a dragged marquee", [&] { leader.userDraggedMarqueeEvent(1.126); }, "113 %"},
        {"a preset", [&] { leader.setViewPercent(150); }, "150 %"},
        {"a zoom set by code again", [&] { leader.setViewPercent(87); }, "87 %"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        c.zoom();
        EXPECT_EQ(caption(leader), c.shown);
        EXPECT_EQ(caption(follower), c.shown);
        EXPECT_EQ(follower.zoomCtrl1()->getCurrentVal(), leader.zoomCtrl1()->getCurrentVal());
        EXPECT_DOUBLE_EQ(follower.getRenderParams().scaleFactor, leader.getRenderParams().scaleFactor);
        EXPECT_TRUE(follower.windowTitle().endsWith(QString::fromStdString("@ " + c.shown)))
            << follower.windowTitle().toStdString();
    }
}

TEST_F(ViewerTest, ThePageSelectorMovesTheComparisonOnlyToAnotherPage)
{
    loadPair(write(QStringLiteral("a.pdf"), textPages(3)), write(QStringLiteral("b.pdf"), textPages(3, {2})));
    winPDFviewer &v = firstViewer();
    EXPECT_TRUE(v.contPageSelector1()->myButtonLast()->isEnabled());
    observer.reset();
    v.contPageSelector1_valueChanged(1);
    EXPECT_EQ(observer.count(QStringLiteral("rasterizationBegun")), 0);
    v.contPageSelector1_valueChanged(2);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getCurrentPage(), 2);
    EXPECT_TRUE(v.stNumBadPxels()->text().startsWith(QStringLiteral("Page 2 - "))) << v.stNumBadPxels()->text().toStdString();
}

TEST_F(ViewerTest, ControlsKeepTheirDistanceToTheEdgesTheyAreLockedTo)
{
    winPDFviewer &v = newViewer();
    const QSize bar = v.size() - v.contentArea()->size();
    v.resize(QSize(1140, 860) + bar);
    QCoreApplication::processEvents();
    ASSERT_EQ(v.contentArea()->size(), QSize(1140, 860));
    EXPECT_EQ(v.PictureViewContainer1()->height(), 747);
    EXPECT_EQ(v.PictureViewContainer1()->geometry().right(), 920 + 200 - 1);
    EXPECT_EQ(v.stNumBadPxels()->width(), 900);
    EXPECT_EQ(v.Separator1()->width(), 1140);
    EXPECT_EQ(v.WindowSplitter1()->height(), 745);
    EXPECT_EQ(v.zoomCtrl1()->pos(), QPoint(24, 783));
    EXPECT_EQ(v.cbPDF()->pos(), QPoint(21, 823));
    EXPECT_EQ(v.stLockState()->x(), 959);
    EXPECT_EQ(v.myButtonSynch()->x(), 1098);
    EXPECT_EQ(v.bbAnimate()->x(), 856);
    EXPECT_EQ(v.Label1()->x(), 966);
    EXPECT_EQ(v.slidAnimSpeed()->x(), 1010);
    EXPECT_EQ(v.minimumSize().expandedTo(QSize()).width() >= 0, true);
    EXPECT_EQ(v.contentArea()->minimumSize(), QSize(732, 400));
}
