// The picture view's form, opening, resizing, appearance and closing.
#include "ViewTestSupport.h"
#include "view/PictureViewBackdrop.h"
#include "view/RulerCanvas.h"
#include "view/GraphicRuler.h"
#include "view/SCScrollBar.h"
#include "view/contCoordinateDisplay.h"
#include "view/qvUnitsEditField.h"

#include <QGroupBox>

TEST_F(PictureViewTest, OpensWithoutAPictureAndRaisesOpen2Once)
{
    openView();
    // The view is shown a second time, which must not raise the event again.
    view->hide();
    view->show();
    EXPECT_EQ(events.opened, 1);
    // Without a picture the rulers show all the same, marked from 0.
    EXPECT_TRUE(view->topRuler()->isVisible());
    EXPECT_TRUE(view->leftRuler()->isVisible());
    for (RulerCanvas *ruler : {view->topRuler(), view->leftRuler()}) {
        // Converted to a plain RGB format so that each pixel can be read alike; those with a grey
        // value below 80 count as ink.
        const QImage marks = ruler->grab().toImage().convertToFormat(QImage::Format_RGB32);
        qint64 ink = 0;
        for (int y = 0; y < marks.height(); ++y)
            for (int x = 0; x < marks.width(); ++x)
                ink += qGray(marks.pixel(x, y)) < 80;
        EXPECT_GT(ink, 100) << "ticks and figures drawn";
    }
    EXPECT_NE(view->topRuler()->ruler, nullptr);
    EXPECT_NE(view->leftRuler()->ruler, nullptr);
    EXPECT_EQ(view->mScaleFactor, 1.0);
    EXPECT_EQ(view->mCurrentMode, 1);
    // 0 means that no picture was chosen yet, as the first one stores 1 and setDisplayPic(-1)
    // stores -1.
    EXPECT_EQ(view->mCurrentPicIndex, 0);
    EXPECT_EQ(view->topType, 3);
    EXPECT_EQ(view->sideType, 3);
    EXPECT_TRUE(view->doShowRectangles());
    EXPECT_EQ(view->mMouseDownX, -1);
    EXPECT_EQ(view->mMaxNumGuides, 2);
    EXPECT_EQ(view->GroupBox1()->title(), QStringLiteral("Untitled"));
    // isHidden tells whether the field itself was hidden; isVisible would also be false merely
    // because a parent is not shown.
    EXPECT_TRUE(view->coordDisplay1()->qvUnitsX()->isHidden());
    EXPECT_EQ(view->coordDisplay1()->qvUnitsX()->myUnits, coordinator->getUOM());
    EXPECT_EQ(view->mScaleFactorsArray,
              (std::vector<double>{0.25, 0.5, 0.75, 1, 1.25, 1.5, 1.75, 2, 3, 4, 5, 6, 8, 10}));
}

TEST_F(PictureViewTest, ControlsKeepTheirAnchoredDistances)
{
    openView();
    // Reads the geometries afresh at each call, in a fixed order that the expected lists below
    // must follow. Positions are relative to each control's own parent.
    const auto frames = [this] {
        return std::vector<QRect>{view->GroupBox1()->geometry(),   view->Rectangle1()->geometry(),
                                  view->topRuler()->geometry(),    view->leftRuler()->geometry(),
                                  view->Canvas1()->geometry(),     view->vSCScrollBar()->geometry(),
                                  view->hSCScrollBar()->geometry(), view->coordDisplay1()->geometry()};
    };
    EXPECT_EQ(frames(), (std::vector<QRect>{QRect(0, 0, 737, 660), QRect(7, 20, 722, 631), QRect(28, 21, 701, 20),
                                            QRect(8, 41, 20, 608), QRect(28, 41, 684, 593), QRect(710, 41, 18, 593),
                                            QRect(29, 631, 562, 18), QRect(590, 635, 140, 16)}));
    view->resize(1000, 800);
    // The view grew by 263 x 140, and each control either stretches or moves by that much. The
    // canvas goes from 684 x 593 to 947 x 733, while the vertical bar keeps its width of 18 and
    // moves from 710 to 973.
    EXPECT_EQ(frames(), (std::vector<QRect>{QRect(0, 0, 1000, 800), QRect(7, 20, 985, 771), QRect(28, 21, 964, 20),
                                            QRect(8, 41, 20, 748), QRect(28, 41, 947, 733), QRect(973, 41, 18, 733),
                                            QRect(29, 771, 825, 18), QRect(853, 775, 140, 16)}));
    EXPECT_EQ(view->getDisplayWidth(), 947);
    EXPECT_EQ(view->getDisplayHeight(), 733);
    // Smaller than its margins: nothing gets a negative size.
    view->resize(20, 20);
    // The canvas is 53 narrower and 67 lower than the view, so plain subtraction would give -33
    // and -47 here.
    for (const QRect &r : frames())
        EXPECT_TRUE(r.width() >= 0 && r.height() >= 0);
}

TEST_F(PictureViewTest, AppearanceRecoloursTheBackdropAndClosingLeavesTheResponders)
{
    openView();
    // The flag is set before the notification, because the responders take their colours from it
    // when called.
    modV4Globals::gDarkModeOn = true;
    modV4Globals::notifyDarkModeResponders();
    EXPECT_EQ(view->Rectangle1()->FillColor(), QColor(100, 100, 100));
    EXPECT_EQ(view->Rectangle1()->TopLeftColor(), QColor(150, 150, 150));
    modV4Globals::gDarkModeOn = false;
    modV4Globals::notifyDarkModeResponders();
    EXPECT_EQ(view->Rectangle1()->FillColor(), QColor(220, 220, 220));

    // Only the difference is checked, so responders registered by others do not matter.
    const qsizetype before = modV4Globals::darkModeResponderCount();
    view->close();
    EXPECT_EQ(modV4Globals::darkModeResponderCount(), before - 1);
    modV4Globals::gDarkModeOn = true;
    modV4Globals::notifyDarkModeResponders();
    // The closed view still exists and can be asked for its colour, which stays that of the light
    // appearance although dark mode was announced.
    EXPECT_EQ(view->Rectangle1()->FillColor(), QColor(220, 220, 220));
}

TEST_F(PictureViewTest, UnitsReachTheReadoutWhateverTheCode)
{
    openView();
    for (const qint64 code : {1, 4, 9}) {
        view->setUOM(code);
        // The code arrives unchanged, without being mapped or refused.
        EXPECT_EQ(view->coordDisplay1()->qvUnitsX()->myUnits, code);
    }
}

TEST_F(PictureViewTest, TitlesAreTheGroupBoxCaption)
{
    view->setTitle(QString());
    // An empty title becomes three spaces, so the caption is never empty.
    EXPECT_EQ(view->GroupBox1()->title(), QStringLiteral("   "));
    view->setTitle(QStringLiteral("PDF 1"));
    EXPECT_EQ(view->GroupBox1()->title(), QStringLiteral("PDF 1"));
}

TEST_F(PictureViewTest, ResizedRulersShowPicturesOfTheirNewSize)
{
    openView();
    // Wider and then narrower: the canvas must show the picture drawn for its new size,
    // neither the old one squeezed to it nor the old one with an unpainted strip beside.
    for (const QSize size : {QSize(1000, 800), QSize(900, 700)}) {
        view->resize(size);
        for (RulerCanvas *ruler : {view->topRuler(), view->leftRuler()}) {
            // Stops here on a missing picture, since the next checks dereference it.
            ASSERT_NE(ruler->mRulerPic, nullptr);
            // Canvas and ruler must hold the same picture object; a canvas left with the earlier
            // pointer would show the old drawing.
            EXPECT_EQ(ruler->mRulerPic, ruler->ruler->rulerPic);
            // The device independent size is the pixel size divided by the screen's scale, so the
            // check also holds on high-resolution screens. At 1000 x 800 the top ruler measures
            // 964 x 20.
            EXPECT_EQ(ruler->mRulerPic->deviceIndependentSize().toSize(), ruler->size());
        }
    }
}
