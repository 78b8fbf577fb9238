// What the recursion guard keeps of a Type 3 glyph's procedure while it runs is gone
// once it has run: a glyph drawn once is drawn the same again on the same thread. And a
// glyph whose procedure is run again while it runs, by the same font or by a second
// font over the same procedure, is refused at the level where it comes back.
#include "PdfTestUtil.h"
#include "LetterPage.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/routes/PdfRouteCounts.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;

namespace {

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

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

// A procedure that fills without a colour of its own takes the colour of the text that
// shows it, so the library records nothing of it to draw again: it runs the procedure
// each time the glyph is shown, the page's glyph and the glyph that procedure shows
// (/G) alike, each run inside the one that showed it. While it loads the font the
// library runs the procedure once, and the font asked for again meanwhile is a
// substitute. Shown at 400 pt in red, each level fills a red square of half the
// procedure's em: 200 pt for the page's glyph, 100 pt for the one it shows.
constexpr const char *kColourlessProcedure = "1000 0 d0 0 0 500 500 re f BT /G 500 Tf 600 0 Td (a) Tj ET";
constexpr int kPageGlyphSquare = 200 * 200;

std::vector<std::string> pageShowingF1(std::vector<std::string> fontObjects)
{
    std::vector<std::string> objs = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> >>"
        " /Contents 4 0 R >>",
        rawStream("1 0 0 rg BT /F1 400 Tf 50 300 Td (a) Tj ET")};
    objs.insert(objs.end(), fontObjects.begin(), fontObjects.end());
    return objs;
}

// The page's glyph shows itself: the procedure that runs comes back in the same buffer.
void writeColourlessGlyphShowingItself(const QString &path)
{
    writeRaw(path, pageShowingF1({type3Font(6, 7), rawStream(kColourlessProcedure), "<< /Font << /G 5 0 R >> >>"}));
}

// Two fonts over one procedure and one resource dictionary, whose /G is the second font.
// Asked for while the first font loads, the second is a substitute; it is loaded only
// while the page's glyph of the first runs, and the library reads the procedure again
// for it: the procedure that runs comes back in another buffer of the same bytes.
void writeColourlessGlyphShowingItsTwin(const QString &path)
{
    writeRaw(path, pageShowingF1({type3Font(7, 8), type3Font(7, 8), rawStream(kColourlessProcedure),
                                  "<< /Font << /G 6 0 R >> >>"}));
}

using pdflib::detail::CountedRoutes;

int64_t glyphRunsOnThisThread()
{
    for (const pdflib::detail::RouteCalls &route : pdflib::detail::routeCallsOnThisThread())
        if (route.name == "pdf_run_glyph")
            return route.calls;
    return -1;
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

// Refused where it comes back, a glyph's procedure runs three times: once while its
// font loads, once for the page's glyph, and the run that finds it running. Each run
// let through besides draws one more level and counts one more. Come back in another
// buffer, it is met while the second font loads, which the library gives up with a
// warning, and the page draws with the first level only; come back in the same buffer,
// it is met as it is drawn, and the page may fail, but with the guard's word.
TEST_F(GlyphRecursionTest, AGlyphRunAgainWhileItRunsIsRefusedAtTheLevelWhereItComesBack)
{
    struct Case {
        const char *name;
        const char *file;
        std::function<void(const QString &)> write;
        bool drawn;  // must the page draw
    };
    const std::vector<Case> cases = {
        {"the same buffer", "itself.pdf", writeColourlessGlyphShowingItself, false},
        {"another buffer of the same procedure", "twin.pdf", writeColourlessGlyphShowingItsTwin, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(c.file);
        c.write(file);
        const Document doc = Document::open(file.toStdString());
        std::optional<QImage> picture;
        std::string failure;
        int64_t runs = 0;
        {
            const CountedRoutes counted;
            try {
                picture = drawn(doc);
            } catch (const pdflib::PdfError &e) {
                failure = e.what();
            }
            runs = glyphRunsOnThisThread();
        }
        EXPECT_EQ(runs, 3) << "the procedure's runs, the refused one included";
        if (picture) {
            EXPECT_EQ(countPixels(*picture, isRed), kPageGlyphSquare) << "only the page's glyph draws its square";
        } else {
            EXPECT_FALSE(c.drawn) << "the page failed: " << failure;
            EXPECT_NE(failure.find("recursive type3 glyph"), std::string::npos) << failure;
        }
    }
}
