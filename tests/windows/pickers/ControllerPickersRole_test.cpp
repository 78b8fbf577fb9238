// The alignment by one matching point: what reaches the coordinator on Cancel and on
// OK, and that a picked feature is the point the alignment geometry lines up.
#include "PickerTestSupport.h"
#include "windows/pickers/clsControllerPickersRole.h"

#include <QLabel>

namespace {
const PdfRect kAwayFromOrigin(100, 1000, 700, 200);
const PdfRect kAtOrigin(0, 800, 600, 0);

// What a reference point of PDF 1 carries beyond its page point: its media box's
// left edge (100) by the rotation.
QPointF carried(qint64 rotation)
{
    return rotation == 0 ? QPointF(100, 0) : rotation == 90 ? QPointF(0, 100) : rotation == 180 ? QPointF(-100, 0)
                                                                                                 : QPointF(0, -100);
}

// Clicks each view at the centre of its square.
void clickBothSquares(winPickMatchingPoints &d)
{
    for (clsEnlargedPDFViewingCanvas *v : {d.Canvas1(), d.Canvas2()}) {
        const auto c = darkCentre(v->pic());
        ASSERT_TRUE(c);
        QTest::mouseClick(v, Qt::LeftButton, Qt::NoModifier, QPoint(int(std::floor(c->x())), int(std::floor(c->y()))));
    }
}
}  // namespace

class OnePointAlignment : public PickerTest {
protected:
    void SetUp() override
    {
        PickerTest::SetUp();
        role = std::make_shared<clsControllerPickersRole>(shared());
    }
    // PDF 1's square at (310, 610) on a media box away from the origin, PDF 2's at
    // (200, 300); the reference points in force a few points off both.
    void loadSquares(qint64 rotation1)
    {
        loadPair(write("a.pdf", {squarePage(kAwayFromOrigin, 310, 610)}),
                 write("b.pdf", {squarePage(kAtOrigin, 200, 300)}));
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setPDF1RotAngle(rotation1);
        p.setPDF1RefPt1({306 + carried(rotation1).x(), 613 + carried(rotation1).y()});
        p.setPDF2RefPt1({203, 297});
        p.setPDF1RefPt2({1, 2});
        p.setPDF2Scale(1.25);
        coordinator->setRasterParams(p, true);
        settle();
        observer.reset();
    }
    void run()
    {
        driver.start();
        role->doCustomAlignment(ifControllerPickersRole::CustomAlignment::ByPoints);
        EXPECT_TRUE(driver.finished());
    }
    std::shared_ptr<clsControllerPickersRole> role;
    ModalDriver driver;
};

TEST_F(OnePointAlignment, CancelHandsNothingToTheCoordinator)
{
    loadSquares(0);
    const clsPDFRasterParams before = coordinator->getRasterParamsClone();
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) {
        EXPECT_EQ(d.labelPrompt()->text(), "Align by matching one point on each PDF:");
        chooseSegment(d, 3);
    });
    driver.then([](winPickMatchingPoints &d) { return ModalDriver::picturesIn(d) && d.enlargement() == 10; },
                [](winPickMatchingPoints &d) {
                    clickBothSquares(d);
                    pushCancel(d);
                });
    run();
    EXPECT_TRUE(coordinator->getRasterParams() == before);
    EXPECT_EQ(coordinator->getRasterParams().PDF1RefPt1(), before.PDF1RefPt1());
    EXPECT_EQ(observer.count("paramsChanged"), 0);
    EXPECT_EQ(observer.count("rasterizationBegun"), 0);
}

TEST_F(OnePointAlignment, OKWritesTheReferencePointsAndAlignsByThem)
{
    loadSquares(0);
    const clsPDFRasterParams before = coordinator->getRasterParamsClone();
    driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) { pushOK(d); });
    run();
    const clsPDFRasterParams &after = coordinator->getRasterParams();
    // Unmoved: the points in force, now with the alignment by reference points.
    clsPDFRasterParams expected = before.Clone();
    expected.setAlign2Box(100);
    EXPECT_TRUE(after == expected);
    EXPECT_EQ(after.PDF1RefPt1(), before.PDF1RefPt1());
    EXPECT_EQ(after.PDF2RefPt1(), before.PDF2RefPt1());
    EXPECT_EQ(after.PDF1RefPt2(), before.PDF1RefPt2());
    EXPECT_DOUBLE_EQ(after.PDF2Scale(), 1.25);
    EXPECT_EQ(after.Align2Box(), 100);
    EXPECT_EQ(observer.count("paramsChanged"), 1);
}

TEST_F(OnePointAlignment, APickedFeatureIsThePointTheAlignmentLinesUpAtEveryRotation)
{
    for (qint64 rotation : {0, 90, 180, 270}) {
        SCOPED_TRACE(rotation);
        loadSquares(rotation);
        driver = ModalDriver();
        driver.then(ModalDriver::picturesIn, [](winPickMatchingPoints &d) { chooseSegment(d, 3); });
        driver.then([](winPickMatchingPoints &d) { return ModalDriver::picturesIn(d) && d.enlargement() == 10; },
                    [](winPickMatchingPoints &d) {
                        clickBothSquares(d);
                        pushOK(d);
                    });
        run();
        const clsPDFRasterParams &p = coordinator->getRasterParams();
        // Within one view pixel, 1/10 point at 10X, of the squares' centres.
        EXPECT_NEAR(p.PDF1RefPt1().X, 310 + carried(rotation).x(), 0.1);
        EXPECT_NEAR(p.PDF1RefPt1().Y, 610 + carried(rotation).y(), 0.1);
        EXPECT_NEAR(p.PDF2RefPt1().X, 200, 0.1);
        EXPECT_NEAR(p.PDF2RefPt1().Y, 300, 0.1);
        EXPECT_EQ(p.Align2Box(), 100);
        // The comparison renders both pages again with the squares on one spot.
        ASSERT_TRUE(waitForDifference());
        settle();
        const auto c1 = darkCentre(coordinator->getP1());
        const auto c2 = darkCentre(coordinator->getP2());
        ASSERT_TRUE(c1 && c2);
        const double f = coordinator->getRasterParams().rasterizeFactor() * 1.25;
        EXPECT_NEAR(c1->x(), c2->x(), 0.2 * f + 1);
        EXPECT_NEAR(c1->y(), c2->y(), 0.2 * f + 1);
    }
}
