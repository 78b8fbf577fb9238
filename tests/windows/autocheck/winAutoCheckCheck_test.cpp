// The all-pages check window following a real check of a fixture pair with known
// changed pages: "Check All Pages" as the control window does it, the rows against
// the coordinator's results, Cancel in mid-check, sorting by a heading click, and
// the pages shown by double-click and by the hotkeys.
#include "AutoCheckTestSupport.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include "controls/myButton.h"
#include "windows/autocheck/winAutocheckHotkeyHelp.h"

#include <QKeyEvent>

namespace {

class AutoCheckRun : public AutoCheckWindowTest {
protected:
    // Six pages; pages 2 and 5 differ.
    void loadChangedPair()
    {
        loadPair(write("a.pdf", textPages(6)), write("b.pdf", textPages(6, {2, 5})));
    }
    // What the control window's "Check All Pages" does.
    winAutoCheck &checkAllPages()
    {
        windows->showAutoCheckWindow(ifFloatingWindowsRole::Show::WithKeys);
        coordinator->doAutocheck(modV4Globals::gLastUsedExportSettings, nullptr);
        return *windows->autoCheck().existingWindow();
    }
    bool waitForIdle(winAutoCheck &w)
    {
        return waitFor([&] { return w.stCurrentPage()->text() == "Idle"; });
    }
    void pressKey(winAutoCheck &w, Qt::Key key, Qt::KeyboardModifiers modifiers)
    {
        QTest::keyClick(w.Listbox1(), key, modifiers);
    }
    int selected(winAutoCheck &w) { return w.Listbox1()->ListIndex(); }
};

}  // namespace

TEST_F(AutoCheckRun, RowsMatchTheCoordinatorsCountsAndCompletionIsIdle)
{
    loadChangedPair();
    winAutoCheck &w = checkAllPages();
    EXPECT_TRUE(w.isVisible());
    ASSERT_TRUE(waitForIdle(w)) << qPrintable(w.stCurrentPage()->text());
    settle();
    ASSERT_EQ(w.rows()->rowCount(), 6);
    for (int r = 0; r < 6; ++r) {
        const AutoCheckRow &row = w.rows()->row(r);
        EXPECT_EQ(row.page, r + 1);
        EXPECT_EQ(row.percentTag, coordinator->autoCheckResultsDict().at(r + 1));
        EXPECT_EQ(row.pixelTag, coordinator->autoCheckPixelResultsDict().at(r + 1));
        EXPECT_EQ(row.hasDifferences(), r + 1 == 2 || r + 1 == 5) << r;
        EXPECT_EQ(w.rows()->cellText(r, 2), QString::number(row.pixelTag));
    }
    EXPECT_EQ(w.ProgressBar1()->value(), 0);
    EXPECT_EQ(w.ProgressBar1()->maximum(), 6);
    EXPECT_FALSE(w.pbCancel()->isEnabled());
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());

    // A second check brings the same window to the front and starts its list anew.
    // A check of pairs that need no picture can start and end between two looks at
    // the window, so the wait is for the coordinator's second completion, which
    // stays counted, and then for the window's hand-over of it.
    const qsizetype progressBefore = observer.progress.size();
    winAutoCheck &again = checkAllPages();
    EXPECT_EQ(&again, &w);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 2; }));
    runTimers();
    ASSERT_EQ(observer.progress.size(), progressBefore + 6);
    for (int r = 0; r < 6; ++r)
        EXPECT_EQ(observer.progress[progressBefore + r].page, r + 1);
    EXPECT_EQ(w.stCurrentPage()->text(), "Idle");
    EXPECT_FALSE(w.pbCancel()->isEnabled());
    EXPECT_EQ(w.rows()->rowCount(), 6);
}

TEST_F(AutoCheckRun, CancelInMidCheckKeepsTheRowsAndGivesTheIdleLook)
{
    constexpr int kPages = 200;
    loadPair(write("a.pdf", textPages(kPages)), write("b.pdf", textPages(kPages, {3})));
    // Every pair drawn, even those known unchanged unseen, on one render thread: the
    // check is still on its way when Cancel is clicked.
    coordinator->setAutoCheckSkipsUnchangedPairs(false);
    clsRenderWorkerPool pool(1);
    struct PoolInUse {
        clsRasterizationManager &coordinator;
        ~PoolInUse() { coordinator.setRenderPool(nullptr); }
    } inUse{*coordinator};
    coordinator->setRenderPool(&pool);
    winAutoCheck &w = checkAllPages();
    ASSERT_TRUE(waitFor([&] { return w.rows()->rowCount() >= 2; }));
    ASSERT_TRUE(w.pbCancel()->isEnabled());
    QTest::mouseClick(w.pbCancel(), Qt::LeftButton);
    const int listed = w.rows()->rowCount();
    runTimers();
    settle();
    runTimers();
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    EXPECT_EQ(w.stCurrentPage()->text(), QString());
    EXPECT_EQ(w.ProgressBar1()->value(), 0);
    EXPECT_FALSE(w.pbCancel()->isEnabled());
    EXPECT_GE(w.rows()->rowCount(), listed);
    EXPECT_LT(w.rows()->rowCount(), kPages);
}

TEST_F(AutoCheckRun, DoubleClickAndHotkeysShowPagesInTheListsOrder)
{
    loadChangedPair();
    winAutoCheck &w = checkAllPages();
    ASSERT_TRUE(waitForIdle(w));
    settle();
    AutoCheckListbox &list = *w.Listbox1();

    // After the check its first row is selected, where the focus frame is: the keys
    // step from it.
    EXPECT_EQ(selected(w), 0);
    pressKey(w, Qt::Key_Down, Qt::ControlModifier);
    settle();
    EXPECT_EQ(selected(w), 1);
    EXPECT_EQ(coordinator->getCurrentPage(), 2);
    // No row selected: neither a key nor a double-click shows anything.
    list.clearSelection();
    pressKey(w, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selected(w), -1);
    EXPECT_EQ(coordinator->getCurrentPage(), 2);

    const QRect row3 = list.visualRect(w.rows()->index(2, 0));
    QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, row3.center());
    QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, row3.center());
    EXPECT_EQ(selected(w), 2);
    EXPECT_EQ(coordinator->getCurrentPage(), 3);

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;   // selected afterwards
        int page;  // shown afterwards
    };
    // Ctrl steps one row; Ctrl+Shift and Ctrl+Alt jump to the nearest with differences
    // (pages 2 and 5); nothing wraps; keys without Ctrl show nothing.
    const Step steps[] = {
        {Qt::Key_Down, Qt::ControlModifier, 3, 4},
        {Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier, 4, 5},
        {Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier, 4, 5},
        {Qt::Key_Up, Qt::ControlModifier | Qt::AltModifier, 1, 2},
        {Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier, 1, 2},
        {Qt::Key_Up, Qt::ControlModifier, 0, 1},
        {Qt::Key_Up, Qt::ControlModifier, 0, 1},
        {Qt::Key_Left, Qt::ControlModifier, 0, 1},
        {Qt::Key_Down, Qt::NoModifier, 1, 1},
    };
    for (const Step &s : steps) {
        pressKey(w, s.key, s.modifiers);
        settle();
        EXPECT_EQ(selected(w), s.row) << s.key << " " << s.modifiers;
        EXPECT_EQ(coordinator->getCurrentPage(), s.page) << s.key << " " << s.modifiers;
    }
    list.setListIndex(5);
    pressKey(w, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(selected(w), 5);

    // Sorted by percentage, largest first (two heading clicks): Ctrl+Down follows
    // that order, and the selection stayed with its row.
    QHeaderView *header = list.horizontalHeader();
    const QPoint percentHeading(header->sectionViewportPosition(1) + 20, header->height() / 2);
    list.setListIndex(0);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, percentHeading);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, percentHeading);
    EXPECT_EQ(list.sortColumn(), 1);
    EXPECT_TRUE(w.rows()->row(0).hasDifferences());
    EXPECT_TRUE(w.rows()->row(1).hasDifferences());
    EXPECT_EQ(w.rows()->row(selected(w)).page, 1);
    list.setListIndex(0);
    const qint64 second = w.rows()->row(1).page;
    pressKey(w, Qt::Key_Down, Qt::ControlModifier);
    settle();
    EXPECT_EQ(coordinator->getCurrentPage(), second);
    EXPECT_TRUE(app->errors.isEmpty()) << qPrintable(app->errors.join('\n'));
}

// The page keys are the list's: whenever the window is made the active one, by any
// means, the list has the keys, though another control of the window had them before.
TEST_F(AutoCheckRun, TheListHasTheKeysWheneverTheWindowIsActivated)
{
    loadChangedPair();
    winAutoCheck &w = checkAllPages();
    ASSERT_TRUE(waitForIdle(w));
    settle();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    EXPECT_EQ(QApplication::focusWidget(), w.Listbox1());

    // The Mode pop-up used, then another window active, then this one again.
    w.myButtonDisplayMode()->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), w.myButtonDisplayMode());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.Listbox1());

    // The keys as the window gets them: to its focused control.
    w.Listbox1()->setListIndex(0);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down, Qt::ControlModifier);
    settle();
    EXPECT_EQ(selected(w), 1);
    EXPECT_EQ(coordinator->getCurrentPage(), 2);
}

// By keyboard alone: Return and Space on a row show its page as a double-click does
// (with a modifier they leave it); Tab goes round every control, "Hotkey Help ?"
// included, whose Space shows the help.
TEST_F(AutoCheckRun, ReturnAndSpaceShowTheRowsPageAndTabReachesEveryControl)
{
    loadChangedPair();
    winAutoCheck &w = checkAllPages();
    ASSERT_TRUE(waitForIdle(w));
    settle();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    ASSERT_EQ(QApplication::focusWidget(), w.Listbox1());

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int row;   // selected before the key
        int page;  // shown afterwards
    };
    const Step steps[] = {
        {Qt::Key_Return, Qt::NoModifier, 2, 3},
        {Qt::Key_Space, Qt::NoModifier, 4, 5},
        {Qt::Key_Enter, Qt::KeypadModifier, 1, 2},
        {Qt::Key_Return, Qt::ShiftModifier, 5, 2},
    };
    for (const Step &s : steps) {
        w.Listbox1()->setListIndex(s.row);
        pressKey(w, s.key, s.modifiers);
        settle();
        EXPECT_EQ(coordinator->getCurrentPage(), s.page) << s.key << " " << s.modifiers;
        EXPECT_EQ(selected(w), s.row) << s.key;
    }

    QList<QWidget *> reached;
    for (int i = 0; i < 6; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (!reached.contains(QApplication::focusWidget()))
            reached << QApplication::focusWidget();
    }
    EXPECT_TRUE(reached.contains(static_cast<QWidget *>(w.Listbox1())));
    EXPECT_TRUE(reached.contains(static_cast<QWidget *>(w.myButtonDisplayMode())));
    EXPECT_TRUE(reached.contains(static_cast<QWidget *>(w.myButton1()))) << "Tab never reaches Hotkey Help";
    w.myButton1()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w.myButton1(), Qt::Key_Space);
    settle();
    EXPECT_NE(winAutocheckHotkeyHelp::existing(), nullptr);
    if (winAutocheckHotkeyHelp *help = winAutocheckHotkeyHelp::existing())
        help->close();
    settle();
}

namespace {
struct CountingReport : ifAutocheckReport {
    int pages = 0;
    bool closed = false;
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &, const QImage &, const QImage &,
                                       const QImage &, const QString &, const QString &, const QString &,
                                       const QString &, const clsPDFRasterParams &, const clsPDFDifferenceParams &,
                                       double, qint64) override
    {
        ++pages;
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                       const QString &, const QString &, const clsPDFRasterParams &,
                                       const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                        const QString &, const QString &, const clsPDFRasterParams &,
                                        const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void CloseFile() override { closed = true; }
};
}  // namespace

TEST_F(AutoCheckRun, ACheckThatWritesAReportBlinksExportingUntilItEnds)
{
    loadChangedPair();
    windows->showAutoCheckWindow(ifFloatingWindowsRole::Show::WithKeys);
    winAutoCheck &w = *windows->autoCheck().existingWindow();
    w.Timer1()->setInterval(5);
    auto report = std::make_shared<CountingReport>();
    // Looked at as each page is told, not between two looks of the test: a short check
    // can blink and end between those.
    bool blinked = false;
    // The pages are counted by the progress window alone meanwhile.
    QStringList counts;
    observer.onEvent = [&](const QString &e) {
        if (e.startsWith("autoCheckProgress")) {
            blinked = blinked || w.Timer1()->isActive() || w.labelPDFExporting()->isVisible();
            if (!w.ProgressBar1()->isHidden() || w.stCurrentPage()->text().contains(" of "))
                counts << w.stCurrentPage()->text();
        }
    };
    coordinator->doAutocheck(modV4Globals::gLastUsedExportSettings, report);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    observer.onEvent = nullptr;
    runTimers();
    EXPECT_EQ(w.stCurrentPage()->text(), "Idle");
    EXPECT_TRUE(blinked);
    EXPECT_EQ(report->pages, 6);
    EXPECT_FALSE(w.Timer1()->isActive());
    EXPECT_FALSE(w.labelPDFExporting()->isVisible());
    EXPECT_LE(counts.size(), 1) << "a second count of the pages: " << qPrintable(counts.join(", "));
    EXPECT_FALSE(w.ProgressBar1()->isHidden()) << "the bar back for the next check";
}

TEST_F(AutoCheckRun, ClosingTheWindowLeavesTheCheckRunning)
{
    loadPair(write("a.pdf", textPages(12)), write("b.pdf", textPages(12, {7})));
    winAutoCheck &w = checkAllPages();
    ASSERT_TRUE(waitFor([&] { return w.rows()->rowCount() >= 1; }));
    w.close();
    EXPECT_FALSE(app->autocheckShowing);
    EXPECT_EQ(windows->autoCheck().existingWindow(), nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_EQ(coordinator->autoCheckResultsDict().size(), 12u);
    // The application coming to the front does not bring it back; a new check makes
    // a new window with an empty list that fills again.
    windows->hideAutoCheckWindow();
    EXPECT_EQ(windows->autoCheck().existingWindow(), nullptr);
    winAutoCheck &fresh = checkAllPages();
    ASSERT_TRUE(waitForIdle(fresh));
    EXPECT_EQ(fresh.rows()->rowCount(), 12);
}

TEST_F(AutoCheckRun, RowsAreWrittenInTheUsersLocale)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    winAutoCheck &w = window();
    progress(w, 2, 1, 0.004, 1234567);
    progress(w, 2, 2, 0.5, 12);
    QLocale::setDefault(before);
    EXPECT_EQ(column(w, 1), (QStringList{"0,4 %", "50,0 %"}));
    EXPECT_EQ(column(w, 2), (QStringList{"1234567", "12"}));
    EXPECT_DOUBLE_EQ(w.rows()->row(0).shownPercent, 0.4);
    modV4Globals::gDarkModeOn = false;
    // 0.4 % is above 0.1: the row is red, not the grey a misread "0" would give.
    const QColor colour = w.rows()->data(w.rows()->index(0, 0), Qt::ForegroundRole).value<QColor>();
    EXPECT_EQ(colour.hsvHue(), 0);
    EXPECT_NEAR(colour.hsvSaturationF(), 0.75, 0.01);
}
