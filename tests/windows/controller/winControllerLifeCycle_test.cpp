// The control window's opening and closing with the preferences, its enabling by the
// comparison's state, the clear, the collapse button, "Keep one viewer window open"
// and "Check All Pages", on the real coordinator.
#include "ControllerTestSupport.h"

#include "windows/controller/ControllerHelpers.h"
#include "windows/controller/clsControlWindowRole.h"

#include <QMouseEvent>

namespace {

using ControllerLifeCycle = ControllerTest;

}  // namespace

// Each round sets the stored value, opens the window, compares the list index with the
// coordinator's unit, then closes and reads the preference back. The part after the loop opens one
// more window to see that the controls start from the coordinator's raster parameters.
TEST_F(ControllerLifeCycle, OpensFromTheStoredUnitAndTheCoordinatorsSettings)
{
    struct Case {
        std::optional<QVariant> stored;
        qint64 unit;
    };
    // Only 3 is taken over as stored. An absent entry, 9, -1 and the text "mm" all end as unit 2,
    // so a bad preference must neither fail the opening nor reach the coordinator.
    for (const Case &c : {Case{std::nullopt, 2}, Case{3, 3}, Case{9, 2}, Case{-1, 2}, Case{QString("mm"), 2}}) {
        SCOPED_TRACE(c.stored ? c.stored->toString().toStdString() : "absent");
        usePrefs(true);
        if (c.stored)
            modV4Globals::gThePrefs->putPref("uomIndex", *c.stored);
        window();
        EXPECT_EQ(window().myBBUnits()->getListIndex(), c.unit);
        EXPECT_EQ(coordinator->getUOM(), c.unit);
        closeWindow();
        // Closing writes the unit in use, not the one that was read: a stored 9 comes back as 2.
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("uomIndex").toLongLong(), c.unit) << "stored again at closing";
        EXPECT_TRUE(modV4Globals::gThePrefs->hasPref("fileDropWindowOpen"));
        EXPECT_TRUE(modV4Globals::gThePrefs->hasPref("winMainTop"));
    }

    // The settings of the coordinator's records.
    clsPDFRasterParams r = coordinator->getRasterParamsClone();
    // The record keeps a factor while the field shows a percentage with two decimals, so 0.5 must
    // read "50.00". The second scale is left alone and reads "100.00".
    r.setPDF1Scale(0.5);
    r.setAlign2Box(100);
    coordinator->setRasterParams(r, false);
    modV4Globals::gMaintainOneOpenWindow = false;
    // The loop closed its last window, so this call opens a new one. The parameters and the global
    // option have to be set before it, because nothing afterwards asks the controls to refresh.
    winController &w = window();
    EXPECT_EQ(w.tfPDF1Scale()->text(), QString("50.00"));
    EXPECT_EQ(w.tfPDF2Scale()->text(), QString("100.00"));
    EXPECT_FALSE(w.cls9Point1()->MyEnbaled());
    EXPECT_FALSE(w.cbKeepViewerOpen()->isChecked());
    EXPECT_EQ(w.cbColorManage()->isChecked(), r.doColorManage());
    EXPECT_EQ(w.stHighlight()->text(), QString("Difference Color"));
    EXPECT_TRUE(shell.calls.isEmpty()) << "opening opens or closes no viewer: " << qPrintable(shell.calls.join(", "));
}

// The count goes from 2 to 1 and not to 0, since one subscriber other than the window remains.
// Opening and closing must keep the pair of subscribe and unsubscribe balanced even when there are
// no preferences to read or write.
TEST_F(ControllerLifeCycle, WithoutAStoreItStillSubscribesAndUnsubscribes)
{
    usePrefs(false);
    window();
    EXPECT_EQ(coordinator->subscriberCount(), 2);
    EXPECT_TRUE(shell.controlWindowShowing);
    closeWindow();
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    EXPECT_FALSE(shell.controlWindowShowing);
}

TEST_F(ControllerLifeCycle, ButtonsFollowTheDocumentsAndTheAllPagesCheck)
{
    winController &w = window();
    const auto enabled = [&w] {
        QString s;
        // The order of this list fixes the meaning of the strings below: digits one to five are
        // the pb buttons, ending with pbAutocheck, and digits six to eight are the three bb
        // buttons.
        for (QWidget *b : std::initializer_list<QWidget *>{w.pbClear(), w.pbResetAlignAndScale(),
                                                          w.pbResetComparisonSettings(), w.pbMapping(),
                                                          w.pbAutocheck(), w.bbAlignAndScaleByPoints(),
                                                          w.bbAlignByPoints(), w.bbManualCrop()})
            s += b->isEnabled() ? '1' : '0';
        return s;
    };
    // Before the first enabling the form's states hold: the custom buttons are on.
    EXPECT_EQ(enabled(), QString("00000111"));
    // With no document loaded the first call also turns off the three custom buttons, which were
    // on until now.
    w.enableControls();
    EXPECT_EQ(enabled(), QString("00000000"));

    w.loadPDF1(write("a.pdf", textPages(1)));
    w.enableControls();
    EXPECT_EQ(enabled(), QString("00000000")) << "one document";

    w.loadPDF2(write("b.pdf", textPages(1, {1})));
    // The test makes no call to enableControls() after the second load, so it has to wait for the
    // difference before it looks at the buttons.
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(enabled(), QString("11111111")) << "the first picture enabled them";

    // The running check takes away only the fifth digit, pbAutocheck; the other seven buttons stay
    // usable.
    coordinator->setAutocheckInProgress(true);
    w.enableControls();
    EXPECT_EQ(enabled(), QString("11110111"));
    // The flag is cleared first, because enabling is refused while it is set. After that
    // autoCheckComplete() alone brings the fifth digit back, without enableControls().
    coordinator->setAutocheckInProgress(false);
    w.autoCheckComplete({});
    EXPECT_EQ(enabled(), QString("11111111"));

    // "Map" alone; "Save as Defaults" never.
    w.pbMapping()->setEnabled(false);
    w.enableMappingButon();
    EXPECT_TRUE(w.pbMapping()->isEnabled());
    EXPECT_FALSE(w.pbResetComparisonSettings1()->isEnabled());

    // GroupBox6 is left out of the blanket disabling and must stay usable.
    w.SetAllControlsEnabled(false);
    EXPECT_FALSE(w.GroupBox4()->isEnabled());
    EXPECT_TRUE(w.GroupBox6()->isEnabled());
    // Enabling everything brings the group boxes back but must not switch on
    // pbResetComparisonSettings1, which stays off throughout.
    w.SetAllControlsEnabled(true);
    EXPECT_TRUE(w.GroupBox1()->isEnabled() && w.GroupBox2()->isEnabled() && w.GroupBox5()->isEnabled());
    EXPECT_FALSE(w.pbResetComparisonSettings1()->isEnabled());
}

TEST_F(ControllerLifeCycle, CheckAllPagesShowsTheCheckWindowAndWaitsForItsEnd)
{
    winController &w = window();
    // Nothing starts with one document: the button stays off.
    w.loadPDF1(write("a.pdf", textPages(2)));
    // The handler is called directly, because click() on a disabled button does nothing and would
    // not show how the action itself treats a single document.
    w.pbAutocheck_Action();
    EXPECT_FALSE(w.pbAutocheck()->isEnabled());

    w.loadPDF2(write("b.pdf", textPages(2, {2})));
    ASSERT_TRUE(waitForDifference());
    settle();
    // Calls noted while loading are dropped, so that the list compared below holds only what the
    // click caused.
    shell.calls.clear();
    ASSERT_TRUE(w.pbAutocheck()->isEnabled());
    w.pbAutocheck()->click();
    EXPECT_EQ(shell.calls, QStringList{"showAutoCheckWindow"});
    // The test runs no event loop between the click and these two checks, so they see the state
    // during the check. The wait that follows lets the check end, and only then may the button be
    // on again.
    EXPECT_TRUE(coordinator->AutocheckInProgress());
    EXPECT_FALSE(w.pbAutocheck()->isEnabled());
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") > 0; }));
    EXPECT_TRUE(w.pbAutocheck()->isEnabled());
    settle();
}

TEST_F(ControllerLifeCycle, ClearEmptiesTheWindowAndKeepsOneViewerByTheOption)
{
    struct Case {
        bool keepOne;
        QString closing;
    };
    for (const Case &c : {Case{true, "closeAllWindows 1"}, Case{false, "closeAllWindows 0"}}) {
        SCOPED_TRACE(c.keepOne);
        // The option is set before the window opens and again in the second round, so the same
        // steps run once for each value and differ only in the argument passed to closeAllWindows.
        modV4Globals::gMaintainOneOpenWindow = c.keepOne;
        winController &w = window();
        loadPairThroughWindow(2);
        clsPDFRasterParams r = coordinator->getRasterParamsClone();
        // The points and the label text are given values that are not empty, so that finding them
        // empty after the clear proves that the clear reset them.
        r.setPDF1RefPt1({5, 6});
        r.setPDF2RefPt2({7, 8});
        coordinator->setRasterParams(r, false);
        w.LabelMappingStats()->setText("2 pages");
        // Emptied after loading: the clear is expected to make exactly one call to the shell.
        shell.calls.clear();

        w.pbClear()->click();
        EXPECT_FALSE(coordinator->getPDF1());
        EXPECT_EQ(w.stPath1()->text(), QString("Select a PDF..."));
        EXPECT_EQ(w.stPath2()->text(), QString("Select a PDF..."));
        EXPECT_EQ(w.GroupBox1()->toolTip(), QString());
        EXPECT_EQ(w.GroupBox2()->toolTip(), QString());
        EXPECT_EQ(w.LabelMappingStats()->text(), QString());
        EXPECT_FALSE(w.pbClear()->isEnabled());
        EXPECT_FALSE(w.pbAutocheck()->isEnabled());
        EXPECT_FALSE(w.bbManualCrop()->isEnabled());
        EXPECT_EQ(coordinator->getRasterParams().PDF1RefPt1(), modV4Globals::vhPoint{});
        EXPECT_EQ(coordinator->getRasterParams().PDF2RefPt2(), modV4Globals::vhPoint{});
        EXPECT_EQ(coordinator->getRasterParams().Align2Box(), 4);
        EXPECT_EQ(shell.calls, QStringList{c.closing});
        settle();
        // The window is closed at the end of the round so that window() opens a new one under the
        // other option.
        closeWindow();
    }
}

// Tags 1 to 4 give the box of the same number. Anything else, here 100, 17, an invalid variant and
// the text "-", falls back to 4, the value the clear test expects in Align2Box.
TEST(ControllerHelpers, TheClearGoesBackToTheLastChosenPageBox)
{
    struct Case {
        QVariant tag;
        int64_t box;
    };
    for (const Case &c : {Case{4, 4}, Case{3, 3}, Case{1, 1}, Case{2, 2}, Case{100, 4}, Case{QVariant(), 4},
                          Case{QString("-"), 4}, Case{17, 4}})
        EXPECT_EQ(ControllerHelpers::alignBoxForRowTag(c.tag), c.box) << qPrintable(c.tag.toString());
}

TEST_F(ControllerLifeCycle, TheCollapseButtonStepsThroughThreeHeights)
{
    winController &w = window();
    const int width = w.width();
    QStringList seen;
    // Three clicks make one full round: height 286 with "Half", 22 with "quarter", then 722 with
    // "Full". The width must not change at any step.
    for (int click = 0; click < 3; ++click) {
        QTest::mouseClick(w.myButton1(), Qt::LeftButton, {}, QPoint(9, 7));
        seen << QStringLiteral("%1 %2").arg(w.contentHeight()).arg(w.myButton1()->CurrentResourceName());
        EXPECT_EQ(w.width(), width);
        // The button itself always stays inside the content, to expand again.
        EXPECT_TRUE(w.centralWidget()->rect().contains(w.myButton1()->geometry()));
    }
    EXPECT_EQ(seen, QStringList({"286 Half", "22 quarter", "722 Full"}));
    // 400 is none of the three heights. From such a height the next step goes to the full 722, so
    // a resized window still finds its way back into the cycle.
    w.setContentHeight(400);
    w.myButton1_Action();
    EXPECT_EQ(w.contentHeight(), 722);
}

TEST_F(ControllerLifeCycle, KeepOneViewerOpensOrClosesViewersToMatch)
{
    struct Case {
        bool on;
        qint64 viewers;
        bool bothLoaded;
        QStringList calls;
    };
    // Turning the option on makes a viewer only when none is open, and two open ones are not
    // reduced. Turning it off closes the open viewer only while the two documents are not both
    // loaded; with a pair loaded the viewer stays. The loaded case has to come last, because the
    // loop loads a pair but never unloads it.
    const std::vector<Case> cases = {
        {true, 0, false, {"makeNewViewerWindow"}},
        {true, 2, false, {}},
        {false, 1, false, {"closeAllWindows 0"}},
        {false, 0, false, {}},
        {false, 1, true, {}},
    };
    winController &w = window();
    for (const Case &c : cases) {
        SCOPED_TRACE(QStringLiteral("on %1, %2 open, both %3").arg(c.on).arg(c.viewers).arg(c.bothLoaded).toStdString());
        if (c.bothLoaded && !coordinator->getPDFsValid())
            loadPairThroughWindow(1);
        // Set after the loading, so that the viewer count and the empty call list are what the
        // click meets.
        shell.viewers = c.viewers;
        shell.calls.clear();
        // The box is put in the opposite state so that one click lands on c.on. The list was
        // emptied before this line, so this preset must add no call either.
        w.cbKeepViewerOpen()->setChecked(!c.on);
        QTest::mouseClick(w.cbKeepViewerOpen(), Qt::LeftButton, {}, QPoint(8, 10));
        ASSERT_EQ(w.cbKeepViewerOpen()->isChecked(), c.on);
        EXPECT_EQ(modV4Globals::gMaintainOneOpenWindow, c.on);
        EXPECT_EQ(shell.calls, c.calls);
    }
    // While the window writes its own controls the box hands nothing on.
    shell.calls.clear();
    // The last case left the global option false. With the flag set, checking the box and running
    // its handler must leave it false, though the box itself is now checked.
    w.mUIUpdateInProgress = true;
    w.cbKeepViewerOpen()->setChecked(true);
    w.cbKeepViewerOpen_Action();
    w.mUIUpdateInProgress = false;
    EXPECT_FALSE(modV4Globals::gMaintainOneOpenWindow);
    EXPECT_TRUE(shell.calls.isEmpty());
}

TEST_F(ControllerLifeCycle, APressOnTheBackgroundBringsTheFrontViewerForward)
{
    winController &w = window();
    QTest::mouseClick(w.centralWidget(), Qt::LeftButton, {}, QPoint(200, 10));  // nothing open: nothing happens
    // The widget has not been shown yet, so its being visible after the second click can only come
    // from that click.
    QWidget viewer;
    viewer.setWindowTitle("viewer");
    shell.frontViewer = &viewer;
    QTest::mouseClick(w.centralWidget(), Qt::LeftButton, {}, QPoint(200, 10));
    EXPECT_TRUE(viewer.isVisible());
    // The viewer is a local object, so the shell must let go of its pointer before the test
    // returns and destroys it.
    shell.frontViewer = nullptr;
}

TEST_F(ControllerLifeCycle, TheRoleBuildsOneWindowAndAFailedBuildLeavesNone)
{
    clsControlWindowRole role;
    // The hook is called with the name of a form step; throwing at "GroupBox7" breaks the build
    // partway, which must leave no half-built window behind.
    winController::formStepHook = [](const QString &name) {
        if (name == "GroupBox7")
            throw std::runtime_error("no group box");
    };
    // controlWindow() tries to build and gives null when that fails. loadPDF1() tries once more,
    // and the two entries in shell.calls fit one report for each attempt. existingWindow() only
    // looks and builds nothing.
    EXPECT_EQ(role.controlWindow(), nullptr);
    role.loadPDF1(std::nullopt);
    EXPECT_EQ(role.existingWindow(), nullptr);
    ASSERT_EQ(shell.calls.size(), 2);
    EXPECT_TRUE(shell.calls[0].startsWith("unhandled std::exception winController.CreateControls - no group box"));

    // The hook is static and outlives this role; left set, it would also break the build below.
    winController::formStepHook = nullptr;
    role.showControlWindow();
    ASSERT_NE(role.existingWindow(), nullptr);
    EXPECT_TRUE(role.existingWindow()->isVisible());
    EXPECT_EQ(role.controlWindow(), role.existingWindow());
    // Hiding keeps the window, so existingWindow() can still be used on the next line. Only
    // closeControlWindow() makes it null.
    role.hideControlWindow();
    EXPECT_FALSE(role.existingWindow()->isVisible());
    role.setPageSelectorPage(1);  // no pages listed: only the arrows are looked at again
    role.closeControlWindow();
    EXPECT_EQ(role.existingWindow(), nullptr);
    EXPECT_FALSE(shell.controlWindowShowing);
}
