/*
 * Checks how the rectangles drawn on a page become a group of outlines that can be picked by
 * index. The list from a page loses its duplicates and is sorted by area, then drawn behind a
 * white backdrop that takes item 0, so shape index n belongs to rectangle n - 1 of the list. The
 * early tests cover the list functions and member geometry alone; the later ones cover the state
 * object, which keeps lists and groups together for lookups, colour resets and page changes.
 * Rectangles may also arrive after the group has been turned and scaled.
 */
#include "OverlayTestSupport.h"
#include "engine/overlays/ContentRects.h"
#include "../../model/LogCapture.h"

using namespace modOverlays;

TEST(ContentRects, DeDupeKeepsTheLastOfEachSetInOrder)
{
    const PdfRect a(1, 2, 3, 0), b(5, 6, 7, 4), c(8, 9, 10, 7), d(11, 12, 13, 10);
    RectList list = {a, b, c, d, b, a};  // b at positions 2 and 5, a at 1 and 6
    deDupeRects(list);
    EXPECT_EQ(list, (RectList{c, d, b, a}));

    // Edges that differ far below a point are different rectangles; -0 and 0 are one edge.
    RectList close = {PdfRect(1, 2, 3, 0), PdfRect(1 + 1e-9, 2, 3, 0), PdfRect(-0.0, 2, 3, 0), PdfRect(0, 2, 3, 0)};
    // The first two differ by 1e-9 and both stay, so no tolerance may be added to the comparison.
    // The last two differ just in the sign of zero and merge, which leaves 3.
    deDupeRects(close);
    EXPECT_EQ(close.size(), 3u);
}

TEST(ContentRects, AreaKeysAndOrder)
{
    const PdfRect r10(0, 10, 10, 0), r2x50(0, 50, 2, 0), rHalf(0, 0.5, 0.5, 0), rNeg(0, -10, 10, 0);
    EXPECT_EQ(areaKey(r10), 100);
    EXPECT_EQ(areaKey(r2x50), 100);
    // Keys are whole numbers, so an area of 0.25 becomes 0.
    EXPECT_EQ(areaKey(rHalf), 0);
    // The key keeps its sign: a top of -10 over a bottom of 0 gives a height of -10 and a key of
    // -100, which sorts ahead of an empty rectangle.
    EXPECT_EQ(areaKey(rNeg), -100);
    // This product overflows a double to infinity, and the next one is not a number. Neither can
    // be converted to an integer, so both take the largest key and would sort last.
    EXPECT_EQ(areaKey(PdfRect(0, 1e300, 1e300, 0)), std::numeric_limits<qint64>::max());
    EXPECT_EQ(areaKey(PdfRect(0, std::nan(""), 1, 0)), std::numeric_limits<qint64>::max());
    RectList list = {r10, r2x50, rHalf, rNeg};
    sortByAreaKey(list);
    // r10 and r2x50 share the key 100 and stay in input order, which keeps shape indexes
    // repeatable when areas are equal.
    EXPECT_EQ(list, (RectList{rNeg, rHalf, r10, r2x50}));
}

TEST(ContentRects, MemberGeometry)
{
    const PdfRect media(0, 792, 612, 0);
    Group2D g;
    appendRectGraphics(g, media,
                       {PdfRect(100, 750, 200, 700), PdfRect(100, 700, 200, 750), PdfRect(200, 750, 100, 700)},
                       rgbColor(0x00FF00));
    ASSERT_EQ(g.Count(), 4);
    auto back = rectAt(g, 0);
    EXPECT_EQ(back->Width(), 612);
    EXPECT_EQ(back->Height(), 792);
    EXPECT_EQ(back->X(), 306);
    EXPECT_EQ(back->Y(), 396);
    EXPECT_EQ(back->Border(), 0);
    EXPECT_EQ(back->Fill(), 40);
    EXPECT_EQ(back->FillColor(), rgbColor(0xFFFFFF));

    auto m = rectAt(g, 1);
    EXPECT_EQ(m->Width(), 100);
    EXPECT_EQ(m->Height(), 50);
    EXPECT_EQ(m->X(), 150);
    // The centre lies at (750 + 700) / 2 = 725 in PDF units, so Y is 792 - 725 = 67.
    EXPECT_EQ(m->Y(), 67);
    EXPECT_EQ(m->Border(), 60);
    EXPECT_EQ(m->BorderColor(), rgbColor(0x000000));
    EXPECT_EQ(m->BorderWidth(), 1);
    // The fill colour is set although the opacity is 0, so the green shows once something raises
    // the opacity.
    EXPECT_EQ(m->Fill(), 0);
    EXPECT_EQ(m->FillColor(), rgbColor(0x00FF00));
    // Reported with a negative height: same place and size.
    EXPECT_EQ(rectAt(g, 2)->Height(), 50);
    EXPECT_EQ(rectAt(g, 2)->Y(), 67);
    // Reported with a negative width: Left plus half the width, right of the rectangle.
    EXPECT_EQ(rectAt(g, 3)->Width(), 100);
    // Left is 200 here, so X is 200 + 100 / 2 = 250. The horizontal edges are not put in order
    // first, unlike in buildBoxGroup, where swapped corners give the same X.
    EXPECT_EQ(rectAt(g, 3)->X(), 250);

    // Media box away from 0: measured down from its Top, backdrop too.
    Group2D h;
    appendRectGraphics(h, PdfRect(0, 892, 612, 100), {PdfRect(100, 850, 200, 800)}, Qt::blue);
    EXPECT_EQ(rectAt(h, 0)->Y(), 396);
    EXPECT_EQ(rectAt(h, 1)->Y(), 67);
}

class ContentRectDocs : public OverlayDocTest {};

TEST_F(ContentRectDocs, GroupsFromBothPagesIndexedFromOne)
{
    PdfFixture::Page p1, p2;
    p1.rects = {PdfFixture::Rect(PdfRect(100, 750, 200, 700)), PdfFixture::Rect(PdfRect(10, 20, 20, 10)),
                PdfFixture::Rect(PdfRect(100, 750, 200, 700)), PdfFixture::Rect(PdfRect(300, 600, 500, 400))};
    source.pdf1 = load(p1);
    source.pdf2 = load(p2);

    auto parsed = getPDFRectangles(*source.pdf1);
    // The parser reports the repeated rectangle as well; duplicates are removed later, in
    // getAllPDFRectGraphics.
    EXPECT_EQ(parsed->size(), 4u);
    EXPECT_EQ((*parsed)[1], PdfRect(10, 20, 20, 10));

    clsContentRectangles state;
    auto g1 = Group2D::create(), g2 = Group2D::create();
    state.getAllPDFRectGraphics(g1, g2, source.pdf1.get(), source.pdf2.get());
    ASSERT_EQ(state.PDF1Rects().size(), 3u);  // the rectangle drawn twice counts once
    ASSERT_EQ(g1->Count(), 4);
    EXPECT_EQ(g2->Count(), 1);  // the backdrop only
    EXPECT_EQ(state.PDF1RectGraphics(), g1);
    EXPECT_EQ(rectAt(*g1, 1)->Width(), 10);  // smallest first
    EXPECT_EQ(rectAt(*g1, 3)->Width(), 200);
    EXPECT_EQ(rectAt(*g1, 1)->FillColor(), rgbColor(0x00FF00));
    EXPECT_EQ(rectAt(*g2, 0)->FillColor(), rgbColor(0xFFFFFF));

    // Index 0 is the backdrop and has no rectangle. With three rectangles, 1 to 3 are valid and 4
    // is past the end; a document without rectangles and an unknown document number also give an
    // empty result instead of throwing.
    EXPECT_FALSE(state.getDynaPDFRectForRectShapeIndex(1, 0));
    EXPECT_EQ(state.getDynaPDFRectForRectShapeIndex(1, 1), PdfRect(10, 20, 20, 10));
    EXPECT_EQ(state.getDynaPDFRectForRectShapeIndex(1, 3), PdfRect(300, 600, 500, 400));
    EXPECT_FALSE(state.getDynaPDFRectForRectShapeIndex(1, 4));
    EXPECT_FALSE(state.getDynaPDFRectForRectShapeIndex(2, 1));
    EXPECT_FALSE(state.getDynaPDFRectForRectShapeIndex(3, 1));

    // A pick in the view, then the reset: colour back to black, opacity kept.
    rectAt(*g1, 2)->setBorderColor(rgbColor(0xFF0000));
    rectAt(*g1, 2)->setBorder(100);
    state.resetAllPDFRectGraphicsColor();
    EXPECT_EQ(rectAt(*g1, 2)->BorderColor(), rgbColor(0x000000));
    EXPECT_EQ(rectAt(*g1, 2)->Border(), 100);
    EXPECT_EQ(rectAt(*g1, 1)->Border(), 60);

    // The next page change replaces lists and groups.
    auto h1 = Group2D::create(), h2 = Group2D::create();
    // The second document, which has no rectangles, now stands in both places, so index 1 finding
    // nothing shows that the old list is gone.
    state.getAllPDFRectGraphics(h1, h2, source.pdf2.get(), source.pdf2.get());
    EXPECT_FALSE(state.getDynaPDFRectForRectShapeIndex(1, 1));
    EXPECT_EQ(state.PDF1RectGraphics(), h1);
}

TEST_F(ContentRectDocs, APageOfManyRectanglesDrawsABoundedGroup)
{
    // More distinct rectangles than are drawn, and one drawn twice.
    const size_t count = kMaxDrawnRects + 5;
    PdfFixture::Page dense;
    // Column i % 500 and row i / 500 give each rectangle its own origin, so none of these are
    // duplicates. Heights cycle through 1, 2 and 3, which gives the sort different areas to work
    // on.
    for (size_t i = 0; i < count; ++i)
        dense.extraContent += std::to_string(i % 500) + ' ' + std::to_string(i / 500) + " 1 " +
                              std::to_string(1 + i % 3) + " re\n";
    // Repeats the rectangle of i = 0, so the list ends at count and not count + 1. The closing f
    // paints the whole path built by the lines before it.
    dense.extraContent += "0 0 1 1 re f\n";
    source.pdf1 = load(dense);
    source.pdf2 = load(PdfFixture::Page{});

    // Must exist before the graphics are built, since the message is written during that call.
    LogCapture log;
    clsContentRectangles state;
    auto g1 = Group2D::create(), g2 = Group2D::create();
    state.getAllPDFRectGraphics(g1, g2, source.pdf1.get(), source.pdf2.get());
    EXPECT_EQ(state.PDF1Rects().size(), count);  // the list keeps them all
    EXPECT_EQ(g1->Count(), qsizetype(kMaxDrawnRects) + 1);
    EXPECT_EQ(rectAt(*g1, 1)->Height(), 1);  // the smallest are the ones drawn
    // The last drawn shape still finds its rectangle. The next index is refused although the list
    // holds more, because no shape stands for it.
    EXPECT_TRUE(state.getDynaPDFRectForRectShapeIndex(1, qint64(kMaxDrawnRects)));
    EXPECT_FALSE(state.getDynaPDFRectForRectShapeIndex(1, qint64(kMaxDrawnRects) + 1));
    EXPECT_TRUE(log.contains(QStringLiteral("clsRasterizationManager.getAllPDFRectGraphics - PDF 1: %1 content "
                                            "rectangles on the page, the %2 smallest are drawn")
                                 .arg(count)
                                 .arg(kMaxDrawnRects)));
}

TEST(ContentRects, NotANumberEdgesAreOneKey)
{
    const double nan = std::nan("");
    // NaN compares unequal even to itself, so a plain comparison of edges would keep both of the
    // first two. They count as one, whatever the sign of the NaN.
    RectList list = {PdfRect(nan, 2, 3, 0), PdfRect(-nan, 2, 3, 0), PdfRect(1, 2, 3, 0)};
    deDupeRects(list);
    EXPECT_EQ(list.size(), 2u);
}

TEST(ContentRects, RectanglesTakenLaterArePlacedAsTheGroupIsTurnedAndScaled)
{
    const PdfRect media(0, 792, 612, 0);
    // Already free of duplicates and in ascending area (100, then 5000), so the members of both
    // groups line up index by index.
    const RectList rects = {PdfRect(10, 20, 20, 10), PdfRect(100, 750, 200, 700)};
    // Built at once, then turned and scaled as a view does.
    auto expected = Group2D::create();
    appendRectGraphics(*expected, media, rects, rgbColor(kPDF1RectFill));
    expected->setRotation(M_PI / 2);
    expected->setScale(2);

    clsContentRectangles state;
    const auto g1 = Group2D::create(), g2 = Group2D::create();
    state.beginPage(g1, g2, media, std::nullopt);
    ASSERT_EQ(g1->Count(), 1);  // the backdrop until the rectangles are in
    EXPECT_EQ(g2->Count(), 0);  // no media box, no backdrop
    g1->setRotation(M_PI / 2);
    g1->setScale(2);
    // The group is already turned and scaled here, so new members have to take on its rotation and
    // scale as they are added; otherwise they would sit at their unturned places beside a turned
    // backdrop.
    state.takeRects(1, std::make_shared<RectList>(rects));
    state.takeRects(2, std::make_shared<RectList>(rects));  // no media box: nothing to place
    ASSERT_EQ(g1->Count(), 3);
    EXPECT_EQ(state.PDF1RectGraphics(), g1);  // the same group the views hold
    EXPECT_EQ(g2->Count(), 0);
    for (qsizetype i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(rectAt(*g1, i)->X(), rectAt(*expected, i)->X(), 1e-9);
        EXPECT_NEAR(rectAt(*g1, i)->Y(), rectAt(*expected, i)->Y(), 1e-9);
        EXPECT_EQ(rectAt(*g1, i)->Scale(), 2);
        EXPECT_EQ(rectAt(*g1, i)->Rotation(), M_PI / 2);
    }
    EXPECT_EQ(state.getDynaPDFRectForRectShapeIndex(1, 2), rects[1]);
}
