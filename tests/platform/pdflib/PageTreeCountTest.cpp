// A page tree is read whole however many pages it lists: past a million pages none is
// lost, and a tree that lists more pages than a file can hold objects (subtrees shared
// to make them up) is refused with that reason, never cut.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMessages.h"

#include <functional>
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

// One flat node of `pages` pages that gives them a 300 by 400 /MediaBox, /Rotate 90 and
// resources naming a form that fills a square blue; every page draws the form. Even
// pages have a /MediaBox of their own, 100 + i points wide, and page 1 a /Rotate 180;
// the last page links to the one before it and has a red square annotation.
void writeInheritingFlatTree(const QString &path, int pages)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(5 + i) + " 0 R ";
    objects.push_back("<< /Type /Pages /MediaBox [0 0 300 400] /Rotate 90 /Resources << /XObject << /Fill 4 0 R >> "
                      ">> /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>");
    objects.push_back(PdfFixture::rawStream("/Fill Do"));
    objects.push_back(
        PdfFixture::rawStream("0 0 1 rg 0 0 100 100 re f", "/Type /XObject /Subtype /Form /BBox [0 0 100 100]"));
    for (int i = 0; i < pages; ++i)
        objects.push_back("<< /Type /Page /Parent 2 0 R /Contents 3 0 R" +
                          (i % 2 == 0 ? " /MediaBox [0 0 " + std::to_string(100 + i) + " 200]" : std::string()) +
                          (i == 1 ? " /Rotate 180" : "") +
                          (i == pages - 1 ? " /Annots [<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [" +
                                                std::to_string(5 + i - 1) +
                                                " 0 R /Fit] >> << /Type /Annot /Subtype /Square /Rect [150 150 "
                                                "250 250] /C [1 0 0] >>]"
                                          : "") +
                          " >>");
    PdfFixture::writeRaw(path, objects);
}

// A root of `nodes` nodes, each of `perNode` pages: a node as wide as a flat node of
// pages but whose /Count is not the length of its /Kids. Page i (0-based) is 100 + i
// points wide.
void writeTreeOfNodes(const QString &path, int nodes, int perNode)
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    const int firstPage = 3 + nodes;
    std::string kids;
    for (int n = 0; n < nodes; ++n)
        kids += std::to_string(3 + n) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(nodes * perNode) + " >>");
    for (int n = 0; n < nodes; ++n) {
        std::string pages;
        for (int k = 0; k < perNode; ++k)
            pages += std::to_string(firstPage + n * perNode + k) + " 0 R ";
        objects.push_back("<< /Type /Pages /Parent 2 0 R /Kids [" + pages + "] /Count " + std::to_string(perNode) +
                          " >>");
    }
    for (int i = 0; i < nodes * perNode; ++i)
        objects.push_back("<< /Type /Page /Parent " + std::to_string(3 + i / perNode) + " 0 R /MediaBox [0 0 " +
                          std::to_string(100 + i) + " 200] >>");
    PdfFixture::writeRaw(path, objects);
}

// Four objects: a root listing node 3 `times` times, node 3 a wide node listing page 4
// `wide` times, its /Count true: times * wide pages.
void writeWideSharedTree(const QString &path, int times, int wide)
{
    std::string shared, pages;
    for (int i = 0; i < times; ++i)
        shared += "3 0 R ";
    for (int i = 0; i < wide; ++i)
        pages += "4 0 R ";
    PdfFixture::writeRaw(path, {"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [" + shared + "] /Count " +
                                    std::to_string(int64_t(times) * wide) + " >>",
                                "<< /Type /Pages /Parent 2 0 R /Kids [" + pages + "] /Count " + std::to_string(wide) +
                                    " >>",
                                "<< /Type /Page /Parent 3 0 R /MediaBox [0 0 200 200] >>"});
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
    const struct {
        const char *what;
        std::function<void(const QString &)> write;
    } cases[] = {
        {"nodes of two kids, 23 deep", [](const QString &p) { writeSharedTree(p, 23, 1); }},
        {"2,048 times a wide node of 4,096 pages", [](const QString &p) { writeWideSharedTree(p, 2048, 4096); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);  // 8,388,608 pages
        c.write(path("huge.pdf"));
        try {
            Document::open(path("huge.pdf").toStdString());
            ADD_FAILURE() << "opened";
        } catch (const pdflib::PdfError &e) {
            EXPECT_EQ(e.refusal(), pdflib::Refusal::Unreadable);
            EXPECT_EQ(std::string(e.what()), "the document's page tree lists more than 8388607 pages");
        }
    }
    // One page fewer is a document.
    writeWideSharedTree(path("most.pdf"), 2047, 4096);
    EXPECT_EQ(Document::open(path("most.pdf").toStdString()).pageCount(), 2047 * 4096);
}

// A node as wide as a flat node of pages whose kids are nodes is read kid by kid: every
// page is found where the file puts it, with its own size.
TEST_F(PageTreeCount, ANodeOfThousandsOfNodesHasEachPageWhereTheFilePutsIt)
{
    for (const int perNode : {1, 2}) {
        SCOPED_TRACE(perNode);
        constexpr int kNodes = 4096;
        writeTreeOfNodes(path("nodes.pdf"), kNodes, perNode);
        const Document doc = Document::open(path("nodes.pdf").toStdString());
        ASSERT_EQ(doc.pageCount(), kNodes * perNode);
        int wrong = 0;
        for (int i = 0; i < kNodes * perNode; ++i) {
            if (!doc.pageReadable(i) || widthOf(doc, i) != 100 + i) {
                if (++wrong <= 5)
                    ADD_FAILURE() << "page " << i << ": readable " << doc.pageReadable(i) << ", " << widthOf(doc, i)
                                  << " wide";
            }
        }
        EXPECT_EQ(wrong, 0);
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
        ASSERT_NE(doc.impl().treeIndex, nullptr);  // its pages found by number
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

// The pages of a wide node found by number inherit what the node gives them, in any
// order they are asked for, and so do they once the file's tree is back for an edit.
TEST_F(PageTreeCount, AWideNodesPagesInheritWhatItGivesThem)
{
    constexpr int kPages = 5000;
    writeInheritingFlatTree(path("inheriting.pdf"), kPages);
    Document doc = Document::open(path("inheriting.pdf").toStdString());
    ASSERT_NE(doc.impl().treeIndex, nullptr);
    std::vector<std::string> messages;
    doc.setMessageHandler([&](pdflib::MessageKind, const std::string &m) { messages.push_back(m); });
    const auto check = [&](const char *when) {
        SCOPED_TRACE(when);
        for (const int i : {kPages - 1, 0, 2501, 1, 2500, 4998}) {
            EXPECT_EQ(widthOf(doc, i), i % 2 == 0 ? 100 + i : 300) << "page " << i;
            EXPECT_EQ(doc.pageBoxes(i).orientation, i == 1 ? 180 : 90) << "page " << i;
        }
        pdflib::RenderRequest r;
        r.clip = PdfRect(0, 400, 300, 0);
        r.scale = 0.5;
        for (const int i : {kPages - 1, 2501})  // the form named by the node's resources
            EXPECT_EQ(countPixels(doc.renderRegion(i, r), isBlue), 50 * 50) << "page " << i;
        // Loaded with its annotations and links, the link's page looked up by its object.
        r.annotations = true;
        EXPECT_GT(countPixels(doc.renderRegion(kPages - 1, r), isRed), 0);
        for (const std::string &m : messages)
            ADD_FAILURE() << "the library said: " << m;
        messages.clear();
    };
    check("found by number");
    doc.addBlankPage(PdfRect(0, 200, 77, 0), 0, -1);
    ASSERT_EQ(doc.impl().treeIndex, nullptr);
    ASSERT_EQ(doc.pageCount(), kPages + 1);
    check("the file's tree back");
}

// A page added to, or imported into, a document with a wide node lands where it was put,
// and the pages around it keep their order.
TEST_F(PageTreeCount, APageAddedToAWideNodeLandsWhereItWasPut)
{
    constexpr int kPages = 5000;
    writeFlatTree(path("wide.pdf"), kPages);
    PdfFixture::writeRaw(path("one.pdf"), {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                           "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 77 200] >>"});
    const Document source = Document::open(path("one.pdf").toStdString());
    for (const bool imported : {false, true}) {
        for (const int at : {0, 2500, kPages, -1}) {
            SCOPED_TRACE(std::string(imported ? "imported at " : "added at ") + std::to_string(at));
            Document doc = Document::open(path("wide.pdf").toStdString());
            ASSERT_EQ(doc.pageCount(), kPages);
            (void)widthOf(doc, 4000);  // read through the library's page map first
            if (imported)
                doc.importPage(source, 0, at);
            else
                doc.addBlankPage(PdfRect(0, 200, 77, 0), 0, at);
            ASSERT_EQ(doc.pageCount(), kPages + 1);
            const int put = at < 0 ? kPages : at;
            EXPECT_EQ(widthOf(doc, put), 77) << "the new page is not where it was put";
            for (const int i : {0, 1, 2499, 2500, 2501, kPages - 1, kPages}) {
                if (i == put)
                    continue;
                EXPECT_EQ(widthOf(doc, i), 100 + (i < put ? i : i - 1)) << "page " << i;
            }
        }
    }
}
