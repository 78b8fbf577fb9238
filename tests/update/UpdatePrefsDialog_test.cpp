// The schedule dialog as the Help menu's "Set Update Preferences..." opens it: what
// it shows for each stored code, what OK and Cancel leave in the manager, and
// whether the command then asks for a check.
#include "UpdateTestSupport.h"
#include "app/commands/HelpCommands.h"
#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/tqXMLPrefs.h"
#include "update/clsDiriUpdateManager.h"
#include "update/winDiriPrefs.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

using namespace updatetest;

namespace {

// Counts the command's follow-up check instead of running one.
class CountingManager : public clsDiriUpdateManager {
public:
    // The menu command reaches the check through this virtual call, so the count shows whether it
    // asked, with no schedule or checker involved.
    int dueTests = 0;
    void checkForUpdatesIfNecessary() override { ++dueTests; }
};

// A copy of the controls' state, taken while the dialog is open and compared after it has closed.
struct Shown {
    bool checked = false;
    bool popupEnabled = false;
    bool labelEnabled = false;
    // Starts at -2 because -1 already means an empty pop-up. A test whose action never ran
    // therefore cannot match by chance.
    int row = -2;
};

Shown shownBy(winDiriPrefs &d)
{
    return {d.cbAutoCheck()->isChecked(), d.puAutoCheckFrequency()->isEnabled(), d.stAutoCheck()->isEnabled(),
            d.puAutoCheckFrequency()->currentIndex()};
}

// Runs act on the dialog once it shows modally; a dialog still open after the
// time-out is cancelled so a failing test cannot hang.
void whenShown(std::function<void(winDiriPrefs &)> act)
{
    // Both objects are on the heap because this function returns before the dialog opens. It has
    // to be called before the command: the command blocks in the dialog's own event loop, and the
    // timer fires inside that loop.
    auto *timer = new QTimer;
    auto *clock = new QElapsedTimer;
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [timer, clock, act] {
        auto *dialog = dynamic_cast<winDiriPrefs *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) {
            // Until two minutes have passed, a tick that finds no dialog just waits for the next
            // one.
            if (clock->elapsed() < 120000)
                return;
            ADD_FAILURE() << "the dialog did not show";
        } else {
            act(*dialog);
            // A dialog still open after the action is left for the next tick, which runs the
            // action again. An action should therefore end by closing the dialog.
            if (dialog->isVisible() && clock->elapsed() < 120000)
                return;
        }
        // Closing it ends the modal loop, so the blocked command returns and the test can go on to
        // fail.
        if (dialog && dialog->isVisible())
            dialog->reject();
        timer->stop();
        // The timer is still delivering its signal here, so it may only be deleted later. The
        // clock is not read again and can go at once.
        timer->deleteLater();
        delete clock;
    });
    timer->start(5);
}

// In this container the second button is OK and the first is Cancel.
void pressOK(winDiriPrefs &d) { QTest::mouseClick(d.containerOKCancel1()->PushButton2(), Qt::LeftButton); }
void pressCancel(winDiriPrefs &d) { QTest::mouseClick(d.containerOKCancel1()->PushButton1(), Qt::LeftButton); }
// Clicks near the left edge, where the box and its text are, since the middle of a wide check box
// may lie beyond the part that reacts.
void tick(winDiriPrefs &d) { QTest::mouseClick(d.cbAutoCheck(), Qt::LeftButton, {}, QPoint(6, 9)); }
void choose(winDiriPrefs &d, int row) { d.puAutoCheckFrequency()->setCurrentIndex(row); }

// The counting manager is registered as the update role, which is where the menu command finds it.
// Apart from the follow-up check it is the real manager, so the stored codes pass through the real
// code.
class UpdatePrefsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        app->folder = dir.path();
        modV4Globals::gThePrefs = std::make_shared<tqXMLPrefs>(dir.path(), QString(), "prefs");
    }
    void TearDown() override { modV4Globals::gThePrefs.reset(); }

    QTemporaryDir dir;
    std::shared_ptr<FakeApp> app = std::make_shared<FakeApp>();
    modRoles::ScopedRole<ifApplicationRole> appRole{app};
    std::shared_ptr<CountingManager> manager = std::make_shared<CountingManager>();
    modRoles::ScopedRole<ifUpdateRole> updateRole{manager};
};

TEST_F(UpdatePrefsDialogTest, ItsFormAndWhatEachStoredCodeShows)
{
    const struct {
        qint64 code;
        // In the order ticked, pop-up enabled, label enabled, row. Off is an empty, disabled
        // pop-up at row -1; code 1 is row 0 and code 2 is row 1.
        Shown shown;
    } cases[] = {{0, {false, false, false, -1}}, {1, {true, true, true, 0}}, {2, {true, true, true, 1}},
                 // A code without a row: "Weekly", what OK stores for it.
                 {5, {true, true, true, 0}}};
    for (const auto &c : cases) {
        manager->setUpdateCheckFrequency(c.code);
        Shown seen;
        QString title;
        QSize size;
        QStringList rows;
        whenShown([&](winDiriPrefs &d) {
            seen = shownBy(d);
            title = d.windowTitle();
            size = d.size();
            for (int i = 0; i < d.puAutoCheckFrequency()->count(); ++i)
                rows << d.puAutoCheckFrequency()->itemText(i) + "=" + d.puAutoCheckFrequency()->itemData(i).toString();
            EXPECT_EQ(d.cbAutoCheck()->text(), "Automatically Check for Updates");
            EXPECT_EQ(d.stAutoCheck()->text(), "Every");
            // Without a close button the window is left by OK, Cancel or Escape.
            EXPECT_FALSE(d.windowFlags() & Qt::WindowCloseButtonHint);
            pressCancel(d);
        });
        // The command returns true even when the dialog was cancelled; it does not report whether
        // anything changed.
        EXPECT_TRUE(modMenuCommands::editUpdateSchedule());
        EXPECT_EQ(seen.checked, c.shown.checked) << c.code;
        EXPECT_EQ(seen.popupEnabled, c.shown.popupEnabled) << c.code;
        EXPECT_EQ(seen.labelEnabled, c.shown.labelEnabled) << c.code;
        EXPECT_EQ(seen.row, c.shown.row) << c.code;
        EXPECT_EQ(title, "Update Preferences");
        EXPECT_EQ(size, QSize(310, 136));
        // Each row carries its schedule code as data, so the code stored need not follow from the
        // row number.
        EXPECT_EQ(rows, (QStringList{"Weekly=1", "Monthly=2"}));
        // This matters most for code 5: it is shown as "Weekly", but only OK may turn it into 1.
        EXPECT_EQ(manager->updateCheckFrequency(), c.code) << "Cancel changes nothing";
        EXPECT_EQ(manager->dueTests, 0);
    }
    // The four runs each hide the floating windows and show them again, also when the dialog ends
    // with Cancel.
    EXPECT_EQ(app->floaters, (QStringList{"hide", "show", "hide", "show", "hide", "show", "hide", "show"}));
}

// The answer is true when the code stored is lower than the one before: 2 to 1, 5 to 1, and also 1
// to 0, where checks are turned off. Going from 1 to 2 or from 0 to 1 asks for nothing, and Cancel
// or Escape leaves both the code and the count alone.
TEST_F(UpdatePrefsDialogTest, OKStoresTheChoiceAndAsksForACheckOnlyWhenMoreFrequent)
{
    const struct {
        const char *what;
        qint64 code;
        std::function<void(winDiriPrefs &)> act;
        qint64 stored;
        bool answer;
    } cases[] = {
        {"off, OK", 0, [](winDiriPrefs &d) { pressOK(d); }, 0, false},
        {"weekly to monthly", 1, [](winDiriPrefs &d) { choose(d, 1), pressOK(d); }, 2, false},
        {"monthly to weekly", 2, [](winDiriPrefs &d) { choose(d, 0), pressOK(d); }, 1, true},
        {"weekly turned off", 1, [](winDiriPrefs &d) { tick(d), pressOK(d); }, 0, true},
        {"off turned weekly", 0, [](winDiriPrefs &d) { tick(d), choose(d, 0), pressOK(d); }, 1, false},
        {"off ticked, no row", 0, [](winDiriPrefs &d) { tick(d), pressOK(d); }, 1, false},
        {"a change, then Cancel", 2, [](winDiriPrefs &d) { choose(d, 0), tick(d), pressCancel(d); }, 2, false},
        {"Escape", 2, [](winDiriPrefs &d) { choose(d, 0), QTest::keyClick(&d, Qt::Key_Escape); }, 2, false},
        {"5, OK", 5, [](winDiriPrefs &d) { pressOK(d); }, 1, true},
    };
    for (const auto &c : cases) {
        manager->setUpdateCheckFrequency(c.code);
        // The manager is shared by all rows, so the count of the row before has to be cleared.
        manager->dueTests = 0;
        whenShown(c.act);
        EXPECT_TRUE(modMenuCommands::editUpdateSchedule());
        EXPECT_EQ(manager->updateCheckFrequency(), c.stored) << c.what;
        EXPECT_EQ(manager->dueTests, c.answer ? 1 : 0) << c.what;
        // The same run, asked directly, answers as the command acted.
        manager->setUpdateCheckFrequency(c.code);
        whenShown(c.act);
        // This call only gives the answer; it is the menu command that turns a true one into a
        // check.
        EXPECT_EQ(manager->doUpdatePrefsUI(), c.answer) << c.what;
    }
}

// Unticking empties the pop-up, so the row chosen before is lost. Ticking again goes back to the
// manager's code: 2 is stored, row 0 was chosen, and row 1 comes back.
TEST_F(UpdatePrefsDialogTest, TickingAgainShowsTheStoredScheduleNotTheLastRow)
{
    manager->setUpdateCheckFrequency(2);
    Shown afterUntick;
    Shown afterTick;
    whenShown([&](winDiriPrefs &d) {
        choose(d, 0);
        tick(d);
        afterUntick = shownBy(d);
        tick(d);
        afterTick = shownBy(d);
        // Cancelling keeps the stored 2 in place; the states were copied before the dialog closed.
        pressCancel(d);
    });
    modMenuCommands::editUpdateSchedule();
    EXPECT_FALSE(afterUntick.popupEnabled);
    EXPECT_FALSE(afterUntick.labelEnabled);
    EXPECT_EQ(afterUntick.row, -1);
    EXPECT_TRUE(afterTick.checked);
    EXPECT_EQ(afterTick.row, 1) << "Monthly, the stored code";
}

// Checking off: ticking the box shows "Weekly", the schedule OK then stores, rather
// than an empty pop-up.
TEST_F(UpdatePrefsDialogTest, TickingWhileOffShowsWeekly)
{
    manager->setUpdateCheckFrequency(0);
    Shown afterTick;
    QString shownText;
    whenShown([&](winDiriPrefs &d) {
        tick(d);
        // Read before OK is pressed, so it shows what the tick alone did, with no row chosen by
        // hand.
        afterTick = shownBy(d);
        shownText = d.puAutoCheckFrequency()->currentText();
        pressOK(d);
    });
    modMenuCommands::editUpdateSchedule();
    EXPECT_TRUE(afterTick.checked);
    EXPECT_TRUE(afterTick.popupEnabled);
    EXPECT_EQ(afterTick.row, 0);
    EXPECT_EQ(shownText, "Weekly");
    // What was shown is what was stored: row 0 carries code 1.
    EXPECT_EQ(manager->updateCheckFrequency(), 1);
}

}  // namespace
