/*
 * Writes small PDFs into a fixture directory, opens them with Document and checks what comes back:
 * drawing callbacks, library messages, rendered pixels and text records. The content tests pass a
 * handler to parseContent, which calls it back for each rectangle drawn. The message tests install
 * a MessageHandler through a MessageScope, whose block also holds the Document, and look at the
 * collected texts once that block has ended.
 */
#include "LetterPage.h"
#include "PdfTestUtil.h"

#include "fixtures/PackedPdf.h"
#include "fixtures/PdfFixtures.h"
#include "fixtures/StreamEncodings.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"

#include <QFile>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;

class ContentAndMessages : public FixtureDirTest {};

namespace {
struct Throwing : pdflib::ContentHandler {
    int seen = 0;
    void rectangle(double, double, double, double) override
    {
        // Thrown on the second of five rectangles, so the parse is broken off midway with content
        // still to come.
        if (++seen == 2)
            throw std::runtime_error("handler gave up");
    }
};
struct Counting : pdflib::ContentHandler {
    int rects = 0;
    void rectangle(double, double, double, double) override { ++rects; }
};
}  // namespace

TEST_F(ContentAndMessages, AHandlersFailureComesOutAsPdfErrorAndTheDocumentStaysUsable)
{
    Page p;
    for (int i = 0; i < 4; ++i)
        p.rects.push_back(Rect(PdfRect(10.0 * i, 10, 10.0 * i + 5, 0)));
    // The form's rectangle must reach the handler as well: 4 on the page and 1 in the form make
    // the 5 expected below.
    Form f;
    f.rects.push_back(Rect(PdfRect(0, 5, 5, 0)));
    p.forms.push_back(f);
    writeFixture(path("h.pdf"), {p});
    const Document doc = Document::open(path("h.pdf").toStdString());
    Throwing t;
    try {
        doc.parseContent(0, t);
        FAIL() << "no exception";
    } catch (const PdfError &e) {
        EXPECT_STREQ(e.what(), "handler gave up");
    }
    // The same Document is parsed again after the failure. A full count of 5 shows that the
    // aborted run left nothing behind that shortens the next one.
    Counting c;
    doc.parseContent(0, c);
    EXPECT_EQ(c.rects, 5);
    EXPECT_EQ(doc.textRecords(0).size(), 0u);
}

TEST_F(ContentAndMessages, RepairMessagesReachTheThreadsHandlerNotStderr)
{
    Page p;
    p.rects.push_back(Rect(PdfRect(10, 20, 30, 10)));
    writeFixture(path("w.pdf"), {p});
    QFile f(path("w.pdf"));
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.resize(f.size() - 30));  // startxref and the end of the trailer are gone
    f.close();
    std::vector<std::string> seen;
    const pdflib::MessageHandler handler = [&](pdflib::MessageKind, const std::string &m) { seen.push_back(m); };
    {
        // The scope is given the handler's address, so the handler is declared outside the block
        // and outlives it. The document is declared after the scope and is therefore closed while
        // the handler is still installed.
        pdflib::MessageScope scope(&handler);
        const Document doc = Document::open(path("w.pdf").toStdString());
        EXPECT_EQ(doc.pageCount(), 1);
    }
    EXPECT_FALSE(seen.empty());
}

// A deflated stream is read without the sum of its bytes: one whose sum is wrong (its
// last four bytes) draws as its bytes say, and nothing is said of a damaged stream, as
// the library says when it computes the sum.
TEST_F(ContentAndMessages, ADeflatedStreamIsReadWithoutItsSum)
{
    StoredStream content = storeStream("0 0 1 rg 100 100 200 200 re f", Stored::Flate1);
    // XOR with a nonzero value is sure to change the byte, and it leaves the size as it was, so
    // /Length below stays right.
    content.bytes.back() = char(content.bytes.back() ^ 0x5a);
    PackedPdf pdf;
    pdf.plain(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.plain(2, "<< /Type /Pages /Kids [3 0 R] /Count 1 >>");
    pdf.plain(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    pdf.plain(4, "<< " + content.keys + " /Length " + std::to_string(content.bytes.size()) + " >>\nstream\n" +
                     content.bytes + "\nendstream");
    ASSERT_TRUE(pdf.write(path("sum.pdf")));
    std::vector<std::string> seen;
    const pdflib::MessageHandler handler = [&](pdflib::MessageKind, const std::string &m) { seen.push_back(m); };
    QImage page;
    {
        pdflib::MessageScope scope(&handler);
        const Document doc = Document::open(path("sum.pdf").toStdString());
        page = doc.renderRegion(0, wholeLetterPage());
    }
    ASSERT_FALSE(page.isNull());
    // PDF y runs upwards and image rows run downwards, hence 792 - 200. The rectangle covers 100
    // to 300 both ways, so this point is well inside it. Row 50 below is PDF y 742, outside it.
    EXPECT_EQ(page.pixel(200, 792 - 200), qRgb(0, 0, 255));
    EXPECT_EQ(page.pixel(50, 50), qRgb(255, 255, 255));
    for (const std::string &m : seen)
        EXPECT_EQ(m.find("data check"), std::string::npos) << m;
}

TEST_F(ContentAndMessages, TextRecordsCarryFontSizeAndPlacement)
{
    Page p;
    p.texts.push_back(Text("Helvetica", 24, 120, 700, "Hi there"));
    p.texts.push_back(Text("Times-Roman", 18, 120, 650, "x"));
    writeFixture(path("t.pdf"), {p});
    const Document doc = Document::open(path("t.pdf").toStdString());
    const auto recs = doc.textRecords(0);
    ASSERT_EQ(recs.size(), 2u);
    EXPECT_EQ(recs[0].fontName, "Helvetica");
    EXPECT_NEAR(recs[0].fontSize, 24, 1e-4);
    // The text origin goes through the text matrix first and the page's matrix second, which must
    // give the place the text was put at.
    double x = 0, y = 0;
    PdfMatrix m = recs[0].tm;
    m.Transform(x, y);
    recs[0].ctm.Transform(x, y);
    EXPECT_NEAR(x, 120, 1e-3);
    EXPECT_NEAR(y, 700, 1e-3);
    EXPECT_EQ(recs[0].textLen, 8);
    ASSERT_EQ(recs[0].pieces.size(), 1u);
    EXPECT_EQ(recs[0].pieces[0], U"Hi there");
    // Helvetica's space is 278 thousandths of the font size wide: 0.278 * 24 = 6.672.
    EXPECT_NEAR(recs[0].spaceWidth, 0.278 * 24, 0.01);
    EXPECT_GT(recs[0].textWidth, 80);
    EXPECT_EQ(recs[1].fontName, "Times-Roman");
    // The result is an index into the string, here 2 for the Hebrew letter after "ab", or -1 when
    // there is none.
    EXPECT_EQ(pdflib::firstRightToLeftChar(U"ab\u05D0"), 2);
    EXPECT_EQ(pdflib::firstRightToLeftChar(U"abc"), -1);
}
