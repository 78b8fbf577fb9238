// What the recursion guard keeps of a Type 3 glyph's procedure while it runs is gone
// once it has run: a glyph drawn once is drawn the same again on the same thread.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

#include <string>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

RenderRequest wholeLetterPage()
{
    RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 1;
    return r;
}

// The glyph's procedure fills a red square over its lower left quarter, then shows
// the font's glyph again, half as large, 0.6 em right of it (which the library, still
// loading the font, draws in a substitute). The page shows it at 400 pt.
constexpr const char *kProcedure = "1000 0 d0 1 0 0 rg 0 0 500 500 re f BT /G 500 Tf 600 0 Td (a) Tj ET";

std::string type3Font(int charProc, int resources)
{
    return "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
           " /CharProcs << /a " + ref(charProc) + " >> /Encoding << /Differences [97 /a] >> /FirstChar 97"
           " /LastChar 97 /Widths [1000] /Resources " + ref(resources) + " >>";
}

// One font whose glyph shows itself (/G is the font itself).
void writeGlyphShowingItself(const QString &path)
{
    writeRaw(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >>"
                    " /Contents 4 0 R >>",
                    rawStream("BT /F1 400 Tf 50 300 Td (a) Tj ET"), type3Font(6, 7), rawStream(kProcedure),
                    "<< /Font << /G 5 0 R >> >>"});
}

QImage drawn(const Document &doc)
{
    RenderRequest r = wholeLetterPage();
    return doc.renderRegion(0, r);
}

}  // namespace

class GlyphRecursionTest : public FixtureDirTest {};

// What a glyph's drawing kept while it ran is gone once it has drawn: the page drawn
// again on the same thread, from the same document and from one opened anew, is the
// same picture.
TEST_F(GlyphRecursionTest, APageOfGlyphsDrawsTheSameEachTime)
{
    const QString file = path("glyph.pdf");
    writeGlyphShowingItself(file);
    const Document doc = Document::open(file.toStdString());
    const QImage first = drawn(doc);
    ASSERT_GT(countPixels(first, isRed), 30000);
    for (int again = 0; again < 3; ++again) {
        SCOPED_TRACE(again);
        EXPECT_TRUE(drawn(doc) == first) << "drawn again, the page differs";
        const Document reopened = Document::open(file.toStdString());
        EXPECT_TRUE(drawn(reopened) == first) << "drawn from the file opened again, the page differs";
    }
}
