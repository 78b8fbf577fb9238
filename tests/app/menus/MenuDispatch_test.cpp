/*
 * Drives clsMenuRole through real windows and synthetic keystrokes, then checks which handler ran
 * and which items were left enabled. Application handlers and windows append to one shared call
 * list, with "app" or the window's label in front, so a single comparison shows who answered, in
 * what order, and that nobody else was asked. A fake registry supplies the viewer count and active
 * viewer that the enabling reads. An item's enabled state is that of the last enabling run, so
 * tests call EnableMenuItems again after changing focus, selection or registry fields and before
 * reading it.
 */
#include "../../model/LogCapture.h"
#include "app/AppMenuCommands.h"
#include "app/menus/MenuBarSet.h"
#include "app/menus/MenuEnabling.h"
#include "app/menus/clsViewMenuItem.h"
#include "app/menus/clsMenuRole.h"
#include "foundation/QuitKey.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "foundation/roles/ifWindowRegistryRole.h"
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {
// Tests set these fields directly to move the menu state without opening viewers. They are
// independent of each other: the count can be 3 while no viewer is active.
struct FakeRegistry : ifWindowRegistryRole {
    qint64 viewers = 0;
    bool dropShown = false;
    bool ShowDropWindow() override { return dropShown; }
    QWidget *active = nullptr;
    qint64 getViewerWindowCount() override { return viewers; }
    QWidget *activeViewerWindow() override { return active; }
    // The active viewer is the one viewer the fake knows.
    bool isViewerWindow(const QWidget *window) override { return window && window == active; }
};

// A window with handlers of its own for some items.
template <class Base>
struct HandlingWindow : Base, ifMenuItemHandler {
    // Compared without regard to case, so "fileopen" claims FileOpen. Left empty, the window
    // claims nothing and items pass on to the next handler.
    QStringList handled;
    // Borrowed from the fixture. It must be set before a claimed item runs, because doMenuItem
    // dereferences it without a check.
    QStringList *calls = nullptr;
    QString label;
    bool handlesMenuItem(const QString &name) const override { return handled.contains(name, Qt::CaseInsensitive); }
    bool doMenuItem(const QString &name) override
    {
        *calls << label + " " + name;
        // Reports every item as taken, which ends the search for a handler.
        return true;
    }
};

// Returns void because ASSERT_TRUE needs that. A failed wait leaves only this helper, and the
// calling test carries on.
void activate(QWidget &window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

// Holds one menu role with a handful of application handlers. Tests build their windows as locals,
// so these are destroyed before the role is.
class MenuDispatchTest : public ::testing::Test {
protected:
    MenuDispatchTest()
    {
        // Only these five names have an application handler. The automatic-enabling test relies on
        // helpCheckForUpdates not being among them. The captured name is a pointer to a string
        // literal, so it stays valid for as long as the handler does.
        for (const char *name : {"View100", "ViewNewView", "MoveNext", "ViewCloseView", "FileOpen"})
            commands.AddMenuHandler(name, [this, name] {
                calls << QString("app ") + name;
                return true;
            });
        // A process-wide setting that decides when Close View is enabled. It is set here and again
        // in the destructor, so no test inherits or leaves behind another value.
        modV4Globals::gMaintainOneOpenWindow = true;
    }
    ~MenuDispatchTest() override { modV4Globals::gMaintainOneOpenWindow = true; }

    // Declared before commands and role because members are destroyed in reverse order: the
    // handlers write to this list, and role holds a pointer to commands.
    QStringList calls;
    AppMenuCommands commands;
    std::shared_ptr<FakeRegistry> registry = std::make_shared<FakeRegistry>();
    modRoles::ScopedRole<ifWindowRegistryRole> scopedRegistry{registry};
    clsMenuRole role{&commands};
};
}  // namespace

TEST_F(MenuDispatchTest, ShortcutReachesTheFrontWindowsHandlerBeforeTheApplications)
{
    HandlingWindow<QMainWindow> viewer;
    viewer.calls = &calls;
    viewer.label = "window";
    // Lower case on purpose: the claim still matches, and the recorded "window FileOpen" shows
    // that the role passes its own spelling of the name, not the window's.
    viewer.handled = {"fileopen"};
    QMainWindow plain;
    role.installMainMenuBarOn(&viewer);
    role.installMainMenuBarOn(&plain);

    activate(viewer);
    QTest::keyClick(&viewer, Qt::Key_O, Qt::ControlModifier);
    activate(plain);
    QTest::keyClick(&plain, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList({"window FileOpen", "app FileOpen"}));
}

// The dialog, the window behind it and the application can all handle View100. A list with just
// "dialog View100" shows that the search stopped at the first taker.
TEST_F(MenuDispatchTest, AnOpenModalDialogIsOfferedTheItemFirst)
{
    HandlingWindow<QMainWindow> viewer;
    viewer.calls = &calls;
    viewer.label = "window";
    viewer.handled = {"View100"};
    role.installMainMenuBarOn(&viewer);
    activate(viewer);
    HandlingWindow<QDialog> picker;
    picker.calls = &calls;
    picker.label = "dialog";
    picker.handled = {"View100"};
    // Has to come before the window is shown, since Qt does not apply a change of modality to a
    // visible window.
    picker.setWindowModality(Qt::ApplicationModal);
    activate(picker);
    EXPECT_TRUE(role.doMenuCommand("View100"));
    EXPECT_EQ(calls, QStringList({"dialog View100"}));
}

TEST_F(MenuDispatchTest, AFloatingToolWindowPassesTheFrontToTheWindowBehind)
{
    HandlingWindow<QMainWindow> viewer;
    viewer.calls = &calls;
    viewer.label = "viewer";
    viewer.handled = {"FileOpen"};
    role.installMainMenuBarOn(&viewer);
    activate(viewer);
    // Qt::Tool is what makes this a floating window. It is active and receives the key, yet
    // frontWindow() still answers with the viewer, whose handler runs.
    QMainWindow control(nullptr, Qt::Tool);
    role.installMainMenuBarOn(&control);
    activate(control);
    EXPECT_EQ(role.frontWindow(), &viewer);
    QTest::keyClick(&control, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList({"viewer FileOpen"}));
}

TEST_F(MenuDispatchTest, EnablingRunsBeforeAShortcutIsMatched)
{
    QMainWindow window;
    role.installMainMenuBarOn(&window);
    activate(window);
    // Three viewers is where New View goes off; with two it would still be on.
    registry->viewers = 3;
    role.EnableMenuItems();
    EXPECT_FALSE(role.menuItemNamed("ViewNewView")->isEnabled());
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_TRUE(calls.isEmpty());
    // The state changes and no menu is shown: the key still finds the item enabled.
    registry->viewers = 1;
    QTest::keyClick(&window, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(calls, QStringList({"app ViewNewView"}));
}

TEST_F(MenuDispatchTest, AutomaticEnablingFollowsTheBoundHandlers)
{
    HandlingWindow<QMainWindow> viewer;
    viewer.calls = &calls;
    // ViewPDF1 is claimed here and still expected off below: having a handler is not enough for an
    // item that a rule governs.
    viewer.handled = {"ViewPDF1", "EditSelectAll"};
    role.installMainMenuBarOn(&viewer);
    activate(viewer);
    role.EnableMenuItems();
    EXPECT_TRUE(role.menuItemNamed("FileOpen")->isEnabled());        // the application's
    EXPECT_FALSE(role.menuItemNamed("helpCheckForUpdates")->isEnabled());  // nobody's
    EXPECT_TRUE(role.menuItemNamed("EditSelectAll")->isEnabled());     // the window's
    EXPECT_FALSE(role.menuItemNamed("PageMapSplit")->isEnabled());     // not auto-enabled
    // Enabled although the fixture registers no handler for it. FileSaveSettings below has none
    // either and is switched on by its rule.
    EXPECT_TRUE(role.menuItemNamed("FileQuit")->isEnabled());
    // The rules then decide the items they govern: no documents, no viewers.
    EXPECT_FALSE(role.menuItemNamed("ViewPDF1")->isEnabled());
    EXPECT_TRUE(role.menuItemNamed("FileSaveSettings")->isEnabled());
}

TEST_F(MenuDispatchTest, EditItemsActOnTheFocusedTextWidget)
{
    QMainWindow window;
    role.installMainMenuBarOn(&window);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    auto *line = new QLineEdit("some text");
    auto *pane = new QPlainTextEdit("left text");
    pane->setReadOnly(true);
    layout->addWidget(line);
    layout->addWidget(pane);
    window.setCentralWidget(box);
    activate(window);
    line->setFocus();
    // Starts from a known state without a selection, so Copy must be off while Select All is on.
    line->deselect();
    role.EnableMenuItems();
    EXPECT_FALSE(role.menuItemNamed("EditCopy")->isEnabled());
    EXPECT_TRUE(role.menuItemNamed("EditSelectAll")->isEnabled());
    EXPECT_TRUE(role.doMenuCommand("EditSelectAll"));
    EXPECT_EQ(line->selectedText(), "some text");
    role.EnableMenuItems();
    EXPECT_TRUE(role.menuItemNamed("EditCopy")->isEnabled());
    EXPECT_TRUE(role.menuItemNamed("EditCut")->isEnabled());
    // Removes the selection, which is the whole text after Select All. The deletion can be undone,
    // so the next enabling turns Undo on.
    EXPECT_TRUE(role.doMenuCommand("EditClear"));
    EXPECT_EQ(line->text(), "");
    role.EnableMenuItems();
    EXPECT_TRUE(role.menuItemNamed("EditUndo")->isEnabled());

    // A read-only pane copies but never cuts.
    pane->setFocus();
    pane->selectAll();
    role.EnableMenuItems();
    EXPECT_TRUE(role.menuItemNamed("EditCopy")->isEnabled());
    EXPECT_FALSE(role.menuItemNamed("EditCut")->isEnabled());
    EXPECT_FALSE(role.menuItemNamed("EditPaste")->isEnabled());
    // The pane has a selection, but being read-only it offers no Cut. The command returns false
    // and the text stays whole.
    EXPECT_FALSE(role.doMenuCommand("EditCut"));
    EXPECT_EQ(pane->toPlainText(), "left text");
}

TEST_F(MenuDispatchTest, PageKeysStayWithAFocusedListOrTextPane)
{
    // Page 2 of 3: Next Page is enabled.
    role.setStateSource([] {
        modMenuEnabling::State state;
        state.pdfsValid = true;
        state.numPages = 3;
        state.currentPage = 2;
        return state;
    });
    role.menuItemNamed("MoveNext")->setShortcut(QKeySequence(Qt::Key_PageDown));
    QMainWindow window;
    role.installMainMenuBarOn(&window);
    auto *box = new QWidget;
    auto *layout = new QVBoxLayout(box);
    auto *list = new QListWidget;
    // Enough rows, like the 200 lines of the pane, that Page Down has somewhere to go. Starting at
    // row 0 makes any movement visible.
    for (int i = 0; i < 50; ++i)
        list->addItem(QString::number(i));
    list->setCurrentRow(0);
    auto *pane = new QPlainTextEdit(QString("line\n").repeated(200));
    auto *button = new QPushButton("button");
    layout->addWidget(list);
    layout->addWidget(pane);
    layout->addWidget(button);
    window.setCentralWidget(box);
    window.resize(300, 600);
    activate(window);

    list->setFocus();
    QTest::keyClick(list, Qt::Key_PageDown);
    EXPECT_GT(list->currentRow(), 0);
    pane->setFocus();
    QTest::keyClick(pane, Qt::Key_PageDown);
    EXPECT_GT(pane->textCursor().blockNumber(), 0);
    EXPECT_TRUE(calls.isEmpty());
    // A push button has no use for Page Down, so here the key reaches the menu item. The single
    // entry also shows that the two earlier presses ran no command.
    button->setFocus();
    QTest::keyClick(button, Qt::Key_PageDown);
    EXPECT_EQ(calls, QStringList({"app MoveNext"}));
}

// The registry reports no viewers, so the window counts as an ordinary one. Ctrl+W closes it
// directly, and the application's ViewCloseView handler is not called even though the fixture
// registers one.
TEST_F(MenuDispatchTest, CloseViewClosesAnOrdinaryFrontWindowThatIsNoViewer)
{
    QMainWindow diffs;
    role.installMainMenuBarOn(&diffs);
    activate(diffs);
    role.EnableMenuItems();
    EXPECT_TRUE(role.menuItemNamed("ViewCloseView")->isEnabled());
    QTest::keyClick(&diffs, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(diffs.isVisible());
    EXPECT_TRUE(calls.isEmpty());
}

// A floating window the user may close ("Comments", "Document Check") closes with
// Ctrl+W when it is the active window, as a viewer does; the active viewer stays, and
// so does a floating window without a close button (the control window).
TEST_F(MenuDispatchTest, CloseViewClosesTheActiveFloatingWindow)
{
    HandlingWindow<QMainWindow> viewer;
    viewer.calls = &calls;
    role.installMainMenuBarOn(&viewer);
    activate(viewer);
    // With one viewer and the keep-one setting on, the viewer itself may not be closed. Whatever
    // Close View offers below therefore comes from the floating windows.
    registry->viewers = 1;
    registry->active = &viewer;

    QMainWindow comments, control;
    // CustomizeWindowHint drops the default decorations, so the close button exists only where it
    // is named. That one flag is the difference between the two windows.
    comments.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    control.setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    role.installMainMenuBarOn(&comments);
    role.installMainMenuBarOn(&control);
    activate(control);
    role.EnableMenuItems();
    // Keep one viewer open, one viewer: Close View has nothing to close here.
    EXPECT_FALSE(role.menuItemNamed("ViewCloseView")->isEnabled());
    activate(comments);
    role.EnableMenuItems();
    EXPECT_TRUE(role.menuItemNamed("ViewCloseView")->isEnabled());
    QTest::keyClick(&comments, Qt::Key_W, Qt::ControlModifier);
    EXPECT_FALSE(comments.isVisible());
    EXPECT_TRUE(viewer.isVisible());
    EXPECT_TRUE(control.isVisible());
    EXPECT_TRUE(calls.isEmpty()) << qPrintable(calls.join(", "));
}

TEST_F(MenuDispatchTest, AHandlerThatHandsItsItemBackEndsAtOnce)
{
    // The handler asks for its own item again. The inner request is refused with false, the
    // handler returns that, and so the outer call is false too, with exactly one line logged.
    commands.AddMenuHandler("View200", [this] { return role.doMenuCommand("View200"); });
    const LogCapture log;
    EXPECT_FALSE(role.doMenuCommand("View200"));
    // The log says what happened.
    EXPECT_EQ(log.lines(), QStringList{"clsMenuRole.doMenuCommand - View200 asked for again while it runs; not run twice"});
    EXPECT_FALSE(role.doMenuCommand("NoSuchItem"));
}

// The entries start as "View 1" and "View 2". Enabling replaces the texts with the window titles
// and checks only the entry of the registry's active viewer, here b.
TEST_F(MenuDispatchTest, TheEnablingReadsTheRegistryAndTheViewerEntries)
{
    QMainWindow a, b;
    a.setWindowTitle("a / b @ 100 %");
    b.setWindowTitle("a / b @ 200 %");
    QMenu *view = role.menuNamed("ViewMenu");
    auto *entryA = new clsViewMenuItem(&a, "View 1", view);
    auto *entryB = new clsViewMenuItem(&b, "View 2", view);
    view->addAction(entryA);
    view->addAction(entryB);
    registry->viewers = 2;
    registry->active = &b;
    registry->dropShown = true;
    role.EnableMenuItems();
    EXPECT_EQ(entryA->text(), "a / b @ 100 %");
    EXPECT_EQ(entryB->text(), "a / b @ 200 %");
    EXPECT_FALSE(entryA->isChecked());
    EXPECT_TRUE(entryB->isChecked());
    EXPECT_TRUE(role.menuItemNamed("viewShowDropWIndow")->isChecked());
    EXPECT_TRUE(role.menuItemNamed("ViewCloseView")->isEnabled());
    // Choosing an entry brings its window forward and runs no command.
    activate(b);
    // Window a has not been shown until now, so its visibility can only come from the trigger.
    entryA->trigger();
    EXPECT_TRUE(a.isVisible());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MenuDispatchTest, CtrlQInAModalDialogRunsTheQuitItemTheMenuRoleGives)
{
    EXPECT_EQ(role.quitItem(), nullptr);  // no bar built yet
    QMainWindow viewer;
    role.installMainMenuBarOn(&viewer);
    QAction *quit = role.quitItem();
    ASSERT_NE(quit, nullptr);
    EXPECT_EQ(MenuBarSet::name(quit), "FileQuit");
    // The item is watched, not run: the test's application goes on.
    QObject::disconnect(quit, &QAction::triggered, &role, nullptr);
    QObject::connect(quit, &QAction::triggered, [this] { calls << "quit"; });
    activate(viewer);
    QDialog progress;
    progress.setWindowModality(Qt::ApplicationModal);
    // The shortcut is owned by this pointer and is also a child of the dialog. Declared after
    // progress, it is destroyed first; the other way round it would be deleted twice.
    const std::unique_ptr<QShortcut> key = qv::quitKey(&progress, [this] { calls << "before"; });
    activate(progress);
    // The platform's Quit key, which the offscreen platform leaves unbound: the key's
    // activation stands for the keystroke.
    EXPECT_EQ(key->key(), QKeySequence(QKeySequence::Quit));
    EXPECT_EQ(key->parent(), &progress);

    // Without the program's menu role nothing quits, though a bar with Quit is up.
    emit key->activated();
    EXPECT_EQ(calls, QStringList({"before"}));
    calls.clear();
    // An aliasing shared_ptr with an empty owner: it points at the fixture's role but never
    // deletes it. From here on the key finds a menu role, so "before" is followed by "quit".
    const modRoles::ScopedRole<ifMenuRole> menus(std::shared_ptr<ifMenuRole>(std::shared_ptr<void>(), &role));
    emit key->activated();
    EXPECT_EQ(calls, QStringList({"before", "quit"}));
}
