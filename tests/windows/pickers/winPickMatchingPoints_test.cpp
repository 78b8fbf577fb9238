// The matching-points dialog on a real coordinator: the request and its answer, the
// enlargements, picking by mouse and keys, the preview, the labels, layers, and what
// it refuses.
#include "PickerTestSupport.h"
#include "MainThreadReadWatch.h"

#include <QLabel>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {
const PdfRect kAwayFromOrigin(100, 1000, 700, 200);  // 600 x 800, not at 0
const PdfRect kAtOrigin(0, 800, 600, 0);
}  // namespace

class Picker : public PickerTest {
protected:
    // PDF 1's square at (310, 610) on a media box away from the origin, PDF 2's at
    // (200, 300) on one at the origin.
    void loadSquares()
    {
        loadPair(write("a.pdf", {squarePage(kAwayFromOrigin, 310, 610)}),
                 write("b.pdf", {squarePage(kAtOrigin, 200, 300)}));
    }
    bool request(winPickMatchingPoints &d, QPointF &pt1, QPointF &pt2, const QString &prompt = "Prompt")
    {
        driver.start();
        return d.getPreciseCoordinates(coordinator->getPDF1FolderItem(), coordinator->getPDF2FolderItem(), 1, 1, pt1,
                                       pt2, prompt);
    }
    ModalDriver driver;
};

TEST_F(Picker, CancelLeavesBothPointsAndClosesTheDialog)
{
    loadSquares();
    winPickMatchingPoints d(shared());
    QPointF pt1(310, 610), pt2(200, 300);
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        EXPECT_EQ(d.labelPrompt()->text(), "Align & scale. Point 1:");
        clickView(d.Canvas1(), {40, 40});
        pushCancel(d);
    });
    EXPECT_FALSE(request(d, pt1, pt2, "Align && scale. Point 1:"));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(pt1, QPointF(310, 610));
    EXPECT_EQ(pt2, QPointF(200, 300));
    EXPECT_FALSE(d.isVisible());
    EXPECT_FALSE(d.subscribed());
    EXPECT_EQ(coordinator->subscriberCount(), 1);  // the test's own observer
    EXPECT_EQ(floaters->calls, QStringList({"hide", "show"}));
}

TEST_F(Picker, EscapeAndAWindowManagersCloseAreCancel)
{
    loadSquares();
    winPickMatchingPoints d(shared());
    QPointF pt1(310, 610), pt2(200, 300);
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        clickView(d.Canvas1(), {40, 40});
        QTest::keyClick(d.Canvas1(), Qt::Key_Escape);
    });
    EXPECT_FALSE(request(d, pt1, pt2));
    EXPECT_EQ(pt1, QPointF(310, 610));
    EXPECT_FALSE(d.subscribed());

    // A window manager's close is Cancel too.
    winPickMatchingPoints closed(shared());
    driver = ModalDriver();
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        clickView(d.Canvas1(), {40, 40});
        d.close();
    });
    EXPECT_FALSE(request(closed, pt1, pt2));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(pt1, QPointF(310, 610));
    EXPECT_FALSE(closed.subscribed());
}

TEST_F(Picker, OKUnmovedHandsTheStartingPointsBackAtEveryRotation)
{
    loadSquares();
    for (qint64 rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        rotate(rotation, (rotation + 90) % 360);
        winPickMatchingPoints d(shared());
        QPointF pt1(310, 610), pt2(200, 300);
        driver = ModalDriver();
        driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) { pushOK(d); });
        EXPECT_TRUE(request(d, pt1, pt2));
        // No drift by the media box's left edge.
        EXPECT_EQ(pt1, QPointF(310, 610));
        EXPECT_EQ(pt2, QPointF(200, 300));
    }
}

TEST_F(Picker, FitShowsBothPagesWholeWithTheMarkersOnThePoints)
{
    loadPair(write("a.pdf", {squarePage(kAtOrigin, 300, 400)}),
             write("b.pdf", {squarePage(PdfRect(0, 792, 612, 0), 306, 396)}));
    winPickMatchingPoints d(shared());
    QPointF pt1(0, 800), pt2(306, 396);  // PDF 1's top-left corner, PDF 2's square
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        EXPECT_DOUBLE_EQ(d.fitEnlargement(), 0.375);
        EXPECT_TRUE(d.atFit());
        EXPECT_EQ(d.Canvas1()->pic().size(), QSize(300, 300));
        // The page 37.5 pixels in from the left, centred; its square in the middle.
        const auto square = darkCentre(d.Canvas1()->pic());
        ASSERT_TRUE(square);
        EXPECT_NEAR(square->x(), 150, 1);
        EXPECT_NEAR(square->y(), 150, 1);
        EXPECT_EQ(qGray(d.Canvas1()->pic().pixel(20, 150)), 255);
        EXPECT_EQ(d.Canvas1()->getSelectedPoint(), QPointF(37.5, 0));
        const auto marker2 = d.Canvas2()->getSelectedPoint();
        ASSERT_TRUE(marker2);
        EXPECT_NEAR(marker2->x(), 150, 0.5);
        EXPECT_NEAR(marker2->y(), 150, 0.5);
        // No preview at Fit; the arrow keys are not used there.
        EXPECT_TRUE(d.alignmentPic().isNull());
        QTest::keyClick(d.Canvas1(), Qt::Key_Left);
        EXPECT_EQ(d.selectedPoint(1), QPointF(0, 800));
        // A click picks at Fit too, without a preview.
        clickView(d.Canvas1(), {150, 150});
        EXPECT_EQ(d.selectedPoint(1), QPointF(300, 400));
        EXPECT_TRUE(d.alignmentPic().isNull());
        chooseSegment(d, 3);  // 10X
    });
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        EXPECT_DOUBLE_EQ(d.enlargement(), 10);
        // Each region around its picked point: both squares at the views' centres, the
        // preview built from both with no offsets.
        for (clsEnlargedPDFViewingCanvas *v : {d.Canvas1(), d.Canvas2()}) {
            const auto c = darkCentre(v->pic());
            ASSERT_TRUE(c);
            EXPECT_NEAR(c->x(), 150, 1);
            EXPECT_NEAR(c->y(), 150, 1);
            EXPECT_EQ(v->getSelectedPoint(), QPointF(150, 150));
        }
        EXPECT_EQ(d.offset(1), QPoint(0, 0));
        EXPECT_EQ(d.alignmentPic().size(), QSize(300, 300));
        chooseSegment(d, 0);
    });
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        EXPECT_TRUE(d.atFit());
        EXPECT_TRUE(d.alignmentPic().isNull());
        pushOK(d);
    });
    EXPECT_TRUE(request(d, pt1, pt2));
    EXPECT_TRUE(driver.finished());
    EXPECT_EQ(pt1, QPointF(300, 400));
}

TEST_F(Picker, ClicksAndArrowKeysMoveThePoint)
{
    loadPair(write("a.pdf", {squarePage(kAtOrigin, 100, 700)}), write("b.pdf", {squarePage(kAtOrigin, 100, 700)}));
    winPickMatchingPoints d(shared());
    QPointF pt1(100, 700), pt2(100, 700);
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) { chooseSegment(d, 3); });
    driver.then([](winPickMatchingPoints &d) { return ModalDriver::picturesIn(d) && d.enlargement() == 10; },
                [](winPickMatchingPoints &d) {
                    const QImage previewBefore = d.alignmentPic();
                    clickView(d.Canvas1(), {200, 120});
                    EXPECT_EQ(d.selectedPoint(1), QPointF(105, 703));
                    EXPECT_EQ(d.offset(1), QPoint(50, -30));
                    EXPECT_EQ(d.arrowPosition(1), QPoint(200, 120));
                    EXPECT_TRUE(d.Canvas1()->hasFocus());
                    EXPECT_NE(d.alignmentPic(), previewBefore);  // rebuilt
                    EXPECT_EQ(d.offset(2), QPoint(0, 0));
                    // Against the arrow in the view: left adds one pixel, 0.1 point at 10X.
                    QTest::keyClick(d.Canvas1(), Qt::Key_Left);
                    EXPECT_EQ(d.arrowPosition(1), QPoint(201, 120));
                    EXPECT_EQ(d.offset(1), QPoint(51, -30));
                    EXPECT_NEAR(d.selectedPoint(1)->x(), 105.1, 1e-9);
                    QTest::keyClick(d.Canvas1(), Qt::Key_Up, Qt::ShiftModifier);
                    EXPECT_EQ(d.arrowPosition(1), QPoint(201, 125));
                    EXPECT_EQ(d.offset(1), QPoint(51, -25));
                    EXPECT_EQ(d.Canvas1()->getSelectedPoint(), QPointF(201, 125));
                    EXPECT_NEAR(d.selectedPoint(1)->y(), 702.5, 1e-9);
                    // Another key is not used; the other document is untouched.
                    QTest::keyClick(d.Canvas1(), Qt::Key_A);
                    EXPECT_EQ(d.arrowPosition(1), QPoint(201, 125));
                    EXPECT_EQ(d.selectedPoint(2), QPointF(100, 700));
                    // A result of the comparison meanwhile leaves the arrow position.
                    clsRasterizationResult foreign(ResultType::kPDF1Page, QImage(10, 10, QImage::Format_ARGB32),
                                                   QString(), 0, nullptr, 0, 0);
                    d.picReady(foreign);
                    EXPECT_EQ(d.arrowPosition(1), QPoint(201, 125));
                    EXPECT_EQ(d.offset(1), QPoint(51, -25));
                    QTest::keyClick(d.Canvas1(), Qt::Key_Down);
                    EXPECT_EQ(d.arrowPosition(1), QPoint(201, 124));
                    pushOK(d);
                });
    EXPECT_TRUE(request(d, pt1, pt2));
    EXPECT_NEAR(pt1.x(), 105.1, 1e-9);
    EXPECT_NEAR(pt1.y(), 702.6, 1e-9);
    EXPECT_EQ(pt2, QPointF(100, 700));
}

TEST_F(Picker, LabelsFollowTheComparisonsUnit)
{
    loadPair(write("a.pdf", {squarePage(kAtOrigin, 72, 144)}), write("b.pdf", {squarePage(kAtOrigin, 72, 144)}));
    coordinator->setUOM(0);
    winPickMatchingPoints d(shared());
    QPointF pt1(72, 144), pt2(28.34645222890516, 72);
    driver.then(ModalDriver::picturesIn, [this](winPickMatchingPoints &d) {
        EXPECT_EQ(d.labelCoords1()->text(), "X: 72.000 pts   Y: 144.000 pts");
        coordinator->setUOM(4);
        EXPECT_EQ(d.labelCoords2()->text(), "X: 1.0000 cm   Y: 2.5400 cm");
        EXPECT_EQ(d.selectedPoint(1), QPointF(72, 144));
        pushCancel(d);
    });
    EXPECT_FALSE(request(d, pt1, pt2));
}

TEST_F(Picker, HiddenLayersStayHiddenInTheRegions)
{
    PdfFixture::Pdf a;
    a.layers.push_back({"Red", true});
    PdfFixture::Page page = squarePage(kAtOrigin, 100, 700);
    page.rects.push_back({PdfRect(90, 720, 110, 710), 0xFF0000, "Red"});
    a.pages.push_back(page);
    const QString fileA = dir.filePath("a.pdf");
    PdfFixture::writeFixture(fileA, a);
    loadPair(fileA, write("b.pdf", {squarePage(kAtOrigin, 100, 700)}));
    const auto red = [](const QImage &p) {
        qint64 n = 0;
        for (int y = 0; y < p.height(); ++y)
            for (int x = 0; x < p.width(); ++x)
                n += qRed(p.pixel(x, y)) > 200 && qGreen(p.pixel(x, y)) < 60;
        return n;
    };
    for (bool visible : {true, false}) {
        SCOPED_TRACE(visible);
        coordinator->setLayerVisibility({visible}, {});
        settle();
        winPickMatchingPoints d(shared());
        QPointF pt1(100, 700), pt2(100, 700);
        driver = ModalDriver();
        driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) { chooseSegment(d, 3); });
        driver.then([](winPickMatchingPoints &d) { return ModalDriver::picturesIn(d) && d.enlargement() == 10; },
                    [&](winPickMatchingPoints &d) {
                        EXPECT_EQ(red(d.Canvas1()->pic()) > 1000, visible);
                        pushCancel(d);
                    });
        request(d, pt1, pt2);
        EXPECT_TRUE(driver.finished());
    }
}

// Each enlargement's regions have the pixels of the whole page rendered at that
// enlargement, where the region lies on it: at 25X and 50X, too, where only a small
// part of the page is drawn and the glyphs beside it are left out. Lines of large
// text run through both points and past the page's edge; the points and the regions'
// edges fall on whole pixels at every enlargement, so the two renders line up. Where
// the rasteriser cuts an outline at the region's edge, a pixel's coverage comes out a
// few levels apart; a glyph lost or cut short would be a whole tone off.
TEST_F(Picker, EveryEnlargementShowsThePixelsOfTheWholePageRendered)
{
    constexpr int kEdgeNoise = 16;
    const PdfRect media(0, 50, 50, 0);
    PdfFixture::Page page;
    page.media = media;
    for (double y : {43.0, 29.0, 17.0, 5.0})
        page.texts.push_back({"Helvetica", 11, 1, y, "Hamburgefonstiv Hamburgefonstiv"});
    page.rects.push_back({PdfRect(30, 36, 36, 30), 0x3366CC});
    loadPair(write("a.pdf", {page}), write("b.pdf", {page}));
    // The page alone, rendered whole at e, the part that view n shows cut out.
    const auto wholePagePart = [&](winPickMatchingPoints &d, int n) {
        const support::TestsOwnRead ownRead;
        auto doc = std::make_shared<clsDynaPDFMBS>(5);
        doc->CreateNewPDF();
        doc->Append();
        doc->OpenImportFile(n == 1 ? coordinator->getPDF1FolderItem() : coordinator->getPDF2FolderItem());
        doc->ImportPageEx(1, 1, 1);
        pdflib::RenderRequest whole;
        whole.clip = media;
        whole.scale = d.enlargement();
        whole.annotations = false;
        const QImage all = doc->renderRegion(1, whole);
        const QImage &shown = (n == 1 ? d.Canvas1() : d.Canvas2())->pic();
        if (d.atFit())  // the square page fills the view
            return std::make_pair(shown, all);
        // The region's top-left corner: half a view up and left of the point.
        const QPointF pt = *d.selectedPoint(n);
        const QPoint at(int(std::lround(pt.x() * d.enlargement())) - 150,
                        int(std::lround((media.Top - pt.y()) * d.enlargement())) - 150);
        return std::make_pair(shown, all.copy(QRect(at, shown.size())));
    };
    // The largest difference of a channel between the two, or -1 for pictures of
    // different sizes.
    const auto worstDifference = [](const QImage &a, const QImage &b) {
        if (a.size() != b.size())
            return -1;
        int worst = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
            }
        return worst;
    };
    winPickMatchingPoints d(shared());
    QPointF pt1(20, 31), pt2(26, 19);
    const std::pair<int, double> steps[] = {{3, 10}, {4, 25}, {5, 50}, {0, 6}};
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) { chooseSegment(d, 3); });
    for (size_t i = 0; i < std::size(steps); ++i) {
        const double e = steps[i].second;
        driver.then([e](winPickMatchingPoints &d) { return ModalDriver::picturesIn(d) && d.enlargement() == e; },
                    [&, i, e](winPickMatchingPoints &d) {
                        SCOPED_TRACE(e);
                        for (int n = 1; n <= 2; ++n) {
                            const auto [shown, whole] = wholePagePart(d, n);
                            const int worst = worstDifference(shown, whole);
                            EXPECT_GE(worst, 0) << "view " << n;
                            EXPECT_LE(worst, kEdgeNoise) << "view " << n;
                        }
                        if (i + 1 < std::size(steps))
                            chooseSegment(d, steps[i + 1].first);
                        else
                            pushCancel(d);
                    });
    }
    request(d, pt1, pt2);
    EXPECT_TRUE(driver.finished());
}

TEST_F(Picker, NoPreviewBeforeBothPicturesAndForeignResultsChangeNothing)
{
    winPickMatchingPoints d(shared());
    d.setEnlargement(10);  // nothing to render: no documents
    ASSERT_FALSE(d.atFit());
    QImage white(300, 300, QImage::Format_ARGB32);
    white.fill(Qt::white);
    clsRasterizationResult own1(ResultType::kPickPDF1, white, winPickMatchingPoints::kJobPDF1, 0, nullptr, 0, 0);
    clsRasterizationResult own2(ResultType::kPickPDF2, white, winPickMatchingPoints::kJobPDF2, 0, nullptr, 0, 0);
    own1.mGeneration = own2.mGeneration = d.round();
    const clsRasterizationResult other(ResultType::kPickPDF1, white, "DefiningMatchRectPDF1", 0, nullptr, 0, 0);
    d.picReady(other);
    EXPECT_TRUE(d.Canvas1()->pic().isNull());
    // A region of another round (an earlier enlargement's, a closed dialog's) that ends late.
    clsRasterizationResult late = own1;
    late.mGeneration = d.round() + 1;
    d.picReady(late);
    EXPECT_TRUE(d.Canvas1()->pic().isNull());
    d.picReady(own1);
    EXPECT_FALSE(d.Canvas1()->pic().isNull());
    EXPECT_TRUE(d.alignmentPic().isNull());
    // A pick while PDF 2's picture is missing builds no preview either.
    d.show();
    clickView(d.Canvas1(), {200, 120});
    EXPECT_TRUE(d.alignmentPic().isNull());
    d.picReady(own2);
    EXPECT_FALSE(d.alignmentPic().isNull());
    // A failed render of a region: that view is left without a picture, and no preview.
    d.picReady(clsRasterizationResult::failure(ResultType::kPickPDF2, winPickMatchingPoints::kJobPDF2, d.round()));
    EXPECT_TRUE(d.Canvas2()->pic().isNull());
    d.hide();
}

TEST_F(Picker, BadInputIsToldBeforeTheModalRun)
{
    loadSquares();
    const QString notPdf = dir.filePath("x.pdf");
    PdfFixture::writeNotPdf(notPdf);
    const QString good = coordinator->getPDF1FolderItem();
    const struct {
        const char *name;
        QString file1;
        qint64 page1;
        const char *says;
    } cases[] = {{"unreadable file", notPdf, 1, "PDF 1 (x.pdf) cannot be read."},
                 {"page past the end", good, 2, "Page 2 of PDF 1 (a.pdf) cannot be read."},
                 {"missing file (enlargement 0)", QString(), 1, "The file of PDF 1 cannot be found."}};
    // (A media box without extent never arrives: the PDF layer reads such a page as
    // Letter-sized; fitEnlargement's own test covers the refusal.)
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        alerts.clear();
        floaters->calls.clear();
        winPickMatchingPoints d(shared());
        QPointF pt1(1, 2), pt2(3, 4);
        // Should the dialog open after all, it is cancelled (and the test fails).
        driver = ModalDriver();
        driver.then([](winPickMatchingPoints &d) {
            ADD_FAILURE() << "the dialog opened";
            pushCancel(d);
        });
        driver.start();
        EXPECT_FALSE(d.getPreciseCoordinates(c.file1, coordinator->getPDF2FolderItem(), c.page1, 1, pt1, pt2, "P"));
        ASSERT_EQ(alerts.size(), 1);
        EXPECT_TRUE(alerts.front().startsWith(QStringLiteral("Oops | ") + c.says)) << alerts.front().toStdString();
        EXPECT_EQ(pt1, QPointF(1, 2));
        EXPECT_EQ(pt2, QPointF(3, 4));
        EXPECT_FALSE(d.subscribed());
        EXPECT_TRUE(floaters->calls.isEmpty());
    }
}

TEST_F(Picker, AFailingStepStillUnsubscribesAndCloses)
{
    // The files are fine, but the comparison has no documents to take the layers from.
    const QString a = write("a.pdf", {squarePage(kAtOrigin, 100, 700)});
    winPickMatchingPoints d(shared());
    ASSERT_EQ(coordinator->subscriberCount(), 2);
    QPointF pt1, pt2;
    EXPECT_THROW(d.getPreciseCoordinates(a, a, 1, 1, pt1, pt2, "P"), std::exception);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    EXPECT_TRUE(floaters->calls.isEmpty());
}
