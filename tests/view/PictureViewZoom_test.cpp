// Zoom, re-centring, fitting a rectangle, the view-state record and the switches.
#include "ViewTestSupport.h"
#include "view/GraphicRuler.h"
#include "view/RulerCanvas.h"
#include "view/SCScrollBar.h"
#include "view/ifPDFViewWindow.h"

#include <QCursor>
#include <QVBoxLayout>

namespace {

// Drives a picture view through zooming, scrolling, rectangle fitting and saving its state, and
// checks the resulting offsets in numbers. The fixture records the view's scroll events and
// answers them with doScroll, so a re-centring zoom has already moved the canvas when the next
// statement runs. The canvas origin is the negated scroll offset, and its extent is the page size
// times the zoom plus 24. Scroll positions are set up with doScroll, which raises no event itself,
// and the record is cleared before the call under test. Pages are either blank images made here or
// small documents rendered by the coordinator.
QImage page(int w, int h)
{
    QImage img(w, h, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    img.fill(Qt::white);
    return img;
}

// A window that holds a view and hears of its zooms, noting the order of calls.
class ZoomHost : public QWidget, public ifPDFViewWindow {
public:
    // Zoom and scroll notes share one list, so their relative order can be checked.
    std::vector<QString> calls;
    void userDraggedMarqueeEvent(double f) override { calls.push_back(QStringLiteral("zoom %1").arg(f)); }
};

}  // namespace

TEST_F(PictureViewTest, ZoomWithoutAPictureKeepsTheFactorForTheNextPicture)
{
    openView();
    // With no picture there is nothing to re-centre, so asking for it raises no scroll event; only
    // the factor is kept.
    view->setScaleFactor(2, true);
    EXPECT_EQ(view->mScaleFactor, 2.0);
    EXPECT_TRUE(events.scrolls.empty());
    // The next picture is shown at it, and the rulers read the same scale.
    view->setDisplayPic(0, page(100, 100));
    // 100 pixels at zoom 2 plus the fixed 24 make 224.
    EXPECT_EQ(view->Canvas1()->extentWidth, 224);
    EXPECT_EQ(view->topRuler()->ruler->scale, 2.0);
    EXPECT_EQ(view->leftRuler()->ruler->scale, 2.0);
    // Factors that are no zoom are refused.
    for (const double bad : {0.0, -1.0, std::nan(""), HUGE_VAL}) {
        // NaN needs its own case because it compares false with everything, so a plain "not above
        // zero" check would let it through; HUGE_VAL stands for infinity. Both entry points must
        // leave the factor at 2 and raise nothing.
        view->setScaleFactor(bad, true);
        view->scaleAndCenter(bad, 10, 10);
        EXPECT_EQ(view->mScaleFactor, 2.0) << bad;
    }
    EXPECT_TRUE(events.scrolls.empty());
}

TEST_F(PictureViewTest, ZoomRecentresOnTheMouseOrTheCanvasCentre)
{
    openView();
    // The rulers and scroll bars take 53 pixels of the width and 67 of the height, so these are
    // added to get a round canvas size.
    view->resize(800 + 53, 600 + 67);  // a canvas of 800 x 600
    ASSERT_EQ(view->getDisplayWidth(), 800);
    view->setDisplayPic(0, page(4000, 4000));
    view->doScroll(100, 50);
    events.scrolls.clear();
    // The pointer position is given in canvas coordinates but must be set in global ones. At
    // offset (100, 50) it lies over page point (300, 200).
    QCursor::setPos(view->Canvas1()->mapToGlobal(QPoint(200, 150)));
    view->setScaleFactor(2, true);
    // Stops the test here if nothing was raised, since the next line reads the first entry.
    ASSERT_EQ(events.scrolls.size(), 1u);
    // The point under the mouse moves to the middle of the canvas: (100 + 200) * 2 - 400 = 200 and
    // (50 + 150) * 2 - 300 = 100.
    EXPECT_EQ(events.scrolls[0], (std::pair<qint64, qint64>{200, 100}));
    EXPECT_EQ(view->Canvas1()->extentWidth, 8024);

    // Outside the canvas, or on its edge, the centre is kept.
    view->setScaleFactor(1, false);
    view->doScroll(100, 50);
    events.scrolls.clear();
    for (const QPoint &p : {QPoint(0, 150), QPoint(800, 150), QPoint(200, 600), QPoint(-40, -40)}) {
        // Each round starts again from zoom 1 and offset (100, 50), because the round before left
        // the view zoomed and scrolled.
        view->setScaleFactor(1, false);
        view->doScroll(100, 50);
        QCursor::setPos(view->Canvas1()->mapToGlobal(p));
        view->setScaleFactor(2, true);
        ASSERT_FALSE(events.scrolls.empty());
        // The old centre stays the centre: (100 + 400) * 2 - 400 = 600 and (50 + 300) * 2 - 300 =
        // 400. Positions 0 and 800 on the 800-wide canvas both count as outside.
        EXPECT_EQ(events.scrolls.back(), (std::pair<qint64, qint64>{600, 400})) << p.x() << "," << p.y();
    }
    // Without re-centring the offsets stay (clamped), and nothing is raised.
    events.scrolls.clear();
    view->doScroll(300, 200);
    view->setScaleFactor(0.25, false);
    EXPECT_TRUE(events.scrolls.empty());
    // At 0.25 the extent is 4000 * 0.25 + 24 = 1024, so the largest horizontal offset is 224 and
    // the 300 set before is cut back to it.
    EXPECT_EQ(view->Canvas1()->xOrigin, -(1024 - 800));
}

TEST_F(PictureViewTest, StepsZoomAboutAPointAndTellTheWindowFirst)
{
    ZoomHost host;
    host.resize(900, 700);
    view->setParent(&host);
    // Showing the host also shows its child, which runs the view's opening sequence; openView is
    // not needed here.
    host.show();
    ASSERT_TRUE(view->isOpened());
    QObject::connect(view.get(), &PictureViewContainer::containerScrollEvent, &host,
                     [&host](qint64 x, qint64 y) { host.calls.push_back(QStringLiteral("scroll %1 %2").arg(x).arg(y)); });
    view->setDisplayPic(0, page(2000, 2000));

    // The point is about the middle of the 684 x 593 canvas the view has at its design size.
    view->setNextHigherScaleFactor(342, 296);
    EXPECT_EQ(view->mScaleFactor, 1.25);
    ASSERT_EQ(host.calls.size(), 2u);
    // The window hears of the new factor before the scroll event goes out, so a host can update
    // its own zoom state first.
    EXPECT_EQ(host.calls[0], QStringLiteral("zoom 1.25"));
    EXPECT_TRUE(host.calls[1].startsWith(QStringLiteral("scroll")));

    view->setScaleFactor(10, false);
    host.calls.clear();
    // 10 is the highest step, so there is no change and neither the window nor the scroll
    // listeners are called. The same holds for stepping down from 0.25 below.
    view->setNextHigherScaleFactor(10, 10);
    EXPECT_TRUE(host.calls.empty());
    view->setNextLowerScaleFactor(10, 10);
    EXPECT_EQ(view->mScaleFactor, 8.0);
    view->setScaleFactor(0.25, false);
    host.calls.clear();
    view->setNextLowerScaleFactor(10, 10);
    EXPECT_TRUE(host.calls.empty());
    // The fixture's unique_ptr owns the view. Left as a child, it would be deleted by the host's
    // destructor and then a second time in TearDown.
    view->setParent(nullptr);
}

TEST_F(PictureViewTest, ScaleAndCenterRaisesItsEventEvenWithoutAPicture)
{
    openView();
    // The point is given in unzoomed coordinates: 100 * 2 = 200 is to land in the middle of the
    // canvas.
    view->scaleAndCenter(2, 100, 100);
    EXPECT_EQ(view->mScaleFactor, 2.0);
    ASSERT_EQ(events.scrolls.size(), 1u);
    // Half the canvas is taken off, giving -142 and -96.5, which the cast cuts to -96. The event
    // carries negative offsets as they are; limiting them is left to the scrolling.
    EXPECT_EQ(events.scrolls[0], (std::pair<qint64, qint64>{qint64(-0.5 * 684 + 200), qint64(-0.5 * 593 + 200)}));
}

TEST_F(PictureViewTest, FitsAHighlightedRectangleIntoTheView)
{
    openView();
    loadPair({squarePage(612, 792, PdfRect(100, 600, 300, 500))}, {squarePage(612, 792, PdfRect(100, 600, 300, 500))});
    view->resize(815 + 53, 615 + 67);  // a canvas of 815 x 615
    view->setDisplayPic(0);
    view->doScroll(0, 0);
    events.scrolls.clear();
    view->scaleAndScrollToFitBBoxInView(PdfRect(100, 600, 300, 500), 1);
    // The box is 200 x 100 points, so the width decides: 200 * 4 = 800 fits into 815, while the
    // height alone would allow more than 6.
    EXPECT_EQ(view->mScaleFactor, 4.0);
    ASSERT_EQ(events.scrolls.size(), 1u);
    // The box's centre is 200 from the left and 792 - 550 = 242 from the top, as PDF heights count
    // upwards. That gives 200 * 4 - 407.5 = 392.5 and 242 * 4 - 307.5 = 660.5, both cut to whole
    // pixels.
    EXPECT_EQ(events.scrolls[0], (std::pair<qint64, qint64>{392, 660}));
    ASSERT_TRUE(view->mPDF1BoxToHilite.has_value());
    EXPECT_NE(view->mPDF1Group2DToHilite, nullptr);
    // Only the document named in the call gets a highlight group, though both hold the same
    // square.
    EXPECT_EQ(view->mPDF2Group2DToHilite, nullptr);

    // Scrolled at another zoom, the same rectangle gives the same zoom; a small one
    // stops at 10.
    view->setScaleFactor(2, false);
    view->doScroll(300, 200);
    view->scaleAndScrollToFitBBoxInView(PdfRect(100, 600, 300, 500), 2);
    EXPECT_EQ(view->mScaleFactor, 4.0);
    EXPECT_NE(view->mPDF2Group2DToHilite, nullptr);
    view->scaleAndScrollToFitBBoxInView(PdfRect(100, 600, 120, 590), 2);
    EXPECT_EQ(view->mScaleFactor, 10.0);

    view->clearHighlightedBBox();
    EXPECT_FALSE(view->mPDF1BoxToHilite || view->mPDF2BoxToHilite || view->mPDF1Group2DToHilite ||
                 view->mPDF2Group2DToHilite);
}

TEST_F(PictureViewTest, FitsAHighlightedRectangleOfATurnedPageWhereItIsDrawn)
{
    // "Zoom in to line" hands over the line's box in the page's own coordinates; on a
    // page shown turned the view must zoom to where that box is drawn, not to where
    // it would lie on the page unturned.
    openView();
    // The centre (40, 60) is away from the page's centre (100, 50), so a turn moves the square and
    // a position worked out for the unturned page would miss it.
    const PdfRect square(20, 80, 60, 40);
    for (const int turn : {0, 90, 180, 270}) {
        SCOPED_TRACE(turn);
        loadPair({squarePage(200, 100, square)}, {squarePage(200, 100, square)});
        clsPDFRasterParams raster = coordinator->getRasterParamsClone();
        raster.setPDF1RotAngle(turn);
        coordinator->setRasterParams(raster, true);
        const QSize shown = turn % 180 ? QSize(100, 200) : QSize(200, 100);
        // The turned page is rendered on other threads; a quarter turn shows by its swapped width
        // and height.
        ASSERT_TRUE(waitFor([&] { return coordinator->getP1().size() == shown; }));
        settle();
        view->resize(815 + 53, 615 + 67);  // a canvas of 815 x 615
        view->setPDFVisible(true);
        view->setDisplayPic(0);
        view->setScaleFactor(1, false);
        view->doScroll(0, 0);
        events.scrolls.clear();
        view->scaleAndScrollToFitBBoxInView(square, 1);
        // Clears the highlight so that it takes no part in the pixel search below.
        view->clearHighlightedBBox();
        ASSERT_EQ(events.scrolls.size(), 1u);
        view->doScroll(events.scrolls[0].first, events.scrolls[0].second);
        const QImage seen = pass();
        QRect dark;
        // The square's fill 0x202020 has grey 32, under the limit of 64. White paper and the
        // magenta of unpainted areas, grey 127, stay above it.
        for (int y = 0; y < seen.height(); ++y)
            for (int x = 0; x < seen.width(); ++x)
                if (qGray(seen.pixel(x, y)) < 64)
                    dark |= QRect(x, y, 1, 1);
        ASSERT_FALSE(dark.isEmpty());
        // The 40 x 40 square fills the canvas's height, in its middle.
        EXPECT_NEAR(dark.center().x(), seen.width() / 2, 20);
        // At the zoom limit of 10 the tolerance of 20 pixels is two points on the page, and the
        // square is about 400 of the 615 pixels high.
        EXPECT_NEAR(dark.center().y(), seen.height() / 2, 20);
        EXPECT_GT(dark.height(), seen.height() / 2);
    }
}

TEST_F(PictureViewTest, FittingWithoutDocumentsOnlyKeepsTheRectangle)
{
    openView();
    view->scaleAndScrollToFitBBoxInView(PdfRect(100, 600, 300, 500), 1);
    // The box is kept even though no group can be built from it and no zoom takes place.
    EXPECT_TRUE(view->mPDF1BoxToHilite.has_value());
    EXPECT_EQ(view->mPDF1Group2DToHilite, nullptr);
    EXPECT_EQ(view->mScaleFactor, 1.0);
    EXPECT_TRUE(events.scrolls.empty());
}

TEST_F(PictureViewTest, ViewStateRoundTripsThroughTheRecord)
{
    openView();
    view->setDisplayPic(0, page(3000, 3000));
    modV4Globals::pdfViewParams in;
    in.scaleFactor = 0.5;
    in.hScrollValue = 400;
    in.vScrollValue = 300;
    // At zoom 0.5 the extent is 3000 * 0.5 + 24 = 1524; less the 684 x 593 canvas this is the
    // scroll range the view must report back.
    in.hScrollMaximum = 1524 - 684;
    in.vScrollMaximum = 1524 - 593;
    in.pdfVisible = true;
    in.pdfBoxesVisible = true;
    in.reserved.fill(7);
    view->setParams(in);
    EXPECT_EQ(view->Canvas1()->xOrigin, -400);
    EXPECT_EQ(view->Canvas1()->yOrigin, -300);
    const modV4Globals::pdfViewParams out = view->getParams();
    EXPECT_EQ(out.scaleFactor, 0.5);
    EXPECT_EQ(out.hScrollValue, 400);
    EXPECT_EQ(out.vScrollValue, 300);
    EXPECT_EQ(out.hScrollMaximum, in.hScrollMaximum);
    EXPECT_EQ(out.vScrollMaximum, in.vScrollMaximum);
    EXPECT_TRUE(out.pdfVisible);
    EXPECT_TRUE(out.pdfBoxesVisible);
    // The reserved bytes went in as 7 and come out as zeros: they are not carried through the
    // view.
    EXPECT_EQ(out.reserved, (std::array<uint8_t, 8>{}));

    view->setPDFVisible(false);
    view->setPDFBoxesVisible(false);
    EXPECT_FALSE(view->getParams().pdfVisible);
    EXPECT_FALSE(view->getParams().pdfBoxesVisible);
}

TEST_F(PictureViewTest, ConversionsUseTheCanvasOrigin)
{
    openView();
    view->setDisplayPic(0, page(4000, 4000));
    view->setScaleFactor(2, false);
    view->doScroll(100, 40);
    double x = 0, y = 0;
    view->translateScreenCoordToRealCoord(300, 160, x, y);
    // Screen to page adds the scroll offset and then divides by the zoom: (300 + 100) / 2 = 200
    // and (160 + 40) / 2 = 100. The way back multiplies first and then subtracts.
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 100);
    qint64 vx = 0, vy = 0;
    view->translateRealCoordToScreenCoord(200, 100, vx, vy);
    EXPECT_EQ(vx, 300);
    EXPECT_EQ(vy, 160);
    EXPECT_EQ(view->getDocXYFromXY(300, 160), (modV4Globals::vhPoint{200, 100}));
}
