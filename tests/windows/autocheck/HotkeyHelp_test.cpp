// The hotkey help: its placement beside its button on that button's display, its text, and
// its life: made on entering the Help button, closed on leaving it, and closing
// itself a fixed time after it was made, showing again or not.
#include "AutoCheckTestSupport.h"

#include "controls/myButton.h"
#include "foundation/modV4WindowPlacement.h"
#include "windows/autocheck/winAutocheckHotkeyHelp.h"

#include <QCursor>

namespace {

struct PlacementCase {
    QRect button;
    QRect area;
    QPoint expected;
};

class HotkeyHelp : public AutoCheckWindowTest {
protected:
    void TearDown() override
    {
        if (winAutocheckHotkeyHelp *help = winAutocheckHotkeyHelp::existing())
            help->close();
        winAutocheckHotkeyHelp::setLifetimeForTesting(std::chrono::milliseconds(8000));
        AutoCheckWindowTest::TearDown();
    }
};

}  // namespace

TEST(HotkeyHelpPlacement, CentredAboveItsButtonElseBelowAndKeptInTheButtonsDisplay)
{
    const QRect main(0, 0, 1440, 900);
    const QSize frame(362, 118);
    const PlacementCase cases[] = {
        {{500, 600, 24, 24}, main, {331, 470}},
        {{500, 20, 24, 24}, main, {331, 56}},     // no room above: below it
        {{5, 600, 24, 24}, main, {10, 470}},
        {{1430, 600, 24, 24}, main, {1068, 470}},
        {{500, 890, 24, 24}, main, {331, 760}},
        {{500, -500, 24, 24}, main, {331, 10}},   // off the display: kept on it
        {{1500, 700, 24, 24}, QRect(1000, 100, 1440, 900), {1331, 570}},  // the display's own origin
        {{100, 300, 24, 24}, QRect(0, 0, 370, 900), {10, 170}},
    };
    for (const PlacementCase &c : cases)
        EXPECT_EQ(modAutoCheckPlacement::hotkeyHelpTopLeft(c.button, frame, c.area), c.expected)
            << c.button.x() << "," << c.button.y();
}

TEST_F(HotkeyHelp, PressedFromTheKeyboardItOpensBesideItsButtonWhereverThePointerIs)
{
    winAutoCheck &w = window();
    w.move(300, 20);
    w.show();
    QCursor::setPos(5, 5);
    w.myButton1_Action();
    winAutocheckHotkeyHelp *help = winAutocheckHotkeyHelp::existing();
    ASSERT_NE(help, nullptr);
    const QRect button(w.myButton1()->mapToGlobal(QPoint(0, 0)), w.myButton1()->size());
    const QRect frame = help->geometry().marginsAdded(modV4Globals::expectedFrame(help));
    EXPECT_EQ(frame.bottom() + 1 + 12, button.top()) << "above its button";
    EXPECT_LE(std::abs(frame.center().x() - button.center().x()), 1);
}

TEST_F(HotkeyHelp, NamesTheKeysAndComesAndGoesWithThePointer)
{
    winAutoCheck &w = window();
    EXPECT_EQ(winAutocheckHotkeyHelp::existing(), nullptr);
    emit w.myButton1()->mouseEnter2();
    winAutocheckHotkeyHelp *first = winAutocheckHotkeyHelp::existing();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->windowTitle(), QString("Hotkey Help"));
    EXPECT_EQ(first->size(), QSize(358, 88));
    EXPECT_TRUE(first->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(first->windowFlags() & Qt::WindowCloseButtonHint);
    const QString text = first->Label1()->text();
    EXPECT_FALSE(text.contains('^'));
    EXPECT_EQ(text.split('\n'), (QStringList{"Ctrl-Shift-Up-Arrow: Display Previous Page w/Diffs",
                                             "Ctrl-Shift-Down-Arrow: Display Next Page w/Diffs",
                                             "Ctrl-Up-Arrow: Display Previous Page", "Ctrl-Down-Arrow: Display Next Page"}));
    EXPECT_EQ(first->Timer1()->interval(), 8000);
    EXPECT_TRUE(first->Timer1()->isActive());
    // The same window is placed again on a click.
    w.myButton1_Action();
    EXPECT_EQ(winAutocheckHotkeyHelp::existing(), first);

    emit w.myButton1()->mouseExit2();
    EXPECT_EQ(winAutocheckHotkeyHelp::existing(), nullptr);
    emit w.myButton1()->mouseExit2();  // nothing to close
    emit w.myButton1()->mouseEnter2();
    ASSERT_NE(winAutocheckHotkeyHelp::existing(), nullptr);
    emit w.myButton1()->mouseUpOutside();
    EXPECT_EQ(winAutocheckHotkeyHelp::existing(), nullptr);
}

TEST_F(HotkeyHelp, ClosesItselfOnceItsTimeIsUpWithoutARestart)
{
    // A lifetime no loaded machine outlasts by accident: the time running on is read
    // from the timer, and its end is brought forward by hand.
    winAutocheckHotkeyHelp::setLifetimeForTesting(std::chrono::milliseconds(600000));
    winAutoCheck &w = window();
    w.myButton1_Action();
    QPointer<winAutocheckHotkeyHelp> help = winAutocheckHotkeyHelp::existing();
    ASSERT_TRUE(help);
    EXPECT_EQ(help->Timer1()->interval(), 600000);
    const int leftAtFirst = help->Timer1()->remainingTime();
    QTest::qWait(30);
    w.myButton1_Action();  // shown again: the time runs on
    ASSERT_EQ(winAutocheckHotkeyHelp::existing(), help.data());
    EXPECT_TRUE(help->Timer1()->isActive());
    EXPECT_LE(help->Timer1()->remainingTime(), leftAtFirst - 20);
    help->hide();  // hidden windows close too
    EXPECT_EQ(winAutocheckHotkeyHelp::existing(), help.data());
    help->Timer1()->start(1);
    ASSERT_TRUE(waitFor([] { return winAutocheckHotkeyHelp::existing() == nullptr; }));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(help.isNull());
    // A new one after that: its own full time.
    w.myButton1_Action();
    ASSERT_NE(winAutocheckHotkeyHelp::existing(), nullptr);
    EXPECT_TRUE(winAutocheckHotkeyHelp::existing()->Timer1()->isActive());
    // Closing the check window leaves the help to its timer.
    w.close();
    EXPECT_NE(winAutocheckHotkeyHelp::existing(), nullptr);
}
