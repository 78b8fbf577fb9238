// Every call of the library that the link routes through ours (PdfRoutes.h) reaches our
// wrapper: a page that needs them all, drawn once, counts calls on each. A route the link
// no longer takes (its --wrap gone, or the library linked as a shared one, which resolves
// its own calls inside itself) counts none, and its guard would be gone without a word.
#include "PdfTestUtil.h"

#include "fixtures/HostileShapeFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMessages.h"
#include "platform/pdflib/routes/PdfRouteCounts.h"

#include <QFile>

using namespace PdfFixture;

namespace {

constexpr const char *kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

std::string fileBytes(const char *path)
{
    QFile f(QString::fromLatin1(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
}

// One Letter page, its content deflated: text in an embedded TrueType font and in a
// Type 3 font, a tiling pattern's cells, an axial shading through a function and a
// JPEG 2000 picture and a deflated one; the TrueType font's codes mapped to Unicode by a
// CMap of the file's; a square in a layer; one annotation, left unread, and a link to the
// page, read when the page is drawn with its annotations.
void writeEveryRoutePage(const QString &path, const std::string &trueType)
{
    const std::string content = "q /Pattern cs /P1 scn 20 20 260 260 re f Q\n"
                                "q 300 20 280 260 re W n /Sh1 sh Q\n"
                                "q 120 0 0 120 400 600 cm /Im1 Do Q\n"
                                "q 60 0 0 60 300 600 cm /Im2 Do Q\n"
                                "BT /F1 24 Tf 40 700 Td (Quick gjpqy) Tj ET\n"
                                "BT /F2 60 Tf 40 400 Td (ab) Tj ET\n"
                                "/OC /L1 BDC 0 0 1 rg 560 740 20 20 re f EMC\n";
    writeRaw(path, {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [17 0 R] /D << >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << "
        "/Font << /F1 5 0 R /F2 8 0 R >> /Pattern << /P1 11 0 R >> /Shading << /Sh1 12 0 R >> "
        "/XObject << /Im1 13 0 R /Im2 15 0 R >> /Properties << /L1 17 0 R >> >> /Annots [14 0 R << /Type /Annot "
        "/Subtype /Link /Rect [0 0 10 10] /Dest [3 0 R /Fit] >>] >>",
        rawStream(deflated(content), "/Filter /FlateDecode"),
        "<< /Type /Font /Subtype /TrueType /BaseFont /Sans /FirstChar 32 /LastChar 126 /Encoding "
        "/WinAnsiEncoding /FontDescriptor 6 0 R /ToUnicode 16 0 R >>",
        "<< /Type /FontDescriptor /FontName /Sans /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 "
        "/Ascent 928 /Descent -236 /CapHeight 700 /StemV 80 /FontFile2 7 0 R >>",
        rawStream(trueType, "/Length1 " + std::to_string(trueType.size())),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
        "/CharProcs << /a 9 0 R /b 10 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b] >> "
        "/FirstChar 97 /LastChar 98 /Widths [1000 1000] /Resources << >> >>",
        rawStream("1000 0 0 0 1000 1000 d1 0 0 1000 1000 re f"),
        rawStream("1000 0 0 0 1000 1000 d1 0 0 500 1000 re f"),
        rawStream("0 0 1 rg 0 0 10 10 re f", "/Type /Pattern /PatternType 1 /PaintType 1 /TilingType 1 "
                                           "/BBox [0 0 20 20] /XStep 20 /YStep 20 /Resources << >>"),
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [300 0 580 0] /Extend [true true] /Function "
        "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
        rawStream(smallJp2(), "/Type /XObject /Subtype /Image /Width 16 /Height 16 /Filter /JPXDecode"),
        "<< /Type /Annot /Subtype /Square /Rect [20 300 60 340] /C [1 0 0] >>",
        rawStream(deflated(std::string(12, '\x80')), "/Type /XObject /Subtype /Image /Width 2 /Height 2 "
                                                    "/ColorSpace /DeviceRGB /BitsPerComponent 8 /Filter /FlateDecode"),
        rawStream("/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CMapName /Q def 1 "
                  "begincodespacerange <00> <FF> endcodespacerange 1 beginbfrange <20> <7E> <0020> endbfrange "
                  "endcmap CMapName currentdict /CMap defineresource pop end end"),
        "<< /Type /OCG /Name (Blue) >>",
    });
}

using pdflib::detail::CountedRoutes;

}  // namespace

class LibraryRoutes : public FixtureDirTest {};

TEST_F(LibraryRoutes, APageThatNeedsEveryRouteReachesEachOfOurs)
{
    const std::string trueType = fileBytes(kSans);
    ASSERT_FALSE(trueType.empty()) << "the test embeds " << kSans;
    const std::string file = path("routes.pdf").toStdString();
    writeEveryRoutePage(path("routes.pdf"), trueType);
    EXPECT_EQ(pdflib::libraryVersion(), pdflib::detail::routesReadAgainst());

    std::vector<std::string> messages;
    std::vector<pdflib::detail::RouteCalls> calls;
    {
        const CountedRoutes counted;
        pdflib::Document doc = pdflib::Document::open(file);
        doc.setMessageHandler([&](pdflib::MessageKind, const std::string &m) { messages.push_back(m); });
        pdflib::RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        // Glyphs drawn once are kept for every thread and document: a scale of each run's
        // own (no other test draws at it) draws them anew, as the route to the glyph maker
        // needs, run after run.
        static int runs = 0;
        r.scale = 1.013 + 0.01 * runs++;
        const QImage picture = doc.renderRegion(0, r);
        ASSERT_FALSE(picture.isNull());
        r.annotations = true;  // the links too
        ASSERT_FALSE(doc.renderRegion(0, r).isNull());
        calls = pdflib::detail::routeCallsOnThisThread();
    }
    for (const std::string &m : messages)
        ADD_FAILURE() << "the page draws without a message, but the library said: " << m;
    ASSERT_EQ(calls.size(), 25u);
    for (const auto &route : calls)
        EXPECT_GT(route.calls, 0) << route.name << " is not routed through ours";
}
