/*
 * Pins how a page map numbers, shares, compares, saves and loads the virtual pages of a document.
 * Maps are built from a document number and a page count, or from a page_map element, and are then
 * read back through lookups that count from 1. They are changed through a shared list, a page
 * handed out by getVirtualPage, or edited rows that are handed back. The later tests depend on
 * lookAtVirtualPage, which reads a page without ending the sharing between a map and its clones,
 * whereas getVirtualPage makes the page a record of that map's own.
 */
#include "model/clsPageMap.h"

#include "LogCapture.h"

#include <QDomDocument>
#include <gtest/gtest.h>
#include <ctime>

namespace {

// The document comes from the caller so that the tree behind the returned element outlives this
// helper. Bad XML is recorded with EXPECT and not ASSERT, because the fatal macros return without
// a value and cannot stand in a function that returns an element.
QDomElement elementFrom(QDomDocument &doc, const QString &xml)
{
    EXPECT_TRUE(doc.setContent(xml)) << xml.toStdString();
    return doc.documentElement();
}

// Copies only the pointers: the new list refers to the very page objects passed in, so a later
// change to one of them shows through the list. A null entry is allowed, and the Compare test uses
// one as a hole.
clsVirtualPageListPtr listOf(std::initializer_list<clsVirtualPagePtr> pages)
{
    return std::make_shared<clsVirtualPageList>(pages);
}

}  // namespace

TEST(clsPageMap, MapOfAFreshDocument)
{
    const clsPageMap map(1, 3);
    EXPECT_EQ(map.getPDFNum(), 1);
    EXPECT_EQ(map.getOriginalPageCount(), 3);
    ASSERT_EQ(map.getMappedPageCount(), 3);
    for (qint64 n = 1; n <= 3; ++n) {
        const clsVirtualPagePtr p = map.getVirtualPage(n);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->ParentPageNum(), n);
        EXPECT_EQ(p->ParentPDFNum(), 1);
        EXPECT_EQ(p->SideOfSpread(), 0);
        EXPECT_FALSE(p->DoIgnorePage());
    }
    EXPECT_TRUE(map.getVirtualPagesHiddenClone()->empty());
    EXPECT_EQ(map.getOriginalPageNumber(2), 2);
    // Past the end each lookup has its own quiet answer: -1 for the original page number, 0 for
    // the side and a null pointer for the page. Only numbers below 1 throw.
    EXPECT_EQ(map.getOriginalPageNumber(4), -1);
    // 0 is also the side of a whole page, so this answer alone does not tell a caller that page 4
    // does not exist. sideOfSpreadAt gives an empty optional for that case.
    EXPECT_EQ(map.getSideOfSpreadForMappedPageNum(4), 0);
    EXPECT_EQ(map.getVirtualPage(4), nullptr);
    EXPECT_EQ(map.getInfoString(), QStringLiteral("3 PDF pages; 3 mapped pages"));
    EXPECT_FALSE(map.areAnyPagesSplit());
}

TEST(clsPageMap, PageNumbersBelowOneAreOutOfRange)
{
    const clsPageMap map(1, 3);
    EXPECT_THROW(map.getOriginalPageNumber(0), std::out_of_range);
    EXPECT_THROW(map.getSideOfSpreadForMappedPageNum(-1), std::out_of_range);
    EXPECT_THROW(map.getVirtualPage(0), std::out_of_range);
}

TEST(clsPageMap, InfoStrings)
{
    EXPECT_EQ(clsPageMap(1, 0).getInfoString(), QStringLiteral("0 PDF pages; 0 mapped pages"));
    // A negative count is not an error in this constructor: -4 yields a map with no pages. The XML
    // reader, in contrast, refuses a negative count.
    EXPECT_EQ(clsPageMap(1, -4).getMappedPageCount(), 0);
    EXPECT_EQ(clsPageMap(2, 1).getInfoString(), QStringLiteral("1 PDF page; 1 mapped page"));
    EXPECT_EQ(clsPageMap(1, 12).getInfoString(), QStringLiteral("12 PDF pages; 12 mapped pages"));

    clsPageMap spread(1, 1);
    clsVirtualPagePtr left = spread.getVirtualPage(1);
    // Splitting turns the page behind left into the left half in place and returns a new right
    // half. One PDF page now fills two mapped places: mapped page 2 has side 2 and still comes
    // from original page 1.
    spread.setVirtualPages(listOf({left, left->splitSpreadAndReturnRightPage()}));
    EXPECT_EQ(spread.getInfoString(), QStringLiteral("1 PDF page; 2 mapped pages"));
    EXPECT_TRUE(spread.areAnyPagesSplit());
    EXPECT_EQ(spread.getSideOfSpreadForMappedPageNum(2), 2);
    EXPECT_EQ(spread.getOriginalPageNumber(2), 1);

    clsPageMap aside(1, 3);
    clsVirtualPageListPtr pages = aside.getVirtualPagesClone();
    // Hidden pages are not counted as mapped. Of three pages two go to the hidden list and one
    // stays visible, hence 3 PDF pages but 1 mapped page.
    aside.setVirtualPagesHidden(listOf({(*pages)[0], (*pages)[1]}));
    aside.setVirtualPages(listOf({(*pages)[2]}));
    EXPECT_EQ(aside.getInfoString(), QStringLiteral("3 PDF pages; 1 mapped page"));
}

TEST(clsPageMap, Compare)
{
    const clsPageMap map(1, 3);
    // The result is 1 for a difference and 0 for equality, and a null argument counts as a
    // difference.
    EXPECT_EQ(map.operator_Compare(nullptr), 1);
    clsPageMapPtr copy = map.clone();
    EXPECT_EQ(map.operator_Compare(copy.get()), 0);
    EXPECT_TRUE(map == *copy);
    // The page handed out belongs to the copy, so the new side reaches the copy alone and the two
    // maps stop being equal.
    copy->getVirtualPage(2)->setSideOfSpread(1);
    EXPECT_EQ(map.operator_Compare(*copy), 1);

    // Document numbers and page counts are not compared.
    EXPECT_EQ(clsPageMap(1, 0).operator_Compare(clsPageMap(2, 0)), 0);
    clsPageMap sameLists(1, 3);
    sameLists.setVirtualPages(map.getVirtualPagesClone());
    // This map is told of five PDF pages but then gets the same three as the other, so the page
    // count is the only thing that differs. Setting a list does not require it to match the count.
    clsPageMap otherCount(1, 5);
    otherCount.setVirtualPages(map.getVirtualPagesClone());
    EXPECT_EQ(sameLists.operator_Compare(otherCount), 0);

    // Hidden lists of different lengths differ.
    clsPageMapPtr hidden = map.clone();
    hidden->setVirtualPagesHidden(listOf({std::make_shared<clsVirtualPage>(1, 1, 0)}));
    EXPECT_EQ(map.operator_Compare(*hidden), 1);
    // A missing entry equals only a missing entry.
    clsPageMapPtr withHole = map.clone();
    withHole->setVirtualPagesHidden(listOf({nullptr}));
    // Both hidden lists have one entry here, so their lengths agree and the entries decide: a page
    // against a hole is a difference.
    EXPECT_EQ(hidden->operator_Compare(*withHole), 1);
    // Cloning must cope with a null entry and keep it in place, otherwise the clone would differ
    // from its source.
    EXPECT_EQ(withHole->operator_Compare(*withHole->clone()), 0);
}

TEST(clsPageMap, SplitTestLooksAtHiddenPagesToo)
{
    clsPageMap map(1, 2);
    EXPECT_FALSE(map.areAnyPagesSplit());
    // The hidden page is a right half while both visible pages are still whole, so only a look
    // into the hidden list can turn the answer to true.
    map.setVirtualPagesHidden(listOf({std::make_shared<clsVirtualPage>(1, 2, 2)}));
    EXPECT_TRUE(map.areAnyPagesSplit());
    EXPECT_FALSE(clsPageMap().areAnyPagesSplit());
}

TEST(clsPageMap, ListsAreSharedAndClonesAreNot)
{
    clsPageMap map(1, 2);
    auto list = std::make_shared<clsVirtualPageList>();
    // The map keeps the very list it is given. The page pushed afterwards raises the count from 0
    // to 1, so whoever still holds the pointer can go on changing the map.
    map.setVirtualPages(list);
    EXPECT_EQ(map.getMappedPageCount(), 0);
    list->push_back(std::make_shared<clsVirtualPage>(1, 1, 0));
    EXPECT_EQ(map.getMappedPageCount(), 1);
    // A null list empties the map, and the count must be 0 and not a read through a null pointer.
    map.setVirtualPages(nullptr);
    EXPECT_EQ(map.getMappedPageCount(), 0);

    // getVirtualPagesClone copies the pages as well as the list, so a flag set on the clone's
    // first page never reaches the map. The same flag set through getVirtualPage does.
    clsPageMap other(1, 2);
    (*other.getVirtualPagesClone())[0]->setDoIgnorePage(true);
    EXPECT_FALSE(other.getVirtualPage(1)->DoIgnorePage());
    other.getVirtualPage(1)->setDoIgnorePage(true);
    EXPECT_TRUE(other.getVirtualPage(1)->DoIgnorePage());

    clsPageMapPtr copy = other.clone();
    // Points the copy's second page at PDF page 1. The original must still answer 2, which shows
    // that clone separates the pages and not only the lists.
    copy->getVirtualPage(2)->setParentPageNum(1);
    EXPECT_EQ(other.getOriginalPageNumber(2), 2);
    EXPECT_EQ(copy->getPDFNum(), 1);
    EXPECT_EQ(copy->getOriginalPageCount(), 2);
}

TEST(clsPageMap, XmlWriteReadCompare)
{
    clsPageMap map(2, 4);
    clsVirtualPageListPtr pages = map.getVirtualPagesClone();
    clsVirtualPagePtr right = (*pages)[1]->splitSpreadAndReturnRightPage();
    (*pages)[3]->setDoIgnorePage(true);
    // Visible are page 1, both halves of page 2 and page 4 with its ignore flag, while page 3 is
    // hidden. That gives four entries in the first container and one in the second, and puts a
    // split, a flag and a hidden page through the round trip together.
    map.setVirtualPages(listOf({(*pages)[0], (*pages)[1], right, (*pages)[3]}));
    map.setVirtualPagesHidden(listOf({(*pages)[2]}));

    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("root"));
    doc.appendChild(root);
    map.appendXML(root);
    // A null node is an accepted parent: there is nowhere to write, and the call simply returns.
    map.appendXML(QDomNode());

    const QDomElement e = root.firstChildElement(QStringLiteral("page_map"));
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(e.attribute(QStringLiteral("parent_PDF_num")), QStringLiteral("2"));
    EXPECT_EQ(e.attribute(QStringLiteral("original_page_count")), QStringLiteral("4"));
    ASSERT_EQ(e.childNodes().size(), 2);
    EXPECT_EQ(e.firstChild().nodeName(), QStringLiteral("virtual_pages"));
    EXPECT_EQ(e.lastChild().nodeName(), QStringLiteral("hidden_virtual_pages"));
    EXPECT_EQ(e.firstChild().childNodes().size(), 4);
    EXPECT_EQ(e.lastChild().childNodes().size(), 1);

    // Read back from the file's text, as a loaded page-map file would be.
    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(doc.toString()));
    // The reader wants the page_map element itself and not the root around it, because any other
    // element name gives an empty map.
    const clsPageMap back(reread.documentElement().firstChildElement(QStringLiteral("page_map")));
    EXPECT_EQ(back.getPDFNum(), 2);
    EXPECT_EQ(back.getOriginalPageCount(), 4);
    EXPECT_EQ(back.operator_Compare(map), 0);
    // The comparison above ignores identifiers, so this one is checked by itself. Mapped page 3 is
    // the right half, as the split pushed the later pages back by one.
    EXPECT_EQ(back.getVirtualPage(3)->GUID(), right->GUID());
    // A virtual_page element does not carry its document number, so the reader must hand down the
    // 2 from the parent's parent_PDF_num to each page.
    EXPECT_EQ(back.getVirtualPage(3)->ParentPDFNum(), 2);

    // Empty containers are written too, also straight into a document.
    QDomDocument empty(QStringLiteral("pagemaps"));
    // This document has only a doctype so far, so the map can become its root element. A document
    // holds one root, which is why a second map could not be added the same way.
    clsPageMap(1, 0).appendXML(empty);
    EXPECT_EQ(empty.documentElement().childNodes().size(), 2);
    EXPECT_EQ(clsPageMap(empty.documentElement()).getPDFNum(), 1);
}

TEST(clsPageMap, ReaderTakesWhatItCanUse)
{
    // Besides the XML, a row gives the expected document number, original page count, number of
    // visible pages and number of hidden pages.
    struct Row { const char *xml; qint64 pdfNum, count, mapped, hidden; };
    // Numbers lose their fraction, so '2.9' gives document 2. A missing page count reads as 0 and
    // passes while no page is listed. One of the two containers is enough. A side that is a word
    // does not refuse its page, and the unknown element between two pages is skipped, leaving 2
    // mapped pages. A root with another name is not an error either: it gives an empty map with
    // document number 0.
    const Row rows[] = {
        {"<page_map parent_PDF_num='2.9' original_page_count='3'><virtual_pages>"
         "<virtual_page parent_page_num='3' side_of_spread='1.9'/></virtual_pages></page_map>", 2, 3, 1, 0},
        {"<page_map parent_PDF_num='1'><virtual_pages/></page_map>", 1, 0, 0, 0},
        {"<page_map parent_PDF_num='1' original_page_count='2'><hidden_virtual_pages>"
         "<virtual_page parent_page_num='2'/></hidden_virtual_pages></page_map>", 1, 2, 0, 1},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='1' side_of_spread='word'/><other/>"
         "<virtual_page parent_page_num='2'/></virtual_pages></page_map>", 1, 2, 2, 0},
        {"<virtual_pages parent_PDF_num='1'><virtual_page parent_page_num='1'/></virtual_pages>", 0, 0, 0, 0},
        // A split spread lists its page twice, one half hidden here.
        {"<page_map parent_PDF_num='1' original_page_count='1'><virtual_pages>"
         "<virtual_page parent_page_num='1' side_of_spread='1'/></virtual_pages><hidden_virtual_pages>"
         "<virtual_page parent_page_num='1' side_of_spread='2'/></hidden_virtual_pages></page_map>", 1, 1, 1, 1},
    };
    for (const Row &r : rows) {
        QDomDocument doc;
        const clsPageMap map(elementFrom(doc, QString::fromLatin1(r.xml)));
        EXPECT_EQ(map.getPDFNum(), r.pdfNum) << r.xml;
        EXPECT_EQ(map.getOriginalPageCount(), r.count) << r.xml;
        EXPECT_EQ(map.getMappedPageCount(), r.mapped) << r.xml;
        // The cast brings the unsigned size to the signed type of the expected value, so that the
        // comparison does not mix signs.
        EXPECT_EQ(static_cast<qint64>(map.getVirtualPagesHiddenClone()->size()), r.hidden) << r.xml;
        for (qint64 n = 1; n <= map.getMappedPageCount(); ++n)
            EXPECT_EQ(map.getVirtualPage(n)->ParentPDFNum(), r.pdfNum);
    }
    // The braces matter: with parentheses the line would declare a function named none and not
    // build a map.
    const clsPageMap none{QDomNode()};
    EXPECT_EQ(none.getPDFNum(), 0);
    EXPECT_EQ(none.getMappedPageCount(), 0);
}

// A file is refused if it has neither container, a document number other than 1 or 2, a negative
// page count, a page outside 1 to that count, a side outside 0 to 2, or a page listed more than
// twice. Both the visible and the hidden list are held to these rules. Two entries for one page
// must stay legal, since that is how a split spread is stored.
TEST(clsPageMap, ReaderRefusesWhatTheComparisonCannotUse)
{
    // The second field is a piece of the expected log line, so a row passes only if the map is
    // refused for the reason meant.
    struct Row { const char *xml; const char *logged; };
    // A page number that is missing or a word reads as 0 and so falls below the range. Without a
    // page count the range is 1 to 0, which no page can meet. '-2.9' is cut toward zero and
    // reported as -2. In the last row the two halves and the hidden entry make three uses of page
    // 1, which shows that the limit of two is counted over both lists together.
    const Row rows[] = {
        {"<page_map parent_PDF_num='1' original_page_count='2'/>", "holds no pages"},
        {"<page_map parent_PDF_num='-1' original_page_count='2'><virtual_pages/></page_map>", "document number -1"},
        {"<page_map parent_PDF_num='two' original_page_count='2'><virtual_pages/></page_map>", "document number 0"},
        {"<page_map original_page_count='2'><virtual_pages/></page_map>", "document number 0"},
        {"<page_map parent_PDF_num='3' original_page_count='2'><virtual_pages/></page_map>", "document number 3"},
        {"<page_map parent_PDF_num='1' original_page_count='-1'><virtual_pages/></page_map>", "negative page count"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='0'/></virtual_pages></page_map>", "page 0 is outside 1 to 2"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page/></virtual_pages></page_map>", "page 0 is outside"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='a word'/></virtual_pages></page_map>", "page 0 is outside"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='3'/></virtual_pages></page_map>", "page 3 is outside 1 to 2"},
        {"<page_map parent_PDF_num='1'><virtual_pages>"
         "<virtual_page parent_page_num='1'/></virtual_pages></page_map>", "page 1 is outside 1 to 0"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><hidden_virtual_pages>"
         "<virtual_page parent_page_num='-2.9'/></hidden_virtual_pages></page_map>", "page -2 is outside"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='1' side_of_spread='-1'/></virtual_pages></page_map>", "side of spread -1"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='1' side_of_spread='3'/></virtual_pages></page_map>", "side of spread 3"},
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='99999999999999999999999'/></virtual_pages></page_map>", "is outside 1 to 2"},
        // More pages than the document can give: each page at most twice.
        {"<page_map parent_PDF_num='1' original_page_count='2'><virtual_pages>"
         "<virtual_page parent_page_num='2'/><virtual_page parent_page_num='1'/><virtual_page parent_page_num='2'/>"
         "<virtual_page parent_page_num='2'/></virtual_pages></page_map>", "page 2 is listed more than twice"},
        {"<page_map parent_PDF_num='2' original_page_count='1'><virtual_pages>"
         "<virtual_page parent_page_num='1' side_of_spread='1'/><virtual_page parent_page_num='1' side_of_spread='2'/>"
         "</virtual_pages><hidden_virtual_pages><virtual_page parent_page_num='1'/></hidden_virtual_pages></page_map>",
         "page 1 is listed more than twice"},
    };
    for (const Row &r : rows) {
        // A new capture for each row, set up before the constructor runs, so that the count of one
        // line below belongs to this row alone.
        LogCapture log;
        QDomDocument doc;
        const QDomElement e = elementFrom(doc, QString::fromLatin1(r.xml));
        // Braces again: as a statement, clsPageMap(e) would declare a new variable e and never
        // read the element.
        EXPECT_THROW(clsPageMap{e}, clsPageMapError) << r.xml;
        // Must stop the test on failure, because the next check calls first() on the list, which
        // must not be empty. A refusal logs exactly one line, even when the XML is wrong in only a
        // small part.
        ASSERT_EQ(log.lines().size(), 1) << r.xml;
        EXPECT_TRUE(log.lines().first().startsWith(QStringLiteral("clsPageMap.Constructor - "))) << r.xml;
        EXPECT_TRUE(log.contains(QString::fromLatin1(r.logged))) << r.xml << " logged: "
                                                                  << log.lines().first().toStdString();
    }
}

// The all-pages check copies the maps on the main thread as it starts: a map of a million
// pages (a page tree that lists one page that often takes 9 KB) is copied without making
// one identifier or copying one page, and the copy's pages still have their originals'
// identifiers whichever is read first.
TEST(clsPageMap, AMillionPagesAreClonedWithoutMakingTheirIdentifiers)
{
    constexpr qint64 kPages = 1000000;
    const clsPageMap map(1, kPages);
    // Read before the counter is noted below, so that making this one identifier is not charged to
    // the clone.
    const QString firstId = map.lookAtVirtualPage(1)->GUID();
    // Measures processor time of this thread and not time on the clock, so a busy machine or other
    // threads do not make the clone look slow.
    const auto cpuSeconds = [] {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
    };
    const qint64 madeBefore = clsVirtualPage::identifiersMade();
    const double start = cpuSeconds();
    const clsPageMapPtr copy = map.clone();
    const double took = cpuSeconds() - start;
    // Stores the figure in the test report, so a slowdown that stays under the limit can still be
    // seen.
    RecordProperty("cloneCpuMs", int(took * 1000));
    EXPECT_EQ(clsVirtualPage::identifiersMade(), madeBefore);
    // Well above what the copy takes (under a millisecond here; copying every page took
    // a tenth of a second, and making the identifiers seconds).
    EXPECT_LT(took, 1.0);
    ASSERT_EQ(copy->getMappedPageCount(), kPages);
    // Each page the copy reads is the original's own record.
    qint64 shared = 0;
    for (qint64 n = 1; n <= kPages; ++n)
        shared += copy->lookAtVirtualPage(n) == map.lookAtVirtualPage(n);
    EXPECT_EQ(shared, kPages);
    EXPECT_EQ(copy->getVirtualPage(1)->GUID(), firstId);
    // For the last page the copy is asked first and the original second, the reverse of page 1,
    // whose identifier the original gave before it was cloned. Both orders must lead to the same
    // identifier on both sides.
    const QString lastOfCopy = copy->getVirtualPage(kPages)->GUID();
    EXPECT_EQ(map.getVirtualPage(kPages)->GUID(), lastOfCopy);
    EXPECT_NE(lastOfCopy, firstId);
    EXPECT_NE(copy->getVirtualPage(2)->GUID(), map.getVirtualPage(3)->GUID());
}

// A map and its copies share their pages until one of them hands a page out to be
// changed: whichever way a page is changed, the change shows on its own side only, and
// only the block of that page stops being shared.
TEST(clsPageMap, EditsOfACopyAndOfItsOriginalStayApart)
{
    constexpr qint64 kPages = 3000;  // three blocks
    // Lies in the middle block, so pages 1 and 3000 can stand for the blocks that the edit must
    // leave shared.
    constexpr qint64 kEdited = 1500;
    using Edit = void (*)(clsVirtualPage &);
    // The maps compare the flag, page and side, not the identifier.
    struct Row { const char *what; Edit edit; bool split, compared; };
    // The field split tells whether the edit makes areAnyPagesSplit true, and compared whether the
    // map comparison sees it. Moving to page 1 is a real change because the edited entry starts
    // out as page 1500.
    const Row edits[] = {
        {"flag", [](clsVirtualPage &p) { p.setDoIgnorePage(true); }, false, true},
        {"page", [](clsVirtualPage &p) { p.setParentPageNum(1); }, false, true},
        {"side", [](clsVirtualPage &p) { p.setSideOfSpread(clsVirtualPage::kLeftHalf); }, true, true},
        {"identifier", [](clsVirtualPage &p) { p.setGUID(QStringLiteral("0123456789abcdef0123456789abcdef")); }, false,
         false},
    };
    // Which map is changed, and through which page, once the two exist.
    // EditedBefore: the original holds copies an editor handed back as they were, and one
    // page it changed (the page after the one edited here, in the same block).
    enum class Way { CopyAfter, OriginalAfter, OriginalsPageTakenBefore, CopyOfCopy, ListGivenBefore, EditedBefore };
    // Runs four edits by six ways, 24 cases, each on newly built maps so that no case inherits
    // sharing from the one before.
    for (const Row &r : edits) {
        for (const Way way : {Way::CopyAfter, Way::OriginalAfter, Way::OriginalsPageTakenBefore, Way::CopyOfCopy,
                              Way::ListGivenBefore, Way::EditedBefore}) {
            SCOPED_TRACE(std::string(r.what) + " " + std::to_string(int(way)));
            auto original = std::make_shared<clsPageMap>(2, kPages);
            clsVirtualPageListPtr given;
            clsVirtualPagePtr takenBefore;
            // The test keeps a pointer to the list that the map now uses. Since pages can change
            // through it at any time, without the map being told, a clone cannot share them, and
            // even page 1 is expected to be a separate object later on.
            if (way == Way::ListGivenBefore) {
                given = original->getVirtualPagesClone();
                original->setVirtualPages(given);
            }
            if (way == Way::OriginalsPageTakenBefore)
                takenBefore = original->getVirtualPage(kEdited);
            if (way == Way::EditedBefore) {
                // Rows count from 0 while mapped pages count from 1, so rows[kEdited] is mapped
                // page 1501, the neighbour of the page edited later. Changing rows is not enough
                // by itself: they have to be handed back with setEditedVirtualPages.
                const clsPageMapRows rows = original->getVirtualPagesToEdit();
                rows[kEdited]->setGUID(QStringLiteral("fedcba9876543210fedcba9876543210"));
                original->setEditedVirtualPages(rows);
                EXPECT_EQ(original->lookAtVirtualPage(kEdited + 1)->GUID(), rows[kEdited]->GUID());
            }
            // Read with lookAtVirtualPage, since getVirtualPage would make the page a record of
            // its own and so change the sharing that is being tested.
            const QString idBefore = original->lookAtVirtualPage(kEdited)->GUID();
            // Has to come after the preparations above. A page or list taken earlier is still
            // writable through the test's pointer, so the clone must not share that page, or the
            // later edit would show in both maps.
            clsPageMapPtr copy = original->clone();
            if (way == Way::CopyOfCopy)
                copy = copy->clone();

            clsPageMapPtr changed = copy, kept = original;
            clsVirtualPagePtr page;
            switch (way) {
            case Way::CopyAfter:
            case Way::CopyOfCopy:
            case Way::EditedBefore: page = copy->getVirtualPage(kEdited); break;
            case Way::OriginalAfter: page = original->getVirtualPage(kEdited); break;
            case Way::OriginalsPageTakenBefore: page = takenBefore; break;
            // The list counts from 0, so mapped page 1500 is at index 1499.
            case Way::ListGivenBefore: page = (*given)[kEdited - 1]; break;
            }
            // The names start out for an edit of the copy. In these three ways the original is the
            // one edited, so the roles swap and the checks below serve both directions.
            if (way == Way::OriginalAfter || way == Way::OriginalsPageTakenBefore || way == Way::ListGivenBefore)
                std::swap(changed, kept);
            // Edits through the pointer alone. No map is called here, so the separation must
            // already be complete by the time the page has been handed out and the clone made.
            r.edit(*page);

            // Compares addresses: the map must hold the very object it handed out. If it held a
            // copy, the edit would be lost without any error.
            EXPECT_EQ(changed->lookAtVirtualPage(kEdited).get(), page.get());
            // The untouched side must still equal a newly built map. This holds for EditedBefore
            // too, whose changed neighbour differs in its identifier only, which the comparison
            // does not look at.
            EXPECT_EQ(kept->operator_Compare(clsPageMap(2, kPages)), 0);
            EXPECT_EQ(kept->lookAtVirtualPage(kEdited)->GUID(), idBefore);
            EXPECT_EQ(kept->areAnyPagesSplit(), false);
            EXPECT_EQ(changed->areAnyPagesSplit(), r.split);
            EXPECT_EQ(changed->operator_Compare(*kept), r.compared ? 1 : 0);
            // The comparison is blind to an identifier edit and returned 0 above, so here the
            // identifier itself must prove that the edit arrived.
            if (!r.compared) {
                EXPECT_NE(changed->lookAtVirtualPage(kEdited)->GUID(), idBefore);
            }
            // Pages of the other blocks stay shared, unless the list came from outside.
            const bool othersShared = copy->lookAtVirtualPage(1) == original->lookAtVirtualPage(1)
                && copy->lookAtVirtualPage(kPages) == original->lookAtVirtualPage(kPages);
            EXPECT_EQ(othersShared, way != Way::ListGivenBefore);
        }
    }
}

// A freshly opened document's map keeps its pages as runs: the map of a million pages
// and the check's copy of it hold no page record, also once the check has read where
// every page lies. A page handed out to be changed becomes a record of its own; the
// pages around it stay the run's and are still the same pages, identifiers and all.
TEST(clsPageMap, AMillionPagesStayARunUntilOneIsChanged)
{
    constexpr qint64 kPages = 1000000;
    constexpr qint64 kEdited = 500000;
    const clsPageMap map(2, kPages);
    const clsPageMapPtr copy = map.clone();
    EXPECT_EQ(map.pageRecordsKept(), 0u);
    // Misfits are added up and checked once, so a fault gives one failure and not up to a million.
    qint64 wrong = 0;
    for (qint64 n = 1; n <= kPages; ++n)
        wrong += copy->getOriginalPageNumber(n) != n || copy->getSideOfSpreadForMappedPageNum(n) != 0
            || copy->sideOfSpreadAt(n) != std::optional<qint64>(0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(copy->getOriginalPageNumber(kPages + 1), -1);
    // Here the two side lookups part: past the end this one is empty, whereas
    // getSideOfSpreadForMappedPageNum gives 0.
    EXPECT_EQ(copy->sideOfSpreadAt(kPages + 1), std::nullopt);
    EXPECT_EQ(copy->pageRecordsKept(), 0u);
    EXPECT_FALSE(copy->areAnyPagesSplit());

    // Handing the page out is what creates the record, as the count is 1 before anything is
    // changed. Code that only reads should use lookAtVirtualPage or the number and side lookups,
    // which leave the run whole.
    const clsVirtualPagePtr page = copy->getVirtualPage(kEdited);
    EXPECT_EQ(copy->pageRecordsKept(), 1u);
    page->setSideOfSpread(clsVirtualPage::kLeftHalf);
    EXPECT_EQ(copy->getSideOfSpreadForMappedPageNum(kEdited), clsVirtualPage::kLeftHalf);
    EXPECT_EQ(map.getSideOfSpreadForMappedPageNum(kEdited), clsVirtualPage::kWholePage);
    EXPECT_TRUE(copy->areAnyPagesSplit());
    EXPECT_FALSE(map.areAnyPagesSplit());
    EXPECT_EQ(copy->getMappedPageCount(), kPages);
    // The pages either side are the run's still, unmade, and the same pages as the
    // original's, identifiers and all.
    EXPECT_EQ(copy->getOriginalPageNumber(kEdited - 1), kEdited - 1);
    EXPECT_EQ(copy->getOriginalPageNumber(kEdited + 1), kEdited + 1);
    EXPECT_EQ(copy->pageRecordsKept(), 1u);
    EXPECT_EQ(map.pageRecordsKept(), 0u);
    // The edited page is included on purpose: leaving the run and changing side must not give it a
    // new identifier.
    for (const qint64 n : {kEdited - 1, kEdited, kEdited + 1})
        EXPECT_EQ(copy->lookAtVirtualPage(n)->GUID(), map.lookAtVirtualPage(n)->GUID()) << n;
    EXPECT_EQ(copy->lookAtVirtualPage(kEdited).get(), page.get());
    EXPECT_EQ(copy->lookAtVirtualPage(kEdited + 1), map.lookAtVirtualPage(kEdited + 1));
    // A copy of the edited copy keeps the change and its one record.
    const clsPageMapPtr again = copy->clone();
    EXPECT_EQ(again->getSideOfSpreadForMappedPageNum(kEdited), clsVirtualPage::kLeftHalf);
    EXPECT_EQ(again->operator_Compare(*copy), 0);
    EXPECT_EQ(copy->operator_Compare(map), 1);
}

// A run written to a job file and read back is the same map, page for page.
TEST(clsPageMap, ARunWrittenAndReadBackIsTheSameMap)
{
    const clsPageMap map(1, 2500);
    QDomDocument doc(QStringLiteral("pagemaps"));
    map.appendXML(doc);
    QDomDocument reread;
    ASSERT_TRUE(reread.setContent(doc.toString()));
    const clsPageMap read(reread.documentElement());
    EXPECT_EQ(read.operator_Compare(map), 0);
    ASSERT_EQ(read.getMappedPageCount(), 2500);
    // The comparison ignores identifiers, so they are checked here at both ends and at two
    // neighbouring pages between. They can only match if the writer stored the identifier each
    // page of the run goes on to report.
    for (const qint64 n : {qint64(1), qint64(1024), qint64(1025), qint64(2500)}) {
        EXPECT_EQ(read.getOriginalPageNumber(n), n);
        EXPECT_EQ(read.lookAtVirtualPage(n)->GUID(), map.lookAtVirtualPage(n)->GUID()) << n;
    }
}
