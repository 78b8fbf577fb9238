// Which layers a page uses, read quickly: for every kind of page the same answer as the
// content parser, and the parser (with its log lines) wherever the quick read is unsure.
#include "PdfTestUtil.h"

#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

#include <set>
#include <utility>

using namespace PdfFixture;
using pdflib::Document;

namespace {

struct LayerCollector : pdflib::ContentHandler {
    std::set<int> handles;
    void beginLayer(int64_t handle) override
    {
        if (handle >= 0)
            handles.insert(int(handle));
    }
};

std::vector<int> parsedLayers(const Document &doc, int page)
{
    LayerCollector c;
    doc.parseContent(page, c);
    return {c.handles.begin(), c.handles.end()};
}

// One page over four groups A..D (objects 5..8) and the objects every case may use.
std::vector<std::string> pageObjects(const std::string &resources, const std::string &contents)
{
    const std::string groups = "5 0 R 6 0 R 7 0 R 8 0 R";
    std::string pixel = "\xff";
    return {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + groups + "] /D << /Order [" + groups + "] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] /Resources << " + resources + " >> /Contents " +
            contents + " >>",
        "",  // 4: the page's content, filled in by the case
        "<< /Type /OCG /Name (A) >>",
        "<< /Type /OCG /Name (B) >>",
        "<< /Type /OCG /Name (C) >>",
        "<< /Type /OCG /Name (D) >>",
        "<< /Type /OCMD /OCGs [6 0 R 7 0 R] >>",  // 9
        // 10: a form marking B and drawing form 11, which marks D
        rawStream("/OC /b BDC 0 0 1 1 re f EMC /F2 Do",
                  "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Properties << /b 6 0 R >> "
                  "/XObject << /F2 11 0 R >> >>"),
        rawStream("q /OC /d BDC EMC Q",
                  "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Properties << /d 8 0 R >> >>"),
        rawStream(pixel, "/Type /XObject /Subtype /Image /Width 1 /Height 1 /ColorSpace /DeviceGray "
                         "/BitsPerComponent 8 /OC 7 0 R"),  // 12
        rawStream("0 0 1 1 re f", "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /OC 9 0 R"),  // 13
        rawStream("/Me Do", "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /XObject << /Me 14 0 R "
                            ">> >>"),  // 14: draws itself
        "<< /Type /OCMD /VE [/Or 5 0 R [/Not 8 0 R]] >>",  // 15
        "",  // 16: a second part of the page's content, filled in by the case
    };
}

// The first page's layers, read quickly, are `layers`, as the parser says too.
void expectReadQuicklyAsTheParserReads(const QString &file, const std::vector<int> &layers)
{
    const Document doc = Document::open(file.toStdString());
    bool quick = false;
    EXPECT_EQ(doc.layersUsed(0, &quick), layers);
    EXPECT_TRUE(quick);
    EXPECT_EQ(parsedLayers(doc, 0), layers);
}

const char *const kProperties = "/Properties << /a 5 0 R /b 6 0 R /c 7 0 R /m 9 0 R /v 15 0 R >>";
const char *const kXObjects = "/XObject << /X1 10 0 R /Im 12 0 R /Fm 13 0 R /Me 14 0 R >>";

}  // namespace

class LayersUsed : public FixtureDirTest {};

TEST_F(LayersUsed, EveryKindOfPageGivesTheParsersAnswer)
{
    const struct {
        const char *name;
        std::string content, secondPart;
        std::vector<int> layers;
        bool quick;
    } cases[] = {
        {"marks in the content", "/OC /a BDC 0 0 1 1 re f EMC q /OC /c BDC EMC Q", {}, {0, 2}, true},
        {"groups the resources list but nothing marks", "/OC /a BDC EMC 1 0 0 rg", {}, {0}, true},
        {"nested forms, each with its own resources", "q 2 0 0 2 0 0 cm /X1 Do Q /X1 Do", {}, {1, 3}, true},
        {"a picture's own /OC", "q 10 0 0 10 0 0 cm /Im Do Q", {}, {2}, true},
        {"a form's /OC naming a membership dictionary", "/Fm Do", {}, {1, 2}, true},
        {"membership dictionaries in marks", "/OC /m BDC EMC /OC /v BDC EMC", {}, {0, 1, 2, 3}, true},
        {"a mark naming what the resources lack", "/OC /zz BDC EMC", {}, {}, true},
        {"an escaped name", "/OC /#61 BDC EMC", {}, {0}, true},
        {"numbers of every plain form", "1 2 -3 -.5 re 5 -6 .5 7. 0.25 100.125 cm\n/OC /a BDC EMC", {}, {0}, true},
        {"as many numbers as an operator takes",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 sc /OC /a BDC EMC",
         {},
         {0},
         true},
        {"one number too many",
         "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31 32 33 sc /OC /a BDC EMC",
         {},
         {0},
         false},
        {"a number with two dots among plain ones", "0 0 1 1 re 1 2.5 1.2.3 4 5 6 7 re f /OC /a BDC EMC", {}, {0}, false},
        {"a minus inside a number", "1 2 3 4 5-3 6 7 8 re /OC /a BDC EMC", {}, {0}, false},
        {"a number too long for the interpreter's integers", "12345678901 1 2 3 re f /OC /a BDC EMC", {}, {0}, false},
        {"an escaped tag", "/O#43 /b BDC EMC", {}, {1}, false},
        {"tagged text, strings and arrays",
         "/Span << /MCID 0 /Alt (a\\)b) /K [1 /N] >> BDC BT /F1 12 Tf [(x\\() -20 <41 42>] TJ (%) Tj ET EMC "
         "% /OC /b BDC\n/OC /a BDC [3 2] 0 d EMC",
         {},
         {0},
         true},
        {"two parts, an operator's operands split between them", "/OC", " /b BDC EMC", {1}, true},
        {"an inline picture", "BI /W 1 /H 1 /CS /G /BPC 8 ID \xff EI /OC /a BDC EMC", {}, {0}, false},
        {"an inline membership dictionary", "/OC << /Type /OCMD /OCGs [7 0 R] >> BDC EMC", {}, {2}, false},
        {"a form that draws itself", "/Me Do /OC /a BDC EMC", {}, {0}, false},
        {"syntax errors", "/OC /a BDC EMC 1.2.3 foo ] /OC /b BDC EMC", {}, {0, 1}, false},
        {"a comment swallowing the start of the next part", "q % to the end", "/OC /a BDC EMC\n/OC /b BDC EMC", {1},
         true},
        {"an unterminated string", "/OC /a BDC EMC (never closed /OC /b BDC EMC", {}, {0}, false},
        {"a missing picture", "/Nothing Do /OC /a BDC EMC", {}, {0}, false},
    };
    std::string resources = kProperties;
    resources.append(" ").append(kXObjects);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const bool twoParts = !c.secondPart.empty();
        std::vector<std::string> objects = pageObjects(resources, twoParts ? "[4 0 R 16 0 R]" : "4 0 R");
        objects[3] = rawStream(c.content);
        objects[15] = rawStream(twoParts ? c.secondPart : std::string());
        writeRaw(path("page.pdf"), objects);
        Document doc = Document::open(path("page.pdf").toStdString());
        int messages = 0;
        doc.setMessageHandler([&](pdflib::MessageKind, const std::string &) { ++messages; });
        const std::vector<int> parsed = parsedLayers(doc, 0);
        const int parserMessages = std::exchange(messages, 0);
        bool quick = !c.quick;
        EXPECT_EQ(doc.layersUsed(0, &quick), c.layers);
        EXPECT_EQ(parsed, c.layers);
        EXPECT_EQ(quick, c.quick);
        // The quick read is silent; where it gives up, the parser says what it says anyway.
        EXPECT_EQ(messages, c.quick ? 0 : parserMessages);
    }
}

TEST_F(LayersUsed, PagesWithoutGroupsOrContentAndDamagedStreams)
{
    // No optional content at all: the content is not read.
    writeFixture(path("plain.pdf"), std::vector<Page>(1));
    const Document plain = Document::open(path("plain.pdf").toStdString());
    bool quick = false;
    EXPECT_TRUE(plain.layersUsed(0, &quick).empty());
    EXPECT_TRUE(quick);

    // A stream that does not inflate is left to the parser, whatever it makes of it.
    std::vector<std::string> objects = pageObjects(kProperties, "4 0 R");
    objects[3] = rawStream("x\x9c not deflate at all /OC /a BDC", "/Filter /FlateDecode");
    writeRaw(path("damaged.pdf"), objects);
    const Document damaged = Document::open(path("damaged.pdf").toStdString());
    EXPECT_EQ(damaged.layersUsed(0, &quick), parsedLayers(damaged, 0));
    EXPECT_FALSE(quick);

    // Every kind of content at once, pictures and shadings included: as the parser says.
    writeLayersOfEveryKind(path("every.pdf"), false);
    const Document every = Document::open(path("every.pdf").toStdString());
    EXPECT_EQ(every.layersUsed(0), parsedLayers(every, 0));
    EXPECT_EQ(every.layersUsed(0), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
}

TEST_F(LayersUsed, LongContentIsReadPieceByPiece)
{
    // Content far longer than the pieces it is decoded in, so tokens and a long string
    // operand are cut at piece ends; every fourth layer is marked.
    Pdf pdf;
    for (int l = 0; l < 8; ++l)
        pdf.layers.push_back({"Plate " + std::to_string(l), true});
    Page p;
    for (int i = 0; i < 3000; ++i) {
        const double x = 20 + (i % 100) * 5.5, y = 780 - (i / 100) * 4.0;
        p.rects.push_back({PdfRect(x, y, x + 4, y - 3), 0x204080u, "Plate " + std::to_string((i % 2) * 4)});
    }
    p.extraContent = "BT /F1 9 Tf (" + std::string(150000, 'x') + ") Tj ET\n";
    pdf.pages.push_back(p);
    writeFixture(path("long.pdf"), pdf);
    expectReadQuicklyAsTheParserReads(path("long.pdf"), {0, 4});
}

TEST_F(LayersUsed, LongContentDecodedAtOnceOrPieceByPiece)
{
    // Long content with a string operand longer than a piece, deflated as most files
    // have it (decoded at once), with filter parameters (decoded by the library piece by
    // piece) and not at all: the same layers as the parser every time.
    std::string content;
    for (int i = 0; i < 3000; ++i)
        content += i % 2 ? "/OC /a BDC q 0.5 g 1 2 3 4 re f Q EMC\n" : "/OC /c BDC 0 0 1 rg 10 20 3 4 re f EMC\n";
    content += "/Span << /Alt (" + std::string(150000, 'x') + ") >> BDC EMC\n";
    for (const std::string &encoding : {std::string("/Filter /FlateDecode"),
                                        std::string("/Filter /FlateDecode /DecodeParms << /Predictor 1 >>"),
                                        std::string()}) {
        SCOPED_TRACE(encoding);
        std::vector<std::string> objects = pageObjects(kProperties, "4 0 R");
        objects[3] = rawStream(encoding.empty() ? content : deflated(content), encoding);
        writeRaw(path("long.pdf"), objects);
        expectReadQuicklyAsTheParserReads(path("long.pdf"), {0, 2});
    }
}

// A layer marked only inside a Type 3 glyph shows with the text: it is used, whether the
// scan answers or the parser (which runs no glyph) does, and so is one marked only in a
// glyph of a font inside a form. A font of another kind, of the same name, adds none.
TEST_F(LayersUsed, ALayerMarkedInsideAType3GlyphIsUsed)
{
    const std::string font = "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 10 10] /FontMatrix [0.1 0 0 0.1 0 0] "
                             "/CharProcs << /g 18 0 R >> /Encoding << /Type /Encoding /Differences [65 /g] >> "
                             "/FirstChar 65 /LastChar 65 /Widths [10] /Resources << /Properties << /gd 8 0 R >> >> >>";
    const std::string glyph = rawStream("10 0 d0 /OC /gd BDC 0 0 10 10 re f EMC");
    const std::string form = rawStream("BT /T3 12 Tf (A) Tj ET",
                                       "/Type /XObject /Subtype /Form /BBox [0 0 10 10] /Resources << /Font << /T3 17 0 R >> >>");
    const struct {
        const char *name;
        std::string resources, content;
        std::vector<int> layers;
        bool quick;
    } cases[] = {
        {"text in the font", "/Font << /T3 17 0 R >>", "BT /T3 12 Tf (A) Tj ET", {3}, true},
        {"text in the font, read by the parser", "/Font << /T3 17 0 R >>",
         "BI /W 1 /H 1 /CS /G /BPC 8 ID \xff EI BT /T3 12 Tf (A) Tj ET", {3}, false},
        {"the font in a form", "/XObject << /Fx 19 0 R >> " + std::string(kProperties), "/OC /a BDC EMC /Fx Do",
         {0, 3}, true},
        {"a plain font of that name", "/Font << /T3 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>",
         "BT /T3 12 Tf (A) Tj ET", {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> objects = pageObjects(c.resources, "4 0 R");
        objects[3] = rawStream(c.content);
        objects[15] = rawStream("");
        objects.push_back(font);   // 17
        objects.push_back(glyph);  // 18
        objects.push_back(form);   // 19
        writeRaw(path("glyph.pdf"), objects);
        const Document doc = Document::open(path("glyph.pdf").toStdString());
        bool quick = !c.quick;
        EXPECT_EQ(doc.layersUsed(0, &quick), c.layers);
        EXPECT_EQ(quick, c.quick);
    }
}
