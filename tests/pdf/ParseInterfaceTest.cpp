/*
 * Checks what the content parser collects while it walks a page: rectangles in page coordinates,
 * in the order drawn, and the indices of the layers met. Two tests run ParseContent on written
 * files; the last one calls the event methods directly.
 */
#include "PdfWrapperTestBase.h"

#include "pdf/clsDynaPDFParseInterface.h"

using namespace PdfFixture;

class ContentParser : public PdfWrapperTest {};

TEST_F(ContentParser, RectanglesUnderTransformsAndInForms)
{
    Pdf d;
    d.layers = {{"A", true}, {"B", false}};
    Page p;
    p.rects.push_back(Rect(PdfRect(10, 20, 30, 10)));
    p.rects.push_back(Rect(PdfRect(10, 20, 30, 10)));  // twice: listed twice
    // The translated rectangle starts at 300 + 50 = 350. The scaled one starts at 10 * 2 = 20,
    // because the inner Q undoes the 5, 5 shift but not the scale.
    p.extraContent =
        "q 1 0 0 1 50 0 cm 300 500 40 40 re f Q\n"  // translated
        "q 2 0 0 2 0 0 cm q 1 0 0 1 5 5 cm Q 10 10 5 5 re f Q\n"  // nested q/Q keeps the outer scale
        "100 50 -20 10 re f\n"
        "/OC /oc2 BDC 1 1 1 1 re f EMC\n";
    Form f;
    f.bbox = PdfRect(0, 100, 100, 0);
    f.matrix = PdfMatrix{1, 0, 0, 1, 500, 600};
    f.rects.push_back(Rect(PdfRect(20, 80, 80, 20), 0x00FFFF, "A"));
    f.layer = "B";
    p.forms.push_back(f);
    d.pages = {p};
    writeFixture(path("c.pdf"), d);

    auto doc = openPage(path("c.pdf"));
    clsDynaPDFParseInterface parser;
    parser.pdf = doc.get();
    doc->ParseContent(parser, 0);
    const std::vector<PdfRect> expected = {
        PdfRect(10, 20, 30, 10),  PdfRect(10, 20, 30, 10), PdfRect(520, 680, 580, 620),
        PdfRect(350, 540, 390, 500), PdfRect(20, 30, 30, 20), PdfRect(100, 60, 80, 50), PdfRect(1, 2, 2, 1)};
    EXPECT_EQ(*parser.mMyRects, expected);
    // Layers are listed once, in the order first met: the form's own B, index 1, then A inside it.
    EXPECT_EQ(parser.mMyLayerIndices, (std::vector<qint64>{1, 0}));
}

TEST_F(ContentParser, AFormThatDrawsItselfEnds)
{
    Page p;
    Form f;
    f.rects.push_back(Rect(PdfRect(0, 10, 10, 0)));
    // Fm1 is the form itself, so its content asks to be drawn again; parsing must end and list the
    // rectangle once.
    f.extraContent = "/Fm1 Do\n";
    p.forms.push_back(f);
    writeFixture(path("loop.pdf"), {p});
    auto doc = openPage(path("loop.pdf"));
    clsDynaPDFParseInterface parser;
    doc->ParseContent(parser, 0);
    EXPECT_EQ(parser.mMyRects->size(), 1u);
}

TEST(ParseInterfaceEvents, HandlesAndEventNames)
{
    clsDynaPDFParseInterface parser;
    EXPECT_EQ(parser.BeginLayer(-1, false), 0);
    EXPECT_EQ(parser.BeginLayer(5, false), 0);
    EXPECT_EQ(parser.BeginLayer(0x40000005, true), 0);
    EXPECT_EQ(parser.BeginLayer(0, false), 0);
    // -1 and 0x40000005 leave no entry, though those calls return 0 like the others.
    EXPECT_EQ(parser.mMyLayerIndices, (std::vector<qint64>{5, 0}));
    EXPECT_EQ(parser.Rectangle(0, 100, 50, -20, 10), 0);
    // A negative width is kept as drawn: left stays 100 and right becomes 100 - 20 = 80.
    EXPECT_EQ(parser.mMyRects->back(), PdfRect(100, 60, 80, 50));
    EXPECT_TRUE(parser.IsEventImplemented("Rectangle"));
    EXPECT_TRUE(parser.IsEventImplemented("ShowTextArrayW"));
    EXPECT_FALSE(parser.IsEventImplemented("MoveTo"));
    EXPECT_FALSE(parser.IsEventImplemented("rectangle"));
}
