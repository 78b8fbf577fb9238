#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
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
        pdflib::MessageScope scope(&handler);
        const Document doc = Document::open(path("w.pdf").toStdString());
        EXPECT_EQ(doc.pageCount(), 1);
    }
    EXPECT_FALSE(seen.empty());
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
    double x = 0, y = 0;
    PdfMatrix m = recs[0].tm;
    m.Transform(x, y);
    recs[0].ctm.Transform(x, y);
    EXPECT_NEAR(x, 120, 1e-3);
    EXPECT_NEAR(y, 700, 1e-3);
    EXPECT_EQ(recs[0].textLen, 8);
    ASSERT_EQ(recs[0].pieces.size(), 1u);
    EXPECT_EQ(recs[0].pieces[0], U"Hi there");
    EXPECT_NEAR(recs[0].spaceWidth, 0.278 * 24, 0.01);
    EXPECT_GT(recs[0].textWidth, 80);
    EXPECT_EQ(recs[1].fontName, "Times-Roman");
    EXPECT_EQ(pdflib::firstRightToLeftChar(U"ab\u05D0"), 2);
    EXPECT_EQ(pdflib::firstRightToLeftChar(U"abc"), -1);
}
