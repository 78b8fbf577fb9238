/*
 * Checks the path from a difference picture to the flags drawn over its changed areas. A grid of
 * cells is chosen from the picture's size and a factor, the picture is shrunk to one pixel per
 * cell, and each pixel that is not white becomes a translucent square in a group whose scale maps
 * cells back to picture pixels. The later tests run the same path through clsDifferenceOutputs,
 * which holds the pictures, the count and the group, and builds the group again when asked after a
 * drop. The group is shared with its callers, so a changed scale or colour is seen by every
 * holder.
 */
#include "DiffTestSupport.h"
#include "engine/difference/HighlightOverlay.h"
#include "engine/difference/clsDifferenceOutputs.h"
#include "platform/shapes/Shapes.h"

#include <gtest/gtest.h>
#include <set>

using namespace difftest;
using namespace modDifference;

namespace {

// Cell positions of a group, in cells (undoing the group's scale).
std::set<std::pair<int, int>> cellsOf(const Group2D &g)
{
    // A set makes the comparison independent of the order in which the shapes were added.
    std::set<std::pair<int, int>> cells;
    for (qsizetype i = 0; i < g.Count(); ++i) {
        // Shapes sit at cell centres, so the division gives a half, and the cast cuts it to the
        // cell's index: at scale 20, cell 5 has its centre at 110, 110 / 20 = 5.5, which becomes
        // 5. The half also keeps small rounding errors from reaching the next cell.
        const auto s = g.Item(i);
        cells.insert({int(s->X() / g.Scale()), int(s->Y() / g.Scale())});
    }
    return cells;
}

}  // namespace

TEST(HighlightCells, GridAndBackScale)
{
    // The last field is the expected back scale, in picture pixels per cell.
    struct Case { int w, h; double f; qint64 cols, rows; double m; };
    // A cell is 20 pixels times the factor, and only whole cells count. For 1010 x 500 at 1.0,
    // 1010 / 20 = 50.5 gives 50 columns and 500 / 20 gives 25 rows; the longer side then sets the
    // back scale, 1010 / 50 = 20.2. At 2.0833 a cell is about 41.67 pixels, so 1650 gives 39 rows.
    const Case cases[] = {
        {1010, 500, 1.0, 50, 25, 20.2},   // wide: from the widths
        {500, 1010, 1.0, 25, 50, 20.2},   // tall: from the heights
        {612, 792, 1.0, 30, 39, 792.0 / 39},
        {400, 400, 2.0, 10, 10, 40.0},    // square: from the widths
        {1275, 1650, 2.0833333333333335, 30, 39, 1650.0 / 39},
    };
    for (const auto &c : cases) {
        const auto cells = highlightCellsFor(c.w, c.h, c.f);
        EXPECT_EQ(cells.columns, c.cols) << c.w << "x" << c.h;
        EXPECT_EQ(cells.rows, c.rows);
        EXPECT_DOUBLE_EQ(cells.backScale, c.m);
    }
    // 19 pixels hold no whole cell of 20, and a grid without columns would leave nothing to divide
    // by.
    EXPECT_THROW(highlightCellsFor(19, 100, 1.0), std::runtime_error);
    EXPECT_THROW(highlightCellsFor(100, 100, 0.0), std::runtime_error);
    EXPECT_THROW(highlightCellsFor(100, 100, -1.0), std::runtime_error);
    // NaN fails every ordered comparison, so a guard written as "factor <= 0" would let it
    // through.
    EXPECT_THROW(highlightCellsFor(100, 100, std::numeric_limits<double>::quiet_NaN()), std::runtime_error);
}

TEST(HighlightGroup, SmallPictureCells)
{
    QImage small = picture(3, 2);
    small.setPixel(0, 0, 0xFFFEFFFF);  // one step from white still counts
    small.setPixel(2, 1, 0xFF000000);
    const auto g = getGroup2DFromLowResPic(small, QColor(0x12, 0x34, 0x56));
    ASSERT_EQ(g->Count(), 2);
    EXPECT_EQ(g->Scale(), 1.0);
    const auto a = std::dynamic_pointer_cast<RectShape>(g->Item(0));
    const auto b = std::dynamic_pointer_cast<RectShape>(g->Item(1));
    ASSERT_TRUE(a && b);
    // Positions are centres in cell units: pixel (0, 0) gives (0.5, 0.5) and pixel (2, 1) gives
    // (2.5, 1.5).
    EXPECT_EQ(a->X(), 0.5);
    EXPECT_EQ(a->Y(), 0.5);
    EXPECT_EQ(b->X(), 2.5);
    EXPECT_EQ(b->Y(), 1.5);
    EXPECT_EQ(a->Width(), 1.0);
    EXPECT_EQ(a->Height(), 1.0);
    EXPECT_EQ(a->Fill(), 30.0);
    EXPECT_EQ(a->FillColor(), QColor(0x12, 0x34, 0x56));

    EXPECT_EQ(getGroup2DFromLowResPic(picture(4, 4), Qt::red)->Count(), 0);
    LogCatcher log;
    const auto none = getGroup2DFromLowResPic(QImage(), Qt::red);
    ASSERT_TRUE(none);
    EXPECT_EQ(none->Count(), 0);
    EXPECT_TRUE(log.lines().contains("P is NIL"));
}

TEST(HighlightGroup, ChangedCellFlagsItsNeighbours)
{
    // 200 x 200 at factor 1: 10 x 10 cells of 20 pixels.
    QImage only = picture(200, 200);
    fillRect(only, 100, 100, 20, 20, 0xFFFF0000);  // cell (5, 5)
    fillRect(only, 0, 0, 20, 20, 0xFFFF0000);      // cell (0, 0), at the corner
    std::shared_ptr<Group2D> group;
    double scale = 0;
    createHighlightGroup2D(only, 1.0, QColor(Qt::green), group, scale);
    ASSERT_TRUE(group);
    EXPECT_DOUBLE_EQ(scale, 20.0);
    EXPECT_DOUBLE_EQ(group->Scale(), 20.0);
    // A changed cell flags the 3 x 3 block around it, cut off at the grid's edge: nine cells
    // around (5, 5) but only four at the corner.
    std::set<std::pair<int, int>> expected;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            expected.insert({5 + dx, 5 + dy});
    expected.insert({0, 0});
    expected.insert({1, 0});
    expected.insert({0, 1});
    expected.insert({1, 1});
    EXPECT_EQ(cellsOf(*group), expected);
    EXPECT_EQ(group->Item(0)->FillColor(), QColor(Qt::green));
}

TEST(HighlightGroup, FewChangedPixelsMayRoundBackToWhite)
{
    QImage only = picture(400, 400);
    // The red pixel has no green or blue, so it lowers those averages. Over 400 pixels they become
    // 255 * 399 / 400 = 254.4, which rounds to 254 and is not white; over 1600 pixels they become
    // 254.8, which rounds to 255.
    only.setPixel(200, 200, 0xFFFF0000);
    std::shared_ptr<Group2D> group;
    double scale = 0;
    // 20-pixel cells: one pixel in 400 still darkens its cell.
    createHighlightGroup2D(only, 1.0, Qt::red, group, scale);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 9);
    // 40-pixel cells: the average rounds back to white.
    createHighlightGroup2D(only, 2.0, Qt::red, group, scale);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 0);
    EXPECT_DOUBLE_EQ(scale, 40.0);
}

TEST(HighlightGroup, AllWhiteGivesAnEmptyGroupWithItsScale)
{
    std::shared_ptr<Group2D> group;
    double scale = 0;
    createHighlightGroup2D(picture(1010, 500), 1.0, Qt::red, group, scale);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Count(), 0);
    // The scale is set even with nothing to flag, here 1010 / 50.
    EXPECT_DOUBLE_EQ(scale, 20.2);
}

TEST(HighlightGroup, FailureIsLoggedAndKeepsTheOldGroup)
{
    auto old = std::make_shared<Group2D>();
    std::shared_ptr<Group2D> group = old;
    // A value the call would not produce, so an untouched scale can be told from a written one.
    double scale = 3;
    LogCatcher log;
    // 10 x 10 pixels hold no whole cell; the error ends in the log instead of reaching the caller,
    // and both outputs stay as they were.
    createHighlightGroup2D(picture(10, 10), 1.0, Qt::red, group, scale);
    EXPECT_EQ(group, old);
    EXPECT_EQ(scale, 3.0);
    bool logged = false;
    for (const QString &l : log.lines())
        logged |= l.contains("Exception in clsRasterizationManager.createHighlightGroup2D");
    EXPECT_TRUE(logged);
    // Without a picture nothing happens at all.
    createHighlightGroup2D(QImage(), 1.0, Qt::red, group, scale);
    EXPECT_EQ(group, old);
}

TEST(HighlightGroup, RecolouringChangesOnlyTheColour)
{
    QImage only = picture(200, 200);
    fillRect(only, 100, 100, 20, 20, 0xFFFF0000);
    std::shared_ptr<Group2D> group;
    double scale = 0;
    createHighlightGroup2D(only, 1.0, Qt::red, group, scale);
    ASSERT_TRUE(group);
    const auto before = cellsOf(*group);
    colorizeDiffGroup2D(group.get(), QColor(Qt::cyan));
    EXPECT_EQ(cellsOf(*group), before);
    EXPECT_EQ(group->Scale(), scale);
    for (qsizetype i = 0; i < group->Count(); ++i) {
        EXPECT_EQ(group->Item(i)->FillColor(), QColor(Qt::cyan));
        EXPECT_EQ(group->Item(i)->Fill(), 30.0);
    }
    colorizeDiffGroup2D(nullptr, Qt::cyan);  // nothing stored: nothing happens
}

// What the coordinator reads after a difference.
TEST(DifferenceOutputs, BeforeTheFirstDifference)
{
    clsDifferenceOutputs out;
    clsPDFDifferenceParams p;
    // Flagging is on, so the missing group below comes from having no difference yet, not from the
    // setting.
    p.setDoFlagDifferences(true);
    EXPECT_TRUE(out.getPDiff(false, p, 1.0).isNull());
    EXPECT_TRUE(out.getPDiff(true, p, 1.0).isNull());
    EXPECT_TRUE(out.getPDiffsONLY().isNull());
    EXPECT_EQ(out.getNumDiffPixels(), 0);
    EXPECT_EQ(out.getPercentDiffPixels(), 0.0);
    EXPECT_FALSE(out.PDiffHighlightGroup2D(p, 1.0));
    EXPECT_EQ(out.HiliteGroup2DOriginalScale(), 0.0);
}

TEST(DifferenceOutputs, ResultPicturesCountAndFlags)
{
    QImage page = picture(100, 50);
    QImage diff = picture(100, 50);
    // At factor 0.5 cells are 10 pixels wide. The red covers columns 0 and 1 and half of column 2,
    // and the growth by one cell adds column 3, x from 30 to 39.
    fillRect(diff, 0, 0, 25, 50, 0xFFFF0000);  // 1250 pixels
    clsRasterizationResult r(ResultType::kDifference, diff, QString(), 0, nullptr, 0.25, 1250);
    clsPDFDifferenceParams p;
    clsDifferenceOutputs out;
    out.takeDifferenceResult(r, page, page, p, 0.5);
    EXPECT_EQ(out.getNumDiffPixels(), 1250);
    EXPECT_DOUBLE_EQ(out.getPercentDiffPixels(), 0.25);
    // Equal cache keys mean that both images share the same pixel data, so no copy was made.
    EXPECT_EQ(out.getPDiffsONLY().cacheKey(), diff.cacheKey());
    const QImage shown = out.getPDiff(false, p, 0.5);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(out.getPDiff(true, p, 0.5).cacheKey(), shown.cacheKey());  // flagging off
    // The overlay was built although flagging is off.
    auto group = out.PDiffHighlightGroup2D(p, 0.5);
    ASSERT_TRUE(group);
    EXPECT_GT(group->Count(), 0);

    p.setDoFlagDifferences(true);
    // If the flags were drawn at this scale, columns 0 to 3 would end at x = 12 and the pixel at x
    // = 30 would stay unchanged.
    group->setScale(3.0);  // as a view at another zoom leaves it
    const QImage flagged = out.getPDiff(true, p, 0.5);
    EXPECT_NE(flagged.cacheKey(), shown.cacheKey());
    EXPECT_EQ(flagged.size(), shown.size());
    EXPECT_NE(flagged.pixel(30, 25), shown.pixel(30, 25));   // a grown cell next to the change
    EXPECT_EQ(flagged.pixel(80, 25), shown.pixel(80, 25));   // far from it
    auto rebuilt = out.PDiffHighlightGroup2D(p, 0.5);
    EXPECT_DOUBLE_EQ(rebuilt->Scale(), out.HiliteGroup2DOriginalScale());
    EXPECT_EQ(out.getPDiff(false, p, 0.5).cacheKey(), shown.cacheKey());  // never carries the flags

    out.dropHighlightGroup();
    EXPECT_TRUE(out.PDiffHighlightGroup2D(p, 0.5));  // rebuilt on request
    out.dropPDiff();
    EXPECT_EQ(out.getPercentDiffPixels(), 0.0);
    // Dropping the picture clears the share of changed pixels but keeps their count.
    EXPECT_EQ(out.getNumDiffPixels(), 1250);
}

TEST(DifferenceOutputs, NewParametersRecolourTheOverlay)
{
    QImage page = picture(200, 200);
    QImage diff = picture(200, 200);
    fillRect(diff, 100, 100, 20, 20, 0xFFFF0000);
    clsRasterizationResult r(ResultType::kDifference, diff, QString(), 0, nullptr, 0, 400);
    clsPDFDifferenceParams stored;
    clsDifferenceOutputs out;
    out.takeDifferenceResult(r, page, page, stored, 1.0);
    auto group = out.PDiffHighlightGroup2D(stored, 1.0);
    ASSERT_TRUE(group && group->Count() > 0);

    struct Case { qint64 mode; bool flag; QColor hilite, line1; QColor expected; };
    const QColor red(Qt::red);
    const Case cases[] = {
        {1, false, Qt::blue, red, red},           // flagging off: unchanged
        {1, true, Qt::blue, red, Qt::blue},       // the highlight colour
        {2, true, Qt::green, Qt::yellow, Qt::yellow},  // line-art: the first line-art colour
        {0, true, red, Qt::magenta, red},         // same highlight colour: unchanged
    };
    for (const auto &c : cases) {
        // Each case starts from red, so a colour set by the case before cannot pass for this one's
        // result.
        colorizeDiffGroup2D(group.get(), red);
        clsPDFDifferenceParams incoming;
        incoming.setComparisonMode(c.mode);
        incoming.setDoFlagDifferences(c.flag);
        incoming.setDiffHilite(c.hilite);
        incoming.setLineArtColor1(c.line1);
        // The colour changes in place, so the group fetched before the loop shows it. The magenta
        // case also shows that the first line-art colour is ignored outside mode 2.
        out.recolourForNewParams(stored, incoming);
        EXPECT_EQ(group->Item(0)->FillColor(), c.expected) << "mode " << c.mode;
    }
}
