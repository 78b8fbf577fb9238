// A page tree is read whole however many pages it lists: past a million pages none is
// lost, and a tree that lists more pages than a file can hold objects (subtrees shared
// to make them up) is refused with that reason, never cut.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/DocumentImpl.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <string>
#include <vector>

using pdflib::Document;

namespace {

// A root listing node 3 twice, which lists node 4 twice, ..., `levels` nodes deep, the
// deepest listing `leaves` references to one page: 2^levels * leaves pages, each
// count true.
void writeSharedTree(const QString &path, int levels, int leaves)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    long long below = leaves;
    std::vector<std::string> nodes;
    const int page = 3 + levels;
    std::string kids;
    for (int i = 0; i < leaves; ++i)
        kids += std::to_string(page) + " 0 R ";
    for (int level = levels; level >= 0; --level) {
        const int num = 2 + level;
        const std::string parent = level == 0 ? "" : " /Parent " + std::to_string(num - 1) + " 0 R";
        nodes.insert(nodes.begin(), "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(below) +
                                        parent + " >>");
        kids = std::to_string(num) + " 0 R " + std::to_string(num) + " 0 R";
        below *= 2;
    }
    objects.insert(objects.end(), nodes.begin(), nodes.end());
    objects.push_back("<< /Type /Page /Parent " + std::to_string(page - 1) + " 0 R /MediaBox [0 0 200 200] >>");
    PdfFixture::writeRaw(path, objects);
}

// One flat node of `pages` pages, page i (0-based) 100 + i points wide.
void writeFlatTree(const QString &path, int pages)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(3 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    for (int i = 0; i < pages; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + std::to_string(100 + i) + " 200] >>");
    PdfFixture::writeRaw(path, objects);
}

double widthOf(const Document &doc, int index)
{
    const std::optional<PdfRect> box = doc.pageBoxes(index).BBox(kBoxMedia);
    return box ? box->Right - box->Left : -1;
}

}  // namespace

class PageTreeCount : public FixtureDirTest {};

TEST_F(PageTreeCount, AMillionPagesAndMoreAreAllKept)
{
    writeSharedTree(path("many.pdf"), 10, 1100);  // 1,126,400 pages
    const Document doc = Document::open(path("many.pdf").toStdString());
    EXPECT_EQ(doc.pageCount(), 1126400);
    EXPECT_TRUE(doc.pageReadable(1126399));
    EXPECT_TRUE(doc.pageReadable(1048576));
}

TEST_F(PageTreeCount, MorePagesThanAFileCanNumberAreRefusedWithTheReason)
{
    writeSharedTree(path("huge.pdf"), 23, 1);  // 8,388,608 pages
    try {
        Document::open(path("huge.pdf").toStdString());
        FAIL() << "opened";
    } catch (const pdflib::PdfError &e) {
        EXPECT_EQ(e.refusal(), pdflib::Refusal::Unreadable);
        EXPECT_EQ(std::string(e.what()), "the document's page tree lists more than 8388607 pages");
    }
}

// A node of thousands of kids is read by number, its pages found through the library's
// page map: every page is the one the file puts there, also once a page is taken out.
TEST_F(PageTreeCount, AWideNodeFindsEachPageWhereTheFilePutsIt)
{
    constexpr int kPages = 5000;
    writeFlatTree(path("wide.pdf"), kPages);
    Document doc = Document::open(path("wide.pdf").toStdString());
    ASSERT_EQ(doc.pageCount(), kPages);
    // Reading it is no edit: an edit section of the cross-reference, as long as the
    // file's own, would be made by every open.
    EXPECT_EQ(doc.impl().doc->num_incremental_sections, 0);
    for (const int i : {0, 1, 2500, kPages - 1})
        EXPECT_EQ(widthOf(doc, i), 100 + i) << "page " << i;
    doc.deletePage(10);
    ASSERT_EQ(doc.pageCount(), kPages - 1);
    for (const int i : {9, 10, 2500, kPages - 2})
        EXPECT_EQ(widthOf(doc, i), 100 + (i < 10 ? i : i + 1)) << "page " << i << " after the 11th was taken out";
}
