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

TEST_F(PageTreeCount, AWideNodeIsSavedAsTheFileHasIt)
{
    constexpr int kPages = 5000;
    writeFlatTree(path("wide.pdf"), kPages);
    {
        const Document doc = Document::open(path("wide.pdf").toStdString());
        ASSERT_NE(doc.impl().fileRoot, nullptr);  // read through a balanced copy
        doc.save(path("saved.pdf").toStdString());
    }
    // Read as the library reads any file: one node, its kids references to pages whose
    // /Parent names it.
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    ASSERT_NE(ctx, nullptr);
    const QByteArray name = path("saved.pdf").toUtf8();
    pdf_document *saved = nullptr;
    int kids = -1, count = -1, direct = 0, strayParents = 0;
    fz_var(saved);
    fz_var(kids);
    fz_var(count);
    fz_var(direct);
    fz_var(strayParents);
    fz_try(ctx)
    {
        saved = pdf_open_document(ctx, name.constData());
        pdf_obj *root = pdf_dict_getp(ctx, pdf_trailer(ctx, saved), "Root/Pages");
        pdf_obj *list = pdf_dict_get(ctx, root, PDF_NAME(Kids));
        kids = pdf_array_len(ctx, list);
        count = pdf_dict_get_int(ctx, root, PDF_NAME(Count));
        for (int i = 0; i < kids; ++i) {
            pdf_obj *kid = pdf_array_get(ctx, list, i);
            if (!pdf_is_indirect(ctx, kid))
                ++direct;
            if (pdf_to_num(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Parent))) != pdf_to_num(ctx, root))
                ++strayParents;
        }
    }
    fz_always(ctx) { pdf_drop_document(ctx, saved); }
    fz_catch(ctx) { ADD_FAILURE() << fz_caught_message(ctx); }
    fz_drop_context(ctx);
    EXPECT_EQ(kids, kPages);
    EXPECT_EQ(count, kPages);
    EXPECT_EQ(direct, 0) << "kids written as direct dictionaries";
    EXPECT_EQ(strayParents, 0) << "pages whose /Parent is not the node that lists them";
}
