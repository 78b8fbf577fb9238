// The all-pages check counts each pair in a pipeline of its own (pairs rendered
// ahead, pairs of equal inputs skipped, counts taken while the pictures are whitened
// and their memory handed on uncleared); the page on display counts through the
// ordinary difference. Both must give the same count for every pair and setting.
#include "CoordinatorTestSupport.h"

#include <functional>
#include <map>
#include <ostream>
#include <string>

namespace {
struct CountingReport : ifAutocheckReport {
    std::map<qint64, qint64> counts;  // by page of PDF 1
    int closed = 0;
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &, const QImage &, const QImage &,
                                       const QImage &, const QString &, const QString &, const QString &page1,
                                       const QString &, const clsPDFRasterParams &, const clsPDFDifferenceParams &,
                                       double, qint64 numBad) override
    {
        counts[page1.toLongLong()] = numBad;
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                       const QString &, const QString &, const clsPDFRasterParams &,
                                       const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                        const QString &, const QString &, const clsPDFRasterParams &,
                                        const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void CloseFile() override { ++closed; }
    void noteCancelled(qint64, qint64) override {}
};

// Small pages, each with a crop and a trim box so that every box setting has one.
PdfFixture::Page page(double width = 300, double height = 400)
{
    PdfFixture::Page p;
    p.media = PdfRect(0, height, width, 0);
    p.crop = PdfRect(12, height - 12, width - 12, 12);
    p.trim = PdfRect(24, height - 30, width - 20, 28);
    p.texts.push_back({"Helvetica", 14, 30, height - 60, "A page of the pair"});
    p.rects.push_back({PdfRect(30, height - 90, 200, height - 120), 0x3366CC});
    return p;
}

PdfFixture::Page withText(PdfFixture::Page p, const std::string &line)
{
    p.texts.push_back({"Times-Roman", 11, 30, 200, line});
    return p;
}

// The same picture from other bytes: the pair is drawn and compared, not skipped.
PdfFixture::Page otherBytes(PdfFixture::Page p)
{
    p.extraContent = "% written again\n";
    return p;
}

struct Pair {
    std::vector<PdfFixture::Page> pdf1, pdf2;
};

Pair fixturePair()
{
    Pair pair;
    const auto both = [&](const PdfFixture::Page &a, const PdfFixture::Page &b) {
        pair.pdf1.push_back(a);
        pair.pdf2.push_back(b);
    };
    const PdfFixture::Page plain = page();
    both(plain, plain);  // 1: the same bytes
    both(withText(plain, "The original line of text"), withText(plain, "The origlnal line of text"));  // 2: small
    both(plain, otherBytes(plain));  // 3: equal pictures, drawn
    PdfFixture::Page large = plain;
    large.rects.push_back({PdfRect(0, 400, 300, 40), 0x992222});
    both(plain, large);  // 4: most of the page changed, past the crop box too
    PdfFixture::Page text = withText(plain, "Several words on a line of their own");
    text.texts.push_back({"Courier", 10, 30, 150, "and a second line below it"});
    PdfFixture::Page moved = text;
    moved.rects[0].rect = PdfRect(31, 310, 201, 280);
    both(text, moved);  // 5: text, and a box moved by a point
    PdfFixture::Page turned = withText(plain, "A turned page");
    turned.rotate = 90;
    PdfFixture::Page turnedChanged = withText(plain, "A turned page!");
    turnedChanged.rotate = 90;
    both(turned, turnedChanged);  // 6: both turned, a change
    PdfFixture::Page upright = withText(plain, "Turned in PDF 2 only");
    PdfFixture::Page turnedOnce = upright;
    turnedOnce.rotate = 270;
    both(upright, turnedOnce);  // 7: turned in one document
    both(withText(plain, "Sizes"), withText(page(320, 380), "Sizes"));  // 8: pages of other sizes
    both(plain, otherBytes(plain));  // 9: equal pictures drawn on the memory the others left white
    both(text, otherBytes(text));    // 10: the same, with text
    // 11: slanted lines and a curve, which large pictures draw whole, not in bands
    PdfFixture::Page lines = withText(plain, "Lines");
    lines.extraContent = "1.5 w 40 60 m 260 140 l S 0.2 0.5 0.2 rg 50 300 m 120 380 200 380 250 300 c f\n";
    PdfFixture::Page linesMoved = lines;
    linesMoved.extraContent = "1.5 w 40 60 m 260 141 l S 0.2 0.5 0.2 rg 50 300 m 120 380 200 380 250 300 c f\n";
    both(lines, linesMoved);
    // 12: a crop box reaching past the page on every side: the page lies inside its picture
    PdfFixture::Page past = withText(plain, "Text near the corner of a crop box past the page");
    past.crop = PdfRect(-20, 415, 310, -10);
    PdfFixture::Page pastChanged = past;
    pastChanged.texts.push_back({"Times-Roman", 11, 4, 380, "and a line more in one, near the top"});
    both(past, pastChanged);
    return pair;
}

struct Setting {
    const char *name;
    std::function<void(clsPDFRasterParams &)> raster;
    std::function<void(clsPDFDifferenceParams &)> difference;
    bool skipUnchanged = true;
    bool pageMap = false;
};

void PrintTo(const Setting &s, std::ostream *os) { *os << s.name; }

void noRaster(clsPDFRasterParams &) {}
void noDifference(clsPDFDifferenceParams &) {}

std::vector<Setting> settings()
{
    using R = clsPDFRasterParams;
    using D = clsPDFDifferenceParams;
    return {
        {"colour", noRaster, noDifference},
        {"grey", noRaster, [](D &d) { d.setComparisonMode(0); }},
        {"lineArt", noRaster, [](D &d) { d.setComparisonMode(2); }},
        {"jitter", noRaster, [](D &d) { d.setDoGaussianBlurTreatment(true); }},
        {"greyJitter", noRaster,
         [](D &d) {
             d.setComparisonMode(0);
             d.setDoGaussianBlurTreatment(true);
             d.setGaussianBlurAmount(2);
         }},
        {"exact", noRaster, [](D &d) { d.setToleranceValue(0); }},
        {"middleSensitivity", noRaster, [](D &d) { d.setToleranceValue(0.5); }},
        {"leastSensitivity", noRaster, [](D &d) { d.setToleranceValue(1.0); }},
        {"ppi150", [](R &r) { r.setRasterizeFactor(150.0 / 72.0); }, noDifference},
        // Pictures of several bands each, drawn from the pages' records.
        {"ppi250", [](R &r) { r.setRasterizeFactor(250.0 / 72.0); }, noDifference},
        {"ppi150GreyJitter", [](R &r) { r.setRasterizeFactor(150.0 / 72.0); },
         [](D &d) {
             d.setComparisonMode(0);
             d.setDoGaussianBlurTreatment(true);
         }},
        {"cropBox", [](R &r) { r.setPdfBox2Rasterize(kBoxCrop); }, noDifference},
        {"trimBoxAligned", [](R &r) { r.setAlign2Box(kBoxTrim); }, noDifference},
        {"cropBoxTrimAligned",
         [](R &r) {
             r.setPdfBox2Rasterize(kBoxCrop);
             r.setAlign2Box(kBoxTrim);
             r.setAlign2Anchor(4);
         },
         noDifference},
        // Bands of pages placed apart on the picture: each page's share of a band moved.
        {"ppi250CropBoxTrimAligned",
         [](R &r) {
             r.setRasterizeFactor(250.0 / 72.0);
             r.setPdfBox2Rasterize(kBoxCrop);
             r.setAlign2Box(kBoxTrim);
             r.setAlign2Anchor(4);
         },
         noDifference},
        {"pdf2Scale", [](R &r) { r.setPDF2Scale(0.8); }, noDifference},
        // Each pair is drawn turned as its pages are: a turn asked for gives way to theirs.
        {"pdf2Rotation", [](R &r) { r.setPDF2RotAngle(90); }, noDifference},
        {"everyPairDrawn", noRaster, noDifference, false},
        {"pageMap", noRaster, noDifference, true, true},
    };
}
}  // namespace

class CheckCounts : public CoordinatorTest, public ::testing::WithParamInterface<Setting> {
protected:
    // Runs Check All Pages to its end; its count per pair.
    std::map<qint64, qint64> check(std::shared_ptr<ifAutocheckReport> report = nullptr)
    {
        observer.reset();
        coordinator->doAutocheck({}, std::move(report));
        EXPECT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
        settle();
        for (qint64 n = 1; n <= coordinator->getNumPages(); ++n)
            EXPECT_FALSE(coordinator->isAutoCheckPageError(n)) << n;
        std::map<qint64, qint64> counts;
        for (qint64 n = 1; n <= coordinator->getNumPages(); ++n)
            if (coordinator->autoCheckPairResults().has(n))
                counts[n] = coordinator->autoCheckPixelResultsDict().at(n);
        return counts;
    }

    // The pair on display's count, as the viewer has it.
    qint64 shown(qint64 n)
    {
        observer.reset();
        coordinator->setPage(n);
        const auto difference = [&] {
            for (const auto &r : observer.results)
                if (r.mType == ResultType::kDifference)
                    return &r;
            return static_cast<const clsRasterizationResult *>(nullptr);
        };
        EXPECT_TRUE(waitFor([&] { return difference() != nullptr; })) << "pair " << n;
        const auto *r = difference();
        EXPECT_TRUE(r && !r->mFailed) << "pair " << n;
        settle();
        return coordinator->getNumDiffPixels();
    }
};

TEST_P(CheckCounts, EveryPairCountsAsOnDisplay)
{
    const Setting &s = GetParam();
    const Pair pair = fixturePair();
    loadPair(write("a.pdf", pair.pdf1), write("b.pdf", pair.pdf2));
    coordinator->setAutoCheckSkipsUnchangedPairs(s.skipUnchanged);
    if (s.pageMap) {
        // Pair 2 shows page 4 of PDF 2 and pair 4 its page 2; pair 9 shows page 4 again,
        // drawn anew after its first picture went white.
        auto map = coordinator->getPDF2PageMap();
        auto pages = map->getVirtualPagesClone();
        std::swap((*pages)[1], (*pages)[3]);
        (*pages)[8] = std::make_shared<clsVirtualPage>(2, 4, -1);
        map->setVirtualPages(pages);
    }
    clsPDFRasterParams raster = coordinator->getRasterParamsClone();
    s.raster(raster);
    coordinator->setRasterParams(raster, true);
    clsPDFDifferenceParams difference = coordinator->getDifferenceParamsClone();
    s.difference(difference);
    coordinator->setDiffParams(difference, true);
    settle();

    const qint64 pages = coordinator->getNumPages();
    ASSERT_EQ(pages, qint64(pair.pdf1.size()));
    const std::map<qint64, qint64> first = check();
    ASSERT_EQ(qint64(first.size()), pages);
    // Pair 1 is the same bytes in both: it is counted without pictures when allowed,
    // unless the two documents are drawn differently.
    if (s.skipUnchanged && std::string(s.name) != "pdf2Scale")
        EXPECT_GE(coordinator->autoCheckPairsSkipped(), 1);
    else
        EXPECT_EQ(coordinator->autoCheckPairsSkipped(), 0);
    // Again in the same coordinator: its pictures now come from memory the first left white.
    const std::map<qint64, qint64> second = check();
    // With a report every pair is drawn, its pictures kept and its difference drawn.
    const auto report = std::make_shared<CountingReport>();
    const std::map<qint64, qint64> reported = check(report);
    EXPECT_EQ(report->closed, 1);
    ASSERT_EQ(qint64(report->counts.size()), pages);

    qint64 changed = 0;
    for (qint64 n = 1; n <= pages; ++n) {
        SCOPED_TRACE(testing::Message() << "pair " << n);
        const qint64 viewer = shown(n);
        EXPECT_EQ(first.at(n), viewer);
        EXPECT_EQ(second.at(n), viewer);
        EXPECT_EQ(reported.at(n), viewer);
        EXPECT_EQ(report->counts.at(n), viewer);
        changed += viewer > 0 ? 1 : 0;
    }
    // The fixture's changes are seen, so equal counts are not just zeros.
    if (std::string(s.name) != "leastSensitivity") {
        EXPECT_GE(changed, 4);
    }
}

INSTANTIATE_TEST_SUITE_P(Settings, CheckCounts, ::testing::ValuesIn(settings()),
                         [](const testing::TestParamInfo<Setting> &info) { return std::string(info.param.name); });
