// The viewer registry with the real menu bars: View menu entries, closing,
// index-keyed preferences, synchronised new viewers, and every shortcut of the
// main bar on a real viewer.
#include "../../windows/viewer/ViewerTestSupport.h"
#include "app/AppMenuCommands.h"
#include "app/menus/MenuBarSet.h"
#include "app/menus/clsMenuRole.h"
#include "app/menus/clsViewMenuItem.h"
#include "ControlWindowStandIn.h"
#include "foundation/roles/ifMenuRole.h"
#include <QMenu>
#include <stdexcept>

namespace {
// Adds a real menu role to the viewer fixture and registers it as the program's ifMenuRole, so
// that viewers made by the registry get their entries in an actual View menu. The registry, the
// coordinator and newViewer() come from the base fixture.
class WindowRegistryTest : public ViewerTest {
protected:
    void SetUp() override
    {
        // The base goes first because the menu role is given the coordinator as a bare pointer.
        // For the same reason TearDown releases the role before the base cleans up.
        ViewerTest::SetUp();
        // Lets the last viewer be closed too, which the cleanup in TearDown counts on. A test that
        // turns this on has to turn it off again before it ends.
        modV4Globals::gMaintainOneOpenWindow = false;
        menus = std::make_shared<clsMenuRole>(&commands, coordinator.get());
        mMenus.emplace(menus);
    }
    void TearDown() override
    {
        for (const auto &v : registry->viewers())
            if (v)
                v->close();
        // Closed viewers are deleted through posted events, and no event loop runs here to deliver
        // them. They are sent by hand while the menus still exist, and only then is the role
        // unregistered and released.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mMenus.reset();
        menus.reset();
        ViewerTest::TearDown();
    }
    // The captions of the View menu's viewer entries, top to bottom.
    QStringList entryCaptions() const
    {
        QStringList captions;
        for (QAction *a : menus->menuNamed("ViewMenu")->actions())
            if (auto *entry = qobject_cast<clsViewMenuItem *>(a))
                captions << entry->text();
        return captions;
    }
    // Picks the viewer entries out by type, so the fixed items and separators of the View menu are
    // skipped.
    QList<clsViewMenuItem *> entries() const
    {
        QList<clsViewMenuItem *> list;
        for (QAction *a : menus->menuNamed("ViewMenu")->actions())
            if (auto *entry = qobject_cast<clsViewMenuItem *>(a))
                list << entry;
        return list;
    }
    // Closes a viewer and delivers its pending deletion, so that counts and entries can be checked
    // at once. Callers treat the reference as dead afterwards.
    void closeAndSettle(winPDFviewer &v)
    {
        v.close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    AppMenuCommands commands;
    std::shared_ptr<clsMenuRole> menus;

private:
    // Optional so that the registration can start in SetUp and end in TearDown, rather than
    // lasting as long as the fixture object.
    std::optional<modRoles::ScopedRole<ifMenuRole>> mMenus;
};
}  // namespace

TEST_F(WindowRegistryTest, EntriesAreNumberedByTheCountAndGoWithTheirViewers)
{
    winPDFviewer &first = newViewer();
    winPDFviewer &second = newViewer();
    winPDFviewer &third = newViewer();
    EXPECT_EQ(entryCaptions(), QStringList({"View 1", "View 2", "View 3"}));
    // They stand after the last fixed item, tagged with their viewers.
    const QList<QAction *> all = menus->menuNamed("ViewMenu")->actions();
    // Three entries take the last three places, so the fourth action from the end is the last
    // fixed one.
    EXPECT_EQ(all[all.size() - 4]->objectName(), "UntitledSeparator8");
    EXPECT_EQ(entries()[1]->Tag(), &second);

    closeAndSettle(second);
    ASSERT_EQ(registry->getViewerWindowCount(), 2);
    EXPECT_EQ(registry->indexOf(&first), 0);
    EXPECT_EQ(registry->indexOf(&third), 1);
    EXPECT_EQ(entryCaptions(), QStringList({"View 1", "View 3"}));
    EXPECT_EQ(entries()[1]->mMyWindow(), &third);
    // The count, not a serial: the next viewer is "View 3" too.
    newViewer();
    // Closing the second viewer left two, so the new one is the third by count and gets a caption
    // that is already in use. Entries must be told apart by their window, not by their text.
    EXPECT_EQ(entryCaptions(), QStringList({"View 1", "View 3", "View 3"}));
    // The enabling then shows the windows' titles; a window without one (no documents
    // yet) keeps its entry's name rather than a blank entry.
    first.setWindowTitle("a / b @ 100 %");
    third.setWindowTitle(QString());
    menus->EnableMenuItems();
    EXPECT_EQ(entryCaptions(), QStringList({"a / b @ 100 %", "View 3", "View 3"}));
}

TEST_F(WindowRegistryTest, CloseAllWindowsKeepsTheFirstOrClosesEveryViewer)
{
    winPDFviewer &first = newViewer();
    newViewer();
    newViewer();
    // With true, the first viewer in the list survives along with its own entry; with false, as
    // further down, none does while the keep-one setting is off.
    registry->closeAllWindows(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(registry->getViewerWindowCount(), 1);
    EXPECT_EQ(registry->viewers().front().data(), &first);
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries()[0]->mMyWindow(), &first);

    newViewer();
    registry->closeAllWindows(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry->getViewerWindowCount(), 0);
    EXPECT_TRUE(entries().isEmpty());
    // The fixed separator is last again, so no entry was left behind in the menu.
    EXPECT_EQ(menus->menuNamed("ViewMenu")->actions().last()->objectName(), "UntitledSeparator8");
    registry->closeAllWindows(false);  // nothing open: nothing happens
}

TEST_F(WindowRegistryTest, AViewerKeptOpenKeepsItsEntry)
{
    modV4Globals::gMaintainOneOpenWindow = true;
    winPDFviewer &only = newViewer();
    // The argument asks for every viewer to go, but the keep-one setting wins and the sole viewer
    // stays listed.
    registry->closeAllWindows(false);
    EXPECT_EQ(registry->getViewerWindowCount(), 1);
    ASSERT_EQ(entries().size(), 1);
    EXPECT_EQ(entries()[0]->mMyWindow(), &only);
    // Put back before TearDown, which could not close this viewer otherwise.
    modV4Globals::gMaintainOneOpenWindow = false;
}

// The key contains the viewer's current index. The second viewer first writes to winViewer_1; once
// the first has closed it has index 0, so 42 goes to winViewer_0. The old winViewer_1 value stays
// at 31 and is neither moved nor removed.
TEST_F(WindowRegistryTest, PreferenceKeysFollowTheViewersPlaceInTheList)
{
    winPDFviewer &first = newViewer();
    winPDFviewer &second = newViewer();
    second.slidAnimSpeed()->setValue(31);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref("winViewer_1_AnimSpeed").toLongLong(), 31);
    closeAndSettle(first);
    second.slidAnimSpeed()->setValue(42);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref("winViewer_0_AnimSpeed").toLongLong(), 42);
    EXPECT_EQ(modV4Globals::gThePrefs->getPref("winViewer_1_AnimSpeed").toLongLong(), 31);
}

TEST_F(WindowRegistryTest, ASynchronisedNewViewerStartsFromTheFirst)
{
    modV4Globals::gThePrefs->putIntegerPref("winViewer_0_AnimSpeed", 30);
    modV4Globals::gThePrefs->putIntegerPref("winViewer_0_DisplayPDF", 1);
    // These values are stored for index 1, the place the second viewer will take. They differ from
    // the first viewer's, so the checks below can tell which source was used: speed 30 rather than
    // 90, and a splitter that is not at 333.
    modV4Globals::gThePrefs->putIntegerPref("winViewer_1_AnimSpeed", 90);
    modV4Globals::gThePrefs->putIntegerPref("winViewer_1_SplitterPos", 333);
    modV4Globals::gThePrefs->putIntegerPref("winViewer_1_Width", 800);
    winPDFviewer &first = newViewer();
    first.resize(1000, 700);
    first.PictureViewContainer1()->setScaleFactor(2.0, true);
    // Has to be set before the second viewer is made, since it decides where that viewer takes its
    // starting values from.
    registry->WindowsSynched = true;
    winPDFviewer &second = newViewer();
    EXPECT_EQ(second.size(), first.size());
    EXPECT_DOUBLE_EQ(second.getRenderParams().scaleFactor, first.getRenderParams().scaleFactor);
    EXPECT_EQ(second.slidAnimSpeed()->value(), 30);
    EXPECT_EQ(second.mPDFBeingDisplayed, 1);
    EXPECT_NE(second.mSplitterPos, 333);
    EXPECT_EQ(entryCaptions(), QStringList({"View 1", "View 2"}));
}

// New View never opens exactly over the last viewer: one title bar below and right of
// it (a synchronised one at the size the viewers share); a stored place wins.
TEST_F(WindowRegistryTest, ANewViewerOpensBelowAndRightOfTheLast)
{
    // Fixes the display area, so the placement does not depend on the screen the test runs on.
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1920, 1200)});
    winPDFviewer &first = newViewer();
    first.setGeometry(100, 80, 1000, 700);
    QCoreApplication::processEvents();
    // The title bar's height is the distance from the top of the frame to the top of the content.
    // With a frame at 52 and content at 80 the bar is 28 high, so the later frame must start at 80
    // or lower, and also further right.
    const auto below = [](const QWidget &later, const QWidget &earlier) {
        const QRect a = later.frameGeometry(), b = earlier.frameGeometry();
        return a.left() > b.left() && a.top() >= b.top() + (earlier.geometry().top() - b.top());
    };
    winPDFviewer &second = newViewer();
    EXPECT_TRUE(below(second, first)) << second.x() << "," << second.y();
    registry->WindowsSynched = true;
    winPDFviewer &third = newViewer();
    EXPECT_TRUE(below(third, second)) << third.x() << "," << third.y();
    EXPECT_EQ(third.size(), first.size());

    registry->WindowsSynched = false;
    // Three viewers are open, with indexes 0 to 2, so the next one reads the keys of index 3.
    modV4Globals::gThePrefs->putIntegerPref("winViewer_3_Top", 120);
    modV4Globals::gThePrefs->putIntegerPref("winViewer_3_Left", 110);
    modV4Globals::gThePrefs->putIntegerPref("winViewer_3_Width", 900);
    modV4Globals::gThePrefs->putIntegerPref("winViewer_3_Height", 600);
    winPDFviewer &stored = newViewer();
    EXPECT_EQ(stored.geometry(), QRect(110, 120, 900, 600));
    // The display areas are a global setting, so the override is withdrawn before another test
    // runs.
    modV4Globals::setDisplayAreasForTesting(std::nullopt);
}

TEST_F(WindowRegistryTest, TheFirstViewerOpensClearOfTheControlWindowWhereThereIsRoom)
{
    modV4Globals::setDisplayAreasForTesting(QList<QRect>{QRect(0, 0, 1600, 1000)});
    // The control window covers x from 0 to 356, which leaves 1243 of the 1600 pixels free on its
    // right.
    support::ControlWindowStandIn control(QRect(0, 50, 357, 741));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&control.window()));
    winPDFviewer &first = newViewer();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&first));
    EXPECT_FALSE(first.frameGeometry().intersects(control.window().frameGeometry()))
        << first.x() << "," << first.y();
    // Built with the viewer's own height, so only the width is checked: the viewer avoids the
    // control window by its position and is not made narrower.
    EXPECT_EQ(first.size(), QSize(winPDFviewer::kDesignWidth, first.height()));
    modV4Globals::setDisplayAreasForTesting(std::nullopt);
}

TEST_F(WindowRegistryTest, ANewViewerThatCannotBeListedLeavesNoTrace)
{
    // Makes listing fail at the point where the View menu is asked for, after which the registry
    // has to undo what it has already done.
    struct BrokenMenus : ifMenuRole {
        QMenu *menuNamed(const QString &) override { throw std::runtime_error("no View menu"); }
    };
    newViewer();
    menus->EnableMenuItems();  // the menus follow the coordinator from their first enabling
    const qsizetype subscribers = coordinator->subscriberCount();
    {
        // Registered for this block only, so the broken menus are gone before the checks and the
        // cleanup.
        const modRoles::ScopedRole<ifMenuRole> broken(std::make_shared<BrokenMenus>());
        EXPECT_THROW(registry->makeNewViewerWindow(), std::runtime_error);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry->getViewerWindowCount(), 1);
    EXPECT_EQ(entries().size(), 1);
    EXPECT_EQ(coordinator->subscriberCount(), subscribers);
    // Counts the viewer windows that exist in the application, not those in the registry's list. A
    // viewer that was created but never listed would show up only here.
    int viewers = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        viewers += qobject_cast<winPDFviewer *>(w) != nullptr;
    EXPECT_EQ(viewers, 1);
}

// No newViewer() call here: loading the comparison opens the viewer, which must be listed and get
// an entry like any other.
TEST_F(WindowRegistryTest, TheComparisonOpensAListedViewerAndAClosedOneIsNoLongerActive)
{
    loadMovedSquare();
    ASSERT_EQ(registry->getViewerWindowCount(), 1);
    EXPECT_EQ(entryCaptions().size(), 1);
    winPDFviewer &viewer = firstViewer();
    registry->setActiveViewerWindow(&viewer);
    EXPECT_EQ(registry->activeViewerWindow(), &viewer);
    closeAndSettle(viewer);
    EXPECT_EQ(registry->activeViewerWindow(), nullptr);
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(WindowRegistryTest, EveryShortcutOfTheMainBarReachesItsHandlerOnARealViewer)
{
    QStringList calls;
    // Every command gets an application handler, including those the viewer handles itself. An
    // empty list for one of those therefore means that the viewer took the item first.
    for (const QString &name : AppMenuCommands::names())
        commands.AddMenuHandler(name, [&calls, name] {
            calls << name;
            return true;
        });
    loadMovedSquare();
    winPDFviewer &viewer = firstViewer();
    viewer.show();
    viewer.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&viewer));

    for (QAction *item : menus->mainBar().items()) {
        const QString name = MenuBarSet::name(item);
        // Quit would end the test; the Edit items need a text field; nobody
        // takes Rejoin and Ignore outside the page-mapping window.
        if (item->shortcut().isEmpty() || name == "FileQuit" || name.startsWith("Edit") || name == "MappingRejoin"
            || name == "MappingIgnore")
            continue;
        calls.clear();
        // Reset before each key to a value that none of the expected results below has, so a key
        // that does nothing cannot pass for one that selected 0 or 1.
        viewer.mPDFBeingDisplayed = 2;
        const QKeyCombination keys = item->shortcut()[0];
        QTest::keyClick(&viewer, keys.key(), keys.keyboardModifiers());
        // The viewer's own four come first; it shows what they ask for.
        const QMap<QString, qint64> own{{"ViewPDF1", 0}, {"ViewPDF2", 1}, {"ViewToggle", 0}};
        if (own.contains(name)) {
            EXPECT_TRUE(calls.isEmpty()) << qPrintable(name);
            EXPECT_EQ(viewer.mPDFBeingDisplayed, own[name]) << qPrintable(name);
        } else if (name == "ViewDiff") {
            EXPECT_TRUE(calls.isEmpty());
        } else {
            // Exactly one entry: the shortcut ran its own command once and set off no other.
            EXPECT_EQ(calls, QStringList({name})) << qPrintable(item->shortcut().toString());
        }
    }
}
