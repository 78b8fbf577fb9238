// Which layers some content uses: pictures, inline pictures, shadings and forms, marked
// or carrying an /OC of their own, membership dictionaries; hidden layers as well.
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"

using namespace PdfFixture;
using pdflib::Document;

namespace {

// Seven layers, each used by one kind of content only:
//   A  a picture drawn inside BDC /OC      B  an inline picture inside BDC /OC
//   C  a shading (sh) inside BDC /OC       D  a picture with its own /OC
//   E  a membership dictionary listing E   F  a membership dictionary's expression naming F
//   G  a form with its own /OC;            H  used by nothing
std::vector<std::string> layeredObjects(bool allHidden)
{
    const std::string pixels = std::string("\xff\x00\x00", 3) + std::string("\xff\x00\x00", 3) +
                               std::string("\xff\x00\x00", 3) + std::string("\xff\x00\x00", 3);
    const std::string image = "/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8";
    const std::string content = "/OC /A BDC q 50 0 0 50 10 10 cm /Im1 Do Q EMC\n"
                                "/OC /B BDC q 50 0 0 50 70 10 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID " +
                                pixels +
                                " EI Q EMC\n"
                                "/OC /C BDC q 0 0 100 100 re W n /Sh1 sh Q EMC\n"
                                "q 50 0 0 50 130 10 cm /Im2 Do Q\n"
                                "/OC /M BDC q 50 0 0 50 190 10 cm /Im1 Do Q EMC\n"
                                "/OC /V BDC q 50 0 0 50 250 10 cm /Im1 Do Q EMC\n"
                                "q /Fm Do Q\n";
    const std::string groups = "5 0 R 6 0 R 7 0 R 8 0 R 12 0 R 13 0 R 16 0 R 18 0 R";
    return {
        "<< /Type /Catalog /Pages 2 0 R /OCProperties << /OCGs [" + groups + "] /D << /Order [" + groups +
            "] /OFF [" + (allHidden ? groups : std::string()) + "] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 100] /Contents 4 0 R /Resources << /XObject << /Im1 9 0 "
        "R /Im2 10 0 R /Fm 17 0 R >> /Shading << /Sh1 15 0 R >> /Properties << /A 5 0 R /B 6 0 R /C 7 0 R /M 11 "
        "0 R /V 14 0 R >> >> >>",
        rawStream(content),
        "<< /Type /OCG /Name (A) >>",
        "<< /Type /OCG /Name (B) >>",
        "<< /Type /OCG /Name (C) >>",
        "<< /Type /OCG /Name (D) >>",
        rawStream(pixels, image),
        rawStream(pixels, image + " /OC 8 0 R"),
        "<< /Type /OCMD /OCGs 12 0 R >>",
        "<< /Type /OCG /Name (E) >>",
        "<< /Type /OCG /Name (F) >>",
        "<< /Type /OCMD /VE [/And [/Not 13 0 R]] >>",
        "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 /Domain [0 1] "
        "/C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>",
        "<< /Type /OCG /Name (G) >>",
        rawStream("0 1 0 rg 300 10 50 50 re f", "/Type /XObject /Subtype /Form /BBox [0 0 400 100] /OC 16 0 R"),
        "<< /Type /OCG /Name (H) >>",
    };
}

}  // namespace

class LayerUse : public FixtureDirTest {};

TEST_F(LayerUse, EveryKindOfContentMarksItsLayerVisibleOrNot)
{
    for (bool hidden : {false, true}) {
        SCOPED_TRACE(hidden ? "all hidden" : "all visible");
        writeRaw(path("layers.pdf"), layeredObjects(hidden));
        const Document src = Document::open(path("layers.pdf").toStdString());
        Document work = Document::create();
        work.importPage(src, 0);
        for (const Document *doc : {&src, static_cast<const Document *>(&work)}) {
            ASSERT_EQ(doc->layerCount(), 8);
            for (int i = 0; i < 8; ++i) {
                SCOPED_TRACE(doc->layerName(i));
                EXPECT_EQ(doc->layerHasContent(i), i < 7);
                EXPECT_EQ(doc->layerVisible(i), !hidden);  // the parse leaves the visibilities as they were
            }
        }
    }
}
