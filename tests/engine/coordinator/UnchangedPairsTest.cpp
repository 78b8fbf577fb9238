// The all-pages check takes pairs drawn from the same inputs as unchanged without
// drawing them: on every pair below, that check's result is the one a check that
// draws every pair gives, and the pairs with an input that draws differently (or
// cannot be read) are drawn.
#include "CoordinatorTestSupport.h"
#include "CostlyFile.h"
#include "EventLoopWait.h"
#include "MainThreadReadWatch.h"
#include "fixtures/DamagedPdfFixtures.h"
#include "fixtures/MainThreadFixtures.h"
#include "fixtures/PageInputFixtures.h"

#include <QFile>


using PdfFixture::InputsPage;

namespace {

struct Row {
    qint64 page;
    double percent;
    qint64 count;
    bool error;
    bool operator==(const Row &) const = default;
};

void PrintTo(const Row &r, std::ostream *os)
{
    *os << "page " << r.page << ": " << r.count << " (" << r.percent << ")" << (r.error ? " error" : "");
}

struct PairCase {
    const char *name;
    std::function<void(const QString &a, const QString &b)> write;
    std::function<void(clsRasterizationManager &)> settings;  // may be empty
    int skipped;      // pairs taken as unchanged; -1: not looked at
    int changed = 0;  // 1: some pair has changed pixels, 0: none, -1: not looked at
};

std::function<void(const QString &, const QString &)> inputs(const InputsPage &a, const InputsPage &b)
{
    return [a, b](const QString &pa, const QString &pb) {
        PdfFixture::writeInputsPage(pa, a);
        PdfFixture::writeInputsPage(pb, b);
    };
}

InputsPage with(void (*change)(InputsPage &))
{
    InputsPage p;
    change(p);
    return p;
}

// The same file twice, as a revision that changed nothing.
std::function<void(const QString &, const QString &)> twice(std::function<void(const QString &)> write)
{
    return [write](const QString &a, const QString &b) {
        write(a);
        QFile::remove(b);
        QFile::copy(a, b);
    };
}

std::vector<PairCase> adversarialCases()
{
    const InputsPage plain;
    const InputsPage layered = with([](InputsPage &p) { p.layer = true; });
    return {
        {"the same page", inputs(plain, plain), {}, 1},
        {"equal objects under other numbers", inputs(plain, with([](InputsPage &p) { p.renumbered = true; })), {}, 1},
        {"resources on the page and inherited", inputs(plain, with([](InputsPage &p) { p.inheritResources = true; })),
         {}, 1},
        {"the same content with another font object",
         inputs(plain, with([](InputsPage &p) { p.font = "Times-Roman"; })), {}, 0, 1},
        {"inherited resources that differ", inputs(with([](InputsPage &p) { p.inheritResources = true; }), with([](InputsPage &p) {
             p.inheritResources = true;
             p.font = "Courier";
         })),
         {}, 0, 1},
        {"another /Rotate", inputs(plain, with([](InputsPage &p) { p.pageKeys = "/Rotate 90"; })), {}, 0, 1},
        {"another media box", inputs(plain, with([](InputsPage &p) { p.media = "0 0 400 500"; })), {}, 0, 1},
        {"another crop box, which is drawn",
         inputs(plain, with([](InputsPage &p) { p.pageKeys = "/CropBox [0 0 250 250]"; })),
         [](clsRasterizationManager &c) {
             clsPDFRasterParams p = c.getRasterParamsClone();
             p.setPdfBox2Rasterize(kBoxCrop);
             c.setRasterParams(p, false);
         },
         0, -1},
        {"another default of a layer", inputs(layered, with([](InputsPage &p) {
             p.layer = true;
             p.layerHidden = true;
         })),
         {}, 0, 1},
        {"a layer hidden in PDF 2 only", inputs(layered, layered),
         [](clsRasterizationManager &c) { c.setLayerVisibility({true}, {false}); }, 0, 1},
        {"an annotation of another colour", inputs(with([](InputsPage &p) { p.annotationColor = "1 0 0"; }), with([](InputsPage &p) {
             p.annotationColor = "0 0 1";
         })),
         {}, 0},
        {"PDF 2 at half size", inputs(plain, plain),
         [](clsRasterizationManager &c) {
             clsPDFRasterParams p = c.getRasterParamsClone();
             p.setPDF2Scale(0.5);
             c.setRasterParams(p, false);
         },
         0, 1},
    };
}

// A revision saved again with its streams stored otherwise (as a rewrite by another
// tool stores them): alike, it needs no picture; with one input changed under the
// new storing, it is drawn.
std::vector<PairCase> restoredCases()
{
    const auto full = [](PdfFixture::Stored how) {
        InputsPage p;
        p.stored = how;
        p.picture = true;
        p.fontProgram = "the bytes of a font program, stored with the page";
        return p;
    };
    const InputsPage original = full(PdfFixture::Stored::AsIs);
    std::vector<PairCase> cases;
    for (const PdfFixture::Stored how : PdfFixture::kEveryOtherStoring) {
        InputsPage resaved = full(how);
        resaved.renumbered = true;
        cases.push_back({PdfFixture::storedName(how), inputs(original, resaved), {}, 1, 0});
        InputsPage changed = resaved;
        changed.words = "Same words herf";
        cases.push_back({"a content byte changed", inputs(original, changed), {}, 0, 1});
    }
    InputsPage picture = full(PdfFixture::Stored::Flate9), decode = picture, font = picture;
    picture.pictureByte = 0x10;
    decode.pictureDecode = "1 0 1 0 1 0";
    font.fontProgram.back() = 'S';
    cases.push_back({"a picture sample changed", inputs(original, picture), {}, 0, 1});
    cases.push_back({"the picture's /Decode changed", inputs(original, decode), {}, 0, 1});
    cases.push_back({"the font program changed", inputs(original, font), {}, 0, -1});
    return cases;
}

// The pairs of the other tests, and the fuzzer's seeds, each against a copy of itself.
std::vector<PairCase> fixtureCases()
{
    const auto pages = [](std::vector<PdfFixture::Page> p) {
        return [p](const QString &path) { PdfFixture::writeFixture(path, p); };
    };
    PdfFixture::Page plain;
    plain.texts.push_back({"Helvetica", 12, 72, 720, "Hello fuzz"});
    plain.rects.push_back({PdfRect(100, 300, 200, 200), 0xff0000});
    PdfFixture::Page boxed;
    boxed.media = PdfRect(36, 842, 631, 20);
    boxed.crop = PdfRect(46, 832, 621, 30);
    boxed.rotate = 90;
    boxed.texts.push_back({"Times-Roman", 18, 100, 600, "Rotated page"});
    PdfFixture::Page formed;
    PdfFixture::Form form;
    form.rects.push_back({PdfRect(10, 60, 60, 10), 0x0000ff, "Second"});
    form.layer = "First";
    formed.forms.push_back(form);
    formed.texts.push_back({"Helvetica", 9, 72, 100, "layered", "Second"});
    PdfFixture::Pdf layered;
    layered.layers = {{"First", true}, {"Second", false}};
    layered.pages = {formed, plain};

    return {
        {"text pages, two changed",
         [](const QString &a, const QString &b) {
             PdfFixture::writeFixture(a, textPages(5));
             PdfFixture::writeFixture(b, textPages(5, {2, 4}));
         },
         {}, 3, 1},
        {"plain", twice(pages({plain})), {}, 1},
        {"boxes and rotation", twice(pages({boxed, plain})), {}, 2},
        {"layers in forms", twice([layered](const QString &p) { PdfFixture::writeFixture(p, layered); }), {}, 2},
        {"references past the table", twice([](const QString &p) { PdfFixture::writeDanglingReferences(p); }), {}, 0},
        {"annotations that lead to every page", twice([](const QString &p) { PdfFixture::writeLinkChains(p, 3); }),
         {}, 3},
        {"layers of every kind, shown and hidden",
         [](const QString &a, const QString &b) {
             PdfFixture::writeLayersOfEveryKind(a, false);
             PdfFixture::writeLayersOfEveryKind(b, true);
         },
         {}, 0, 1},
        {"a looping page tree", twice([](const QString &p) { PdfFixture::writeLoopingPageTree(p); }), {}, 2},
        {"accents set as TeX sets them", twice([](const QString &p) { PdfFixture::writeTexAccents(p); }), {}, 1},
        {"odd media boxes", twice([](const QString &p) {
             PdfFixture::writeRaw(p, PdfFixture::rawPages(3, [](int k) {
                                      return k == 0 ? "/MediaBox [612 792 0 0]" : k == 1 ? "/MediaBox [0 0 0 0]" : "";
                                  }));
         }),
         {}, -1, -1},
    };
}

// A report that keeps the pictures it is handed: PDF 1's, PDF 2's and the difference of each pair.
struct PictureReport : ifAutocheckReport {
    std::vector<QImage> pictures;
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &, const QImage &pic1, const QImage &pic2,
                                       const QImage &diff, const QString &, const QString &, const QString &,
                                       const QString &, const clsPDFRasterParams &, const clsPDFDifferenceParams &,
                                       double, qint64) override
    {
        pictures.insert(pictures.end(), {pic1, pic2, diff});
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                       const QString &, const QString &, const clsPDFRasterParams &,
                                       const clsPDFDifferenceParams &, const QString &) override
    {
        pictures.emplace_back();
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                        const QString &, const QString &, const clsPDFRasterParams &,
                                        const clsPDFDifferenceParams &, const QString &) override
    {
        pictures.emplace_back();
    }
    void CloseFile() override {}
    void noteCancelled(qint64, qint64) override {}
};

class UnchangedPairs : public CoordinatorTest {
protected:
    std::vector<QImage> reportPictures(bool skip)
    {
        coordinator->setAutoCheckSkipsUnchangedPairs(skip);
        observer.reset();
        const auto report = std::make_shared<PictureReport>();
        coordinator->doAutocheck({}, report);
        EXPECT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
        settle();
        return report->pictures;
    }

    std::vector<Row> check(bool skip)
    {
        coordinator->setAutoCheckSkipsUnchangedPairs(skip);
        observer.reset();
        coordinator->doAutocheck({}, nullptr);
        EXPECT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
        settle();
        std::vector<Row> rows;
        for (const auto &p : observer.progress)
            rows.push_back({p.page, p.percent, p.count, coordinator->isAutoCheckPageError(p.page)});
        return rows;
    }

    void run(const std::vector<PairCase> &cases)
    {
        int n = 0;
        for (const PairCase &c : cases) {
            SCOPED_TRACE(c.name);
            const QString a = dir.filePath(QStringLiteral("a%1.pdf").arg(n));
            const QString b = dir.filePath(QStringLiteral("b%1.pdf").arg(n));
            ++n;
            c.write(a, b);
            coordinator->setPDF1(a);
            coordinator->setPDF2(b);
            ASSERT_TRUE(coordinator->getPDFsValid());
            settle();
            clsPDFRasterParams plain = coordinator->getRasterParamsClone();
            if (c.settings)
                c.settings(*coordinator);

            const std::vector<Row> drawn = check(false);
            EXPECT_EQ(coordinator->autoCheckPairsSkipped(), 0);
            const std::vector<Row> skipping = check(true);
            EXPECT_EQ(skipping, drawn);
            ASSERT_FALSE(drawn.empty());
            if (c.skipped >= 0) {
                EXPECT_EQ(coordinator->autoCheckPairsSkipped(), c.skipped);
            }
            if (c.changed >= 0) {
                EXPECT_EQ(std::any_of(drawn.begin(), drawn.end(), [](const Row &r) { return r.count > 0; }),
                          c.changed == 1);
            }
            // A report draws such pairs' pages once, the pages read on a thread of their
            // own, and is handed the pictures of drawing every page.
            const std::vector<QImage> everyPage = reportPictures(false);
            EXPECT_EQ(coordinator->autoCheckPagesDrawnOnce(), 0);
            const std::vector<QImage> once = reportPictures(true);
            if (c.skipped >= 0) {
                EXPECT_EQ(coordinator->autoCheckPagesDrawnOnce(), c.skipped);
            }
            EXPECT_TRUE(once == everyPage);

            coordinator->setRasterParams(plain, false);
        }
    }
};

}  // namespace

TEST_F(UnchangedPairs, AdversarialPairsAreDrawnAndTheRestAreKnownUnchanged) { run(adversarialCases()); }

TEST_F(UnchangedPairs, EveryFixturePairChecksAsWhenEveryPairIsDrawn) { run(fixtureCases()); }

TEST_F(UnchangedPairs, ACopyWithItsStreamsStoredOtherwiseNeedsNoPicture) { run(restoredCases()); }

TEST_F(UnchangedPairs, AReportDrawsEveryPair)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3)));
    const auto report = std::make_shared<PictureReport>();
    coordinator->doAutocheck({}, report);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_EQ(report->pictures.size(), 9u);
    EXPECT_EQ(coordinator->autoCheckPairsSkipped(), 0);
}

// A file whose open keeps much is not opened once more to read the inputs of a check of
// a few pairs: they are drawn from the copies the render threads hold. A longer check
// reads them, and either way every pair comes out unchanged.
TEST_F(UnchangedPairs, AFileCostlyToOpenIsReadForItsInputsOnlyByACheckOfManyPairs)
{
    struct Case {
        int pages;
        bool costly;
        int skipped;
    };
    for (const Case c : {Case{3, false, 3}, Case{3, true, 0}, Case{8, true, 8}}) {
        SCOPED_TRACE(testing::Message() << c.pages << " pages, " << (c.costly ? "costly" : "ordinary"));
        const QString a = dir.filePath(QStringLiteral("costly%1%2.pdf").arg(c.pages).arg(c.costly));
        const QString b = dir.filePath(QStringLiteral("copy%1%2.pdf").arg(c.pages).arg(c.costly));
        testsupport::writeCostlyFile(a, c.pages);
        ASSERT_TRUE(QFile::copy(a, b));
        std::optional<ProcessBudgetOf> budget;
        if (c.costly)
            budget.emplace(64 * testsupport::keptByOpen(a));
        loadPair(a, b);
        const std::vector<Row> rows = check(true);
        EXPECT_EQ(coordinator->autoCheckPairsSkipped(), c.skipped);
        ASSERT_EQ(rows.size(), size_t(c.pages));
        for (const Row &r : rows)
            EXPECT_EQ(r, (Row{r.page, 0.0, 0, false}));
    }
}

// PDF 2 replaced on disk while the check runs: a pair decided from then on cannot be
// known unchanged from the pages read before, so it is drawn, and the render of a
// file that is no longer the one read fails: an error, never "0 changed".
TEST_F(UnchangedPairs, PairsDecidedAfterPDF2WasReplacedAreErrors)
{
    constexpr int kPages = 150;  // more pairs than the check decides ahead of its first result
    const QString a = write("a.pdf", textPages(kPages)), b = write("b.pdf", textPages(kPages));
    loadPair(a, b);
    coordinator->setAutoCheckSkipsUnchangedPairs(true);
    bool replaced = false;
    observer.onEvent = [&](const QString &e) {
        if (replaced || !e.startsWith(QStringLiteral("autoCheckProgress")))
            return;
        replaced = true;
        // Another version: other bytes and another modification time.
        const QString other = write("other.pdf", textPages(kPages, {kPages}));
        ASSERT_TRUE(QFile::remove(b));
        ASSERT_TRUE(QFile::rename(other, b));
    };
    observer.reset();
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    observer.onEvent = nullptr;
    ASSERT_TRUE(replaced);
    ASSERT_EQ(observer.progress.size(), size_t(kPages));
    qint64 firstError = 0;
    for (const auto &p : observer.progress) {
        SCOPED_TRACE(p.page);
        const bool error = coordinator->isAutoCheckPageError(p.page);
        if (error && !firstError)
            firstError = p.page;
        // Pairs decided before the file changed were known unchanged; none after.
        EXPECT_TRUE(firstError ? error : p.count == 0);
        // A pair in error says why.
        EXPECT_EQ(error, !coordinator->autoCheckPageFailure(p.page).isEmpty());
    }
    EXPECT_GT(firstError, 1);
    EXPECT_TRUE(coordinator->isAutoCheckPageError(kPages));
}

// Whether a pair's pages draw alike is read off the main thread, which waits for its
// events meanwhile and reads nothing of the documents.
TEST_F(UnchangedPairs, AChecksPairsAreReadOffTheMainThread)
{
    const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsPage(a, 1000));
    ASSERT_TRUE(QFile::copy(a, b));
    loadPair(a, b);
    coordinator->setAutoCheckSkipsUnchangedPairs(true);
    observer.reset();

    const support::MainThreadReadWatch reads;
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(testsupport::waitForWork([&] { return observer.count(QStringLiteral("autoCheckComplete")) == 1; }));
    EXPECT_EQ(coordinator->autoCheckPairsSkipped(), 1);
    EXPECT_EQ(reads.outside(), 0) << reads.what();
}
