// The all-pages check: per-pair results, cancellation, a report, shrinking maps.
#include "CoordinatorTestSupport.h"
#include "../../model/LogCapture.h"
#include "fixtures/DamagedPdfFixtures.h"
#include "pdf/rendering/RenderDocumentCache.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {
struct FakeReport : ifAutocheckReport {
    QStringList pages;
    QStringList pictures;  // per pair: PDF 2's picture is PDF 1's ("one"), or its own and alike or not
    std::vector<QImage> handed;  // per pair: PDF 1's, PDF 2's and the difference's pictures
    int closed = 0;
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &, const QImage &pic1, const QImage &pic2,
                                       const QImage &diff, const QString &, const QString &, const QString &page1,
                                       const QString &page2, const clsPDFRasterParams &, const clsPDFDifferenceParams &,
                                       double, qint64 numBad) override
    {
        EXPECT_FALSE(pic1.isNull());
        EXPECT_FALSE(diff.isNull());
        pages << QStringLiteral("%1/%2:%3").arg(page1, page2).arg(numBad > 0);
        pictures << (pic1.cacheKey() == pic2.cacheKey() ? QStringLiteral("one")
                     : pic1 == pic2                     ? QStringLiteral("alike")
                                                        : QStringLiteral("unlike"));
        handed.insert(handed.end(), {pic1, pic2, diff});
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
    QString cancelled;
    void noteCancelled(qint64 checked, qint64 total) override
    {
        EXPECT_EQ(closed, 0);
        cancelled = QStringLiteral("%1 of %2").arg(checked).arg(total);
    }
};
}  // namespace

TEST_F(CoordinatorTest, CheckReportsExactlyThePairsThatDiffer)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5, {2, 4})));
    const qint64 shown = coordinator->getNumDiffPixels();
    observer.reset();
    coordinator->doAutocheck({}, nullptr);
    EXPECT_TRUE(coordinator->AutocheckInProgress());
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    settle();

    ASSERT_EQ(observer.progress.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        const auto &p = observer.progress[i];
        SCOPED_TRACE(p.page);
        EXPECT_EQ(p.page, qint64(i + 1));
        EXPECT_EQ(p.numPages, 5);
        const bool differs = p.page == 2 || p.page == 4;
        EXPECT_EQ(p.count > 0, differs);
        EXPECT_EQ(p.percent > 0, differs);
        EXPECT_LT(p.percent, 1.0);
        EXPECT_FALSE(coordinator->isAutoCheckPageError(p.page));
    }
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    // The check leaves the page on display alone and sends it nothing.
    EXPECT_EQ(observer.count("newPage"), 0);
    EXPECT_EQ(observer.count("rasterizationBegun"), 0);
    EXPECT_EQ(observer.results.size(), 0u);
    EXPECT_EQ(coordinator->getCurrentPage(), 1);
    EXPECT_EQ(coordinator->getNumDiffPixels(), shown);
}

TEST_F(CoordinatorTest, IdenticalDocumentsCheckAsZeroEverywhere)
{
    const QString a = write("a.pdf", textPages(3));
    loadPair(a, write("b.pdf", textPages(3)));
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 3u);
    for (const auto &p : observer.progress) {
        EXPECT_EQ(p.count, 0);
        EXPECT_EQ(p.percent, 0.0);
    }
}

TEST_F(CoordinatorTest, CheckWithReportAddsEveryPairAndClosesIt)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3, {3})));
    // Pair 2 shows original page 3 of PDF 2.
    auto map = coordinator->getPDF2PageMap();
    auto pages = map->getVirtualPagesClone();
    std::swap((*pages)[1], (*pages)[2]);
    map->setVirtualPages(pages);

    const auto report = std::make_shared<FakeReport>();
    coordinator->doAutocheck({}, report);
    EXPECT_TRUE(coordinator->autocheckExportingPDF());
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_EQ(report->pages, (QStringList{"1/1:0", "2/3:1", "3/2:1"}));
    EXPECT_EQ(report->closed, 1);
    EXPECT_TRUE(report->cancelled.isEmpty());
}

// Where both pages of a pair draw alike, the report is handed one picture for both, so
// it writes it once; where they differ, each document's own. Pages drawn from the same
// inputs are drawn once, whatever the pictures' size (when the check may not skip, every
// page is drawn and the pictures are found alike); the report is handed the pictures it
// is handed when every page is drawn.
TEST_F(CoordinatorTest, CheckWithReportHandsOnePictureOnlyForPagesThatDrawAlike)
{
    loadPair(write("a.pdf", textPages(4)), write("b.pdf", textPages(4, {2, 3})));
    for (const double factor : {1.0, 1.5}) {
        SCOPED_TRACE(factor);
        clsPDFRasterParams p = coordinator->getRasterParamsClone();
        p.setRasterizeFactor(factor);
        coordinator->setRasterParams(p, true);
        settle();
        std::vector<QImage> everyPage;
        for (const bool skip : {false, true}) {
            SCOPED_TRACE(skip ? "pages drawn once where they draw alike" : "every page drawn");
            coordinator->setAutoCheckSkipsUnchangedPairs(skip);
            observer.reset();
            const auto report = std::make_shared<FakeReport>();
            coordinator->doAutocheck({}, report);
            ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
            EXPECT_EQ(report->pages, (QStringList{"1/1:0", "2/2:1", "3/3:1", "4/4:0"}));
            EXPECT_EQ(report->pictures, (QStringList{"one", "unlike", "unlike", "one"}));
            EXPECT_EQ(coordinator->autoCheckPagesDrawnOnce(), skip ? 2 : 0);
            ASSERT_EQ(report->handed.size(), 12u);
            if (everyPage.empty()) {
                everyPage = report->handed;
                continue;
            }
            for (size_t i = 0; i < everyPage.size(); ++i) {
                SCOPED_TRACE(i);
                EXPECT_TRUE(report->handed[i] == everyPage[i]);
            }
        }
    }
    coordinator->setAutoCheckSkipsUnchangedPairs(true);
}

// Whether a pair's pages draw alike is answered from the event loop: a check restarted
// before the last round's answers came (the loop held back here) uses only its own
// round's, also where the last round's answer was "alike" and this one's is not.
TEST_F(CoordinatorTest, ACheckRestartedBeforeTheInputsAnswerCameUsesItsOwnRoundsAnswer)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3)));
    coordinator->setAutoCheckSkipsUnchangedPairs(true);
    observer.reset();
    const auto first = std::make_shared<FakeReport>();
    coordinator->doAutocheck({}, first);
    // The inputs of the first pairs are read, their answers queued, not yet handled.
    std::this_thread::sleep_for(std::chrono::milliseconds(1000));
    coordinator->cancelAutoCheck(false);
    // Pair 1 now shows PDF 2's page 2: its pages no longer draw alike.
    auto map = coordinator->getPDF2PageMap();
    auto pages = map->getVirtualPagesClone();
    std::swap((*pages)[0], (*pages)[1]);
    map->setVirtualPages(pages);
    const auto second = std::make_shared<FakeReport>();
    coordinator->doAutocheck({}, second);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_EQ(second->pages, (QStringList{"1/2:1", "2/1:1", "3/3:0"}));
    EXPECT_EQ(second->pictures, (QStringList{"unlike", "unlike", "one"}));
}

TEST_F(CoordinatorTest, CancelStopsTheCheckAndTheLateResultEndsIt)
{
    loadPair(write("a.pdf", textPages(4)), write("b.pdf", textPages(4, {1})));
    const auto report = std::make_shared<FakeReport>();
    observer.reset();
    coordinator->doAutocheck({}, report);
    coordinator->cancelAutoCheck(false);
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    EXPECT_TRUE(coordinator->cancelAutocheckRequested());
    EXPECT_EQ(report->closed, 1);  // what it holds is written at once, saying it stops short
    EXPECT_EQ(report->cancelled, "0 of 4");
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckCancelled 0") == 2; }));
    settle();
    EXPECT_FALSE(coordinator->cancelAutocheckRequested());
    EXPECT_EQ(observer.progress.size(), 0u);
    EXPECT_EQ(observer.count("autoCheckComplete"), 0);
    // The result that ended the check reaches the observers; the rest is dropped.
    EXPECT_EQ(observer.results.size(), 1u);

    // A new check after the cancel runs to its end on the same workers.
    observer.reset();
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_EQ(observer.progress.size(), 4u);
}

TEST_F(CoordinatorTest, CheckEndsWhenThePageMapsShrink)
{
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5)));
    observer.onEvent = [this](const QString &e) {
        if (e == "autoCheckProgress 2") {
            // The page-map editor leaves one pair.
            auto map = coordinator->getPDF1PageMap();
            auto pages = map->getVirtualPagesClone();
            pages->resize(1);
            map->setVirtualPages(pages);
        }
    };
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_EQ(observer.progress.size(), 2u);
    observer.onEvent = nullptr;
}

TEST_F(CoordinatorTest, ClearDuringACheckCancelsItFirst)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3)));
    observer.reset();
    coordinator->doAutocheck({}, nullptr);
    coordinator->clear(true);
    EXPECT_EQ(observer.events, (QStringList{"autoCheckCancelled 1", "clear"}));
    settle();
    EXPECT_EQ(observer.count("autoCheckComplete"), 0);
}

TEST_F(CoordinatorTest, SettingsChangedDuringACheckReachOnlyTheDifference)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3, {3})));
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 3u);
    const qint64 before = observer.progress[2].count;
    ASSERT_GT(before, 0);

    observer.reset();
    observer.onEvent = [this](const QString &e) {
        if (e == "autoCheckProgress 1") {
            clsPDFRasterParams p = coordinator->getRasterParamsClone();
            p.setRasterizeFactor(3);
            coordinator->setRasterParams(p, true);
            clsPDFDifferenceParams d = coordinator->getDifferenceParamsClone();
            d.setToleranceValue(0.9);  // far less counts as changed
            coordinator->setDiffParams(d, true);
        }
    };
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    observer.onEvent = nullptr;
    settle();
    ASSERT_EQ(observer.progress.size(), 3u);
    const auto &third = observer.progress[2];
    EXPECT_LT(third.count, before);
    // The check's pictures keep the resolution it started with: 612 x 792 pixels.
    if (third.count > 0) {
        EXPECT_NEAR(double(third.count) / third.percent, 612.0 * 792.0, 1.0);
    }
    // The page on display follows the new settings.
    EXPECT_EQ(coordinator->getP1().width(), 612 * 3);
}

TEST_F(CoordinatorTest, APairThatCannotBeHadIsAnErrorNeverZero)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3)));
    // Pair 2 of PDF 2 names a page the file does not have (a page-map file may say so).
    auto map = coordinator->getPDF2PageMap();
    auto pages = map->getVirtualPagesClone();
    (*pages)[1]->setParentPageNum(99);
    map->setVirtualPages(pages);

    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 3u);
    EXPECT_EQ(observer.progress[1].count, -1);
    EXPECT_EQ(observer.progress[1].percent, -1.0);
    EXPECT_TRUE(coordinator->isAutoCheckPageError(2));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(3));
    EXPECT_EQ(observer.progress[2].count, 0);

    // On display the pair shows nothing rather than another page's pictures.
    observer.reset();
    coordinator->setPage(2);
    settle();
    EXPECT_EQ(observer.count("rasterizationBegun"), 1);
    EXPECT_EQ(observer.count("picReady 1 failed"), 1);
    EXPECT_EQ(observer.count("picReady 2 failed"), 1);
    EXPECT_EQ(observer.count("picReady 3"), 0);
    EXPECT_TRUE(coordinator->getP1().isNull());
    EXPECT_EQ(coordinator->getCurrentPage(), 2);
}

namespace {
// Points mapped page `mapped` (from 1) of the document at a page its file lacks.
void mapToMissingPage(const clsPageMapPtr &map, qint64 pdfNum, size_t mapped)
{
    auto pages = map->getVirtualPagesClone();
    (*pages)[mapped - 1] = std::make_shared<clsVirtualPage>(pdfNum, 99, -1);
    map->setVirtualPages(pages);
}
}  // namespace

TEST_F(CoordinatorTest, APairThatCannotBeImportedCostsOnlyItself)
{
    loadPair(write("a.pdf", textPages(3)), write("b.pdf", textPages(3, {3})));
    mapToMissingPage(coordinator->getPDF1PageMap(), 1, 1);
    coordinator->setPage(1);  // the pair on display is the broken one
    settle();
    EXPECT_EQ(coordinator->getPDF1PageObject(), nullptr);

    alerts.clear();
    observer.reset();
    LogCapture log;
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 3u);
    EXPECT_TRUE(coordinator->isAutoCheckPageError(1));
    EXPECT_EQ(observer.progress[0].count, -1);
    // The others are compared on their own pages, not on the pair on display.
    EXPECT_FALSE(coordinator->isAutoCheckPageError(2));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(3));
    EXPECT_EQ(observer.progress[1].count, 0);
    EXPECT_GT(observer.progress[2].count, 0);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(log.contains("clsRasterizationManager.completeAutoCheck - 1 of 3 page pairs could not be compared: 1"));
}

// A report that cannot take a page (its memory ran out) is closed at once, unwritten, and
// the check it was made for ends there instead of drawing the pairs left.
TEST_F(CoordinatorTest, AReportThatCannotTakeAPageEndsTheCheck)
{
    struct RefusingReport : FakeReport {
        void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &settings, const QImage &pic1,
                                           const QImage &pic2, const QImage &diff, const QString &path1,
                                           const QString &path2, const QString &page1, const QString &page2,
                                           const clsPDFRasterParams &raster, const clsPDFDifferenceParams &difference,
                                           double percent, qint64 numBad) override
        {
            FakeReport::addResultsPage_s_ToPDFContext(settings, pic1, pic2, diff, path1, path2, page1, page2, raster,
                                                      difference, percent, numBad);
            if (pages.size() == 2)
                throw std::bad_alloc();
        }
    };
    loadPair(write("a.pdf", textPages(5)), write("b.pdf", textPages(5, {1, 2, 3, 4, 5})));
    const auto report = std::make_shared<RefusingReport>();
    observer.reset();
    coordinator->doAutocheck({}, report);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckCancelled 0") >= 1; }));
    settle();
    EXPECT_EQ(observer.count("autoCheckComplete"), 0);
    EXPECT_FALSE(coordinator->AutocheckInProgress());
    EXPECT_EQ(report->pages.size(), 2);
    EXPECT_EQ(report->closed, 1);
    EXPECT_TRUE(report->cancelled.isEmpty());  // not written as a partial report
    EXPECT_FALSE(coordinator->autoCheckPartialReport());
}

TEST_F(CoordinatorTest, ACheckThatComparedNothingSaysSo)
{
    loadPair(write("a.pdf", textPages(2)), write("b.pdf", textPages(2)));
    for (size_t page : {1u, 2u})
        mapToMissingPage(coordinator->getPDF2PageMap(), 2, page);
    alerts.clear();
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(1));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(2));
    showAlerts();
    EXPECT_EQ(alerts, QStringList{"No page pair could be compared. | None of the 2 page pairs of the check could be "
                                  "read or rendered."});
}

TEST_F(CoordinatorTest, PagesADamagedTreeLostAreNamedAndCheckAsErrors)
{
    // The tree lists four pages, two of them past the file's table.
    const QString damaged = dir.filePath("damaged.pdf");
    PdfFixture::writeRaw(damaged,
                         {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 5 0 R 98 0 R 99 0 R] /Count 4 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                          PdfFixture::rawStream("0 0 1 rg 72 560 228 40 re f"),
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>"});
    alerts.clear();
    loadPair(damaged, write("b.pdf", textPages(4)));
    EXPECT_EQ(alerts, QStringList{"Some pages of damaged.pdf cannot be read. | Pages 3, 4 of PDF 1 could not be found "
                                  "in the file; they are shown and checked as errors."});

    LogCapture log;
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(1));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(2));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(3));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(4));
    EXPECT_TRUE(log.contains("page 3 of PDF 1 cannot be read"));
    EXPECT_TRUE(log.contains("2 of 4 page pairs could not be compared: 3, 4"));
}

TEST_F(CoordinatorTest, APageWhosePictureClaimsBillionsOfPixelsChecksAsAnErrorAndNamesItself)
{
    // Drawn as the library asks, page 2's picture would take gigabytes.
    const QString claims = dir.filePath("claims.pdf");
    PdfFixture::writeOverclaimingPicture(claims);
    loadPair(claims, write("b.pdf", textPages(3)));
    LogCapture log;
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == 1; }));
    ASSERT_EQ(observer.progress.size(), 3u);
    EXPECT_FALSE(coordinator->isAutoCheckPageError(1));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(2));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(3));
    EXPECT_EQ(observer.progress[1].count, -1);
    EXPECT_GT(observer.progress[2].count, 0);
    EXPECT_TRUE(log.contains("page 2 needs more than"));
    EXPECT_TRUE(log.contains("1 of 3 page pairs could not be compared: 2"));
}

TEST_F(CoordinatorTest, ARefusalSaysWhy)
{
    const QString locked = dir.filePath("locked.pdf");
    PdfFixture::writeEncrypted(locked);
    coordinator->setPDF1(locked);
    EXPECT_EQ(coordinator->getPDF1(), nullptr);
    showAlerts();
    EXPECT_EQ(alerts, QStringList{"locked.pdf is either not a PDF file, or cannot be read. | PDF 1 could not be "
                                  "opened. The document is protected by a password."});
}

namespace {

// How many of the pool's threads have opened a document so far: one task on each
// thread at once asks that thread.
int threadsThatOpenedDocuments(clsRenderWorkerPool &wide)
{
    std::mutex lock;
    std::condition_variable allIn;
    int in = 0, opened = 0;
    for (int i = 0; i < wide.threadCount(); ++i)
        EXPECT_TRUE(wide.submit([&] {
            std::unique_lock<std::mutex> l(lock);
            ++in;
            opened += RenderDocumentCache::forThisThread().opens() > 0 ? 1 : 0;
            allIn.notify_all();
            allIn.wait_for(l, std::chrono::seconds(20), [&] { return in == wide.threadCount(); });
        }));
    EXPECT_TRUE(wide.waitIdle(120000));
    EXPECT_EQ(in, wide.threadCount());
    return opened;
}

}  // namespace

// A check that writes a report takes its pairs in page order, so every thread it
// uses reads every font: with small pictures, cheap to draw, it keeps to a few render
// threads and the others never open the documents. Without a report each thread
// keeps to its part of the pages, and every thread takes its share.
TEST_F(CoordinatorTest, ACheckKeepsSmallPicturesToAFewThreadsForAReportAndLanesEvenWithout)
{
    loadPair(write("a.pdf", textPages(24)), write("b.pdf", textPages(24, {3, 9, 15, 21})));
    for (const auto &[threads, report] : {std::pair{12, true}, {12, false}, {11, false}}) {
        SCOPED_TRACE(std::to_string(threads) + (report ? " threads with a report" : " threads without a report"));
        clsRenderWorkerPool wide(threads);
        ASSERT_EQ(wide.threadCount(), threads);
        coordinator->setRenderPool(&wide);
        // Every pair drawn, the unchanged ones too.
        coordinator->setAutoCheckSkipsUnchangedPairs(false);
        const int completed = observer.count("autoCheckComplete");
        auto fake = report ? std::make_shared<FakeReport>() : nullptr;
        coordinator->doAutocheck({}, fake);
        ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") == completed + 1; }));
        wide.waitIdle(120000);
        clsRenderDifferenceThread::waitForAll(120000);
        for (const qint64 page : {qint64(3), qint64(9), qint64(15), qint64(21)})
            EXPECT_GT(coordinator->autoCheckPixelResultsDict().at(page), 0) << page;
        EXPECT_EQ(coordinator->autoCheckPixelResultsDict().at(4), 0);
        const int opened = threadsThatOpenedDocuments(wide);
        if (report) {
            ASSERT_EQ(fake->pages.size(), 24);
            // An A4 or Letter page at 72 ppi is half a megapixel: four threads and one more.
            EXPECT_GE(opened, 2);
            EXPECT_LE(opened, 5);
        } else {
            // Each document's lane as many threads as the other's: of 11, one is left over.
            EXPECT_EQ(opened, threads / 2 * 2);
        }
        coordinator->setRenderPool(&pool);
        coordinator->setAutoCheckSkipsUnchangedPairs(true);
    }
}
