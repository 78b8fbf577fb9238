// Pages that would never be drawn: the round they belong to gives them up when it
// ends, so the threads are free for what the user asks next.
#include "CoordinatorTestSupport.h"
#include "Patience.h"
#include "fixtures/HostilePdfFixtures.h"
#include "PageWorkSecondsOf.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfText.h"
#include "report/clsResultsReport.h"
#include "MainThreadReadWatch.h"

#include <QRegularExpression>

#include <thread>

using PdfFixture::Hostile;

namespace {
// What comes while the render threads have used less than kPageSeconds of processor
// time came because the endless pages were given up, not because they ran out of time
// (each would have had to spend that much). A drawing that never hears its stop ends by
// that time, and the test fails in seconds.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kPageSeconds = 30;
#else
constexpr double kPageSeconds = 7;
#endif
// What a quit is promised to take at most.
constexpr std::chrono::milliseconds kQuitPromise{3000};

// Waits for `pool` to be idle: false once its threads have had the processor time to run
// out of page time, or have stood still.
bool idleBeforeTheTimeLimit(clsRenderWorkerPool &pool)
{
    const double from = support::otherThreadsCpuSeconds();
    support::StandstillWatch working(3000);
    while (support::otherThreadsCpuSeconds() - from < kPageSeconds && !working.stoodStill())
        if (pool.waitIdle(10))
            return true;
    return pool.waitIdle(0);
}
}  // namespace

class DrawingEndsTest : public CoordinatorTest {
protected:
    const PageWorkSecondsOf pageLimit{kPageSeconds};

    // Page 1 never ends (a tiling of cells far below a pixel, forms that draw the next
    // twice over forty levels: pages that differ, so the check draws them); the pages
    // after it are squares.
    void loadEndlessPair(int ordinaryPages = 1)
    {
        const QString a = dir.filePath(QStringLiteral("a.pdf")), b = dir.filePath(QStringLiteral("b.pdf"));
        PdfFixture::writeHostile(a, Hostile::TinyTiles, ordinaryPages);
        PdfFixture::writeHostile(b, Hostile::NestedForms, ordinaryPages);
        const double cpuAtLoad = support::otherThreadsCpuSeconds();
        coordinator->setPDF1(a);
        coordinator->setPDF2(b);
        ASSERT_TRUE(coordinator->getPDFsValid());
        support::waitForOtherThreadsWork(cpuAtLoad, 2 * 0.3);  // both render threads well into page 1
    }
};

// Turned away from, the endless page is given up: the next page is shown while the
// endless one would still be drawing (the pool has one thread per document).
TEST_F(DrawingEndsTest, APageTurnAwayShowsTheNextPageAtOnce)
{
    loadEndlessPair();
    observer.reset();
    const double cpuAtTurn = support::otherThreadsCpuSeconds();
    coordinator->setPage(2);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 3")) > 0; }));
    EXPECT_LT(support::otherThreadsCpuSeconds() - cpuAtTurn, kPageSeconds) << "page 2 waited for page 1";
    EXPECT_EQ(observer.count(QStringLiteral("picReady 1 failed")), 0);
    EXPECT_EQ(observer.count(QStringLiteral("picReady 2 failed")), 0);
}

// A cancelled check gives up the pair it draws: its threads are idle at once.
TEST_F(DrawingEndsTest, CancelEndsTheCheckPairBeingDrawn)
{
    loadEndlessPair();
    coordinator->setPage(2);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 3")) > 0; }));
    const double cpuAtCheck = support::otherThreadsCpuSeconds();
    coordinator->doAutocheck({}, nullptr);
    // Well into the endless pair (its drawing may be started from the event loop).
    ASSERT_TRUE(waitFor([&] { return support::otherThreadsCpuSeconds() - cpuAtCheck >= 2 * 0.3; }));
    ASSERT_TRUE(coordinator->AutocheckInProgress());
    coordinator->cancelAutoCheck(false);
    EXPECT_TRUE(idleBeforeTheTimeLimit(pool)) << "the check's pair kept drawing after the cancel";
}

// The quit stops every drawing (the shown pages' and the thumbnails') and waits only
// for drawings that have seen their stop.
TEST_F(DrawingEndsTest, TheQuitEndsAPageThatNeverEnds)
{
    // The watchdog: a quit that waits on a drawing that never saw its stop still ends
    // within seconds, when the drawing runs out of time, and fails.
    const PageWorkSecondsOf limit(6);
    loadEndlessPair();
    QElapsedTimer took;
    took.start();
    coordinator->cancelAndJoinWorkers();
    EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count());
}

// A page that runs out of processor time (the limit made small) fails with its reason,
// told where the viewer and the check's row tell a failed page; the check goes on
// with the next pair.
TEST_F(DrawingEndsTest, APageOutOfTimeFailsWithItsReasonAndTheCheckGoesOn)
{
    const PageWorkSecondsOf limit(0.3);
    const auto outOfTime = [](const QString &why) { return why.contains(QStringLiteral("s of processor time")); };

    loadEndlessPair();
    ASSERT_TRUE(waitFor([&] { return coordinator->isPictureFailed(ResultType::kDifference); }));
    EXPECT_TRUE(outOfTime(coordinator->pictureFailure())) << qPrintable(coordinator->pictureFailure());

    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("autoCheckComplete")) > 0; }));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(1));
    EXPECT_TRUE(outOfTime(coordinator->autoCheckPageFailure(1))) << qPrintable(coordinator->autoCheckPageFailure(1));
    EXPECT_FALSE(coordinator->isAutoCheckPageError(2));
    EXPECT_TRUE(coordinator->autoCheckPageFailure(2).isEmpty());
}

// A check with a report over a pair whose page runs out of time: the report's page for
// that pair names it, with its data and the reason, so the report is not silent on it.
TEST_F(DrawingEndsTest, AReportNamesThePairThatCouldNotBeDrawnWithItsReason)
{
    const PageWorkSecondsOf limit(0.3);
    loadEndlessPair();
    const QString file = dir.filePath(QStringLiteral("Results.pdf"));
    modV4Globals::vhExportSettings settings;
    settings.includePDF1 = settings.includePDF2 = settings.includePDiff = settings.includeSettings = true;
    const auto report = std::make_shared<clsResultsReport>(file, clsResultsReport::Setup{});
    coordinator->doAutocheck(settings, report);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("autoCheckComplete")) > 0; }));
    ASSERT_TRUE(coordinator->isAutoCheckPageError(1));
    if (!report->isClosed())
        report->CloseFile();

    // Lines may wrap anywhere between words: the text is read without its spacing.
    const auto compact = [](const pdflib::Document &doc, int page) {
        QString out;
        for (const pdflib::TextRecord &r : doc.textRecords(page))
            for (const std::u32string &p : r.pieces)
                out += QString::fromUcs4(p.data(), qsizetype(p.size()));
        out.remove(QRegularExpression(QStringLiteral("\\s")));
        return out;
    };
    const support::TestsOwnRead ownRead;
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    QString failedPage;
    for (int i = 0; i < doc.pageCount(); ++i)
        if (const QString text = compact(doc, i); text.contains(QStringLiteral("Page1couldnotbecompared:")))
            failedPage = text;
    ASSERT_FALSE(failedPage.isEmpty()) << "no report page names the pair that could not be drawn";
    const QString reason = coordinator->autoCheckPageFailure(1);
    ASSERT_FALSE(reason.isEmpty());
    EXPECT_TRUE(failedPage.contains(QString(reason).remove(QRegularExpression(QStringLiteral("\\s")))))
        << qPrintable(failedPage);
    for (const char *data : {"ComparisonData", "a.pdf", "b.pdf", "RasterizationSettings:"})
        EXPECT_TRUE(failedPage.contains(QLatin1String(data))) << data;
    EXPECT_FALSE(failedPage.contains(QStringLiteral("Numberofdifferentpixelsfound"))) << "figures of a pair never compared";
}

// With a report the pairs are taken up in page order; while a pair draws long, the
// pairs behind it are drawn and compared on the other threads and wait for their
// turn, more of them than the pairs drawn at once (a pair for each of the four
// threads, and one more), rather than holding up every thread.
TEST_F(DrawingEndsTest, APairThatDrawsLongHoldsUpOnlyItsOwnThreadsInACheckWithAReport)
{
    clsRenderWorkerPool wide(4);  // two threads for each document's lane
    coordinator->setRenderPool(&wide);
    loadEndlessPair(12);
    coordinator->setPage(2);
    ASSERT_TRUE(waitFor([&] { return observer.count(QStringLiteral("picReady 3")) > 0; }));

    modV4Globals::vhExportSettings settings;
    settings.includePDF1 = settings.includePDF2 = settings.includePDiff = true;
    const auto report = std::make_shared<clsResultsReport>(dir.filePath(QStringLiteral("Results.pdf")),
                                                           clsResultsReport::Setup{});
    coordinator->doAutocheck(settings, report);
    EXPECT_TRUE(waitFor([&] { return coordinator->autoCheckPairsWaiting() >= 8; }))
        << "pairs waiting behind the endless one: " << coordinator->autoCheckPairsWaiting();
    EXPECT_TRUE(coordinator->AutocheckInProgress()) << "the endless pair ended";
    coordinator->cancelAutoCheck(false);
    EXPECT_TRUE(idleBeforeTheTimeLimit(wide));
    settle();
    coordinator->setRenderPool(&pool);
}
