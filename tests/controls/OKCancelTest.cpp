#include "controls/containerOKCancel.h"

#include <QDialog>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Captions measure what the table says; anything else 40.
struct Pair {
    explicit Pair(std::map<QString, double> widths = {})
    {
        pair = new containerOKCancel(&dialog);
        pair->setGeometry(200, 300, 180, 23);
        pair->setMeasurer([widths](const QString &t, const QFont &) {
            const auto it = widths.find(t);
            return it == widths.end() ? 40.0 : it->second;
        });
    }
    QDialog dialog;
    containerOKCancel *pair;
};

}  // namespace

TEST(OKCancel, WidthRule)
{
    EXPECT_EQ(containerOKCancel::buttonWidthFor(0), 80);
    EXPECT_EQ(containerOKCancel::buttonWidthFor(56.9), 80);
    EXPECT_EQ(containerOKCancel::buttonWidthFor(57.0), 81);
    EXPECT_EQ(containerOKCancel::buttonWidthFor(100.7), 124);
}

TEST(OKCancel, OpeningKeepsTheRightEdgeAndMakesOKTheDefault)
{
    Pair p;
    p.dialog.show();
    containerOKCancel &c = *p.pair;
    EXPECT_EQ(c.PushButton2()->text(), "OK");
    EXPECT_EQ(c.PushButton1()->text(), "Cancel");
    EXPECT_EQ(c.PushButton1()->geometry(), QRect(1, -1, 80, 22));
    EXPECT_EQ(c.PushButton2()->geometry(), QRect(94, -1, 80, 22));
    EXPECT_EQ(c.geometry(), QRect(205, 300, 175, 23));  // 5 to the right, right edge 380
    EXPECT_TRUE(c.PushButton2()->isDefault());
    EXPECT_FALSE(c.PushButton1()->isDefault());
}

TEST(OKCancel, ALongCaptionGrowsLeftward)
{
    Pair p({{"Compare Now", 100.7}, {"Cancel", 57.0}});
    p.dialog.show();
    containerOKCancel &c = *p.pair;
    c.setOKButtonCaption("Compare Now");
    EXPECT_EQ(c.PushButton2()->width(), 124);
    EXPECT_EQ(c.PushButton1()->width(), 81);
    EXPECT_EQ(c.PushButton2()->x(), 1 + 81 + 13);
    EXPECT_EQ(c.x() + c.width(), 380);
    EXPECT_EQ(c.width(), 1 + 81 + 13 + 124 + 1);
    EXPECT_EQ(c.PushButton1()->text(), "Cancel");
}

TEST(OKCancel, ABlankCancelHidesItForGood)
{
    Pair p;
    p.dialog.show();
    containerOKCancel &c = *p.pair;
    c.setBOTHButtonCaptions("Done", "  ");
    EXPECT_TRUE(c.PushButton1()->isHidden());
    EXPECT_EQ(c.PushButton2()->x(), 94);  // stays beside the hidden one
    EXPECT_EQ(c.width(), 175);
    EXPECT_EQ(c.x() + c.width(), 380);
    c.setBOTHButtonCaptions("Done", "Stop");
    EXPECT_TRUE(c.PushButton1()->isHidden());
    EXPECT_EQ(c.PushButton1()->text(), "Stop");

    // The OK button hidden by the window: the pair shrinks to Cancel at left 1.
    Pair q;
    q.dialog.show();
    q.pair->PushButton2()->hide();
    q.pair->PushButton1()->move(30, -1);
    q.pair->setBOTHButtonCaptions("OK", "Close");
    EXPECT_EQ(q.pair->width(), 80);
    EXPECT_EQ(q.pair->x() + q.pair->width(), 380);
    EXPECT_EQ(q.pair->PushButton1()->x(), 1);
}

TEST(OKCancel, PressesAreReportedEnabledOnly)
{
    Pair p;
    p.dialog.show();
    QSignalSpy ok(p.pair, &containerOKCancel::okPushed), cancel(p.pair, &containerOKCancel::cancelPushed);
    QTest::mouseClick(p.pair->PushButton2(), Qt::LeftButton);
    QTest::mouseClick(p.pair->PushButton1(), Qt::LeftButton);
    p.pair->enableOKButton(false);
    QTest::mouseClick(p.pair->PushButton2(), Qt::LeftButton);
    EXPECT_EQ(ok.count(), 1);
    EXPECT_EQ(cancel.count(), 1);
    EXPECT_TRUE(p.pair->PushButton2()->isDefault());  // keeps the role while disabled
    EXPECT_TRUE(p.dialog.isVisible());                 // the pair closes nothing

    const QRect before = p.pair->geometry();
    p.pair->setSmallFonts();
    EXPECT_EQ(p.pair->geometry(), before);
}

TEST(OKCancel, ReturnPressesOKInAPlainWindow)
{
    QWidget window;
    auto *pair = new containerOKCancel(&window);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QSignalSpy ok(pair, &containerOKCancel::okPushed);
    QTest::keyClick(&window, Qt::Key_Return);
    EXPECT_EQ(ok.count(), 1);
}
