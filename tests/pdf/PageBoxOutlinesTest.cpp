/*
 * Checks which page boxes become outlines, in what order, colour and size, and which document
 * supplies them. buildOutlines is tested directly with rectangles; getPageRects is tested through
 * a fake page source plus a page opened from a written file. Both results go through outlines(),
 * which reduces the shape group to plain records that compare as a list.
 */
#include "PdfWrapperTestBase.h"

#include "pdf/PageBoxOutlines.h"
#include "platform/shapes/Shapes.h"

using namespace modPageBoxOutlines;

namespace {
struct Outline {
    quint32 color;
    double x, y, w, h;
    bool operator==(const Outline &) const = default;
};

std::vector<Outline> outlines(const std::shared_ptr<Group2D> &g)
{
    std::vector<Outline> out;
    for (qsizetype i = 0; i < g->Count(); ++i) {
        auto r = std::dynamic_pointer_cast<RectShape>(g->Item(i));
        EXPECT_TRUE(r);
        EXPECT_EQ(r->BorderWidth(), 3);
        EXPECT_EQ(r->Border(), 100);
        EXPECT_EQ(r->Fill(), 0);
        EXPECT_EQ(r->Rotation(), 0);
        // The mask drops the top byte, leaving a plain 0xRRGGBB value to compare with the colour
        // constants.
        out.push_back({quint32(r->BorderColor().rgb() & 0xFFFFFF), r->X(), r->Y(), r->Width(), r->Height()});
    }
    return out;
}

struct FakeCoordinator : ifDisplayedPageSource {
    bool valid = true;
    std::shared_ptr<const PdfPageBoxes> one, two;
    bool getPDFsValid() const override { return valid; }
    std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const override { return one; }
    std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const override { return two; }
};

const PdfRect M(36, 800, 636, 0);      // media, left edge 36
const PdfRect B(46, 790, 626, 10);     // bleed
const PdfRect T(56, 780, 616, 20);     // trim
// x and y are the centre of the box: (36 + 636) / 2 = 336 and (800 + 0) / 2 = 400. The three boxes
// share that centre and differ in size alone, such as 626 - 46 = 580 for the bleed width.
const Outline mediaO{kMediaColor, 336, 400, 600, 800};
const Outline bleedO{kBleedColor, 336, 400, 580, 780};
const Outline trimO{kTrimColor, 336, 400, 560, 760};
Outline onMedia(quint32 c) { return {c, 336, 400, 600, 800}; }
}  // namespace

TEST(PageBoxOutlines, BoxCombinations)
{
    // Where two boxes coincide, one outline is expected, in the colour of the later one in the
    // order media, bleed, trim. With B and M the trim lies on the media box, so no media outline
    // appears and the trim comes last.
    const struct {
        std::optional<PdfRect> bleed, trim;
        std::vector<Outline> expected;
    } cases[] = {
        {M, M, {onMedia(kTrimColor)}},                 // only a media box (fallbacks give the media box)
        {M, T, {onMedia(kBleedColor), trimO}},         // trim inside, no bleed of its own
        {B, M, {bleedO, onMedia(kTrimColor)}},         // bleed, no trim
        {B, T, {mediaO, bleedO, trimO}},               // all different
        {B, B, {mediaO, {kTrimColor, 336, 400, 580, 780}}},  // bleed equals trim
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(outlines(buildOutlines(M, cases[i].bleed, cases[i].trim)), cases[i].expected);
    }
    // A difference of 0.0001 in one edge already makes the bleed a box of its own.
    const PdfRect almost(56, 780, 616, 20.0001);
    EXPECT_EQ(outlines(buildOutlines(M, almost, T)).size(), 3u);
    // A missing trim is accepted here, where the bleed equals the media box; with the differing
    // bleed B below it throws.
    EXPECT_EQ(outlines(buildOutlines(M, M, std::nullopt)), std::vector<Outline>{onMedia(kBleedColor)});  // no trim needed
    EXPECT_THROW(buildOutlines(std::nullopt, B, T), NilObjectException);
    EXPECT_THROW(buildOutlines(M, std::nullopt, T), NilObjectException);
    EXPECT_THROW(buildOutlines(M, B, std::nullopt), NilObjectException);
    // Reversed edges still give positive sizes.
    const auto rev = outlines(buildOutlines(M, M, PdfRect(616, 20, 56, 780)));
    ASSERT_EQ(rev.size(), 2u);
    EXPECT_EQ(rev[1].w, 560);
    EXPECT_EQ(rev[1].h, 760);
}

class PageRectsFromCoordinator : public PdfWrapperTest {};

TEST_F(PageRectsFromCoordinator, ChoosesTheDocumentAndFallsBackToTheRenderersPage)
{
    PdfFixture::Page p;
    p.media = M;
    p.trim = T;
    PdfFixture::writeFixture(path("o.pdf"), {p});
    auto doc = openPage(path("o.pdf"));

    FakeCoordinator c;
    c.valid = false;
    EXPECT_FALSE(getPageRects(1, c, doc.get()));
    c.valid = true;
    EXPECT_THROW(getPageRects(1, c, doc.get()), NilObjectException);  // no page object
    c.one = doc->GetPage(1);
    PdfPageBoxes other;
    other.setBBox(kBoxMedia, PdfRect(0, 100, 100, 0));
    c.two = std::make_shared<PdfPageBoxes>(other);
    // The page has no bleed box, so its bleed falls back to the media box and takes over that
    // outline.
    EXPECT_EQ(outlines(getPageRects(1, c, doc.get())), (std::vector<Outline>{onMedia(kBleedColor), trimO}));
    // PDF 2 for every other number; its missing boxes come from the renderer's page.
    for (qint64 n : {0, 2, 7}) {
        const auto g = outlines(getPageRects(n, c, doc.get()));
        // PDF 2's media box of 100 by 100 matches neither of the borrowed boxes, so nothing
        // coincides and three outlines remain.
        ASSERT_EQ(g.size(), 3u);
        EXPECT_EQ(g[0], (Outline{kMediaColor, 50, 50, 100, 100}));
    }
    EXPECT_THROW(getPageRects(2, c, nullptr), NilObjectException);
}
