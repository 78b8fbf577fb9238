// The report's pure parts: geometry, page plan, figures and grade, the data text.
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "report/modResultsRendering.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace modResultsRendering;

namespace {

// One row holds the picture size and layout mode, then the expected scale, page size and number of
// rectangles. The count includes the page itself at index 0, so 9 is the page plus four pairs of
// band and area, 5 the page plus two pairs and 3 the page plus one.
struct RectsCase {
    double w, h;
    int64_t mode;
    double scale, pageW, pageH;
    size_t count;
};

}  // namespace

TEST(ReportGeometry, PageSizesAndScales)
{
    // Margins, gaps and bands measure 36, and the fitted direction fills 2880. For 612 x 792 in
    // mode 0 the picture becomes 1057.09 x 1368, so the page is 2 x 1057.09 + 3 x 36 = 2222.18
    // wide and 2 x (1368 + 72) = 2880 high. The other direction may pass 2880: 800 x 792 is wider
    // than high, so its width is fitted and the height comes out at 2888.28. A picture side of
    // zero leaves just the 72 of fixed space in that direction.
    const RectsCase cases[] = {
        {612, 792, 0, 19.0 / 11, 2222.1818, 2880, 9},
        {612, 792, 1, 19.0 / 11, 1129.0909, 2880, 5},
        {612, 792, 2, 77.0 / 34, 2880, 1865.6471, 5},
        {612, 792, 3, 39.0 / 11, 2241.8182, 2880, 3},
        {792, 612, 0, 1.75, 2880, 2286, 9},
        {1000, 1000, 0, 1.368, 2844, 2880, 9},
        {800, 792, 0, 1.7325, 2880, 2888.28, 9},
        {1000, 1000, 3, 2.808, 2880, 2880, 3},
        {1000, 1000, 1, 1.368, 1440, 2880, 5},
        {1000, 1000, 2, 1.386, 2880, 1458, 5},
        {500, 2000, 2, 1.404, 1512, 2880, 5},
        {1200, 1600, 3, 1.755, 2178, 2880, 3},
        {0, 792, 3, 2808.0 / 792, 72, 2880, 3},
        {0, 792, 1, 2736.0 / 1584, 72, 2880, 5},
        {612, 0, 2, 2772.0 / 1224, 2880, 72, 5},
    };
    for (const RectsCase &c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " mode " << c.mode);
        // The start value matches no expected scale, so a call that leaves it untouched fails the
        // check below.
        double scale = -1;
        const std::vector<PdfRect> r = getRects(c.w, c.h, c.mode, scale);
        // ASSERT ends the test on a wrong count, because r[0] and the pairs after it are indexed
        // next.
        ASSERT_EQ(r.size(), c.count);
        EXPECT_NEAR(scale, c.scale, 1e-9);
        EXPECT_NEAR(r[0].Width(), c.pageW, 0.01);
        EXPECT_NEAR(r[0].Height(), c.pageH, 0.01);
        // From index 1 on, a band at an odd index is followed by its area. With 9 rectangles i
        // takes 1, 3, 5 and 7, and the bound on i + 1 keeps the second of the pair inside the
        // vector.
        for (size_t i = 1; i + 1 < r.size(); i += 2) {
            EXPECT_NEAR(r[i].Height(), 36, 1e-9);                 // every band is 36 high
            EXPECT_DOUBLE_EQ(r[i].Bottom, r[i + 1].Top);          // and sits on its area
            EXPECT_DOUBLE_EQ(r[i].Width(), r[i + 1].Width());
        }
    }
}

// Fixes the order and place of the elements, which the size checks above leave open: upper left,
// upper right, lower left, lower right, with the band before its area. Top is the larger y value.
TEST(ReportGeometry, QuadrantElementsOfThePortraitExample)
{
    double scale = 0;
    const std::vector<PdfRect> r = getRects(612, 792, 0, scale);
    // The columns are Left, Bottom, Right, Top, not the constructor's order of left, top, right,
    // bottom. The right-hand pair starts at 36 + 1057.09 + 36 = 1129.09, and the upper area starts
    // 36 above the lower band, at 1440 + 36 = 1476.
    const double expected[8][4] = {
        {36, 2844, 1093.09, 2880},      {36, 1476, 1093.09, 2844},  {1129.09, 2844, 2186.18, 2880},
        {1129.09, 1476, 2186.18, 2844}, {36, 1404, 1093.09, 1440},  {36, 36, 1093.09, 1404},
        {1129.09, 1404, 2186.18, 1440}, {1129.09, 36, 2186.18, 1404},
    };
    // The expected table leaves out the page, so its row i belongs to rectangle i + 1.
    for (size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i + 1);
        EXPECT_NEAR(r[i + 1].Left, expected[i][0], 0.01);
        EXPECT_NEAR(r[i + 1].Bottom, expected[i][1], 0.01);
        EXPECT_NEAR(r[i + 1].Right, expected[i][2], 0.01);
        EXPECT_NEAR(r[i + 1].Top, expected[i][3], 0.01);
    }
}

TEST(ReportGeometry, OtherModesAndEmptyPicturesGiveNoNaN)
{
    for (int64_t mode : {4, 255, -1}) {
        // Starting from 7 shows that an unknown mode sets scale to 0 and does not just leave the
        // caller's value.
        double scale = 7;
        EXPECT_TRUE(getRects(612, 792, mode, scale).empty());
        EXPECT_EQ(scale, 0);
    }
    // With doubles, dividing by a zero side gives infinity or NaN without an error, and either
    // would spread into the coordinates. The known modes must still return finite rectangles here.
    for (int64_t mode = 0; mode <= 3; ++mode) {
        double scale = 0;
        const std::vector<PdfRect> r = getRects(0, 0, mode, scale);
        // An empty result would pass the loop below without a single rectangle being tested.
        ASSERT_FALSE(r.empty());
        EXPECT_TRUE(std::isfinite(scale));
        for (const PdfRect &x : r)
            EXPECT_TRUE(std::isfinite(x.Left) && std::isfinite(x.Top) && std::isfinite(x.Right) &&
                        std::isfinite(x.Bottom));
    }
}

TEST(ReportGeometry, HeightSetterKeepsTheTop)
{
    // The arguments are left, top, right, bottom. Setting a height moves Bottom to Top - height,
    // here 100 - 30 = 70.
    PdfRect r(10, 100, 50, 20);
    r.setHeight(30);
    EXPECT_EQ(r, PdfRect(10, 100, 50, 70));
    EXPECT_DOUBLE_EQ(r.Height(), 30);
    // A negative height is kept as given and not clamped: Bottom becomes 100 + 5 = 105, above Top,
    // and Height() returns -5.
    r.setHeight(-5);
    EXPECT_DOUBLE_EQ(r.Bottom, 105);
    EXPECT_DOUBLE_EQ(r.Height(), -5);
}

TEST(ReportPagePlan, PagesAndItemsPerLayout)
{
    struct Case {
        int8_t mode;
        ItemFlags chosen;
        std::vector<ItemFlags> pages;
    };
    // Flags stand for PDF1, PDF2, difference and settings, in that order. Modes 1 and 2 pack the
    // chosen items two to a page without leaving holes: PDF1, difference and settings give PDF1
    // with difference, then settings alone. With nothing chosen, modes 0, 1 and 2 still plan one
    // empty page, while mode 3, with one item to a page, plans none. Modes outside 0 to 3 plan no
    // pages.
    const ItemFlags none{}, all{true, true, true, true};
    const Case cases[] = {
        {0, none, {none}},
        {0, all, {all}},
        {1, none, {none}},
        {2, none, {none}},
        {3, none, {}},
        {4, all, {}},
        {-1, all, {}},
        {1, {true, false, false, true}, {{true, false, false, true}}},
        {2, {true, false, true, true}, {{true, false, true, false}, {false, false, false, true}}},
        {1, all, {{true, true, false, false}, {false, false, true, true}}},
        {2, {true, true, true, false}, {{true, true, false, false}, {false, false, true, false}}},
        {1, {false, true, true, true}, {{false, true, true, false}, {false, false, false, true}}},
        {3,
         all,
         {{true, false, false, false}, {false, true, false, false}, {false, false, true, false},
          {false, false, false, true}}},
        {3, {false, true, false, true}, {{false, true, false, false}, {false, false, false, true}}},
    };
    for (const Case &c : cases) {
        // The cast matters because a stream prints an int8_t as a character, not as a number.
        SCOPED_TRACE(testing::Message() << "mode " << int(c.mode) << " chosen " << c.chosen[0] << c.chosen[1]
                                        << c.chosen[2] << c.chosen[3]);
        modV4Globals::vhExportSettings s;
        s.layoutMode = c.mode;
        s.includePDF1 = c.chosen[0];
        s.includePDF2 = c.chosen[1];
        s.includePDiff = c.chosen[2];
        s.includeSettings = c.chosen[3];
        EXPECT_EQ(pagePlan(s), c.pages);
    }
}

TEST(ReportFigures, CaptionFiguresAndGrade)
{
    // The second argument is a fraction, printed as a percentage with one decimal: 0.0123456
    // becomes 1.2%. A small difference can therefore show 0.0% beside a pixel count that is not
    // zero.
    EXPECT_EQ(differenceFigures(1234, 0.0123456), "1234 pixels / 1.2%");
    EXPECT_EQ(differenceFigures(0, 0), "0 pixels / 0.0%");
    EXPECT_EQ(differenceFigures(1234567, 1), "1234567 pixels / 100.0%");
    EXPECT_EQ(differenceFigures(57, 0.25), "57 pixels / 25.0%");
    EXPECT_EQ(differenceFigures(3, 0.0004), "3 pixels / 0.0%");
    // Grade 0 needs a fraction of exactly 0, so 0.0004 is already grade 1 although its caption
    // rounds to 0.0%. The limit 0.05 belongs to grade 2. NaN compares false with any limit and
    // must end in the highest grade, not pass as no difference.
    const std::pair<double, int> grades[] = {{0, 0}, {0.0004, 1}, {0.0499, 1}, {0.05, 2}, {1, 2}, {NAN, 2}};
    for (const auto &[fraction, grade] : grades)
        EXPECT_EQ(severityGrade(fraction), grade) << fraction;
}

TEST(ReportFigures, ResolutionAndFontSize)
{
    // The result is factor x 72 without its fraction, so 1.4 gives 100 from 100.8, and it does not
    // fall below 72: 0.5 would be 36. The factor 300.0 / 72 has no exact double but must still
    // give 300.
    const std::pair<double, int> res[] = {{1, 72}, {0.5, 72}, {2, 144}, {300.0 / 72, 300}, {1.4, 100}, {NAN, 72}};
    for (const auto &[factor, ppi] : res)
        EXPECT_EQ(reportResolution(factor), ppi) << factor;
    // The size is the height divided by 28, whatever the height's sign: 504 / 28 = 18 and 280 / 28
    // = 10.
    EXPECT_DOUBLE_EQ(dataFontSize(PdfRect(0, 504, 10, 0)), 18);
    EXPECT_DOUBLE_EQ(dataFontSize(PdfRect(0, 280, 10, 0)), 10);
    EXPECT_DOUBLE_EQ(dataFontSize(PdfRect(0, 0, 10, 280)), 10);  // top below bottom
    EXPECT_DOUBLE_EQ(dataFontSize(PdfRect(0, 5, 10, 5)), 0);
}

TEST(ReportDataText, TheWorkedExampleExactly)
{
    clsPDFRasterParams raster;
    raster.setRasterizeFactor(2);
    raster.setAlign2Box(2);
    raster.setPDF1Scale(1);
    raster.setPDF2Scale(1.05);
    clsPDFDifferenceParams diff;
    diff.setToleranceValue(0.15);
    diff.setComparisonMode(1);
    diff.setDoGaussianBlurTreatment(true);
    diff.setGaussianBlurAmount(4);
    diff.setDoFlagDifferences(false);
    // The time is passed in, which lets the whole text be compared exactly.
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString text = dataText(PdfRect(0, 792, 612, 0), "/Volumes/Work/before.pdf", "/Volumes/Work/after.pdf",
                                  "3", "4", raster, diff, 1234, 0.02, when);
    // This prefix opens the text lines but not the blank ones. A height of 792 would give 792 / 28
    // = 28.3, so the 18.0 below shows the font size capped at 18, and 45.0 is 2.5 times that size.
    const QString L = "\\LD[45.0]";
    const QString expected = L + "Date and Time: 2024-03-05 14:07:09\n\n" +                          //
                             L + "\\FS[18.0]\\ul#PDF1: \\ul#/Volumes/Work/before.pdf\n" +             //
                             L + "       Page: 3\n\n" +                                              //
                             L + "\\FS[18.0]\\ul#PDF2: \\ul#/Volumes/Work/after.pdf\n" +              //
                             L + "       Page: 4\n" +                                                //
                             L + "\\ul#Number of different pixels found: \\ul#1234\n" +              //
                             L + "\\ul#Percentage of different pixels found: \\ul#2.00%\n" +         //
                             L + "\\ul#Rasterization Settings: \\ul#\n" +                            //
                             L + "\tResolution: 144 ppi\n" +                                         //
                             L + "\tSensitivity: 85\n" +                                             //
                             L + "\tAlign to PDF 'box': Crop\n" +                                    //
                             L + "\tComparison Mode: Compare HSV Full Color\n" +                     //
                             L + "\tScale Factors: PDF1 = 100.00 %     PDF2 = 105.00 %\n" +          //
                             L + "\tGaussian blur 'jitter' reduction: 4\n" +                         //
                             L + "\tFlag Differences: OFF\n";
    EXPECT_EQ(text, expected);
}

// The sensitivity slider's 21 positions: the report names the value the slider shows
// (its tolerance 0.9 once came out as "Sensitivity: 9" beside the slider's 10).
TEST(ReportDataText, SensitivityIsWhatTheSliderShows)
{
    const clsPDFRasterParams raster;
    const QDateTime when(QDate(2024, 1, 1), QTime(0, 0, 0));
    for (int position = 0; position <= 20; ++position) {
        clsPDFDifferenceParams diff;
        // Position 2 gives tolerance 0.9, and (1 - 0.9) x 100 is slightly below 10 in doubles.
        // Cutting off the fraction would report 9, so the value has to be rounded.
        diff.setToleranceValue(1.0 - double(position) / 20.0);
        const QString text = dataText(PdfRect(0, 280, 100, 0), "a", "b", "1", "2", raster, diff, 0, 0, when);
        // The line break in the pattern keeps a reported 50 from passing for the expected 5.
        EXPECT_TRUE(text.contains(QStringLiteral("\tSensitivity: %1\n").arg(position * 5))) << position;
    }
}

TEST(ReportDataText, ValuesAndLiteralPaths)
{
    clsPDFRasterParams raster;
    clsPDFDifferenceParams diff;
    diff.setToleranceValue(0.34);  // (1 - 0.34) x 100 is 65.99999... in doubles: still 66
    diff.setComparisonMode(0);
    // Box 5 has no name in the report, so the label is expected with nothing after it.
    raster.setAlign2Box(5);
    const QDateTime when(QDate(2024, 1, 1), QTime(0, 0, 0));
    const QString text = dataText(PdfRect(0, 280, 100, 0), "C:\\a[1]#\\ul#.pdf", "b", "1", "2", raster, diff, 0,
                                  0, when);
    EXPECT_TRUE(text.contains("\\LD[25.0]"));
    EXPECT_TRUE(text.contains("\\FS[10.0]"));
    EXPECT_TRUE(text.contains("Sensitivity: 66\n"));
    EXPECT_TRUE(text.contains("Resolution: 72 ppi\n"));
    EXPECT_TRUE(text.contains("\tAlign to PDF 'box': \n"));
    EXPECT_TRUE(text.contains("Compare HSV VALUE ONLY"));
    EXPECT_TRUE(text.contains("found: \\ul#0\n"));
    EXPECT_TRUE(text.contains("found: \\ul#0.00%\n"));
    // Blur is off by default, and the word OFF then takes the place of the amount.
    EXPECT_TRUE(text.contains("reduction: OFF\n"));
    EXPECT_TRUE(text.contains("C:\\\\a[1]#\\\\ul#.pdf\n"));  // backslashes doubled: text, not commands
    // Box 100 changes the label itself as well as the value: the words PDF 'box' disappear.
    raster.setAlign2Box(100);
    diff.setComparisonMode(2);
    const QString custom = dataText(PdfRect(0, 280, 100, 0), "a", "b", "1", "2", raster, diff, 0, 1, when);
    EXPECT_TRUE(custom.contains("\tAlign to: Custom\n"));
    EXPECT_TRUE(custom.contains("Compare HSV Full Color"));
    EXPECT_TRUE(custom.contains("100.00%"));
}
