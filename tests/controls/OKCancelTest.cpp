#include "controls/containerOKCancel.h"

#include <QDialog>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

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

// Return is OK in a dialog as in a plain window, wherever the focus is: also on a
// control that takes every plain key for itself (a picture view's tools, a list), which
// would keep the window from hearing it. Escape presses neither button, and a button
// turned off or hidden is not pressed.
TEST(OKCancel, ReturnPressesOKWhereverTheFocusIsAndEscapeNeitherButton)
{
    // Takes every key it is sent, as a picture view does.
    struct KeyEater : QWidget {
        KeyEater(QWidget *parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
        void keyPressEvent(QKeyEvent *e) override { e->accept(); }
    };
    for (const bool dialog : {true, false}) {
        SCOPED_TRACE(dialog ? "dialog" : "plain window");
        std::unique_ptr<QWidget> window = dialog ? std::make_unique<QDialog>() : std::make_unique<QWidget>();
        auto *eater = new KeyEater(window.get());
        auto *pair = new containerOKCancel(window.get());
        pair->move(0, 40);
        const auto showActive = [&] {
            window->show();
            window->activateWindow();
            return QTest::qWaitForWindowActive(window.get());
        };
        ASSERT_TRUE(showActive());
        QSignalSpy ok(pair, &containerOKCancel::okPushed), cancel(pair, &containerOKCancel::cancelPushed);
        for (QWidget *focus : {static_cast<QWidget *>(eater), static_cast<QWidget *>(pair->PushButton1())}) {
            focus->setFocus();
            ok.clear();
            cancel.clear();
            QTest::keyClick(focus, Qt::Key_Return);
            QTest::keyClick(focus, Qt::Key_Enter);
            EXPECT_EQ(ok.count(), 2);
            QTest::keyClick(focus, Qt::Key_Escape);
            EXPECT_EQ(ok.count(), 2);
            EXPECT_EQ(cancel.count(), 0);
            // A dialog's own Escape (QDialog rejects) is no press of the pair's.
            if (!window->isVisible())
                ASSERT_TRUE(showActive());
        }
        pair->enableOKButton(false);
        pair->PushButton1()->hide();
        ok.clear();
        cancel.clear();
        QTest::keyClick(eater, Qt::Key_Return);
        QTest::keyClick(eater, Qt::Key_Escape);
        EXPECT_EQ(ok.count() + cancel.count(), 0);
        if (dialog)
            EXPECT_TRUE(window->isVisible()) << "the pair closes nothing itself";
    }
}
