// Which picture the view shows, its extent and steps, and the scroll paths.
#include "ViewTestSupport.h"
#include "view/GraphicRuler.h"
#include "view/RulerCanvas.h"
#include "view/SCScrollBar.h"
#include "view/contCoordinateDisplay.h"
#include "view/qvUnitsEditField.h"

#include "model/clsPDFRasterParams.h"

#include <QCursor>

namespace {

// A new QImage holds undefined pixels, so the fill is needed. The tests choose the size for the
// extent it gives; the colour rarely matters.
QImage filled(int w, int h, QColor c = Qt::red)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Compares identity, not pixels: copies that share their data have one cache key, while a
// converted or altered picture gets another. That tells whose picture the view took, even if two
// look alike. Null pictures are ruled out first, since they share the key 0 and would pass as the
// same.
bool same(const QImage &a, const QImage &b)
{
    return !a.isNull() && a.cacheKey() == b.cacheKey();
}

}  // namespace

TEST_F(PictureViewTest, PicturesComeFromTheHostThePrivateOnesOrTheCoordinator)
{
    openView();
    loadPair({squarePage(120, 90, PdfRect(10, 80, 40, 50))}, {squarePage(120, 90, PdfRect(60, 80, 90, 50))});
    const QImage private1 = filled(50, 40);

    // Nothing shown yet: the coordinator's picture of PDF 2.
    view->setDisplayPic(1);
    // The argument counts from 0 and the stored index from 1, so showing 1 stores 2.
    EXPECT_EQ(view->mCurrentPicIndex, 2);
    EXPECT_TRUE(same(view->mDisplayPic, coordinator->getP2()));
    EXPECT_TRUE(view->topRuler()->isVisible());
    EXPECT_TRUE(view->leftRuler()->isVisible());

    view->setPrivatePDF1Pic(private1);
    view->setDisplayPic(0);
    EXPECT_EQ(view->mCurrentPicIndex, 1);
    EXPECT_TRUE(same(view->mDisplayPic, private1));
    // The difference pictures never come from the private ones.
    view->setPrivatePDF2Pic(private1);
    view->setDisplayPic(2);
    EXPECT_EQ(view->mCurrentPicIndex, 3);
    EXPECT_TRUE(same(view->mDisplayPic, coordinator->getPDiff(false)));
    view->setDisplayPic(3);
    EXPECT_EQ(view->mCurrentPicIndex, 4);
    EXPECT_TRUE(same(view->mDisplayPic, coordinator->getPDiffsONLY()));

    // A picture passed in is shown for any index; an index past 3 keeps what is shown.
    const QImage given = filled(30, 20, Qt::blue);
    view->setDisplayPic(1, given);
    EXPECT_TRUE(same(view->mDisplayPic, given));
    EXPECT_EQ(view->mCurrentPicIndex, 2);
    view->setDisplayPic(7);
    // The index still moves on, to 7 + 1 = 8, though the picture stays.
    EXPECT_EQ(view->mCurrentPicIndex, 8);
    EXPECT_TRUE(same(view->mDisplayPic, given));

    // A negative index is stored as -1, not as -1 + 1 = 0, and the extent drops to 1 x 1 rather
    // than to the margin of 24 that an empty picture would measure.
    view->setDisplayPic(-1);
    EXPECT_TRUE(view->mDisplayPic.isNull());
    EXPECT_EQ(view->mCurrentPicIndex, -1);
    EXPECT_EQ(view->Canvas1()->extentWidth, 1);
    EXPECT_EQ(view->Canvas1()->extentHeight, 1);
    EXPECT_TRUE(view->topRuler()->isVisible());
    EXPECT_TRUE(view->leftRuler()->isVisible());
}

TEST_F(PictureViewTest, ASourceWithoutAPictureShowsNothingAndKeepsTheExtent)
{
    openView();
    view->setDisplayPic(0, filled(100, 100));
    // Read before the change, because a source that has no picture must leave the extent as it
    // was, unlike setDisplayPic(-1), which resets it.
    const qint64 w = view->Canvas1()->extentWidth, h = view->Canvas1()->extentHeight;
    view->setDisplayPic(1);  // no documents: the coordinator holds no picture of PDF 2
    EXPECT_TRUE(view->mDisplayPic.isNull());
    EXPECT_EQ(view->mCurrentPicIndex, 2);
    EXPECT_EQ(view->Canvas1()->extentWidth, w);
    EXPECT_EQ(view->Canvas1()->extentHeight, h);
    EXPECT_TRUE(view->topRuler()->isVisible());
}

TEST_F(PictureViewTest, ExtentAndStepsFollowPictureZoomAndResolution)
{
    openView();
    auto params = std::make_shared<clsPDFRasterParams>();
    params->setRasterizeFactor(1.5);
    view->setRasterParams(params);
    view->setScaleFactor(1.25, false);  // no picture yet: only the factor is kept
    view->setDisplayPic(0, filled(1001, 777));
    // 1001 x 1.25 / 1.5 = 834.17 is cut to 834, and the margin of 24 makes 858. The height, 777 x
    // 1.25 / 1.5 = 647.5, is cut to 647 and gives 671; rounding would give 672.
    EXPECT_EQ(view->Canvas1()->extentWidth, 858);
    EXPECT_EQ(view->Canvas1()->extentHeight, 671);
    // The steps depend on the visible canvas, 684 x 593 here, and not on the picture or the zoom.
    EXPECT_EQ(view->hSCScrollBar()->pageStep(), 608);
    EXPECT_EQ(view->hSCScrollBar()->singleStep(), 27);
    EXPECT_EQ(view->vSCScrollBar()->pageStep(), 533);
    EXPECT_EQ(view->vSCScrollBar()->singleStep(), 23);
    // The view follows its own record by reference, and the coordinator's without one.
    params->setRasterizeFactor(1.0);
    // The same size is shown again so that the extent is worked out with the new factor: 1001 x
    // 1.25 = 1251.25, cut to 1251, plus 24.
    view->setDisplayPic(0, filled(1001, 777));
    EXPECT_EQ(view->Canvas1()->extentWidth, 1275);
    view->setRasterParams(nullptr);
    // Addresses are compared: the view must hand out the coordinator's record itself, as a copy
    // would miss later changes.
    EXPECT_EQ(&view->RasterParams(), &coordinator->getRasterParams());
}

TEST_F(PictureViewTest, ANewPictureClampsTheScrollPosition)
{
    openView();
    view->setDisplayPic(0, filled(1976, 1476));  // extent 2000 x 1500
    view->doScroll(1200, 800);
    EXPECT_EQ(view->Canvas1()->xOrigin, -1200);
    EXPECT_EQ(view->Canvas1()->yOrigin, -800);
    view->setDisplayPic(0, filled(976, 876));  // extent 1000 x 900
    // The furthest scroll is the extent less the canvas: 1000 - 684 = 316 across and 900 - 593 =
    // 307 down. The old position (1200, 800) lies past both, and the origin is its negative.
    EXPECT_EQ(view->Canvas1()->xOrigin, -316);
    EXPECT_EQ(view->Canvas1()->yOrigin, -307);
    view->updateScrollBars();
    EXPECT_EQ(view->hSCScrollBar()->value(), 316);
    EXPECT_EQ(view->vSCScrollBar()->value(), 307);
    EXPECT_EQ(view->hSCScrollBar()->maximum(), 316);
    // A picture whose extent still holds the position keeps it.
    view->doScroll(100, 100);
    view->setDisplayPic(0, filled(900, 800));
    // The extent is now 924 x 824, which allows scrolling to 240 and 231, so 100 is still in range
    // both ways.
    EXPECT_EQ(view->Canvas1()->xOrigin, -100);
    EXPECT_EQ(view->Canvas1()->yOrigin, -100);
}

TEST_F(PictureViewTest, AMovedBarReportsTheMouseAndAsksTheHostToScroll)
{
    openView();
    view->setScaleFactor(2, false);
    view->setDisplayPic(0, filled(2000, 2000));
    view->doScroll(200, 40);
    // Drops what the set-up recorded, so that the single request counted below is the bar's own.
    events.scrolls.clear();
    QCursor::setPos(view->Canvas1()->mapToGlobal(QPoint(100, 50)));
    view->hSCScrollBar()->setValue(260);  // as the user would
    ASSERT_FALSE(events.moves.empty());
    // The mouse is reported from the position before the move: (100 + 200) / 2 = 150 and (50 + 40)
    // / 2 = 45. With the bar's new value of 260 the first would be 180.
    EXPECT_EQ(events.moves.back(), (std::pair<double, double>{150.0, 45.0}));
    EXPECT_EQ(view->coordDisplay1()->qvUnitsX()->myValueInPoints, 150);
    EXPECT_EQ(view->coordDisplay1()->qvUnitsY()->myValueInPoints, 45);
    ASSERT_EQ(events.scrolls.size(), 1u);
    EXPECT_EQ(events.scrolls.back(), (std::pair<qint64, qint64>{260, 40}));
    // The host answered with doScroll: the canvas follows.
    EXPECT_EQ(view->Canvas1()->xOrigin, -260);
}

TEST_F(PictureViewTest, ClearKeepsIndexAndRulersAndPaintsOnlyTheBackground)
{
    openView();
    loadPair({squarePage(120, 90, PdfRect(10, 80, 40, 50))}, {squarePage(120, 90, PdfRect(10, 80, 40, 50))});
    // The document is made visible and its picture chosen first, so that the plain grey below
    // shows that clearing took effect.
    view->setPDFVisible(true);
    view->setDisplayPic(0);
    view->Clear();
    EXPECT_TRUE(view->mDisplayPic.isNull());
    EXPECT_EQ(view->mCurrentPicIndex, 1);
    EXPECT_TRUE(view->topRuler()->isVisible());
    const QImage img = passAt(50, 50, 0, 0);
    EXPECT_EQ(img.pixel(10, 10), qRgb(239, 239, 239));
}

TEST_F(PictureViewTest, RulersFollowTheScrollPositionAndTheDisplayScale)
{
    openView();
    view->setDisplayPic(0, filled(3000, 3000));
    view->doScroll(100, 50);
    // Ruler offsets are positive where the canvas origin is negative for the same scroll position.
    EXPECT_EQ(view->topRuler()->ruler->offset, 100);
    EXPECT_EQ(view->leftRuler()->ruler->offset, 50);
    // A bar moved by the user: the ruler along it follows its value.
    view->vSCScrollBar()->setValue(80);
    EXPECT_EQ(view->leftRuler()->ruler->offset, 80);

    view->refreshForScale(200);
    ASSERT_NE(view->topRuler()->ruler->dashOBJ, nullptr);
    EXPECT_DOUBLE_EQ(view->topRuler()->ruler->dashOBJ->Scale(), 1.0);
    EXPECT_DOUBLE_EQ(view->leftRuler()->ruler->dashOBJ->Scale(), 1.0);
}
