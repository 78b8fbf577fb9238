/*
 * Checks the application's two menu bars as data first and then as live Qt menus. Flattening a bar
 * to text, one line per menu, lets a whole bar be compared at once, including the stored shortcut
 * texts, which may repeat. The live shortcuts on the actions are tested apart from those, since a
 * key may belong to one action of a bar at a time. The last test goes through the menu role, which
 * puts a bar on each window while the menus behind it stay shared.
 */
#include "app/menus/MenuBarSet.h"
#include "app/menus/clsMenuRole.h"
#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// One line per menu: its name and caption, then each item as name=caption[shortcut].
QStringList snapshot(const MenuBarSet &bar)
{
    QStringList lines;
    for (QMenu *menu : bar.menus()) {
        QStringList items;
        for (QAction *a : menu->actions()) {
            // A separator has no caption, shortcut or tilde to show, so it is finished here, yet
            // it still counts as an item. The 12 of the File menu include three separators.
            if (a->isSeparator()) {
                items << a->objectName() + "=-";
                continue;
            }
            QString item = MenuBarSet::name(a) + "=" + a->text();
            if (!MenuBarSet::storedShortcut(a).isEmpty())
                item += "[" + MenuBarSet::storedShortcut(a) + "]";
            // A trailing tilde marks an item that is not enabled automatically, so a change of
            // that setting shows in the snapshot too.
            if (!MenuBarSet::autoEnabled(a))
                item += "~";
            items << item;
        }
        // The ampersand is removed from the menu's title alone. Item captions keep theirs, as in
        // "&Quit", and the number counts the separators as well.
        lines << menu->objectName() + ":" + QString(menu->title()).remove('&') + " " + QString::number(items.size()) + " " + items.join(' ');
    }
    return lines;
}
}  // namespace

TEST(MenuBarsTest, MainBarSnapshot)
{
    const Menu_Brantel bar;
    // The lists are compared whole, so adding, moving or renaming an item means changing the count
    // and the text of its menu here.
    const QStringList expected{
        "FileMenu:File 12 FileOpen=Compare PDFs...[Cmd+O] UntitledSeparator6=- FileSaveSettings=Save Settings...[Cmd+S] "
        "FilLoadSettings=Load Settings...[Cmd+L] FileSavePageMap=Save Page Map...[Cmd+Shift+Option+S] "
        "FileLoadPageMap=Load Page Map...[Cmd+Shift+Option+L] FileExport=Export Page Results...[Cmd+E] "
        "fileExportAllPages=Export All Page Results...[Cmd+Shift+Option+E] UntitledSeparator9=- "
        "filePackage=Package...[Cmd+Shift+Option+P] UntitledSeparator11=- FileQuit=&Quit[Cmd+Q]",
        "EditMenu:Edit 8 EditUndo=Undo[Cmd+Z]~ UntitledMenu1=- EditCut=Cut[Cmd+X]~ EditCopy=Copy[Cmd+C]~ "
        "EditPaste=Paste[Cmd+V]~ EditClear=&Clear~ UntitledSeparator=- EditSelectAll=Select All[Cmd+A]",
        "PageMenu:Page 8 MovePrevious=Previous Page MoveNext=Next Page MoveFirst=First Page MoveLast=Last Page "
        "UntitledSeparator12=- PageMapSplit=Split Spread[Cmd+S]~ MappingRejoin=Rejoin Page[Cmd+J]~ "
        "MappingIgnore=Ignore Page[Cmd+I]~",
        "ViewMenu:View 23 ViewNewView=New View[Cmd+N]~ ViewCloseView=Close View[Cmd+W] UntitledSeparator5=- "
        "ViewPDF1=View PDF 1[Cmd+Option+1] ViewPDF2=View PDF 2[Cmd+Option+2] ViewDiff=View Difference[Cmd+Option+3] "
        "ViewToggle=Toggle PDF1/PDF2[Cmd+T] UntitledSeparator1=- ViewFitInView=Fit in View[Cmd+0] "
        "View100=100 %[Cmd+1] View200=200 %[Cmd+2] View300=300 %[Cmd+3] View400=400 %[Cmd+4] View500=500 %[Cmd+5] "
        "View600=600 %[Cmd+6] UntitledSeparator2=- ViewLarger=Larger[Cmd+=] ViewSmaller=Smaller[Cmd+-] "
        "UntitledSeparator7=- ViewShowComments=Show Comments[Cmd+Shift+Option+C] "
        "ViewShowTextDiffs=Show Text Differences[Cmd+Shift+Option+T] "
        "viewShowDropWIndow=Show File Drop Window[Cmd+Shift+Option+s] UntitledSeparator8=-",
        "HelpMenu:Help 9 QRVLHelp=Quorvel Help... UntitledSeparator3=- helpDiriUpdatePrefs=Set Update Preferences... "
        "helpCheckForUpdates=Check for Updates Now... UntitledSeparator4=- "
        "HelpEmailBugReportComment=Email Bug Report/Comment... HelpGoToWebSite=Quorvel Website... "
        "UntitledSeparator10=- About=About Quorvel 4",
    };
    EXPECT_EQ(snapshot(bar), expected);
    // The snapshot drops the ampersand of a title, so the mnemonic is checked separately.
    EXPECT_EQ(bar.menu("ViewMenu")->title(), "&View");
    // The page-mapping window reaches its commands by position.
    const QList<QAction *> page = bar.menu("PageMenu")->actions();
    // The separator takes position 4, after the four move commands, which puts Split Spread at 5.
    // An item inserted above it would shift all three positions.
    EXPECT_EQ(MenuBarSet::name(page[5]), "PageMapSplit");
    EXPECT_EQ(MenuBarSet::name(page[6]), "MappingRejoin");
    EXPECT_EQ(MenuBarSet::name(page[7]), "MappingIgnore");
}

TEST(MenuBarsTest, PageMappingBarSnapshot)
{
    const Menu_PageMapping bar;
    const QStringList expected{
        "FileMenu:File 1 FileQuit=Quit[Cmd+Q]",
        "PageMappingPage:Page 4 PageMapSplit=Split Spread[Cmd+S] MappingRejoin=Rejoin Page[Cmd+J] "
        "UntitledSeparator0=- MappingIgnore=Ignore Page[Cmd+I]",
        "EditMenu:Edit 8 EditUndo=Undo[Cmd+Z]~ UntitledMenu1=- EditCut=Cut[Cmd+X]~ EditCopy=Copy[Cmd+C]~ "
        "EditPaste=Paste[Cmd+V]~ EditClear=&Clear~ UntitledSeparator=- EditSelectAll=Select All[Cmd+A]",
    };
    EXPECT_EQ(snapshot(bar), expected);
    // A name the bar does not have gives null. The page menu of this bar goes by PageMappingPage,
    // so code looking for PageMenu finds nothing here.
    EXPECT_EQ(bar.menu("PageMenu"), nullptr);
    // The page menu stands second, between File and Edit, and Split Spread is its first item,
    // where the main bar has it at position 5.
    EXPECT_EQ(MenuBarSet::name(bar.menus()[1]->actions()[0]), "PageMapSplit");
    // Here Ctrl+S is Split Spread's.
    EXPECT_EQ(bar.item("PageMapSplit")->shortcut(), QKeySequence("Ctrl+S"));
}

TEST(MenuBarsTest, LiveShortcutsAreDistinctAndTheFirstOfTwoKeepsTheKey)
{
    // The main bar stores Cmd+S for both Save Settings and Split Spread, and Cmd+Shift+Option+S,
    // once with a small s, for both Save Page Map and the drop window. Qt fires neither action
    // when two enabled ones share a key, so the later item must give it up.
    const Menu_Brantel bar;
    QSet<QString> seen;
    for (QAction *item : bar.items()) {
        // Many items have no live key. Without this skip their empty texts would count as
        // duplicates of each other.
        if (item->shortcut().isEmpty())
            continue;
        EXPECT_FALSE(seen.contains(item->shortcut().toString())) << qPrintable(MenuBarSet::name(item));
        seen.insert(item->shortcut().toString());
    }
    // Stored Cmd becomes Ctrl and stored Option becomes Alt, so "Cmd+Option+2" is live as
    // Ctrl+Alt+2. An empty text stands for no live key, either because the item lost it to an
    // earlier one or because none was stored.
    const struct {
        const char *item;
        const char *keys;
    } live[] = {{"FileSaveSettings", "Ctrl+S"},        {"PageMapSplit", ""},
                {"FileSavePageMap", "Ctrl+Shift+Alt+S"}, {"viewShowDropWIndow", ""},
                {"ViewPDF2", "Ctrl+Alt+2"},            {"ViewLarger", "Ctrl+="},
                {"ViewSmaller", "Ctrl+-"},             {"ViewShowTextDiffs", "Ctrl+Shift+Alt+T"},
                {"FileQuit", "Ctrl+Q"},                {"MoveNext", ""}};
    for (const auto &l : live)
        EXPECT_EQ(bar.item(l.item)->shortcut(), QKeySequence(l.keys)) << l.item;
    // Names are found whatever their letter case.
    EXPECT_EQ(bar.item("VIEWSHOWDROPWINDOW"), bar.item("viewShowDropWIndow"));
    // An unknown name gives null, so a caller has to be sure of the name or check the result.
    EXPECT_EQ(bar.item("NoSuchItem"), nullptr);
}

TEST(MenuBarsTest, CtrlPlusZoomsInBesideCtrlEquals)
{
    const Menu_Brantel bar;
    QAction *larger = bar.item("ViewLarger");
    // The order matters: Qt treats the first entry as the primary shortcut, the one that
    // shortcut() returns.
    EXPECT_EQ(larger->shortcuts(), (QList<QKeySequence>{QKeySequence("Ctrl+="), QKeySequence("Ctrl++")}));
    EXPECT_EQ(MenuBarSet::storedShortcut(larger), "Cmd+=") << "the menu shows the stored one";

    QMainWindow window;
    // An action's shortcut works through a widget it has been added to, so the bar has to be on a
    // window before any key is sent.
    window.setMenuBar(bar.makeBar(&window));
    window.show();
    window.activateWindow();
    // Shortcuts fire in the active window, so the test stops here if the window does not become
    // active, instead of reporting three misleading key failures.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    int zooms = 0;
    QObject::connect(larger, &QAction::triggered, &window, [&] { ++zooms; });
    const struct {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
    } keys[] = {
        {"Ctrl+=", Qt::Key_Equal, Qt::ControlModifier},
        // The keyboard map of X and Wayland offers Ctrl+Shift+= as Ctrl++ too.
        {"Ctrl++", Qt::Key_Plus, Qt::ControlModifier},
        {"Ctrl with the keypad's plus", Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier},
    };
    for (const auto &k : keys) {
        // Taken anew for each key, so every press must add exactly one. A press that triggered
        // twice would fail as surely as one that did nothing.
        const int before = zooms;
        QTest::keyClick(&window, k.key, k.mods);
        EXPECT_EQ(zooms, before + 1) << k.name;
    }
}

TEST(MenuBarsTest, EveryWindowShowsTheSameMenusAndActions)
{
    // Declared before the windows and so destroyed after them, which keeps the shared menus alive
    // while a window still shows them.
    clsMenuRole role;
    QMainWindow a, b;
    role.installMainMenuBarOn(&a);
    role.installMainMenuBarOn(&b);
    // Each window needs a menu bar widget of its own, because a widget has one parent. The sharing
    // lies in the menus behind the bars.
    ASSERT_NE(a.menuBar(), b.menuBar());
    // Asserted before the loop, which indexes positions 0 to 4 of both bars.
    ASSERT_EQ(a.menuBar()->actions().size(), 5);
    // Compares pointers, not captions: with the same menu object in both windows, a change to an
    // action shows in both at once.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(a.menuBar()->actions()[i]->menu(), b.menuBar()->actions()[i]->menu());
    // Repeated calls must return the same bar; a new one each time would leave the windows with
    // menus that the role no longer changes.
    EXPECT_EQ(&role.mainBar(), &role.mainBar());
    EXPECT_EQ(role.menuItemNamed("FileOpen"), role.menuNamed("FileMenu")->actions().first());
    // The page-mapping bar has actions of its own.
    QMainWindow mapping;
    role.installPageMappingMenuBarOn(&mapping);
    EXPECT_EQ(mapping.menuBar()->actions().size(), 3);
    // The same name leads to a different action in each bar, which is why Split Spread can own
    // Ctrl+S here while it has no live key in the main bar.
    EXPECT_NE(role.pageMappingItemNamed("PageMapSplit"), role.menuItemNamed("PageMapSplit"));
    EXPECT_EQ(role.pageMappingItemNamed("PageMapSplit"), role.pageMappingItemNamed("pagemapsplit"));
}
