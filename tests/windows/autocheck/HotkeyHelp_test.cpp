// The hotkey help: its placement above the pointer on the main screen, its text, and
// its life: made on entering the Help button, closed on leaving it, and closing
// itself a fixed time after it was made, showing again or not.
#include "AutoCheckTestSupport.h"

#include "controls/myButton.h"
#include "windows/autocheck/winAutocheckHotkeyHelp.h"

namespace {

struct PlacementCase {
    QPoint pointer;
    QRect screen;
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

TEST(HotkeyHelpPlacement, CentredAboveThePointerAndKeptOnTheMainScreen)
{
    const QRect main(0, 0, 1440, 900);
    const QSize help(358, 88);
    const PlacementCase cases[] = {
        {{250, 660}, main, {71, 560}},
        {{100, 660}, main, {10, 560}},
        {{1400, 660}, main, {1072, 560}},
        {{250, 50}, main, {71, 10}},
        {{2000, 300}, main, {1072, 200}},   // a second screen to the right
        {{250, 1500}, main, {71, 802}},     // a screen below
        {{-500, -500}, main, {10, 10}},     // off every screen
        {{200, 300}, QRect(0, 0, 370, 900), {10, 200}},
        {{5000, 300}, QRect(0, 0, 370, 900), {10, 200}},
        {{250, 660}, QRect(1000, 100, 1440, 900), {1010, 560}},  // the main screen's own origin
    };
    for (const PlacementCase &c : cases)
        EXPECT_EQ(modAutoCheckPlacement::hotkeyHelpTopLeft(c.pointer, help, c.screen), c.expected)
            << c.pointer.x() << "," << c.pointer.y();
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
