/*
 * Checks the two-member group that lays a marked rectangle over a page: a page-sized frame as item
 * 0 and the mark as item 1. PDF rectangles are given as left, top, right, bottom with Y upwards,
 * while the expected positions are centres with Y counted down from the top of the media box. The
 * last test goes through loaded documents, where the document number picks the page and the dark
 * mode flag picks the mark's colour.
 */
#include "OverlayTestSupport.h"
#include "engine/overlays/BoxGroups.h"
#include "foundation/modV4Globals.h"
#include "pdf/NilObjectException.h"

using modOverlays::buildBoxGroup;

namespace {

// Puts the old flag back on scope exit, so later tests do not inherit the setting. The default
// initializer of saved runs before the constructor body, so it reads the flag before it is
// overwritten.
struct DarkMode {
    bool saved = modV4Globals::gDarkModeOn;
    explicit DarkMode(bool on) { modV4Globals::gDarkModeOn = on; }
    ~DarkMode() { modV4Globals::gDarkModeOn = saved; }
};

}  // namespace

TEST(BoxGroup, FrameAndMarkedRectangle)
{
    auto g = buildBoxGroup(PdfRect(0, 792, 612, 0), PdfRect(100, 500, 300, 200), rgbColor(0xB70E20));
    ASSERT_EQ(g->Count(), 2);
    auto frame = rectAt(*g, 0), mark = rectAt(*g, 1);
    EXPECT_EQ(frame->Width(), 612);
    EXPECT_EQ(frame->Height(), 792);
    EXPECT_EQ(frame->X(), 306);
    EXPECT_EQ(frame->Y(), 396);
    EXPECT_EQ(frame->Border(), 0);
    EXPECT_EQ(frame->Fill(), 0);
    EXPECT_EQ(mark->Width(), 200);
    EXPECT_EQ(mark->Height(), 300);
    EXPECT_EQ(mark->X(), 200);
    // The centre lies at (500 + 200) / 2 = 350 in PDF units, so Y is 792 - 350 = 442.
    EXPECT_EQ(mark->Y(), 442);
    EXPECT_EQ(mark->Border(), 100);
    EXPECT_EQ(mark->BorderColor(), rgbColor(0xB70E20));
    EXPECT_EQ(mark->BorderWidth(), 1);
    EXPECT_EQ(mark->Fill(), 50);
    EXPECT_EQ(mark->FillColor(), rgbColor(0xFFE411));
    EXPECT_EQ(g->Scale(), 1);
    EXPECT_EQ(g->Rotation(), 0);
}

TEST(BoxGroup, ReversedAndEmptyRectangles)
{
    const PdfRect media(0, 792, 612, 0);
    auto a = buildBoxGroup(media, PdfRect(100, 500, 300, 200), Qt::red);
    auto b = buildBoxGroup(media, PdfRect(300, 200, 100, 500), Qt::red);
    EXPECT_EQ(rectAt(*b, 1)->Width(), rectAt(*a, 1)->Width());
    EXPECT_EQ(rectAt(*b, 1)->Height(), rectAt(*a, 1)->Height());
    EXPECT_EQ(rectAt(*b, 1)->X(), rectAt(*a, 1)->X());
    EXPECT_EQ(rectAt(*b, 1)->Y(), rectAt(*a, 1)->Y());

    auto z = buildBoxGroup(media, PdfRect(50, 60, 50, 60), Qt::red);
    EXPECT_EQ(rectAt(*z, 1)->Width(), 0);
    EXPECT_EQ(rectAt(*z, 1)->X(), 50);
    EXPECT_EQ(rectAt(*z, 1)->Y(), 792 - 60);

    // Nothing is clamped to the page: the centre height is 875, so Y is 792 - 875 = -83, above the
    // top edge.
    auto outside = buildBoxGroup(media, PdfRect(700, 900, 800, 850), Qt::red);
    EXPECT_EQ(rectAt(*outside, 1)->X(), 750);
    EXPECT_EQ(rectAt(*outside, 1)->Y(), -83);
}

// A media box that does not start at 0: both members are measured down from its top,
// so the mark lies over the rectangle of the page picture (292 down to its top edge).
TEST(BoxGroup, MediaBoxAwayFromTheOrigin)
{
    auto g = buildBoxGroup(PdfRect(0, 892, 612, 100), PdfRect(100, 600, 300, 300), Qt::red);
    EXPECT_EQ(rectAt(*g, 0)->Height(), 792);
    EXPECT_EQ(rectAt(*g, 0)->X(), 306);
    EXPECT_EQ(rectAt(*g, 0)->Y(), 396);
    EXPECT_EQ(rectAt(*g, 1)->X(), 200);
    EXPECT_EQ(rectAt(*g, 1)->Y(), 442);
}

class BoxGroupDocs : public OverlayDocTest {};

TEST_F(BoxGroupDocs, DocumentNumbersAccentColourAndMediaOutlines)
{
    PdfFixture::Page p1, p2;
    p2.media = PdfRect(0, 842, 595, 0);
    source.pdf1 = load(p1);
    EXPECT_EQ(modOverlays::getPDFGroup2DForBBox(source, 1, PdfRect(1, 2, 3, 0)), nullptr);  // one document only
    source.pdf2 = load(p2);

    const PdfRect r(100, 500, 300, 200);
    EXPECT_EQ(rectAt(*modOverlays::getPDFGroup2DForBBox(source, 1, r), 0)->Width(), 612);
    // The tested numbers other than 1 fall to the second document, told apart by its width of 595.
    for (qint64 n : {2, 0, 3, -1})
        EXPECT_EQ(rectAt(*modOverlays::getPDFGroup2DForBBox(source, n, r), 0)->Width(), 595) << n;
    {
        DarkMode dark(true);
        EXPECT_EQ(rectAt(*modOverlays::getPDFGroup2DForBBox(source, 1, r), 1)->BorderColor(), rgbColor(0xF60838));
    }
    {
        DarkMode light(false);
        EXPECT_EQ(rectAt(*modOverlays::getPDFGroup2DForBBox(source, 1, r), 1)->BorderColor(), rgbColor(0xB70E20));
    }

    Group2D g1, g2;
    // Each call appends one outline to each group instead of replacing its members, so two calls
    // leave two.
    modOverlays::getAllPDFMediaBoxGroups(source, g1, g2);
    modOverlays::getAllPDFMediaBoxGroups(source, g1, g2);
    ASSERT_EQ(g1.Count(), 2);
    ASSERT_EQ(g2.Count(), 2);
    auto o1 = rectAt(g1, 0), o2 = rectAt(g2, 1);
    EXPECT_EQ(o1->BorderColor(), rgbColor(0x00FF00));
    EXPECT_EQ(o2->BorderColor(), rgbColor(0x0000FF));
    EXPECT_EQ(o1->BorderWidth(), 7);
    EXPECT_EQ(o1->Fill(), 0);
    EXPECT_EQ(o2->Width(), 595);
    EXPECT_EQ(o2->Height(), 842);
    EXPECT_EQ(o2->Y(), 421);

    source.pdf2.reset();
    Group2D h1, h2;
    // The first group is filled before the missing second document throws, so a caller that
    // catches this finds h1 already changed.
    EXPECT_THROW(modOverlays::getAllPDFMediaBoxGroups(source, h1, h2), NilObjectException);
    EXPECT_EQ(h1.Count(), 1);  // PDF 1's outline stays
}
