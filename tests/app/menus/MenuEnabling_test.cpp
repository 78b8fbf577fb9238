/*
 * Tests the enabling rules as a plain function: a State goes in, and a Result comes out whose
 * items are looked up by name, with no window, menu or registry involved. An item's enabled and
 * checked values are both optional, so a rule can set one and stay silent on the other, and an
 * item without any rule is missing from the result. Most tests walk a table of states and compare
 * each row with the expected flags.
 */
#include "app/menus/MenuEnabling.h"
#include <gtest/gtest.h>

using modMenuEnabling::EnableMenuItems;
using modMenuEnabling::State;

namespace {
// Demands that the rules give an explicit value. A missing item or an unset value fails the test
// by name as well as returning false, so a check that expects "disabled" cannot pass merely
// because the item was never named.
bool enabled(const modMenuEnabling::Result &r, const char *name)
{
    const auto *item = r.find(name);
    EXPECT_TRUE(item && item->enabled) << name;
    return item && item->enabled && *item->enabled;
}

// Items that share one condition: valid documents and at least one viewer. They are expected to
// switch together, so the tests check them as a group.
const char *const kViewable[] = {"View100", "View200", "View300", "View400", "View500", "View600", "ViewDiff",
                                 "ViewFitInView", "ViewLarger", "ViewPDF1", "ViewPDF2", "ViewShowComments",
                                 "ViewShowTextDiffs", "ViewSmaller", "ViewToggle", "FileExport",
                                 "fileExportAllPages", "filePackage", "FileSavePageMap", "FileLoadPageMap"};
}  // namespace

TEST(MenuEnablingTest, AtStartNothingViewableAndThePageItemsOff)
{
    State start;  // no documents, no viewer, page 1 of 0
    // Set so that one check mark is on and the other, for the text differences, stays at its
    // default of off. That shows each mark follows its own parameter.
    start.showAnnotations = true;
    const auto r = EnableMenuItems(start);
    EXPECT_TRUE(enabled(r, "ViewNewView"));
    EXPECT_FALSE(enabled(r, "ViewCloseView"));
    for (const char *name : kViewable)
        EXPECT_FALSE(enabled(r, name)) << name;
    for (const char *name : {"MoveFirst", "MovePrevious", "MoveNext", "MoveLast"})
        EXPECT_FALSE(enabled(r, name)) << name;
    for (const char *name : {"FileSaveSettings", "FilLoadSettings", "QRVLHelp"})
        EXPECT_TRUE(enabled(r, name)) << name;
    // The check marks follow the parameters although the items are off.
    EXPECT_EQ(r.find("ViewShowComments")->checked, true);
    EXPECT_EQ(r.find("ViewShowTextDiffs")->checked, false);
}

// Being missing from the result is different from being disabled: a null find() means the rules
// have no say, and automatic enabling decides.
TEST(MenuEnablingTest, ItemsLeftToAutomaticEnablingAreNotNamed)
{
    const auto r = EnableMenuItems(State{});
    for (const char *name : {"FileOpen", "FileQuit", "EditUndo", "EditSelectAll", "PageMapSplit", "MappingRejoin",
                             "MappingIgnore", "helpCheckForUpdates", "About"})
        EXPECT_EQ(r.find(name), nullptr) << name;
    // The drop-window item gets its check mark only.
    const auto *drop = r.find("viewShowDropWIndow");
    ASSERT_NE(drop, nullptr);
    EXPECT_FALSE(drop->enabled.has_value());
    EXPECT_EQ(drop->checked, false);
    State shown;
    shown.showDropWindow = true;
    EXPECT_EQ(EnableMenuItems(shown).find("viewShowDropWIndow")->checked, true);
    // Display items never carry a check mark.
    for (const char *name : {"ViewPDF1", "ViewPDF2", "ViewDiff", "ViewToggle"})
        EXPECT_FALSE(r.find(name)->checked.has_value()) << name;
}

TEST(MenuEnablingTest, ViewerCountGatesNewAndCloseView)
{
    // New View is on below three viewers, whatever the keep-one setting. Close View needs more
    // than one viewer when one must be kept, otherwise more than none: with a single viewer it is
    // off for keepOne true and on for false.
    const struct {
        qint64 viewers;
        bool keepOne;
        bool newView, closeView;
    } cases[] = {{0, true, true, false}, {0, false, true, false}, {1, true, true, false}, {1, false, true, true},
                 {2, true, true, true},  {2, false, true, true},  {3, true, false, true}, {3, false, false, true}};
    for (const auto &c : cases) {
        State s;
        s.viewerCount = c.viewers;
        s.maintainOneOpenWindow = c.keepOne;
        const auto r = EnableMenuItems(s);
        EXPECT_EQ(enabled(r, "ViewNewView"), c.newView) << c.viewers << " keep " << c.keepOne;
        EXPECT_EQ(enabled(r, "ViewCloseView"), c.closeView) << c.viewers << " keep " << c.keepOne;
    }
}

TEST(MenuEnablingTest, ViewableNeedsBothDocumentsAndAViewer)
{
    // The rows {false, 2} and {true, 0} each meet only half of the condition, so neither half is
    // enough alone.
    const struct {
        bool pdfs;
        qint64 viewers;
        bool viewable;
    } cases[] = {{false, 0, false}, {false, 2, false}, {true, 0, false}, {true, 1, true}};
    for (const auto &c : cases) {
        State s;
        s.pdfsValid = c.pdfs;
        s.viewerCount = c.viewers;
        const auto r = EnableMenuItems(s);
        for (const char *name : kViewable)
            EXPECT_EQ(enabled(r, name), c.viewable) << name << " pdfs " << c.pdfs << " viewers " << c.viewers;
    }
}

TEST(MenuEnablingTest, PageRuleFollowsCurrentPageAndCount)
{
    // First and Previous need a current page above 1; Next and Last need one below the count. Page
    // 3 of 5 passes both, and page 5 of 5 only the first. Page 1 of 0 passes neither, so an empty
    // count needs no special row.
    const struct {
        qint64 pages, current;
        bool first, previous, next, last;
    } cases[] = {
        {0, 1, false, false, false, false},  // a document missing
        {1, 1, false, false, false, false},  // one pair
        {2, 1, false, false, true, true},   {2, 2, true, true, false, false},
        {5, 3, true, true, true, true},     {5, 5, true, true, false, false},
    };
    for (const auto &c : cases) {
        State s;
        s.numPages = c.pages;
        s.currentPage = c.current;
        s.pdfsValid = true;  // the page rule ignores viewable: no viewer is open
        const auto r = EnableMenuItems(s);
        EXPECT_EQ(enabled(r, "MoveFirst"), c.first) << c.current << "/" << c.pages;
        EXPECT_EQ(enabled(r, "MovePrevious"), c.previous) << c.current << "/" << c.pages;
        EXPECT_EQ(enabled(r, "MoveNext"), c.next) << c.current << "/" << c.pages;
        EXPECT_EQ(enabled(r, "MoveLast"), c.last) << c.current << "/" << c.pages;
    }
}

// The entries come back in the order given, one for each viewer. They are enabled even though this
// state has no valid documents, unlike the items in kViewable.
TEST(MenuEnablingTest, ViewerEntriesTakeTitlesAndTheActiveOneIsChecked)
{
    State s;
    s.viewerCount = 2;
    s.entries = {{"", false}, {"b.pdf", true}};
    const auto r = EnableMenuItems(s);
    // Stops the test on a wrong size, because the lines below index the entries directly.
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].text, "");  // an empty title is shown as it is
    EXPECT_FALSE(r.entries[0].checked);
    EXPECT_EQ(r.entries[1].text, "b.pdf");
    EXPECT_TRUE(r.entries[1].checked);
    EXPECT_TRUE(r.entries[0].enabled && r.entries[1].enabled);
}
