// The refresh writes every settings control from the coordinator's records and hands
// nothing back.
#include "SettingsTestSupport.h"

#include <QSlider>
#include <limits>

namespace {
class SettingsRefresh : public SettingsTest {};
}  // namespace

TEST_F(SettingsRefresh, ControlsShowTheRecordsAndSendNothingBack)
{
    loadPairThroughWindow(1);
    winController &w = window();

    clsPDFDifferenceParams d;
    d.setComparisonMode(0);
    d.setDoFlagDifferences(true);
    d.setToleranceValue(0.9);  // a position whose product is a hair below 2
    d.setDoGaussianBlurTreatment(true);
    d.setGaussianBlurAmount(2.9);
    clsPDFRasterParams r;
    r.setRasterizeFactor(300.0 / 72.0);
    r.setDoColorManage(false);
    r.setAlign2Anchor(5);
    r.setPDF1Scale(1.0);
    r.setPDF2Scale(0.5);
    r.setPDF1RotAngle(270);
    r.setPDF2RotAngle(90);
    r.setPdfBox2Rasterize(14);

    observer.reset();
    coordinator->setDiffParams(d, true);
    coordinator->setRasterParams(r, true);
    // One notification each: an echo from a control would have added another.
    EXPECT_EQ(heard("paramsChanged"), 2);

    EXPECT_TRUE(w.cbHiliteDiffs()->isChecked());
    EXPECT_EQ(w.myBBMode()->getCaptionForCurrentItem(), "Grayscale");
    EXPECT_EQ(w.stHighlight()->text(), "Difference Color");
    EXPECT_EQ(w.contSensitivtySlider1()->Slider1()->value(), 2);
    EXPECT_EQ(w.myBBReduceJitter()->getCaptionForCurrentItem(), "2");
    EXPECT_EQ(w.myBBRes()->getCaptionForCurrentItem(), "300");
    EXPECT_FALSE(w.cbColorManage()->isChecked());
    EXPECT_EQ(w.cls9Point1()->getMode(), 5);
    EXPECT_TRUE(w.cls9Point1()->MyEnbaled());
    EXPECT_EQ(w.myBBBox2Rasterize()->getCaptionForCurrentItem(), "PDF 2 Media");
    EXPECT_EQ(w.tfPDF1Scale()->text(), "100.00");
    EXPECT_EQ(w.tfPDF2Scale()->text(), "50.00");
    EXPECT_EQ(w.myBBPDF1Rot()->getCaptionForCurrentItem(), "90 \u00B0");
    EXPECT_EQ(w.myBBPDF2Rot()->getCaptionForCurrentItem(), "270 \u00B0");
    EXPECT_FALSE(w.bbSetPDFScalesAndRots()->isEnabled());
    EXPECT_EQ(w.bbSetPDFScalesAndRots()->iconPicture(), w.mBevelButtonPicGray);
    EXPECT_FALSE(w.mUIUpdateInProgress);

    // Alignment by reference points: the chooser greys out and "Custom..." shows.
    observer.reset();
    r.setAlign2Box(100);
    r.setPdfBox2Rasterize(4);
    r.setPDF1Scale(0.333333);  // more precise than the field shows: pending at once
    coordinator->setRasterParams(r, true);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_FALSE(w.cls9Point1()->MyEnbaled());
    EXPECT_EQ(w.myBBAlign2Box()->getCaptionForCurrentItem(), "Custom...");
    EXPECT_EQ(w.tfPDF1Scale()->text(), "33.33");
    EXPECT_TRUE(w.bbSetPDFScalesAndRots()->isEnabled());
    EXPECT_EQ(w.bbSetPDFScalesAndRots()->iconPicture(), w.mBevelButtonPicRed);

    // A unit change leaves the window as it was.
    const QString before = w.myBBUnits()->getCaptionForCurrentItem();
    coordinator->setUOM(4);
    EXPECT_EQ(w.myBBUnits()->getCaptionForCurrentItem(), before);
}

TEST_F(SettingsRefresh, OutOfRangeRecordsShowWithoutACrashOrAnEcho)
{
    // No documents: nothing renders, only the window's refresh meets the values.
    winController &w = window();
    clsPDFDifferenceParams d;
    d.setComparisonMode(7);
    d.setToleranceValue(std::numeric_limits<double>::quiet_NaN());
    d.setDoGaussianBlurTreatment(true);
    d.setGaussianBlurAmount(1e9);
    clsPDFRasterParams r;
    r.setRasterizeFactor(1e300);
    r.setPDF1Scale(std::numeric_limits<double>::infinity());
    r.setPDF2Scale(-3);
    r.setPDF1RotAngle(45);
    r.setAlign2Box(77);
    r.setAlign2Anchor(42);
    r.setPdfBox2Rasterize(99);
    observer.reset();
    coordinator->setDiffParams(d, true);
    coordinator->setRasterParams(r, true);
    EXPECT_EQ(heard("paramsChanged"), 2);
    EXPECT_EQ(w.myBBMode()->getListIndex(), 0);  // no row matches: the first shows
    EXPECT_EQ(w.myBBRes()->getListIndex(), 0);
    EXPECT_EQ(w.myBBReduceJitter()->getCaptionForCurrentItem(), "Max");
    EXPECT_EQ(w.myBBPDF1Rot()->getCaptionForCurrentItem(), "0 \u00B0");  // 45 leaves the row
    EXPECT_TRUE(w.tfPDF1Scale()->text().isEmpty());
    EXPECT_EQ(w.tfPDF2Scale()->text(), "-300.00");
    // Only the rotation is pending (the row shows 0 against 45): Set gives 0 and keeps
    // both scales, as neither field asks for a usable one.
    EXPECT_TRUE(w.bbSetPDFScalesAndRots()->isEnabled());
    w.bbSetPDFScalesAndRots()->click();
    EXPECT_EQ(coordinator->getRasterParams().PDF1RotAngle(), 0);
    EXPECT_EQ(coordinator->getRasterParams().PDF2Scale(), -3);
    EXPECT_FALSE(w.mUIUpdateInProgress);
}

TEST_F(SettingsRefresh, TheAnchorChooserOpensOnTheStoredAnchorAndSendsNothing)
{
    clsPDFRasterParams r;
    r.setAlign2Anchor(5);
    coordinator->setRasterParams(r, false);
    observer.reset();
    winController &w = window();
    EXPECT_EQ(w.cls9Point1()->getMode(), 5);
    EXPECT_EQ(heard("paramsChanged"), 0);
    EXPECT_EQ(observer.count("rasterizationBegun"), 0);
}
