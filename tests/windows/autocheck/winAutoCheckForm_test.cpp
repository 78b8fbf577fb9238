// The all-pages check window on its own: its form, the progress intake, completion
// and cancellation (the notices as the coordinator sends them), the display mode and
// its preference, the placement, and Cancel reaching the coordinator.
#include "AutoCheckTestSupport.h"

#include "ControlWindowStandIn.h"
#include "controls/myButton.h"
#include "foundation/modV4WindowPlacement.h"

#include <cmath>
#include <limits>

namespace {
using AutoCheckForm = AutoCheckWindowTest;
}

TEST_F(AutoCheckForm, OpensAsANarrowFloatingWindowWithItsControls)
{
    usePrefs(false);  // the centred first placement, unchanged
    winAutoCheck &w = window();
    // As narrow as the form, unless the title bar would cut its title: the controls
    // along the top and the list widen by as much.
    const int W = std::max(185, modV4Globals::widthForTitle(&w)), dx = W - 185;
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), QString("Document Check"));
    EXPECT_TRUE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_EQ(w.size(), QSize(W, 490));
    EXPECT_EQ(w.minimumSize(), QSize(W, 300));
    EXPECT_EQ(w.maximumSize(), QSize(W, 32000));
    EXPECT_TRUE(app->autocheckShowing);
    EXPECT_EQ(coordinator->subscriberCount(), 2);  // the test's observer and the window

    EXPECT_EQ(w.ProgressBar1()->geometry(), QRect(20, 53, 145 + dx, 16));
    EXPECT_EQ(w.ProgressBar1()->maximum(), 100);
    EXPECT_EQ(w.stCurrentPage()->text(), QString());
    EXPECT_FALSE(w.pbCancel()->isEnabled());
    EXPECT_EQ(w.pbCancel()->toolTip(), QString("Cancel the background comparison process."));
    EXPECT_EQ(w.Listbox1()->geometry(), QRect(20, 103, 145 + dx, 342));
    EXPECT_EQ(w.Listbox1()->toolTip(), QString("Double-click a page to view it now."));
    EXPECT_EQ(w.rows()->heading(0), QString("Page"));
    EXPECT_EQ(w.rows()->heading(1), QString("Percent Diff."));
    EXPECT_EQ(w.rows()->heading(2), QString("Pixels Diff"));
    EXPECT_EQ(w.rows()->rowCount(), 0);
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
    EXPECT_EQ(w.labelPDFExporting()->text(), QString("Exporting PDF"));
    EXPECT_TRUE(w.labelPDFExporting()->font().bold() && w.labelPDFExporting()->font().italic());
    for (QTimer *t : {w.Timer1(), w.TimerHandleCancelled(), w.TimerHandleCompleted(), w.TimerHandleProgress()})
        EXPECT_FALSE(t->isActive()) << qPrintable(t->objectName());
    EXPECT_EQ(w.Timer1()->interval(), 1000);
    EXPECT_EQ(w.myButton1()->geometry(), QRect(141 + dx, 452, 24, 24));
    EXPECT_EQ(w.myButton1()->CurrentResourceName(), QString("Help"));
    EXPECT_EQ(w.Label1()->text(), QString("Hotkey Help"));
    EXPECT_EQ(w.myButtonDisplayMode()->geometry(), QRect(112 + dx, 78, 53, 18));
    ASSERT_EQ(w.myButtonDisplayMode()->menuItemCount(), 2);
    EXPECT_EQ(w.myButtonDisplayMode()->getCaptionForListIndex(0), QString("%"));
    EXPECT_EQ(w.myButtonDisplayMode()->getRowTag(1).toLongLong(), 1);
    // Without a store nothing is restored, and the list shows percentages.
    EXPECT_EQ(w.myButtonDisplayMode()->caption(), QString("%"));
    EXPECT_EQ(w.Listbox1()->columnWidth(0), 47);
    EXPECT_EQ(w.Listbox1()->columnWidth(1), 99);
    EXPECT_EQ(w.Listbox1()->columnWidth(2), 0);

    // Only the height changes; the list and the help stay at their distances from
    // the bottom.
    w.resize(300, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.size(), QSize(W, 300));
    EXPECT_EQ(w.Listbox1()->geometry(), QRect(20, 103, 145 + dx, 152));
    EXPECT_EQ(w.myButton1()->pos(), QPoint(141 + dx, 262));
    EXPECT_EQ(w.Label1()->pos(), QPoint(20 + dx, 262));
    EXPECT_EQ(w.pbCancel()->pos(), QPoint(20, 78));

    w.close();
    EXPECT_FALSE(app->autocheckShowing);
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    EXPECT_EQ(windows->autoCheck().existingWindow(), nullptr);
    // The next showing makes a new, empty window.
    windows->showAutoCheckWindow(ifFloatingWindowsRole::Show::WithKeys);
    EXPECT_NE(windows->autoCheck().existingWindow(), nullptr);
    EXPECT_TRUE(app->autocheckShowing);
}

TEST_F(AutoCheckForm, ProgressBecomesRowsAndAPageOneStartsAnewCheck)
{
    winAutoCheck &w = window();
    progress(w, 12, 1, 0, 0);
    EXPECT_EQ(column(w, 0), QStringList{"1"});
    EXPECT_EQ(column(w, 1), QStringList{"0"});
    EXPECT_EQ(column(w, 2), QStringList{"0"});
    EXPECT_EQ(w.ProgressBar1()->maximum(), 12);
    EXPECT_EQ(w.ProgressBar1()->value(), 1);
    EXPECT_EQ(w.stCurrentPage()->text(), QString("Page 1 of 12"));
    EXPECT_TRUE(w.pbCancel()->isEnabled());
    EXPECT_FALSE(w.Timer1()->isActive());  // no report is written
    progress(w, 12, 2, 0.004, 1234567);
    progress(w, 12, 2, 0.5, 10);  // a page twice: two rows
    progress(w, 12, 3, 1, 99);
    EXPECT_EQ(column(w, 1), (QStringList{"0", "0.4 %", "50.0 %", "100 %"}));
    EXPECT_EQ(column(w, 2), (QStringList{"0", "1234567", "10", "99"}));
    EXPECT_EQ(w.rows()->data(w.rows()->index(1, 1), Qt::UserRole).toDouble(), 0.004);
    EXPECT_EQ(w.rows()->data(w.rows()->index(1, 0), Qt::UserRole).toLongLong(), 2);
    EXPECT_EQ(w.queuedResultCount(), 0);

    // clear empties the list; the label and the bar keep the last page.
    w.clear();
    EXPECT_EQ(w.rows()->rowCount(), 0);
    EXPECT_EQ(w.stCurrentPage()->text(), QString("Page 3 of 12"));
    w.clearList();
    progress(w, 12, 4, 0, 0);
    progress(w, 3, 1, 0.25, 5);
    EXPECT_EQ(column(w, 0), QStringList{"1"});
    EXPECT_EQ(w.ProgressBar1()->maximum(), 3);
}

TEST_F(AutoCheckForm, BadReportsNeitherBreakTheBarNorShowNonsense)
{
    winAutoCheck &w = window();
    // A count of 0 keeps the bar determinate; a page past the count fills it.
    progress(w, 0, 1, 0, 0);
    EXPECT_EQ(w.ProgressBar1()->maximum(), 1);
    EXPECT_EQ(w.ProgressBar1()->value(), 1);
    EXPECT_EQ(w.stCurrentPage()->text(), QString("Page 1 of 0"));
    progress(w, 5, 9, 0.1, 4);
    EXPECT_EQ(w.ProgressBar1()->maximum(), 5);
    EXPECT_EQ(w.ProgressBar1()->value(), 5);
    progress(w, 5, 3, std::numeric_limits<double>::quiet_NaN(), 4);
    progress(w, 5, 4, -1, -1);
    EXPECT_EQ(column(w, 0), (QStringList{"1", "9", "3", "4"}));
    EXPECT_EQ(column(w, 1), (QStringList{"0", "10.0 %", "Error", "Error"}));
    EXPECT_EQ(column(w, 2), (QStringList{"0", "4", "Error", "Error"}));
}

TEST_F(AutoCheckForm, CompletionAndCancellationGiveTheIdleLookLater)
{
    winAutoCheck &w = window();
    for (int p = 1; p <= 12; ++p)
        progress(w, 12, p, 0.01 * p, p);
    w.Timer1()->start();  // as if a report were written
    w.autoCheckComplete({});
    // Nothing changes until the timer has fired.
    EXPECT_TRUE(w.pbCancel()->isEnabled());
    EXPECT_FALSE(w.completedOrCancelled());
    runTimers();
    EXPECT_EQ(w.stCurrentPage()->text(), QString("Idle"));
    EXPECT_EQ(w.ProgressBar1()->value(), 0);
    EXPECT_EQ(w.ProgressBar1()->maximum(), 12);
    EXPECT_FALSE(w.pbCancel()->isEnabled());
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
    EXPECT_EQ(w.rows()->rowCount(), 12);
    EXPECT_TRUE(w.completedOrCancelled());

    // Completion after a cancellation, and two cancellations: each handler once, the
    // last flag wins.
    struct Case {
        std::vector<bool> flags;
        bool cleared;
    };
    for (const Case &c : {Case{{true, false}, false}, Case{{false, true}, true}, Case{{false}, false}}) {
        progress(w, 3, 1, 0, 0);
        progress(w, 3, 2, 0, 0);
        for (const bool f : c.flags)
            w.autoCheckCancelled(f);
        // Listing stops at once: a report now waits, unseen, but enables Cancel.
        w.pbCancel()->setEnabled(false);
        progress(w, 3, 3, 0, 0);
        EXPECT_EQ(w.rows()->rowCount(), 2);
        EXPECT_EQ(w.queuedResultCount(), 1);
        EXPECT_TRUE(w.pbCancel()->isEnabled());
        w.autoCheckComplete({1.0, 2.0});
        runTimers();
        EXPECT_EQ(w.rows()->rowCount(), c.cleared ? 0 : 2);
        EXPECT_FALSE(w.pbCancel()->isEnabled());
        EXPECT_EQ(w.ProgressBar1()->value(), 0);
        EXPECT_TRUE(w.completedOrCancelled());
        EXPECT_EQ(w.clearListFlag(), c.flags.back());
    }
    // A cancellation alone leaves the label empty, not "Idle".
    progress(w, 3, 1, 0, 0);
    w.autoCheckCancelled(false);
    runTimers();
    EXPECT_EQ(w.stCurrentPage()->text(), QString());
    // The next check's first page drops what waited and lists again.
    progress(w, 3, 2, 0, 0);
    EXPECT_EQ(w.queuedResultCount(), 1);
    progress(w, 3, 1, 0.5, 1);
    EXPECT_EQ(w.queuedResultCount(), 0);
    EXPECT_EQ(column(w, 1), QStringList{"50.0 %"});
}

TEST_F(AutoCheckForm, TheExportingLabelBlinksAndStops)
{
    winAutoCheck &w = window();
    w.Timer1()->setInterval(5);
    w.Timer1()->start();
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
    w.Timer1_Action();
    EXPECT_TRUE(w.labelPDFExporting()->isVisible());
    w.Timer1_Action();
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
    w.Timer1_Action();
    w.stopFlashingPDFLabel();
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
    w.stopFlashingPDFLabel();
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
}

TEST_F(AutoCheckForm, TheModeSwitchesColumnsAndIsKeptInThePreferences)
{
    {
        winAutoCheck &w = window();
        // No stored mode: percentages, so the pixel column is not left off the list.
        EXPECT_EQ(w.currentDisplayMode(), 0);
        EXPECT_EQ(w.myButtonDisplayMode()->caption(), QString("%"));
        EXPECT_EQ(w.Listbox1()->columnWidth(1), 99);
        EXPECT_EQ(w.Listbox1()->columnWidth(2), 0);
        modeItem(w, 1)->trigger();
        EXPECT_EQ(w.currentDisplayMode(), 1);
        // Stored as chosen: the program quits without closing the window.
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("winAutoCheck_DisplayMode").toLongLong(), 1);
        EXPECT_EQ(w.Listbox1()->columnWidth(1), 0);
        EXPECT_EQ(w.Listbox1()->columnWidth(2), 99);
        EXPECT_EQ(w.rows()->heading(2), QString("Pixels Diff."));
        EXPECT_EQ(w.myButtonDisplayMode()->caption(), QString("Px"));
        EXPECT_TRUE(modeItem(w, 1)->isChecked());
        EXPECT_FALSE(modeItem(w, 0)->isChecked());
        modeItem(w, 0)->trigger();
        modeItem(w, 0)->trigger();
        EXPECT_EQ(w.Listbox1()->columnWidth(1), 99);
        EXPECT_EQ(w.Listbox1()->columnWidth(2), 0);
        EXPECT_EQ(w.rows()->heading(2), QString("Pixels Diff."));
        modeItem(w, 1)->trigger();
        w.close();
    }
    EXPECT_EQ(modV4Globals::gThePrefs->getPref("winAutoCheck_DisplayMode").toLongLong(), 1);
    EXPECT_EQ(window().currentDisplayMode(), 1);
    EXPECT_EQ(window().Listbox1()->columnWidth(2), 99);
    window().close();

    // A stored mode that is neither becomes percentages.
    for (const qint64 stored : {qint64(7), qint64(-1)}) {
        modV4Globals::gThePrefs->putIntegerPref("winAutoCheck_DisplayMode", stored);
        winAutoCheck &w = window();
        EXPECT_EQ(w.currentDisplayMode(), 0) << stored;
        EXPECT_EQ(w.Listbox1()->columnWidth(1), 99);
        EXPECT_EQ(w.Listbox1()->columnWidth(2), 0);
        EXPECT_EQ(w.myButtonDisplayMode()->getListIndex(), 0);
        w.close();
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("winAutoCheck_DisplayMode").toLongLong(), 0);
    }
}

TEST_F(AutoCheckForm, FirstOpensBesideTheControlWindowThenWhereItWasLeft)
{
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1440, 900)});
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    QRect left;
    {
        winAutoCheck &w = window();
        // First use: the form's size, not the minimum, and clear of the control window.
        EXPECT_EQ(w.size(), QSize(std::max(185, modV4Globals::widthForTitle(&w)), 490));
        EXPECT_FALSE(w.frameGeometry().intersects(control.window().frameGeometry()))
            << w.frameGeometry().x() << "," << w.frameGeometry().y();
        EXPECT_GT(w.geometry().left(), control.window().frameGeometry().right());
        w.move(300, 200);
        w.resize(w.width(), 420);
        QCoreApplication::processEvents();
        left = w.geometry();
        // The client area is stored, as the restore sets it.
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("winAutoCheckLeft").toInt(), left.x());
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("winAutoCheckTop").toInt(), left.y());
        EXPECT_EQ(modV4Globals::gThePrefs->getPref("winAutoCheckHeight").toInt(), 420);
        w.close();
    }
    // A stored place wins, over the control window or not.
    winAutoCheck &again = window();
    EXPECT_EQ(again.geometry(), left);
    modV4Globals::setDisplayAreasForTesting(std::nullopt);
}

TEST_F(AutoCheckForm, CancelAsksTheCoordinatorAndTheNoticeDoesTheRest)
{
    winAutoCheck &w = window();
    progress(w, 3, 1, 0, 0);
    QTest::mouseClick(w.pbCancel(), Qt::LeftButton);
    EXPECT_TRUE(observer.events.contains("autoCheckCancelled 0"));
    EXPECT_TRUE(coordinator->cancelAutocheckRequested());
    runTimers();
    EXPECT_FALSE(w.pbCancel()->isEnabled());
    EXPECT_EQ(w.rows()->rowCount(), 1);
    // The application going to the back and coming again hides and shows the same window.
    windows->hideAutoCheckWindow();
    EXPECT_FALSE(w.isVisible());
    windows->showAutoCheckWindow(ifFloatingWindowsRole::Show::WithKeys);
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(&windows->autoCheck().window(), &w);
    EXPECT_EQ(w.rows()->rowCount(), 1);
}
