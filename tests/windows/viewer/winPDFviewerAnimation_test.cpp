#include "ViewerTestSupport.h"

TEST_F(ViewerTest, AnimationStepsThroughItsCycleAndStopsOnTheLastPicture)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    EXPECT_FALSE(v.Timer1()->isActive());
    EXPECT_EQ(v.bbAnimate()->getCaptionForListIndex(0), QStringLiteral("Animate 1"));
    EXPECT_EQ(v.bbAnimate()->caption(), QStringLiteral("Animation"));

    pick(*v.bbAnimate(), QStringLiteral("Animate 1"));
    EXPECT_EQ(v.mAnimateMode, 1);
    EXPECT_TRUE(v.Timer1()->isActive());
    EXPECT_TRUE(v.Timer3()->isActive());
    EXPECT_EQ(v.bbAnimate()->caption(), QStringLiteral("Animate 1"));
    EXPECT_EQ(v.bbAnimate()->getCaptionForListIndex(0), QStringLiteral("Stop"));
    EXPECT_EQ(v.bbAnimate()->getCaptionForListIndex(1), QStringLiteral("Animate 2"));
    // PDF 1, PDF 2, the difference (over the page while "PDF" is on), PDF 1.
    const qint64 cycle1[] = {1, 2, 0, 1};
    for (const qint64 code : cycle1) {
        v.Timer1_Action();
        EXPECT_EQ(v.mPDFBeingDisplayed, code);
        EXPECT_EQ(v.PictureViewContainer1()->mCurrentPicIndex, code + 1);
    }
    EXPECT_EQ(v.mTheTitle, QStringLiteral("PDF 2"));
    // The display pop-up keeps its choice while animating.
    EXPECT_EQ(v.myBBDisplayPDF()->caption(), QStringLiteral("PDF 1"));
    v.cbPDF()->setChecked(false);
    v.Timer1_Action();
    EXPECT_EQ(v.mPDFBeingDisplayed, 3);

    // Switching to "Animate 2" on the difference goes on with PDF 1, PDF 2, PDF 1.
    pick(*v.bbAnimate(), QStringLiteral("Animate 2"));
    EXPECT_EQ(v.bbAnimate()->caption(), QStringLiteral("Animate 2"));
    for (const qint64 code : {0, 1, 0, 1}) {
        v.Timer1_Action();
        EXPECT_EQ(v.mPDFBeingDisplayed, code);
    }
    // The icon goes round 0..7 and on from where it was.
    for (int i = 0; i < 9; ++i)
        v.Timer3_Action();
    EXPECT_EQ(v.mAnimatedIconPosition, 1);

    pick(*v.bbAnimate(), QStringLiteral("Stop"));
    EXPECT_FALSE(v.Timer1()->isActive());
    EXPECT_FALSE(v.Timer3()->isActive());
    EXPECT_EQ(v.mPDFBeingDisplayed, 1);
    EXPECT_EQ(v.myBBDisplayPDF()->caption(), QStringLiteral("PDF 2"));
    EXPECT_EQ(v.bbAnimate()->caption(), QStringLiteral("Animation"));
    EXPECT_FALSE(v.slidAnimSpeed()->isEnabled());
    EXPECT_EQ(v.mAnimatedIconPosition, 1);
}

TEST_F(ViewerTest, SpeedSetsThePeriodAndIsKeptPerViewer)
{
    EXPECT_EQ(winPDFviewer::animationPeriod(0), 3300);
    EXPECT_EQ(winPDFviewer::animationPeriod(50), 1800);
    EXPECT_EQ(winPDFviewer::animationPeriod(100), 300);
    EXPECT_EQ(winPDFviewer::animationPeriod(400), 300);
    EXPECT_EQ(winPDFviewer::animationPeriod(-5), 3300);
    winPDFviewer &a = newViewer();
    winPDFviewer &b = newViewer();
    EXPECT_EQ(a.Timer1()->interval(), 1800);
    b.slidAnimSpeed()->setValue(100);
    EXPECT_EQ(b.Timer1()->interval(), 300);
    EXPECT_EQ(a.Timer1()->interval(), 1800);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref(QStringLiteral("winViewer_1_AnimSpeed")).toLongLong(), 100);
}

TEST_F(ViewerTest, ClearStopsARunningAnimation)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    pick(*v.bbAnimate(), QStringLiteral("Animate 2"));
    coordinator->clear(true);
    EXPECT_FALSE(v.Timer1()->isActive());
    EXPECT_EQ(v.bbAnimate()->caption(), QStringLiteral("Animation"));
}

// The caption sits at mid-height of its button, as the display pop-up's does: its ink
// leaves about as much room above as below.
TEST_F(ViewerTest, AnimationCaptionSitsAtMidHeight)
{
    loadMovedSquare();
    winPDFviewer &v = firstViewer();
    myBevelButton &button = *v.bbAnimate();
    const QImage shot = button.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Right of the picture and left of the drop-down arrow: only the caption inks there.
    int top = shot.height(), bottom = -1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 26; x < shot.width() - 18; ++x)
            if (qGray(shot.pixel(x, y)) < 110) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    ASSERT_GE(bottom, 0) << "no caption drawn";
    const int above = top, below = shot.height() - 1 - bottom;
    EXPECT_LE(std::abs(above - below), 3) << "above " << above << ", below " << below;
}
