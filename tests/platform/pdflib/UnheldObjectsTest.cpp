// A document that reads page after page lets go of the file's objects nothing holds: a
// walk over thousands of pages leaves it holding a bounded number of them, and a page
// read again after they went draws and reads as it did, whatever kind of page it is.
#include "PdfTestUtil.h"

#include "fixtures/MainThreadFixtures.h"
#include "fixtures/PackedPdf.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfPageIndex.h"

#include <memory>
#include <string>
#include <vector>

using pdflib::Document;
using pdflib::RegionDrawing;
using pdflib::RenderRequest;

namespace {

// More pages than the widest node read whole: the tree's pages are found by number, its
// window hung from the catalog (PdfPageIndex.h).
constexpr int kPages = 4200;
// The first pages are packed in an object stream with the shared objects (the tree's
// node apart: read again, a wide node would keep its stream's objects).
constexpr int kPackedPages = 8;
constexpr unsigned kFirstPage = 10;
unsigned pageNum(int i) { return kFirstPage + 2 * unsigned(i); }

std::string streamObject(const std::string &data)
{
    return "<< /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// Pages of 100 x 100 points. Page i names the shared resources (i % 3 == 0), inherits
// the tree's (i % 3 == 1) or holds its own (i % 3 == 2); each writes its number, and
// those sharing resources draw the shared form too.
bool writePages(const QString &path)
{
    PdfFixture::PackedPdf pdf;
    pdf.plain(1, "<< /Type /Catalog /Pages 2 0 R >>");
    std::string kids;
    for (int i = 0; i < kPages; ++i)
        kids += std::to_string(pageNum(i)) + " 0 R ";
    pdf.plain(2, "<< /Type /Pages /MediaBox [0 0 100 100] /Resources 4 0 R /Kids [" + kids +
                      "] /Count " + std::to_string(kPages) + " >>");
    pdf.packed(3, "<< /Font << /F1 5 0 R >> /XObject << /X1 6 0 R >> >>");
    pdf.packed(4, "<< /Font << /F1 5 0 R >> >>");
    pdf.packed(5, "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    pdf.plain(6, "<< /Type /XObject /Subtype /Form /BBox [0 0 100 100] /Length 25 >>\nstream\n"
                 "0 0 1 rg 60 60 30 30 re f\nendstream");
    for (int i = 0; i < kPages; ++i) {
        const std::string resources = i % 3 == 0   ? " /Resources 3 0 R"
                                      : i % 3 == 1 ? ""
                                                   : " /Resources << /Font << /F1 5 0 R >> >>";
        const std::string page = "<< /Type /Page /Parent 2 0 R /Contents " + std::to_string(pageNum(i) + 1) +
                                 " 0 R" + resources + " >>";
        if (i < kPackedPages)
            pdf.packed(pageNum(i), page);
        else
            pdf.plain(pageNum(i), page);
        std::string content = "BT /F1 14 Tf 8 20 Td (page " + std::to_string(i + 1) + ") Tj ET";
        if (i % 3 == 0)
            content += " /X1 Do";
        pdf.plain(pageNum(i) + 1, streamObject(content));
    }
    return pdf.write(path);
}

RenderRequest whole(double scale)
{
    RenderRequest r;
    r.clip = PdfRect(0, 100, 100, 0);
    r.scale = scale;
    return r;
}

// What a page shows: its picture and its text.
struct Read {
    QImage picture;
    std::string text;
};

Read readPage(const Document &doc, int index)
{
    Read read{doc.renderRegion(index, whole(1.0)), {}};
    for (const pdflib::TextRecord &t : doc.textRecords(index)) {
        read.text += t.fontName + ":";
        for (const std::u32string &piece : t.pieces)
            for (const char32_t c : piece)
                read.text += char(c);
        read.text += ";";
    }
    return read;
}

// Reads every page, as a render thread drawing the pages of a long file does.
void walkEveryPage(const Document &doc)
{
    for (int i = 0; i < kPages; ++i)
        ASSERT_FALSE(doc.renderRegion(i, whole(0.1)).isNull()) << "page " << i + 1;
}

int64_t heldObjects(const Document &doc) { return pdflib::detail::heldFileObjects(doc.impl().doc); }

// The most objects a walk over the pages may leave held: a plain page is its object
// and its content's; the packed objects come back with their stream whenever one of
// them is read again; the index keeps the pages it showed last.
int64_t heldAfterAWalk(const Document &doc)
{
    const int64_t pages = pdflib::detail::pagesBetweenReleases(doc.objectCount()) + pdflib::detail::kRecentPages;
    return 2 * pages + kPackedPages + 8;
}

// A mark on the object read under num, which the same object read again does not carry.
void mark(const Document &doc, unsigned num)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    pdflib::detail::mu(ctx, [&] { pdf_set_obj_memo(ctx, pdf_get_xref_entry(ctx, pdf, int(num))->obj, 1, 1); });
}
bool marked(const Document &doc, unsigned num)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    int memo = 0, value = 0;
    pdflib::detail::mu(ctx, [&] {
        pdf_obj *obj = pdf_get_xref_entry(ctx, pdf, int(num))->obj;
        memo = obj && pdf_obj_memo(ctx, obj, 1, &value);
    });
    return memo && value;
}

class UnheldObjects : public FixtureDirTest {
protected:
    void SetUp() override { ASSERT_TRUE(writePages(path("pages.pdf"))); }
    std::string file() const { return path("pages.pdf").toStdString(); }
};

}  // namespace

TEST_F(UnheldObjects, AWalkOverEveryPageHoldsABoundedNumberOfObjects)
{
    const Document doc = Document::open(file());
    ASSERT_NE(doc.impl().treeIndex, nullptr);  // the pages are found by number
    walkEveryPage(doc);
    EXPECT_LE(heldObjects(doc), heldAfterAWalk(doc));
    EXPECT_LT(heldAfterAWalk(doc), kPages);  // without letting go, every page read stays
}

TEST_F(UnheldObjects, PagesReadAgainAfterALetGoDrawAndReadTheSame)
{
    struct Case {
        const char *what;
        int page;
    };
    const Case cases[] = {
        {"a page in an object stream, sharing resources", 3},
        {"a page in an object stream, inheriting its resources", 4},
        {"a page sharing resources", 3000},
        {"a page inheriting its resources", 3001},
        {"a page holding its own resources", 3002},
    };
    // The pages as a document that read nothing else shows them.
    std::vector<Read> first;
    for (const Case &c : cases) {
        const Document fresh = Document::open(file());
        first.push_back(readPage(fresh, c.page));
    }
    const Document doc = Document::open(file());
    // One page drawn from while the others are read and let go.
    constexpr int kHeld = 2001;  // it shares the resources
    const Read heldFirst = readPage(doc, kHeld);
    const RegionDrawing held(doc, kHeld, whole(1.0));
    for (const Case &c : cases) {
        readPage(doc, c.page);
        mark(doc, pageNum(c.page));
    }
    walkEveryPage(doc);
    ASSERT_LE(heldObjects(doc), heldAfterAWalk(doc));  // they were let go

    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].what);
        const Read again = readPage(doc, cases[i].page);
        ASSERT_FALSE(marked(doc, pageNum(cases[i].page)));  // read again
        EXPECT_EQ(again.text, first[i].text);
        EXPECT_NE(again.text.find("page " + std::to_string(cases[i].page + 1)), std::string::npos);
        EXPECT_TRUE(again.picture == first[i].picture);
    }
    SCOPED_TRACE("a page held open");
    QImage picture(heldFirst.picture.size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    pdflib::PixelTarget target;
    target.pixels = picture.bits();
    target.width = picture.width();
    target.height = picture.height();
    target.rowBytes = picture.bytesPerLine();
    held.drawInto(target, 0, 0);
    EXPECT_TRUE(picture == heldFirst.picture);
    EXPECT_EQ(readPage(doc, kHeld).text, heldFirst.text);
}

TEST_F(UnheldObjects, ALargeObjectStaysWithTheObjectsPackedBesideIt)
{
    // One node of 5,000 kids listing one page, packed with it and the catalog: read again,
    // any of them would parse the node again.
    ASSERT_TRUE(PdfFixture::writeRepeatedPageTree(path("repeated.pdf"), 5000));
    const Document doc = Document::open(path("repeated.pdf").toStdString());
    ASSERT_FALSE(doc.renderRegion(0, whole(0.1)).isNull());
    mark(doc, 2);
    mark(doc, 3);
    ASSERT_TRUE(marked(doc, 2) && marked(doc, 3));
    for (int i = 0; i < 5 * pdflib::detail::pagesBetweenReleases(doc.objectCount()); ++i)
        ASSERT_FALSE(doc.renderRegion(i, whole(0.1)).isNull()) << "page " << i + 1;
    EXPECT_TRUE(marked(doc, 2)) << "the node was read again";
    EXPECT_TRUE(marked(doc, 3)) << "the page beside it was read again";
}

