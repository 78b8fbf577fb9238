// The editor's rows as plain data: names, split, rejoin, ignore, the row left
// selected, what the commands offer, where a dragged page lands, the result's change
// test, and the editor's measures.
#include "windows/pagemap/PageMapCommands.h"
#include "windows/pagemap/PageMapGeometry.h"
#include "windows/pagemap/PageMapRows.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <unordered_set>

namespace {

using namespace modPageMapRows;

clsVirtualPagePtr page(qint64 n, qint64 side = 0, qint64 pdf = 1)
{
    auto p = std::make_shared<clsVirtualPage>(pdf, n, side);
    return p;
}

Rows wholePages(std::initializer_list<qint64> numbers, qint64 pdf = 1)
{
    Rows rows;
    for (const qint64 n : numbers)
        rows.push_back(page(n, 0, pdf));
    return rows;
}

// "3", "3L", "3R", with "i" for an ignored page: a short picture of the rows.
std::string shape(const Rows &rows)
{
    std::string s;
    for (const clsVirtualPagePtr &p : rows) {
        if (!s.empty())
            s += ' ';
        if (!p) {
            s += '-';
            continue;
        }
        s += std::to_string(p->ParentPageNum());
        s += p->SideOfSpread() == 1 ? "L" : p->SideOfSpread() == 2 ? "R" : "";
        if (p->DoIgnorePage())
            s += 'i';
    }
    return s;
}

std::string shapeOf(const clsPageMap &map)
{
    return shape(*map.getVirtualPagesClone()) + " / " + shape(*map.getVirtualPagesHiddenClone());
}

std::vector<std::string> names(const Rows &rows)
{
    std::vector<std::string> out;
    for (const QString &n : rowNames(rows))
        out.push_back(n.toStdString());
    return out;
}

TEST(PageMapRows, NamesCountOnlyPagesNotIgnored)
{
    Rows rows = wholePages({1, 2, 3}, 2);
    EXPECT_EQ(names(rows),
              (std::vector<std::string>{"Page 1 (PDF2 pg 1 full PDF page)", "Page 2 (PDF2 pg 2 full PDF page)",
                                        "Page 3 (PDF2 pg 3 full PDF page)"}));
    rows[1]->setDoIgnorePage(true);
    EXPECT_EQ(names(rows),
              (std::vector<std::string>{"Page 1 (PDF2 pg 1 full PDF page)", "IGNORED (PDF2 pg 2 full PDF page)",
                                        "Page 2 (PDF2 pg 3 full PDF page)"}));
    Rows halves{page(4), page(5, 1), page(5, 2), nullptr, page(6)};
    const std::vector<QString> before{"", "", "", "kept", ""};
    const std::vector<QString> n = rowNames(halves, before);
    EXPECT_EQ(n[1], "Page 2 (PDF1 pg 5 LEFT)");
    EXPECT_EQ(n[2], "Page 3 (PDF1 pg 5 RIGHT)");
    EXPECT_EQ(n[3], "kept");
    EXPECT_EQ(n[4], "Page 4 (PDF1 pg 6 full PDF page)");
    EXPECT_TRUE(rowNames({nullptr}).front().isEmpty());
}

// Rows read from a map are named one at a time, counting the rows above them whatever
// holds them: pages of the map not yet copied, copies, and pages the editor made.
TEST(PageMapRows, EachRowOfAMapIsNamedAsTheWholeListNamesIt)
{
    clsPageMap map(1, 2500);
    for (const qint64 n : {2, 1030, 2400})
        map.getVirtualPage(n)->setDoIgnorePage(true);
    const auto expectSameNames = [](const Rows &rows) {
        const std::vector<QString> all = rowNames(rows);
        for (const std::size_t row : {std::size_t(0), std::size_t(1), std::size_t(2), std::size_t(1029),
                                      std::size_t(1030), std::size_t(2000), rows.size() - 1})
            EXPECT_EQ(rowName(rows, qint64(row)), all[row]) << row;
    };
    Rows rows = map.getVirtualPagesToEdit();
    EXPECT_EQ(rowName(rows, 2499), "Page 2497 (PDF1 pg 2500 full PDF page)");
    expectSameNames(rows);
    moveRows(rows, {1, 5}, 2000);
    split(rows, {1500});
    rows[10]->setDoIgnorePage(true);
    expectSameNames(rows);
    EXPECT_EQ(rowName(rows, -1), QString());
}

TEST(PageMapRows, SplittingCAndFPushesTheLaterRowsDown)
{
    Rows rows = wholePages({1, 2, 3, 4, 5, 6, 7});  // A ... G
    const Indexes right = split(rows, {5, 2});
    EXPECT_EQ(shape(rows), "1 2 3L 3R 4 5 6L 6R 7");
    EXPECT_EQ(right, (Indexes{3, 7}));
    // A split page is passed over; the last row's right half is appended.
    EXPECT_EQ(split(rows, {2, 8}), (Indexes{9}));
    EXPECT_EQ(shape(rows), "1 2 3L 3R 4 5 6L 6R 7L 7R");
    // The right half takes the page's flag.
    Rows ignored = wholePages({9});
    ignored[0]->setDoIgnorePage(true);
    split(ignored, {0});
    EXPECT_EQ(shape(ignored), "9Li 9Ri");
}

TEST(PageMapRows, RejoinKeepsTheProcessedRowAndRemovesThePartner)
{
    struct Case {
        const char *what;
        Rows rows;
        Indexes selected;
        const char *after;
    };
    Case cases[] = {
        {"left half only, partner far below", {page(5, 1), page(1), page(2), page(5, 2)}, {0}, "5 1 2"},
        {"both halves, left above right", {page(1), page(5, 1), page(5, 2), page(2)}, {1, 2}, "1 5 2"},
        {"right half only, left half above", {page(1), page(5, 1), page(5, 2), page(2)}, {2}, "1 5 2"},
        {"no partner in the list", {page(1), page(5, 1), page(2)}, {1}, "1 5L 2"},
        {"whole pages are left alone", {page(1), page(5, 1), page(5, 2)}, {0, 1}, "1 5"},
    };
    for (Case &c : cases) {
        SCOPED_TRACE(c.what);
        rejoin(c.rows, c.selected);
        EXPECT_EQ(shape(c.rows), c.after);
    }
    // Both halves: the lower row holds the whole page.
    Rows rows{page(5, 1), page(5, 2)};
    const clsVirtualPage *lower = rows[1].get();
    rejoin(rows, {0, 1});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].get(), lower);
    // The rejoined page takes the partner's flag.
    Rows flagged{page(5, 1), page(5, 2)};
    flagged[0]->setDoIgnorePage(true);
    rejoin(flagged, {1});
    EXPECT_EQ(shape(flagged), "5i");
}

TEST(PageMapRows, IgnoreMovesPagesToTheTopOfTheIgnoredList)
{
    Rows rows = wholePages({1, 2, 3, 4, 5});  // A ... E
    Rows ignored = wholePages({24, 25});      // X, Y
    for (const clsVirtualPagePtr &p : ignored)
        p->setDoIgnorePage(true);
    ignore(rows, ignored, {1, 3});
    EXPECT_EQ(shape(rows), "1 3 5");
    EXPECT_EQ(shape(ignored), "2i 4i 24i 25i");
    EXPECT_EQ(names(rows)[1], "Page 2 (PDF1 pg 3 full PDF page)");
    EXPECT_EQ(names(ignored)[0], "IGNORED (PDF1 pg 2 full PDF page)");
    Rows rows2 = wholePages({1, 2, 3, 4, 5}), empty;
    ignore(rows2, empty, {3, 1});
    EXPECT_EQ(shape(empty), "2i 4i");
}

TEST(PageMapRows, TheRowLeftSelectedIsTheStartingIndexOrTheLast)
{
    EXPECT_EQ(finalListIndex(1, 3), 1);
    EXPECT_EQ(finalListIndex(4, 3), 2);
    EXPECT_EQ(finalListIndex(-1, 3), -1);
    EXPECT_EQ(finalListIndex(0, 0), -1);

    EditedLists lists;
    lists.pages[0] = wholePages({1, 2, 3, 4, 5});
    const modPageMapCommands::Outcome out = modPageMapCommands::run(lists, 1, kIgnore, {1, 3}, 0);
    EXPECT_TRUE(out.handled && out.changed);
    EXPECT_EQ(out.listIndex, 1);  // C now stands where B stood
    EXPECT_EQ(lists.pages[0][std::size_t(out.listIndex)]->ParentPageNum(), 3);
    lists.pages[0] = wholePages({1, 2, 3});
    EXPECT_EQ(modPageMapCommands::run(lists, 1, kIgnore, {1, 2}, 0).listIndex, 0);
}

TEST(PageMapRows, CommandsNeedAFocusedListAndObeyTheirRules)
{
    EditedLists lists;
    lists.pages[0] = wholePages({1, 2, 3});
    lists.pages[1] = wholePages({1, 2, 3}, 2);
    for (const qint64 focus : {0, -1, 3})
        EXPECT_FALSE(modPageMapCommands::run(lists, focus, kSplit, {0}, 0).handled);
    // A rotated document is neither split nor rejoined; every row is never ignored.
    auto out = modPageMapCommands::run(lists, 2, kSplit, {0}, 90);
    EXPECT_TRUE(out.handled);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(shape(lists.pages[1]), "1 2 3");
    out = modPageMapCommands::run(lists, 1, kIgnore, {0, 1, 2}, 0);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(lists.pages[0].size(), 3u);
    // A selection emptied before the command, or rows that no longer exist: nothing runs.
    out = modPageMapCommands::run(lists, 1, kSplit, {}, 0);
    EXPECT_TRUE(out.handled);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(out.listIndex, -1);
    EXPECT_FALSE(modPageMapCommands::run(lists, 1, kSplit, {7, 99}, 0).changed);
    // A tag of no command changes nothing but still settles the selection.
    out = modPageMapCommands::run(lists, 1, 9, {2}, 0);
    EXPECT_TRUE(out.handled);
    EXPECT_FALSE(out.changed);
    EXPECT_EQ(out.listIndex, 2);
    // The other document's lists are never touched.
    modPageMapCommands::run(lists, 1, kSplit, {1}, 0);
    EXPECT_EQ(shape(lists.pages[0]), "1 2L 2R 3");
    EXPECT_EQ(shape(lists.pages[1]), "1 2 3");
}

TEST(PageMapRows, AvailabilityByTheSelectionAndTheRotation)
{
    const Rows rows{page(1), page(2, 1), page(2, 2), page(3)};
    struct Case {
        Indexes selected;
        qint64 rotation;
        const char *split, *rejoin, *ignore;
        bool canSplit, canRejoin, canIgnore;
    };
    const Case cases[] = {
        {{0}, 0, "Split Spread", "Rejoin Page", "Ignore Page", true, false, true},
        {{1}, 0, "Split Spread", "Rejoin Page", "Ignore Page", false, true, true},
        {{0, 2}, 0, "Split Spreads", "Rejoin Pages", "Ignore Pages", true, true, true},
        {{0, 1, 2, 3}, 0, "Split Spreads", "Rejoin Pages", "Ignore Pages", true, true, false},
        {{0}, 90, "Split Spread not supported for rotated PDF", "Rejoin Page not supported for rotated PDF",
         "Ignore Page", false, false, true},
        {{0, 1}, 270, "Split Spreads not supported for rotated PDF", "Rejoin Pages not supported for rotated PDF",
         "Ignore Pages", false, false, true},
    };
    for (const Case &c : cases) {
        const Availability a = availability(rows, c.selected, c.rotation);
        SCOPED_TRACE(testing::Message() << c.selected.size() << " rows at " << c.rotation);
        EXPECT_TRUE(a.anyRowSelected);
        EXPECT_EQ(a.captions[0], c.split);
        EXPECT_EQ(a.captions[1], c.rejoin);
        EXPECT_EQ(a.captions[2], c.ignore);
        EXPECT_EQ(a.enabled[0], c.canSplit);
        EXPECT_EQ(a.enabled[1], c.canRejoin);
        EXPECT_EQ(a.enabled[2], c.canIgnore);
    }
    EXPECT_FALSE(availability(rows, {}, 0).anyRowSelected);
    EXPECT_FALSE(availability({page(1)}, {0}, 0).enabled[2]);  // the only row
}

TEST(PageMapRows, WhereADraggedPageLands)
{
    // Rows 102 high below a 20-point header: y in the list's own coordinates.
    struct Case {
        qint64 r, rAbove;
        double y;
        qint64 count;
        qint64 row;
        bool upper;
        qint64 insertAt;
    };
    const Case cases[] = {
        {2, 1, 20 + 2 * 102 + 10, 5, 2, true, 2},   // upper half of row 2
        {2, 2, 20 + 2 * 102 + 80, 5, 2, false, 3},  // lower half
        {4, 4, 20 + 4 * 102 + 80, 5, 4, false, 5},  // lower half of the last row
        {4, 3, 20 + 4 * 102 + 10, 5, 4, true, 4},   // upper half of the last row
        {-1, 4, 20 + 6 * 102, 5, 4, false, 5},      // below the last row
        {-1, -1, 10, 5, -1, false, 0},              // over the header
        {-1, -1, 300, 0, -1, false, 0},             // an empty list
    };
    for (const Case &c : cases) {
        const DropTarget t = dropTarget(c.r, c.rAbove, c.y, 102, c.count);
        SCOPED_TRACE(testing::Message() << "row " << c.r << " at " << c.y);
        EXPECT_EQ(t.row, c.row);
        EXPECT_EQ(t.upper, c.upper);
        EXPECT_EQ(dropInsertIndex(t, c.count), c.insertAt);
    }
}

TEST(PageMapRows, AnIgnoredPageComesBackAndOnlyWhenItExists)
{
    Rows rows = wholePages({1, 2, 3}), ignored = wholePages({7, 8});
    for (const clsVirtualPagePtr &p : ignored)
        p->setDoIgnorePage(true);
    const clsVirtualPage *eight = ignored[1].get();
    EXPECT_EQ(dropIgnoredPage(rows, ignored, 1, {0, false}), 1);
    EXPECT_EQ(shape(rows), "1 8 2 3");
    EXPECT_EQ(rows[1].get(), eight);
    EXPECT_EQ(shape(ignored), "7i");
    // A payload naming no ignored row ("PDF1|999" from another program) changes nothing.
    EXPECT_EQ(dropIgnoredPage(rows, ignored, 999, {0, true}), -1);
    EXPECT_EQ(dropIgnoredPage(rows, ignored, -1, {0, true}), -1);
    EXPECT_EQ(shape(rows), "1 8 2 3");
    Rows empty;
    EXPECT_EQ(dropIgnoredPage(empty, ignored, 0, {-1, false}), 0);
    EXPECT_EQ(shape(empty), "7");
}

TEST(PageMapRows, MovingRowsKeepsTheirOrder)
{
    Rows rows = wholePages({1, 2, 3, 4, 5, 6});
    EXPECT_EQ(moveRows(rows, {0, 2}, 5), (Indexes{3, 4}));
    EXPECT_EQ(shape(rows), "2 4 5 1 3 6");
    EXPECT_EQ(moveRows(rows, {4, 5}, 0), (Indexes{0, 1}));
    EXPECT_EQ(shape(rows), "3 6 2 4 5 1");
}

TEST(PageMapRows, RowsDroppedOnTheirOwnPlaceStandBeforeTheTargetRow)
{
    struct Case {
        Indexes selected;
        qint64 insertAt;
        const char *shape;
        Indexes now;
    } cases[] = {
        {{1, 3}, 3, "1 3 2 4 5 6", {2, 3}},  // onto the second of its own rows
        {{1, 3}, 1, "1 2 4 3 5 6", {1, 2}},  // onto the first
        {{2}, 2, "1 2 3 4 5 6", {2}},        // a single row above itself
        {{2}, 3, "1 2 3 4 5 6", {2}},        // and below itself
    };
    for (const Case &c : cases) {
        Rows rows = wholePages({1, 2, 3, 4, 5, 6});
        EXPECT_EQ(moveRows(rows, c.selected, c.insertAt), c.now) << c.shape;
        EXPECT_EQ(shape(rows), c.shape);
    }
}

TEST(PageMapRows, TheResultHoldsBothMapsOnlyWhenOneChanged)
{
    const auto map1 = std::make_shared<clsPageMap>(1, 4), map2 = std::make_shared<clsPageMap>(2, 3);
    const auto fresh = [&] {
        EditedLists l;
        l.pages[0] = *map1->getVirtualPagesClone();
        l.pages[1] = *map2->getVirtualPagesClone();
        return l;
    };
    EXPECT_TRUE(editedMaps(map1, map2, fresh()).empty());
    EXPECT_TRUE(editedMaps(nullptr, map2, fresh()).empty());
    // A page moved down and back up: the content counts, not the edits.
    EditedLists back = fresh();
    moveRows(back.pages[1], {0}, 2);
    moveRows(back.pages[1], {1}, 0);
    EXPECT_TRUE(editedMaps(map1, map2, back).empty());
    // Two rows of PDF 2 swapped: both maps, PDF 1's as it was.
    EditedLists swapped = fresh();
    moveRows(swapped.pages[1], {0}, 2);
    std::vector<clsPageMapPtr> maps = editedMaps(map1, map2, swapped);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0]->operator_Compare(*map1), 0);
    EXPECT_EQ(maps[1]->getVirtualPage(1)->ParentPageNum(), 2);
    EXPECT_EQ(maps[1]->getVirtualPage(1).get(), swapped.pages[1][0].get());
    EXPECT_EQ(maps[0]->getPDFNum(), 1);
    EXPECT_EQ(maps[1]->getOriginalPageCount(), 3);
    // A page of PDF 1 ignored: one page fewer, one ignored more; the lengths now differ
    // from PDF 2's and are handed back as they are.
    EditedLists ignored = fresh();
    ignore(ignored.pages[0], ignored.ignored[0], {0});
    maps = editedMaps(map1, map2, ignored);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0]->getMappedPageCount(), 3);
    EXPECT_EQ(maps[0]->getVirtualPagesHiddenClone()->size(), 1u);
    EXPECT_EQ(maps[1]->getMappedPageCount(), 3);
    EditedLists split1 = fresh();
    split(split1.pages[0], {1});
    maps = editedMaps(map1, map2, split1);
    ASSERT_EQ(maps.size(), 2u);
    EXPECT_EQ(maps[0]->getMappedPageCount(), 5);
    EXPECT_EQ(maps[1]->getMappedPageCount(), 3);
}

// The all-pages check copies the maps on the main thread as it starts. After each edit the
// editor can make, that copy holds every page the edit left alone as the current map's own
// record (the blocks of a million pages are not copied), and copies only the pages the edit
// made or changed; what the copy changes shows nowhere else.
TEST(PageMapRows, ACopyOfAnEditedMapSharesEveryPageTheEditLeftAlone)
{
    constexpr qint64 kPages = 2500;  // two blocks and part of a third
    // The maps as a first session left them (page 8 of PDF 1 ignored, its page 2002 split),
    // once copied: the halves that session made are then the maps' own.
    clsPageMapPtr current[2];
    {
        const auto map1 = std::make_shared<clsPageMap>(1, kPages), map2 = std::make_shared<clsPageMap>(2, kPages);
        EditedLists first = listsToEdit(map1, map2);
        ignore(first.pages[0], first.ignored[0], {7});
        split(first.pages[0], {2000});
        const std::vector<clsPageMapPtr> maps = editedMaps(map1, map2, first);
        ASSERT_EQ(maps.size(), 2u);
        current[0] = maps[0]->clone();
        current[1] = maps[1]->clone();
    }
    ASSERT_EQ(current[0]->getOriginalPageNumber(2001), 2002);
    ASSERT_EQ(current[0]->getSideOfSpreadForMappedPageNum(2002), clsVirtualPage::kRightHalf);

    struct Case {
        const char *what;
        std::function<void(EditedLists &)> edit;
        qint64 made[2];  // pages of each document's page list the edit made or changed
    };
    const Case cases[] = {
        {"rows moved", [](EditedLists &l) { moveRows(l.pages[0], {3, 4, 1500}, 2400); }, {0, 0}},
        {"rows of PDF 2 swapped", [](EditedLists &l) { moveRows(l.pages[1], {0}, 2); }, {0, 0}},
        {"a spread split", [](EditedLists &l) { split(l.pages[0], {1200}); }, {2, 0}},
        {"halves rejoined", [](EditedLists &l) { rejoin(l.pages[0], {2000}); }, {1, 0}},
        {"pages ignored",
         [](EditedLists &l) {
             ignore(l.pages[0], l.ignored[0], {0, 1024, 2047});
             ignore(l.pages[1], l.ignored[1], {2499});
         },
         {0, 0}},
        {"an ignored page dropped back",
         [](EditedLists &l) { EXPECT_EQ(dropIgnoredPage(l.pages[0], l.ignored[0], 0, {10, false}), 11); }, {1, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Spelled out: a change written into a shared block would show in a copy too.
        const std::string before[2] = {shapeOf(*current[0]), shapeOf(*current[1])};
        EditedLists lists = listsToEdit(current[0], current[1]);
        c.edit(lists);
        const std::vector<clsPageMapPtr> maps = editedMaps(current[0], current[1], lists);
        ASSERT_EQ(maps.size(), 2u);
        for (int doc = 0; doc < 2; ++doc) {
            SCOPED_TRACE(doc + 1);
            const clsPageMapPtr copy = maps[size_t(doc)]->clone();
            std::unordered_set<const clsVirtualPage *> originals;
            for (qint64 n = 1; n <= current[doc]->getMappedPageCount(); ++n)
                originals.insert(current[doc]->lookAtVirtualPage(n).get());
            const Rows &rows = lists.pages[doc];
            ASSERT_EQ(copy->getMappedPageCount(), qint64(rows.size()));
            qint64 made = 0;
            for (qint64 n = 1; n <= copy->getMappedPageCount(); ++n) {
                const std::shared_ptr<const clsVirtualPage> page = copy->lookAtVirtualPage(n);
                ASSERT_TRUE(page->sameRecord(*rows[size_t(n - 1)])) << n;
                made += originals.count(page.get()) == 0;
            }
            EXPECT_EQ(made, c.made[doc]);
            EXPECT_EQ(shape(*copy->getVirtualPagesHiddenClone()), shape(lists.ignored[doc]));
            const bool anySplit = std::any_of(rows.begin(), rows.end(), [](const clsVirtualPagePtr &p) {
                return p->SideOfSpread() != clsVirtualPage::kWholePage;
            });
            EXPECT_EQ(copy->areAnyPagesSplit(), anySplit);

            // A change of the copy's, of a shared page and of one it made, stays its own.
            for (const qint64 n : {qint64(1), copy->getMappedPageCount()}) {
                const bool was = copy->lookAtVirtualPage(n)->DoIgnorePage();
                copy->getVirtualPage(n)->setDoIgnorePage(!was);
                EXPECT_EQ(maps[size_t(doc)]->lookAtVirtualPage(n)->DoIgnorePage(), was);
            }
        }
        // The editor's rows stay its own: a change made after OK shows in no copy made before.
        const clsPageMapPtr copy = maps[0]->clone();
        const std::string copied = shape(*copy->getVirtualPagesClone());
        for (const clsVirtualPagePtr &row : lists.pages[0])
            row->setParentPageNum(1);
        EXPECT_EQ(shape(*copy->getVirtualPagesClone()), copied);
        for (int doc = 0; doc < 2; ++doc)
            EXPECT_EQ(shapeOf(*current[doc]), before[doc]);
    }
}

TEST(PageMapGeometry, ListsAcrossTheWindowAndBelowThePageLists)
{
    struct Case {
        int w, width, left2;
    };
    for (const Case &c :
         {Case{64, 4, 40}, Case{816, 380, 416}, Case{817, 380, 416}, Case{818, 381, 417}, Case{1000, 472, 508}}) {
        const modPageMapGeometry::Columns columns = modPageMapGeometry::resizeLBWidths(c.w);
        EXPECT_EQ(columns.width, c.width) << c.w;
        EXPECT_EQ(columns.left2, c.left2) << c.w;
    }
    // At the form's height 578 the check box's top is 538.
    const modPageMapGeometry::IgnoredLayout shown = modPageMapGeometry::showIgnored(538, 225);
    EXPECT_EQ(shown.ignoredTop, 308);
    EXPECT_EQ(shown.pageListHeight, 283);
    EXPECT_EQ(modPageMapGeometry::pageListHeightHidden(538), 513);
}

TEST(PageMapGeometry, ThumbnailsFitTheirSquare)
{
    struct Case {
        QSizeF picture;
        int d, v;
        QRectF at;
    };
    const Case cases[] = {
        {{100, 100}, 2, 1, {1, 1, 100, 100}},  // the placeholder in PDF 1's list
        {{100, 100}, 10, 5, {1, 5, 92, 92}},   // and in PDF 2's
        {{144, 200}, 2, 1, {15, 1, 72, 100}}, {{144, 200}, 10, 5, {13, 5, 66.24, 92}},
        {{200, 144}, 2, 1, {1, 15, 100, 72}}, {{200, 144}, 10, 5, {1, 17, 92, 66.24}},
        {{50, 50}, 2, 1, {1, 1, 100, 100}},
    };
    for (const Case &c : cases) {
        const QRectF r = modPageMapGeometry::thumbnailRect(c.picture, 102, c.d, c.v);
        EXPECT_DOUBLE_EQ(r.x(), c.at.x());
        EXPECT_DOUBLE_EQ(r.y(), c.at.y());
        EXPECT_NEAR(r.width(), c.at.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.at.height(), 1e-9);
    }
    EXPECT_TRUE(modPageMapGeometry::thumbnailRect({0, 10}, 102, 2, 1).isEmpty());
    const QImage placeholder = modPageMapGeometry::thumbnailNotAvailablePic();
    EXPECT_EQ(placeholder.size(), QSize(100, 100));
    EXPECT_EQ(placeholder.pixelColor(50, 1), QColor(0xFF, 0, 0));
    EXPECT_EQ(placeholder.pixelColor(98, 50), QColor(0xFF, 0, 0));
    EXPECT_EQ(placeholder.pixelColor(5, 5), QColor(0xEF, 0xDF, 0xDF));
}

}  // namespace
