// The control window from the keyboard in the real program: Tab walks its controls,
// the focused one shows a ring, and the "Mode" pop-up opens on Down and chooses
// "Line Art" with Down and Return, which the difference colour well then shows.
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

#include <QThread>

namespace {

// The mode pop-up and the colour well, in the window's content.
const QRect kModePopup(87, 385, 90, 24);
const QRect kColourWell(304, 385, 28, 28);

class ControlWindowKeyboardE2e : public e2e::ProgramWindowsE2e {};

TEST_F(ControlWindowKeyboardE2e, TabReachesTheModePopUpAndTheKeyboardChoosesLineArt)
{
    e2e::writeChangedBlockPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    // The viewer out of the control window's way.
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*viewer, {400, 0}));
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    control = refreshed(*control);
    ASSERT_TRUE(control);
    ASSERT_TRUE(raiseWindow(*control));
    // Both documents loaded: the buttons that wait for them are enabled.
    ASSERT_TRUE(waitUntil([&] { return controlButtonEnabled(*control, {262, 254, 79, 22}); }, 15000));

    const QImage before = controlPicture(*control, "before");
    ASSERT_FALSE(before.isNull());
    EXPECT_LT(ringAround(before, kModePopup), 10) << "a ring before the keyboard moved the focus";

    // Tab until the ring stands around the mode pop-up: ten controls lie before it.
    // Every Tab moves the ring, so each picture is waited for until it differs from
    // the one before: under load the ring is painted late, and a Tab counted before
    // its ring shows would count one too many.
    int tabs = 0;
    QImage focused = before;
    while (tabs < 15) {
        ASSERT_TRUE(key(*control, "Tab"));
        ++tabs;
        const QImage previous = focused;
        const QImage shot = waitForPicture(*control, QStringLiteral("tab-%1").arg(tabs), [&](const QImage &s) {
            return s.height() >= kControlContentHeight &&
                   s.copy(0, s.height() - kControlContentHeight, s.width(), kControlContentHeight) != previous;
        });
        ASSERT_FALSE(shot.isNull()) << "Tab " << tabs << " did not move the ring";
        focused = shot.copy(0, shot.height() - kControlContentHeight, shot.width(), kControlContentHeight);
        if (ringAround(focused, kModePopup) > 100)
            break;
    }
    EXPECT_GT(ringAround(focused, kModePopup), 100) << "no ring around the mode pop-up after " << tabs << " Tabs";
    EXPECT_GE(tabs, 10);
    EXPECT_LE(tabs, 11);

    // Down opens the list on the current row ("Color"); Down and Return choose the
    // next one, "Line Art".
    ASSERT_TRUE(key(*control, "Down"));
    QThread::msleep(400);
    screenshot("mode-menu-open");
    ASSERT_TRUE(key(*control, "Down Return"));

    // In line-art mode the colour well shows the two line-art colours, red over blue.
    const QImage chosen = waitForPicture(*control, "line-art", [&](const QImage &shot) {
        const QImage well = shot.copy(kColourWell.translated(0, shot.height() - kControlContentHeight).adjusted(6, 6, -6, -6));
        return e2e::isRed(well.pixel(1, 1)) && qBlue(well.pixel(14, 14)) > 200 && qRed(well.pixel(14, 14)) < 60;
    });
    ASSERT_FALSE(chosen.isNull()) << qPrintable(program().output());
    const QImage content = chosen.copy(0, chosen.height() - kControlContentHeight, chosen.width(), kControlContentHeight);
    // The pop-up's caption changed ("Color" to "Line Art") and it keeps the focus ring.
    const QRect caption = kModePopup.adjusted(4, 4, -18, -4);
    EXPECT_NE(content.copy(caption), before.copy(caption));
    EXPECT_GT(ringAround(content, kModePopup), 100);

    // The next Tab takes the ring on to the colour well beside it.
    ASSERT_TRUE(key(*control, "Tab"));
    const QImage wellShot = waitForPicture(*control, "colour-well", [&](const QImage &s) {
        const QImage c = s.copy(0, s.height() - kControlContentHeight, s.width(), kControlContentHeight);
        return ringAround(c, kColourWell) > 60 && ringAround(c, kModePopup) < 10;
    });
    ASSERT_FALSE(wellShot.isNull());
    const QImage well =
        wellShot.copy(0, wellShot.height() - kControlContentHeight, wellShot.width(), kControlContentHeight);
    EXPECT_GT(ringAround(well, kColourWell), 60);
    EXPECT_LT(ringAround(well, kModePopup), 10);
    EXPECT_TRUE(program().isRunning());
    EXPECT_TRUE(quitFrom(*control));
}

}  // namespace
