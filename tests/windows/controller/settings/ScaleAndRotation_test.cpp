// Scale and rotation stay pending until "Set"; the brackets beside it.
#include "SettingsTestSupport.h"

namespace {

// Edits to the scale fields and rotation pop-ups are compared with the coordinator's raster
// record, and a difference only enables the "Set" button. Clicking it hands the values over as one
// record, after which the controls are written again from what was stored. The tests follow that
// path through accepted, blank and refused values, and then through the reset button.
class ScaleAndRotation : public SettingsTest {
protected:
    // Selecting everything first makes the keystrokes replace the old text. Real key events also
    // pass through the field's input checks, which setText() would skip.
    void type(QLineEdit *field, const QString &text)
    {
        field->selectAll();
        QTest::keyClicks(field, text);
    }
    // This reads the enabled state, not the colour; the picture is compared separately where it
    // matters.
    bool setIsRed() { return window().bbSetPDFScalesAndRots()->isEnabled(); }
};

}  // namespace

TEST_F(ScaleAndRotation, EditsStayPendingUntilSetAppliesAllFour)
{
    loadPairThroughWindow(1);
    winController &w = window();
    EXPECT_FALSE(setIsRed());

    // Typing changes nothing yet: only the button turns red, and back.
    observer.reset();
    type(w.tfPDF1Scale(), "50");
    EXPECT_TRUE(setIsRed());
    EXPECT_EQ(w.bbSetPDFScalesAndRots()->iconPicture(), w.mBevelButtonPicRed);
    type(w.tfPDF1Scale(), "100");
    EXPECT_FALSE(setIsRed());
    EXPECT_EQ(w.bbSetPDFScalesAndRots()->iconPicture(), w.mBevelButtonPicGray);
    // "90 °" stores 270: pending against 0.
    choose(w.myBBPDF2Rot(), "90 \u00B0");
    EXPECT_TRUE(setIsRed());
    // The comma counts as a decimal separator: 12.5 % is stored as 0.125 and written back as
    // "12.50".
    type(w.tfPDF1Scale(), "12,5");
    EXPECT_EQ(heard("paramsChanged"), 0);
    EXPECT_EQ(coordinator->getRasterParams().PDF1Scale(), 1.0);

    observer.reset();
    w.bbSetPDFScalesAndRots()->click();
    EXPECT_EQ(coordinator->getRasterParams().PDF1Scale(), 0.125);
    EXPECT_EQ(coordinator->getRasterParams().PDF2RotAngle(), 270);
    EXPECT_EQ(coordinator->getRasterParams().PDF1RotAngle(), 0);
    // A scale and a rotation were both pending, yet one notification is expected, because they are
    // applied together in one record.
    EXPECT_EQ(heard("paramsChanged"), 1);
    EXPECT_EQ(observer.count("picReady 1"), 1);
    EXPECT_EQ(w.tfPDF1Scale()->text(), "12.50");
    EXPECT_EQ(w.myBBPDF2Rot()->getCaptionForCurrentItem(), "90 \u00B0");
    EXPECT_FALSE(setIsRed());

    // A pending edit is lost when another setting changes first.
    type(w.tfPDF2Scale(), "75");
    // The mode change makes the window write its controls from the records again, which puts the
    // applied 100.00 over the typed 75.
    choose(w.myBBMode(), "Grayscale");
    settle();
    EXPECT_EQ(w.tfPDF2Scale()->text(), "100.00");
    EXPECT_FALSE(setIsRed());
}

TEST_F(ScaleAndRotation, UnusableScalesKeepTheAppliedOneAndHugeOnesAreRefused)
{
    loadPairThroughWindow(1);
    winController &w = window();
    for (const char *text : {"", "0", "0.00", "  "}) {
        // setText() does not consult a validator, so the field can hold texts here that typing
        // might not produce.
        w.tfPDF1Scale()->setText(text);
        EXPECT_FALSE(setIsRed()) << text;
    }
    // With a rotation pending, a blank field keeps its scale.
    w.tfPDF1Scale()->setText("");
    choose(w.myBBPDF1Rot(), "180 \u00B0");
    observer.reset();
    w.bbSetPDFScalesAndRots()->click();
    EXPECT_EQ(coordinator->getRasterParams().PDF1Scale(), 1.0);
    EXPECT_EQ(coordinator->getRasterParams().PDF1RotAngle(), 180);
    EXPECT_EQ(w.tfPDF1Scale()->text(), "100.00");
    // The same values again: nothing to do.
    settle();
    // The first click's work has to be finished before this reset, or its late notification would
    // be counted against the second click.
    observer.reset();
    w.bbSetPDFScalesAndRots()->click();
    EXPECT_EQ(heard("paramsChanged"), 0);

    // 9999 % at 300 ppi: far more pixels than can be rendered.
    choose(w.myBBRes(), "300");
    // Settling here keeps the refresh and the notification of the resolution change out of the
    // edit and the counts that follow.
    settle();
    alerts.clear();
    observer.reset();
    // The factor would be 99.99, so a page 612 points wide would need about 612 * 99.99 * 300 /
    // 72, or 255000 pixels across.
    type(w.tfPDF2Scale(), "9999");
    EXPECT_TRUE(setIsRed());
    w.bbSetPDFScalesAndRots()->click();
    EXPECT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts.value(0).startsWith("Oops | ")) << qPrintable(alerts.value(0));
    EXPECT_EQ(coordinator->getRasterParams().PDF2Scale(), 1.0);
    EXPECT_EQ(heard("paramsChanged"), 0);
    EXPECT_TRUE(setIsRed());  // still pending: the user can correct it
}

TEST_F(ScaleAndRotation, ResetGivesEveryRasterDefaultAndBracketsAreDrawn)
{
    loadPairThroughWindow(1);
    winController &w = window();
    // The record starts from the defaults and departs from them in four values, so the
    // whole-record comparison after the click shows that each one was put back.
    clsPDFRasterParams r;
    r.setAlign2Box(100);
    r.setRasterizeFactor(300.0 / 72.0);
    r.setShowAnnotations(true);
    r.setPDF1Scale(0.5);
    coordinator->setRasterParams(r, true);
    settle();
    ASSERT_TRUE(w.pbResetAlignAndScale()->isEnabled());
    w.pbResetAlignAndScale()->click();
    EXPECT_TRUE(coordinator->getRasterParams() == clsPDFRasterParams());
    settle();
    EXPECT_EQ(w.myBBRes()->getCaptionForCurrentItem(), "72");

    const QImage canvas2 = w.Canvas2()->grab().toImage(), canvas3 = w.Canvas3()->grab().toImage();
    // grab() gives an image in device pixels, so positions on the canvas are multiplied by the
    // ratio: at 2, the point (8, 20) is read at (16, 40). A height of 20 lies on the long stroke,
    // clear of the stem at mid-height.
    const qreal dpr = canvas2.devicePixelRatio();
    const QRgb grey = qRgb(0x66, 0x66, 0x66);
    EXPECT_EQ(canvas2.pixel(int(8 * dpr), int(20 * dpr)), grey);
    EXPECT_EQ(canvas3.pixel(int(12 * dpr), int(20 * dpr)), grey);
}
