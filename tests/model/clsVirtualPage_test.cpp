/*
 * Pins the behaviour of one virtual page, which is a whole PDF page or one half of a spread. Its
 * side code steers the display text, the rectangle cut and the thumbnail: 0 is whole, 1 left, 2
 * right, and other values are kept but cut nothing. Comparison, identifier and XML form are tested
 * apart from each other, since equality ignores the identifier. The thumbnail tests write picture
 * files into a temporary folder that a registered lookup finds for document 1. There, equal cache
 * keys mean that two images share the same pixel data.
 */
#include "model/clsVirtualPage.h"
#include "model/modThumbnailFolders.h"

#include "LogCapture.h"

#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QPainter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Accepts exactly 32 hexadecimal digits in either case, without dashes or braces.
bool isGuid(const QString &s)
{
    static const QRegularExpression re(QStringLiteral("^[0-9A-Fa-f]{32}$"));
    return re.match(s).hasMatch();
}

QDomElement elementFrom(QDomDocument &doc, const QString &xml)
{
    EXPECT_TRUE(doc.setContent(xml));
    return doc.documentElement();
}

}  // namespace

TEST(clsVirtualPage, CountedConstructorTurnsMinusOneIntoWholeAndMakesAnIdentifier)
{
    clsVirtualPage whole(1, 3, -1);
    EXPECT_EQ(whole.SideOfSpread(), 0);
    EXPECT_EQ(whole.ParentPDFNum(), 1);
    EXPECT_EQ(whole.ParentPageNum(), 3);
    EXPECT_FALSE(whole.DoIgnorePage());
    EXPECT_TRUE(isGuid(whole.GUID())) << whole.GUID().toStdString();
    EXPECT_EQ(whole.getDisplayText(), QStringLiteral(" (PDF1 pg 3 full PDF page)"));

    // Only -1 is translated to 0. Another unknown side such as 5 is stored as given, and the
    // display text then leaves out the part about the side.
    clsVirtualPage odd(1, 3, 5);
    EXPECT_EQ(odd.SideOfSpread(), 5);
    EXPECT_EQ(odd.getDisplayText(), QStringLiteral(" (PDF1 pg 3)"));
    EXPECT_TRUE(odd.Thumbnail().isNull());
}

TEST(clsVirtualPage, DisplayTexts)
{
    struct Row { qint64 doc, page, side; const char *text; };
    // Any document number other than 1 is shown as PDF2, as the rows with 0 and 7 prove. Side 4
    // has no wording of its own, so the text ends after the page number.
    const Row rows[] = {
        {1, 3, 0, " (PDF1 pg 3 full PDF page)"},
        {2, 12, 1, " (PDF2 pg 12 LEFT)"},
        {2, 12, 2, " (PDF2 pg 12 RIGHT)"},
        {0, 5, 4, " (PDF2 pg 5)"},
        {7, 5, 0, " (PDF2 pg 5 full PDF page)"},
    };
    for (const Row &r : rows) {
        clsVirtualPage p(r.doc, r.page, r.side);
        EXPECT_EQ(p.getDisplayText(), QString::fromLatin1(r.text));
    }
}

TEST(clsVirtualPage, SplitAndRejoinASpread)
{
    LogCapture log;
    auto left = std::make_shared<clsVirtualPage>(1, 3, -1);
    // Set before the split, so that the right half can be seen to inherit the flag.
    left->setDoIgnorePage(true);
    const QString id = left->GUID();

    // The page itself becomes the left half and keeps its identifier, while the right half is a
    // new page with an identifier of its own. Pointers to the old page therefore now show the left
    // half.
    clsVirtualPagePtr right = left->splitSpreadAndReturnRightPage();
    ASSERT_TRUE(right);
    EXPECT_EQ(left->getDisplayText(), QStringLiteral(" (PDF1 pg 3 LEFT)"));
    EXPECT_EQ(right->getDisplayText(), QStringLiteral(" (PDF1 pg 3 RIGHT)"));
    EXPECT_EQ(left->GUID(), id);
    EXPECT_NE(right->GUID(), id);
    EXPECT_TRUE(isGuid(right->GUID()));
    EXPECT_TRUE(right->DoIgnorePage());
    EXPECT_TRUE(log.lines().isEmpty());

    // Splitting either half again changes nothing.
    const QString already =
        QStringLiteral("Called function clsVirtualPage.splitSpreadAndReturnRightPage on an object which is already split!");
    // A second split returns null and logs a line, so callers have to check the result before they
    // put it in a list.
    EXPECT_EQ(left->splitSpreadAndReturnRightPage(), nullptr);
    EXPECT_EQ(right->splitSpreadAndReturnRightPage(), nullptr);
    EXPECT_EQ(log.lines(), QStringList({already, already}));
    EXPECT_EQ(left->SideOfSpread(), 1);
    EXPECT_EQ(right->SideOfSpread(), 2);

    // Rejoining takes the other half's flag.
    right->setDoIgnorePage(false);
    // Changes only the page it is called on, which goes back to side 0 and takes the other's flag.
    // The right half stays a right half and is still in the hands of the caller.
    left->RejoinSplitPageWithOtherPage(*right);
    EXPECT_EQ(left->SideOfSpread(), 0);
    EXPECT_FALSE(left->DoIgnorePage());
    EXPECT_EQ(right->SideOfSpread(), 2);
    EXPECT_EQ(log.lines().size(), 2);

    // Rejoining a whole page logs, and still takes the flag.
    clsVirtualPage other(1, 9, 2);
    other.setDoIgnorePage(true);
    left->RejoinSplitPageWithOtherPage(other);
    EXPECT_EQ(log.lines().last(),
              QStringLiteral("Called function clsVirtualPage.RejoinSplitPageWithOtherPage on an object which is NOT split!"));
    EXPECT_TRUE(left->DoIgnorePage());
    EXPECT_EQ(left->SideOfSpread(), 0);
}

TEST(clsVirtualPage, CompareLooksAtFlagPageDocumentAndSideOnly)
{
    const clsVirtualPage base(1, 3, 0);
    clsVirtualPage sameButId(1, 3, 0);
    // The equality below proves nothing about identifiers unless the two really differ.
    ASSERT_NE(base.GUID(), sameButId.GUID());
    EXPECT_EQ(base.operator_compare(sameButId), 0);
    EXPECT_TRUE(base == sameButId);
    EXPECT_EQ(base.operator_compare(nullptr), 1);

    using Change = void (*)(clsVirtualPage &);
    // One change for each field that counts, so a field dropped from the comparison fails its own
    // round.
    const Change changes[] = {
        [](clsVirtualPage &p) { p.setDoIgnorePage(true); },
        [](clsVirtualPage &p) { p.setParentPageNum(4); },
        [](clsVirtualPage &p) { p.setParentPDFNum(2); },
        [](clsVirtualPage &p) { p.setSideOfSpread(1); },
    };
    for (Change change : changes) {
        clsVirtualPagePtr c = base.clone();
        // Equal before the change, so the difference found afterwards can only come from that
        // change.
        EXPECT_EQ(base.operator_compare(c.get()), 0);
        change(*c);
        EXPECT_EQ(base.operator_compare(c.get()), 1);
        // Both directions give 1: the result says that the pages differ and does not rank them, so
        // it cannot be used for sorting.
        EXPECT_EQ(c->operator_compare(base), 1);
    }
}

TEST(clsVirtualPage, CloneCopiesTheIdentifierEvenWhenThereIsNone)
{
    clsVirtualPage made(1, 2, 0);
    EXPECT_EQ(made.clone()->GUID(), made.GUID());
    // A page has its identifier from the start, also when it is copied before it is read.
    const clsVirtualPage unread(1, 3, 0);
    // Cloned before anyone has asked for the identifier. The copy is then read first, and the
    // original must still report the same one, so two separate identifiers must not be made on
    // demand.
    const clsVirtualPagePtr copy = unread.clone();
    const QString copied = copy->GUID();
    EXPECT_EQ(copied, unread.GUID());

    QDomDocument doc;
    // A page read from XML without a guid attribute has no identifier to pass on. Each clone then
    // gets its own, unlike a page built from numbers. The clones are taken before bare is asked
    // for its GUID, as that is the state being tested.
    const clsVirtualPage bare(1, elementFrom(doc, QStringLiteral("<virtual_page/>")));
    clsVirtualPagePtr a = bare.clone();
    clsVirtualPagePtr b = bare.clone();
    const QString ida = a->GUID();
    EXPECT_TRUE(isGuid(ida));
    EXPECT_NE(ida, b->GUID());
}

// The same record is a page and its copies, whether or not either has made its
// identifier yet; two pages alike in all they show are still two records.
TEST(clsVirtualPage, SameRecordIsACopyNotALikeness)
{
    const clsVirtualPage a(1, 3, -1), b(1, 3, -1);
    // Taken before the identifier is made, whereas copyAfter is taken once it exists. Reading
    // GUID() between them is the step under test, so the order of these lines matters.
    const clsVirtualPage copyBefore(a);
    EXPECT_FALSE(a.sameRecord(b)) << "two fresh pages, neither identifier made";
    EXPECT_TRUE(a.sameRecord(copyBefore));
    (void)a.GUID();
    const clsVirtualPage copyAfter(a);
    EXPECT_TRUE(a.sameRecord(copyAfter));
    // Two copies of one page are also the same record as each other, although one was taken before
    // the identifier was made and one after.
    EXPECT_TRUE(copyBefore.sameRecord(copyAfter));
    (void)b.GUID();
    EXPECT_FALSE(a.sameRecord(b)) << "both identifiers made";
}

TEST(clsVirtualPage, XmlRoundTrip)
{
    clsVirtualPage page(2, 7, 2);
    page.setDoIgnorePage(true);
    QDomDocument doc;
    QDomElement root = doc.createElement(QStringLiteral("root"));
    doc.appendChild(root);
    page.appendXML(root);
    page.appendXML(QDomNode());  // no parent: nothing, no error

    const QDomElement e = root.firstChildElement(QStringLiteral("virtual_page"));
    ASSERT_FALSE(e.isNull());
    EXPECT_EQ(root.childNodes().size(), 1);
    EXPECT_EQ(e.attribute(QStringLiteral("guid")), page.GUID());
    EXPECT_EQ(e.attribute(QStringLiteral("ignore_page")), QStringLiteral("true"));
    EXPECT_EQ(e.attribute(QStringLiteral("parent_page_num")), QStringLiteral("7"));
    EXPECT_EQ(e.attribute(QStringLiteral("side_of_spread")), QStringLiteral("2"));
    // The document number is left out of the element, so the reader has to be told it, as the
    // constructor call below does with 2.
    EXPECT_FALSE(e.hasAttribute(QStringLiteral("parent_PDF_num")));

    const clsVirtualPage back(2, e);
    EXPECT_EQ(back.operator_compare(page), 0);
    // The comparison does not cover the identifier, so it needs a check of its own.
    EXPECT_EQ(back.GUID(), page.GUID());
}

TEST(clsVirtualPage, ReaderTakesValuesAsTheyStand)
{
    struct Row { const char *xml; qint64 page, side; bool ignore; };
    // The reader cuts decimals, so 1.9 becomes 1 and 2.9 becomes 2. It takes leading digits, so '
    // 12abc' becomes 12, and reads a word as 0. The flag is set by 'true' in either case but not
    // by 'yes'. A side of -1 stays -1 here, unlike in the constructor that takes numbers. Range
    // checks are left to the page map's reader, which refuses page -3 or side -1.
    const Row rows[] = {
        {"<virtual_page/>", 0, 0, false},
        {"<virtual_page parent_page_num='4' side_of_spread='1.9'/>", 4, 1, false},
        {"<virtual_page parent_page_num='4' side_of_spread='-1'/>", 4, -1, false},
        {"<virtual_page parent_page_num='4' side_of_spread='left'/>", 4, 0, false},
        {"<virtual_page parent_page_num='2.9' ignore_page='yes'/>", 2, 0, false},
        {"<virtual_page parent_page_num=' 12abc' ignore_page='true'/>", 12, 0, true},
        {"<virtual_page parent_page_num='-3' ignore_page='TRUE'/>", -3, 0, true},
    };
    for (const Row &r : rows) {
        QDomDocument doc;
        const clsVirtualPage p(1, elementFrom(doc, QString::fromLatin1(r.xml)));
        EXPECT_EQ(p.ParentPDFNum(), 1) << r.xml;
        EXPECT_EQ(p.ParentPageNum(), r.page) << r.xml;
        EXPECT_EQ(p.SideOfSpread(), r.side) << r.xml;
        EXPECT_EQ(p.DoIgnorePage(), r.ignore) << r.xml;
    }
    QDomDocument doc;
    const clsVirtualPage bare(1, elementFrom(doc, QStringLiteral("<virtual_page/>")));
    // Without a guid attribute the page still reports a valid identifier and not an empty text.
    EXPECT_TRUE(isGuid(bare.GUID()));
}

TEST(clsVirtualPage, ReaderIgnoresOtherElements)
{
    QDomDocument doc;
    // An element with another name leaves everything at its start value. Even the document number
    // 2 passed in is dropped and reads as 0.
    const clsVirtualPage wrong(2, elementFrom(doc, QStringLiteral("<virtual_pages parent_page_num='3'/>")));
    EXPECT_EQ(wrong.ParentPDFNum(), 0);
    EXPECT_EQ(wrong.ParentPageNum(), 0);
    const clsVirtualPage none(2, QDomNode());
    EXPECT_EQ(none.ParentPDFNum(), 0);
}

TEST(clsVirtualPage, RectangleCut)
{
    // The edges come in the order left, top, right, bottom, with the top above the bottom in
    // value. Half of 1190 is 595, where the left half ends and the right half starts. Side 7 is no
    // known half and leaves the rectangle whole.
    const PdfRect spread(0, 842, 1190, 0);
    struct Row { qint64 side; PdfRect want; };
    const Row rows[] = {
        {0, PdfRect(0, 842, 1190, 0)},
        {1, PdfRect(0, 842, 595, 0)},
        {2, PdfRect(595, 842, 1190, 0)},
        {7, PdfRect(0, 842, 1190, 0)},
    };
    for (const Row &r : rows) {
        clsVirtualPage p(1, 1, r.side);
        EXPECT_EQ(p.adjustRectForSplitStatus(spread, 0), r.want) << r.side;
    }
    // Reversed edges come back ordered.
    clsVirtualPage left(1, 1, 1);
    // Ordering comes before cutting: the edges become left 20, top 50, right 100 and bottom 10.
    // The width is 80, so the left half ends at 20 + 40 = 60.
    EXPECT_EQ(left.adjustRectForSplitStatus(PdfRect(100, 10, 20, 50), 0), PdfRect(20, 50, 60, 10));
    // A rotated document's page is never cut, even with reversed edges.
    const PdfRect reversed(100, 10, 20, 50);
    // With a rotation the rectangle comes back exactly as given, so its edges are not put in order
    // either.
    EXPECT_EQ(left.adjustRectForSplitStatus(reversed, 90), reversed);
    EXPECT_EQ(left.adjustRectForSplitStatus(reversed, -90), reversed);

    clsVirtualPage right(1, 1, 2);
    // Takes the rectangle of the right half, already cut, and returns its smaller x, which is 595
    // whichever way round the edges are. Left halves and whole pages start at the page's own edge
    // and give 0.
    EXPECT_DOUBLE_EQ(right.getXOffset(PdfRect(595, 842, 1190, 0)), 595);
    EXPECT_DOUBLE_EQ(right.getXOffset(PdfRect(1190, 842, 595, 0)), 595);
    EXPECT_DOUBLE_EQ(left.getXOffset(PdfRect(595, 842, 1190, 0)), 0);
    EXPECT_DOUBLE_EQ(clsVirtualPage(1, 1, 0).getXOffset(PdfRect(595, 842, 1190, 0)), 0);
}

// Thumbnails come from a folder per document, found through the registered lookup.
class VirtualPageThumbnails : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The path is copied into the lookup below, so the folder has to be valid first.
        ASSERT_TRUE(mFolder.isValid());
        const QString path = mFolder.path();
        modThumbnailFolders::setLookup([path](qint64 pdfNum) { return pdfNum == 1 ? path : QString(); });
    }
    // The lookup is shared by the whole program and outlives the fixture. Left in place, it would
    // send later tests to a folder that is deleted together with mFolder.
    void TearDown() override { modThumbnailFolders::setLookup({}); }

    // Left half red, right half blue.
    QString writeThumbnail(qint64 page, int width = 141, int height = 200)
    {
        QImage pic(width, height, QImage::Format_RGB32);
        pic.fill(Qt::blue);
        // The painter is a temporary that ends with this statement, so painting is finished before
        // the picture is saved. For a width of 141 the red part is columns 0 to 69.
        QPainter(&pic).fillRect(0, 0, width / 2, height, Qt::red);
        // The file name is the page number padded with zeros to ten digits, so page 7 is
        // 0000000007.png. This must match the name the page looks for.
        const QString file = QDir(mFolder.path()).filePath(QStringLiteral("%1.png").arg(page, 10, 10, QLatin1Char('0')));
        EXPECT_TRUE(pic.save(file, "PNG"));
        return file;
    }

    QTemporaryDir mFolder;
};

TEST_F(VirtualPageThumbnails, FoundOnceTheFileExistsAndKeptAfterwards)
{
    clsVirtualPage whole(1, 7, 0), left(1, 7, 1), right(1, 7, 2);
    EXPECT_TRUE(whole.Thumbnail().isNull());
    EXPECT_TRUE(left.Thumbnail().isNull());
    EXPECT_TRUE(right.Thumbnail().isNull());

    // The same three objects were asked before the file existed. The miss must not be remembered,
    // or a page drawn too early would stay blank for good.
    const QString file = writeThumbnail(7);
    EXPECT_TRUE(file.endsWith(QStringLiteral("/0000000007.png")));
    const QImage first = whole.Thumbnail();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(first.size(), QSize(141, 200));

    // With the file gone, the equal cache key shows that the page kept the image it had found.
    ASSERT_TRUE(QFile::remove(file));
    EXPECT_EQ(whole.Thumbnail().cacheKey(), first.cacheKey());

    // Other documents have no folder; pages without a file have no thumbnail.
    EXPECT_TRUE(clsVirtualPage(2, 7, 0).Thumbnail().isNull());
    EXPECT_TRUE(clsVirtualPage(1, 8, 0).Thumbnail().isNull());
}

TEST_F(VirtualPageThumbnails, DecodedWhenFirstDrawnAndSharedByThePagesOfOneParentPage)
{
    writeThumbnail(4);
    // The counter runs on through all tests, so only the difference from this value means
    // anything.
    const qint64 before = modThumbnailFolders::decodeCount();
    std::vector<clsVirtualPage> pages;
    // The sides cycle through 0, 1 and 2, so pages[0] and pages[3] are whole and pages[1] is a
    // left half. Building 500 pages must not decode anything.
    for (int i = 0; i < 500; ++i)
        pages.emplace_back(1, 4, i % 3);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<virtual_page parent_page_num='4'/>")));
    pages.emplace_back(1, doc.documentElement());
    EXPECT_EQ(modThumbnailFolders::decodeCount(), before);

    const QImage first = pages[0].Thumbnail();
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(pages[3].Thumbnail().cacheKey(), first.cacheKey());
    EXPECT_EQ(pages.back().Thumbnail().cacheKey(), first.cacheKey());
    // The half is cut from the picture already decoded, 141 / 2 = 70 columns, so the count below
    // rises by one for all these reads together.
    EXPECT_EQ(pages[1].Thumbnail().size(), QSize(70, 200));
    EXPECT_EQ(modThumbnailFolders::decodeCount(), before + 1);

    // A thumbnail written anew (another document in the slot) is decoded again.
    QFile::remove(QDir(mFolder.path()).filePath(QStringLiteral("0000000004.png")));
    writeThumbnail(4, 30, 40);
    // A page that has not looked yet gets the new picture, while pages[0] goes on showing the one
    // it kept.
    EXPECT_EQ(clsVirtualPage(1, 4, 0).Thumbnail().size(), QSize(30, 40));
    EXPECT_EQ(pages[0].Thumbnail().cacheKey(), first.cacheKey());
}

TEST_F(VirtualPageThumbnails, AFileThatIsNotAPictureIsLookedForAgain)
{
    const QString file = QDir(mFolder.path()).filePath(QStringLiteral("0000000003.png"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // Starts like a PNG but cannot be decoded, as when the file is read while still being
        // written.
        f.write("\x89PNG half written");
    }
    clsVirtualPage page(1, 3, 0);
    EXPECT_TRUE(page.Thumbnail().isNull());
    QFile::remove(file);
    writeThumbnail(3, 20, 10);
    // The failed attempt was not kept, so the same page finds the good file on its next read.
    EXPECT_EQ(page.Thumbnail().size(), QSize(20, 10));
}

TEST_F(VirtualPageThumbnails, HalvesAreHalfAsWideAndKept)
{
    writeThumbnail(5);
    clsVirtualPage left(1, 5, 1), right(1, 5, 2);
    const QImage l = left.Thumbnail();
    const QImage r = right.Thumbnail();
    // The width of 141 is odd, and both halves round down to 70.
    ASSERT_EQ(l.size(), QSize(70, 200));
    ASSERT_EQ(r.size(), QSize(70, 200));
    EXPECT_EQ(l.pixelColor(0, 100), QColor(Qt::red));
    EXPECT_EQ(l.pixelColor(69, 100), QColor(Qt::red));
    EXPECT_EQ(r.pixelColor(1, 100), QColor(Qt::blue));
    EXPECT_EQ(r.pixelColor(69, 100), QColor(Qt::blue));
    EXPECT_EQ(left.Thumbnail().cacheKey(), l.cacheKey());
    EXPECT_EQ(right.Thumbnail().cacheKey(), r.cacheKey());

    // A clone shares the whole thumbnail and makes its own halves.
    clsVirtualPagePtr c = left.clone();
    const QImage cl = c->Thumbnail();
    EXPECT_EQ(cl.size(), QSize(70, 200));
    // The pixels are alike but the cache keys differ, so the clone did not inherit the finished
    // half.
    EXPECT_NE(cl.cacheKey(), l.cacheKey());
    // Changing the side after a half has been made must bring back the whole picture, so the kept
    // half may not be returned regardless of the side.
    c->setSideOfSpread(0);
    EXPECT_EQ(c->Thumbnail().size(), QSize(141, 200));

    // One pixel wide has no half to show.
    writeThumbnail(6, 1, 10);
    // Half of one column rounds down to 0, which gives a null image, while the whole page still
    // shows its 1 by 10 picture.
    EXPECT_TRUE(clsVirtualPage(1, 6, 2).Thumbnail().isNull());
    EXPECT_EQ(clsVirtualPage(1, 6, 0).Thumbnail().size(), QSize(1, 10));
}

TEST_F(VirtualPageThumbnails, IgnoredPagesAreVeiledAnewAtEachRead)
{
    writeThumbnail(2);
    clsVirtualPage page(1, 2, 0);
    // Read before the flag is set, so there is an unveiled image to compare with at the end.
    const QImage clean = page.Thumbnail();
    page.setDoIgnorePage(true);
    const QImage v1 = page.Thumbnail();
    const QImage v2 = page.Thumbnail();
    ASSERT_EQ(v1.size(), clean.size());
    // Each read paints a new image, so a caller that draws an ignored page often should hold on to
    // the result.
    EXPECT_NE(v1.cacheKey(), v2.cacheKey());
    EXPECT_NE(v1.cacheKey(), clean.cacheKey());
    // 70 % of light grey over red: 0.3 * 255 + 0.7 * 240 = 244.5, 0.7 * 240 = 168.
    const QColor over = v1.pixelColor(10, 10);
    EXPECT_NEAR(over.red(), 244, 2);
    EXPECT_NEAR(over.green(), 168, 2);
    EXPECT_NEAR(over.blue(), 168, 2);
    EXPECT_EQ(v1.pixel(10, 10), v2.pixel(10, 10));

    page.setDoIgnorePage(false);
    // The veil goes onto a copy: once the flag is off, the page returns the very image from
    // before, its pixels still plain red.
    EXPECT_EQ(page.Thumbnail().cacheKey(), clean.cacheKey());
    EXPECT_EQ(clean.pixelColor(10, 10), QColor(Qt::red));

    clsVirtualPage noFile(1, 40, 0);
    noFile.setDoIgnorePage(true);
    // Without a picture there is nothing to veil, and the result stays a null image and not a grey
    // one.
    EXPECT_TRUE(noFile.Thumbnail().isNull());
}

TEST_F(VirtualPageThumbnails, ReaderOfAnotherElementReadsNoThumbnail)
{
    writeThumbnail(3);
    QDomDocument doc;
    ASSERT_TRUE(doc.setContent(QStringLiteral("<virtual_pages parent_page_num='3'/>")));
    // The file for page 3 exists, but an element of another name leaves the page number at 0, so
    // that file is not looked up.
    clsVirtualPage wrong(1, doc.documentElement());
    EXPECT_EQ(wrong.ParentPageNum(), 0);
    EXPECT_TRUE(wrong.Thumbnail().isNull());

    ASSERT_TRUE(doc.setContent(QStringLiteral("<virtual_page parent_page_num='3'/>")));
    clsVirtualPage right(1, doc.documentElement());
    EXPECT_FALSE(right.Thumbnail().isNull());
}
