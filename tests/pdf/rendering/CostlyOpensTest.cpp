// A file version whose open keeps much is opened in few places at once: the render
// pool leaves its tasks to the thread that holds it open while few of them wait, and a
// paused thumbnail run lets it go for the pause.
#include "CostlyFile.h"
#include "Patience.h"
#include "ProcessBudgetOf.h"
#include "RenderTestSupport.h"
#include "Watchdog.h"
#include "fixtures/PdfFixtures.h"
#include "MainThreadReadWatch.h"
#include "pdf/FileStamp.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/context/PdfDocumentBudget.h"
#include "platform/pdflib/context/PdfOpenEstimate.h"

#include <QDir>
#include <QString>

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using testsupport::keptByOpen;
using testsupport::writeCostlyFile;

// The threads that ran the tasks, and what each cache had opened.
struct Runs {
    std::mutex lock;
    std::set<std::thread::id> threads;
    void ran()
    {
        const std::lock_guard<std::mutex> l(lock);
        threads.insert(std::this_thread::get_id());
    }
};

}  // namespace

class CostlyOpens : public RenderFixture {
protected:
    void SetUp() override
    {
        RenderFixture::SetUp();
        file = path("objects.pdf");
        writeCostlyFile(file, 3);
        kept = keptByOpen(file);
        ASSERT_GT(kept, 0);
    }
    QString file;
    int64_t kept = 0;
    const testsupport::Watchdog dog{"the end of the costly file's tasks", testsupport::kHangGuard};
};

// Tasks of one version queued while the first of them opens it: a version whose open
// keeps much has them all drawn from that one open, also those kept to the other lane (a
// check's pairs of two jobs); any other is opened by every thread that is free, as
// before, and so is a costly one once many of its tasks wait (a check of many of its
// pairs still spreads over the threads).
TEST_F(CostlyOpens, TheTasksOfAVersionThatKeepsMuchWaitForTheThreadThatOpensIt)
{
    const struct {
        const char *what;
        int64_t budget;  // what the open keeps is a sixteenth of it, or a thousandth
        int tasks;       // queued behind the first
        bool otherLane;  // they keep to the lane the first's thread is not of
        bool oneOpen;
    } cases[] = {
        {"costly, few waiting", 16 * kept, 3, false, true},
        {"costly, kept to the other lane", 16 * kept, 3, true, true},
        {"ordinary", 1024 * kept, 3, false, false},
        {"ordinary, kept to the other lane", 1024 * kept, 3, true, false},
        {"costly, many waiting", 16 * kept, clsRenderWorkerPool::kCostlyBehind + 2, false, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessBudgetOf budget(c.budget);
        (void)keptByOpen(file);  // the version's open measured under this budget
        const std::optional<FileStamp> stamp = FileStamp::of(file);
        ASSERT_TRUE(stamp);
        ASSERT_EQ(pdflib::opensCostly(stamp->version()), c.budget == 16 * kept);
        Runs runs;
        {
            clsRenderWorkerPool pool(4);
            pdflib::WorkGate opens(pdflib::GatedWork::Open);
            const auto submit = [&](bool otherLane) {
                clsRenderWorkerPool::Job job;
                job.lane = otherLane ? 1 : 0;
                job.keepToLane = otherLane;
                job.costly = clsRenderWorkerPool::costlyOf({stamp});
                job.run = [&] {
                    RenderDocumentCache::forThisThread().document(file, {}, stamp);
                    runs.ran();
                };
                ASSERT_TRUE(pool.submit(std::move(job)));
            };
            submit(false);
            ASSERT_TRUE(opens.waitUntilHeld(int(testsupport::kHangGuard.count() * 1000)));
            for (int i = 0; i < c.tasks; ++i)
                submit(c.otherLane);
            // Every free thread that takes one of them opens the file too, at the gate.
            if (!c.oneOpen)
                ASSERT_TRUE(testsupport::pollUntil([&] { return opens.held() >= 2; }, testsupport::kHangGuard));
            opens.open();
            ASSERT_TRUE(pool.waitIdle());
            EXPECT_EQ(opens.passed() == 1, c.oneOpen) << opens.passed() << " opens";
        }
        EXPECT_EQ(runs.threads.size() == 1, c.oneOpen) << runs.threads.size() << " threads";
    }
}

// The thumbnails, the check's readers and a render thread may ask for a costly version
// at once: they read it one at a time, so that no two hold what an open holds while it
// reads beside each other, and each still gets its copy. Also as it is first shown: a
// file that may be costly is read once before the others, which then know to take turns.
TEST_F(CostlyOpens, OpensOfAVersionThatKeepsMuchReadItInTurn)
{
    // Costly by what an open keeps, though what an open is guessed to hold is not held
    // against the budget (such a file's first open was measured alone before).
    const ProcessBudgetOf budget(60 * kept);
    const QString fresh = path("not-opened-yet.pdf");
    writeCostlyFile(fresh, 3);
    ASSERT_FALSE(pdflib::detail::heldAgainstBudget(pdflib::detail::guessedOpenCost(fresh.toStdString(), -1)));
    for (const QString &name : {file, fresh}) {
        SCOPED_TRACE(name.toStdString());
        (void)pdflib::detail::mostOpensAtOnceSinceAsked();
        std::atomic<bool> stop{false};
        const testsupport::Watchdog turns("opens that take turns", testsupport::kHangGuard, [&] { stop = true; });
        constexpr int kOpens = 3;
        std::atomic<int> opened{0};
        std::vector<std::thread> threads;
        {
            pdflib::WorkGate opens(pdflib::GatedWork::Open);
            for (int i = 0; i < kOpens; ++i)
                threads.emplace_back([&] {
                    pdflib::Document::OpenTerms terms;
                    terms.givenBackOnRequest = true;
                    terms.stopped = [&] { return stop.load(); };
                    try {
                        opened += pdflib::Document::open(name.toStdString(), terms).pageCount() > 0 ? 1 : 0;
                    } catch (const pdflib::PdfError &) {
                    }
                });
            // All of them at the door before any reads.
            ASSERT_TRUE(testsupport::pollUntil([&] { return opens.held() == kOpens; }, testsupport::kHangGuard));
            opens.open();
            for (std::thread &t : threads)
                t.join();
        }
        EXPECT_EQ(opened.load(), kOpens);
        const std::optional<FileStamp> stamp = FileStamp::of(name);
        ASSERT_TRUE(stamp);
        EXPECT_TRUE(pdflib::opensCostly(stamp->version()));
        // The first open of the fresh file is read alone, before any turn is taken.
        EXPECT_EQ(pdflib::detail::mostOpensAtOnceSinceAsked(), 1);
    }
}

// Both documents of a pair may be one file, named as each was opened: a render thread
// holds one copy of it for both names.
TEST_F(CostlyOpens, AThreadOpensAFileOnceWhateverItIsNamed)
{
    const QString other = QDir(path("")).filePath(QStringLiteral("./objects.pdf"));
    ASSERT_NE(other, file);
    std::thread([&] {
        RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
        const pdflib::Document &first = cache.document(file, {});
        EXPECT_EQ(&cache.document(other, {}), &first);
        EXPECT_EQ(cache.opens(), 1u);
    }).join();
}

// A check pauses the thumbnails and reads the same file on threads of its own: a paused
// run lets a version that keeps much go for the pause, and opens it again to go on.
TEST_F(CostlyOpens, APausedThumbnailRunLetsACostlyDocumentGoAndOpensItAgain)
{
    // Held against the budget too, so that its copies are counted while open.
    const ProcessBudgetOf budget(4 * kept);
    (void)keptByOpen(file);
    clsThumbnailFolders folders(path("cache"));
    {
        pdflib::WorkGate draw(pdflib::GatedWork::Draw);
        ASSERT_TRUE(folders.generateThumbnails(1, file, 3));
        ASSERT_TRUE(draw.waitUntilHeld(int(testsupport::kHangGuard.count() * 1000)));  // page 1, the file open
        EXPECT_GT(pdflib::documentMemoryHeld(), 0);
        folders.setPaused(true);
    }
    EXPECT_TRUE(testsupport::pollUntil([] { return pdflib::documentMemoryHeld() == 0; }, testsupport::kHangGuard));
    pdflib::WorkGate opens(pdflib::GatedWork::Open);
    opens.open();
    folders.setPaused(false);
    ASSERT_TRUE(folders.worker(1)->wait(int(testsupport::kHangGuard.count() * 1000)));
    EXPECT_EQ(opens.passed(), 1);
    EXPECT_EQ(QDir(folders.getThumbnailFolder(1)).entryList(QDir::Files).size(), 3);
}
