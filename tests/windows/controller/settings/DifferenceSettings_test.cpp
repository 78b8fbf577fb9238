// Flagging, sensitivity, mode, colour well and reset on the real coordinator: each
// control hands over one changed record, the difference is computed again, and the
// window's refresh shows the record without handing it back.
#include "SettingsTestSupport.h"

#include <QSlider>

namespace {

class DifferenceSettings : public SettingsTest {};

QRgb wellPixel(winController &w, int x, int y) { return w.ImageWell1()->pixmap().toImage().pixel(x, y); }

}  // namespace

TEST_F(DifferenceSettings, EachControlHandsOverOneChangeAndTheDifferenceFollows)
{
    loadPairThroughWindow(1);
    winController &w = window();
    observer.reset();

    // Flag Differences: one record, differing only in the flag, one new difference.
    w.cbHiliteDiffs()->click();
    EXPECT_TRUE(coordinator->getDifferenceParams()->doFlagDifferences());
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 3"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 0);  // the pages stay as rendered

    // Sensitivity: position 10 is a tolerance of 0.5; the refresh puts the slider back.
    observer.reset();
    w.contSensitivtySlider1()->Slider1()->setValue(10);
    EXPECT_EQ(coordinator->getDifferenceParams()->toleranceValue(), 0.5);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(w.contSensitivtySlider1()->Slider1()->value(), 10);
    EXPECT_EQ(w.contSensitivtySlider1()->StaticText1()->text(), "50");

    // Line Art: the well shows both line-art colours and its caption changes.
    observer.reset();
    choose(w.myBBMode(), "Line Art");
    EXPECT_EQ(coordinator->getDifferenceParams()->comparisonMode(), 2);
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 3"), 1);
    EXPECT_EQ(w.stHighlight()->text(), "Line Art Colors");
    EXPECT_EQ(wellPixel(w, 0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(wellPixel(w, 15, 15), qRgb(0, 0, 255));
    // The mode already in force: nothing is computed again.
    observer.reset();
    choose(w.myBBMode(), "Line Art");
    EXPECT_EQ(heard("paramsChanged"), 0);

    // Reset to Defaults: every field back, the controls with it.
    observer.reset();
    w.pbResetComparisonSettings()->click();
    EXPECT_TRUE(*coordinator->getDifferenceParams() == clsPDFDifferenceParams());
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(w.myBBMode()->getCaptionForCurrentItem(), "Color");
    EXPECT_EQ(w.stHighlight()->text(), "Difference Color");
    EXPECT_FALSE(w.cbHiliteDiffs()->isChecked());
    EXPECT_EQ(w.contSensitivtySlider1()->StaticText1()->text(), "85");
    EXPECT_EQ(wellPixel(w, 15, 15), qRgb(255, 0, 0));
    observer.reset();
    w.pbResetComparisonSettings()->click();
    EXPECT_EQ(heard("paramsChanged"), 0);
    // "Save as Defaults" is offered disabled and does nothing.
    EXPECT_FALSE(w.pbResetComparisonSettings1()->isEnabled());
}

TEST_F(DifferenceSettings, TheColourWellAsksForOneOrTwoColours)
{
    loadPairThroughWindow(1);
    winController &w = window();
    ImageWell *well = w.ImageWell1();

    // A contextual click and a release outside the well open no dialog.
    QTest::mouseClick(well, Qt::RightButton, {}, QPoint(5, 5));
    QTest::mousePress(well, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(well, Qt::LeftButton, {}, QPoint(29, 5));
    EXPECT_TRUE(colors.prompts.isEmpty());

    // Modes 0 and 1: one dialog without a prompt; the edge of the well is inside.
    observer.reset();
    colors.answers = {QColor(0, 160, 0)};
    QTest::mousePress(well, Qt::LeftButton, {}, QPoint(5, 5));
    QTest::mouseRelease(well, Qt::LeftButton, {}, QPoint(28, 28));
    EXPECT_EQ(colors.prompts, QStringList({""}));
    EXPECT_EQ(coordinator->getDifferenceParams()->diffHilite(), QColor(0, 160, 0));
    EXPECT_EQ(wellPixel(w, 8, 8), qRgb(0, 160, 0));
    EXPECT_EQ(heard("paramsChanged"), 1);
    // The colour already in force: repainted, nothing computed again.
    observer.reset();
    colors.answers = {QColor(0, 160, 0)};
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(heard("paramsChanged"), 0);
    // A dialog that fails leaves the colour as it was and the window working.
    colors.failNext = true;
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(coordinator->getDifferenceParams()->diffHilite(), QColor(0, 160, 0));
    EXPECT_EQ(heard("paramsChanged"), 0);

    // Line Art: two dialogs; cancelling the second keeps both colours.
    choose(w.myBBMode(), "Line Art");
    settle();
    colors.prompts.clear();
    colors.answers = {QColor(1, 2, 3)};
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(colors.prompts, QStringList({"Choose Color 1", "Choose Color 2"}));
    EXPECT_EQ(coordinator->getDifferenceParams()->LineArtColor1(), QColor(255, 0, 0));
    // Cancelling the first asks nothing more.
    colors.prompts.clear();
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(colors.prompts, QStringList({"Choose Color 1"}));
    colors.answers = {QColor(0, 0, 0), QColor(0, 200, 200)};
    QTest::mouseClick(well, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(coordinator->getDifferenceParams()->LineArtColor1(), QColor(0, 0, 0));
    EXPECT_EQ(coordinator->getDifferenceParams()->LineArtColor2(), QColor(0, 200, 200));
    EXPECT_EQ(wellPixel(w, 0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(wellPixel(w, 15, 15), qRgb(0, 200, 200));
}
