// A render thread's cache keeps a document whose own memory is large against the
// process budget only until another open wants the room: the thread gives it back
// between jobs, also while it sleeps with nothing to do. A copy of a version costly to
// hold open goes so too once a reader that does not give way has opened the version.
#include "CostlyFile.h"
#include "LargeDocumentRoom.h"
#include "Patience.h"
#include "Watchdog.h"
#include "ProcessBudgetOf.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/FileStamp.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "fixtures/ManyPagesFixture.h"

#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include "platform/rawbitmap/UsableCpus.h"

#include <thread>
#include <future>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Runs f on one of the pool's threads and hands back its result.
template <class F>
auto onPool(clsRenderWorkerPool &pool, F f)
{
    auto task = std::make_shared<std::packaged_task<decltype(f())()>>(std::move(f));
    auto result = task->get_future();
    EXPECT_TRUE(pool.submit([task] { (*task)(); }));
    return result.get();
}

// A reader like the check's inputs reader: a thread whose cache never gives way, holding
// its copy of the file until it goes.
class Reader {
public:
    // Its open may be held at a gate made after the reader: the gate goes first.
    void start(const QString &path)
    {
        mThread = std::thread([this, path] {
            RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
            cache.setGivesBackOnRequest(true);
            EXPECT_NO_THROW(cache.document(path, {}));
            std::unique_lock<std::mutex> l(mLock);
            mOpened = true;
            mChanged.notify_all();
            mChanged.wait(l, [this] { return mDone; });
            l.unlock();
            cache.clear();
        });
    }
    void waitOpened()
    {
        std::unique_lock<std::mutex> l(mLock);
        mChanged.wait(l, [this] { return mOpened; });
    }
    ~Reader()
    {
        {
            const std::lock_guard<std::mutex> l(mLock);
            mDone = true;
        }
        mChanged.notify_all();
        if (mThread.joinable())
            mThread.join();
    }

private:
    std::mutex mLock;
    std::condition_variable mChanged;
    bool mOpened = false, mDone = false;
    std::thread mThread;
};

}  // namespace

// The render thread sleeps through the reader's work (a check whose pairs need no
// picture) with its copy of a file of a million pages idle: it lets the copy go as the
// reader starts to open the file, without a job to wake it. A pair that must be drawn then brings the copy back once, while the
// reader still holds its own; a version that costs little stays.
TEST(LargeDocumentCache, AnIdleCopyOfACostlyVersionGoesForAReaderAndComesBackOnce)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("costly.pdf"));
    testsupport::writeCostlyFile(path, 3);
    const int64_t kept = testsupport::keptByOpen(path);
    ASSERT_GT(kept, 0);
    const struct {
        const char *what;
        int64_t budget;  // what the open keeps is a sixteenth of it, or a thousandth
        bool costly;
    } cases[] = {{"costly", 16 * kept, true}, {"ordinary", 1024 * kept, false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ProcessBudgetOf budget(c.budget);
        (void)testsupport::keptByOpen(path);  // the version's open measured under this budget
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        ASSERT_TRUE(stamp);
        ASSERT_EQ(pdflib::opensCostly(stamp->version()), c.costly);
        clsRenderWorkerPool pool(1);
        const auto draw = [&] {
            return onPool(pool, [&] {
                RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
                cache.document(path, {}, stamp);
                return cache.opens();
            });
        };
        ASSERT_EQ(draw(), 1u);
        ASSERT_TRUE(pool.waitIdle());
        const uint64_t givenBefore = RenderDocumentCache::copiesGivenWay();
        Reader reader;
        pdflib::WorkGate opens(pdflib::GatedWork::Open);
        reader.start(path);
        ASSERT_TRUE(opens.waitUntilHeld(int(testsupport::kHangGuard.count() * 1000)));
        // Not beside what the reader's open holds for moments as it reads.
        if (c.costly) {
            ASSERT_TRUE(testsupport::pollUntil([&] { return RenderDocumentCache::copiesGivenWay() > givenBefore; },
                                               testsupport::kHangGuard))
                << "the sleeping thread kept its copy while the reader opened the file";
        }
        opens.open();
        reader.waitOpened();
        EXPECT_EQ(onPool(pool, [] { return RenderDocumentCache::forThisThread().size(); }), c.costly ? 0u : 1u);
        for (int i = 0; i < 3; ++i)
            draw();
        EXPECT_EQ(draw(), c.costly ? 2u : 1u) << "opens of the file on the render thread";
        EXPECT_EQ(RenderDocumentCache::copiesGivenWay(), givenBefore + (c.costly ? 1 : 0));
    }
}

// A thumbnail run of a costly version waits only for copies that are handed on (the
// check's reader's, another run's): a reader that keeps its copy for as long as it lives
// (the page texts' reader) never holds the thumbnails back.
TEST(LargeDocumentCache, AThumbnailRunWaitsForNoReaderThatKeepsItsCopy)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("costly.pdf"));
    const testsupport::CostlyFileUnderBudget costly(path, 3);
    ASSERT_TRUE(costly.ready());
    Reader reader;
    reader.start(path);
    reader.waitOpened();
    clsThumbnailFolders folders(dir.filePath(QStringLiteral("cache")));
    ASSERT_TRUE(folders.generateThumbnails(1, path, 3));
    ASSERT_TRUE(folders.worker(1)->wait(int(std::chrono::milliseconds(testsupport::kHangGuard).count())))
        << "the run waited for the reader's copy";
    EXPECT_EQ(QDir(folders.getThumbnailFolder(1)).entryList(QDir::Files).size(), 3);
}

TEST(LargeDocumentCache, AnIdleRenderThreadGivesItsLargeDocumentBackWhenAnOpenWantsTheRoom)
{
    const testsupport::OneLargeDocument large;
    ASSERT_GT(large.cost(), 0);
    const QString &path = large.path();
    clsRenderWorkerPool pool(1);
    const int64_t held = onPool(pool, [&] { return RenderDocumentCache::forThisThread().document(path, {}).heldOfBudget(); });
    ASSERT_GT(held, 0);
    ASSERT_TRUE(pool.waitIdle());  // the thread sleeps with the document in its cache

    EXPECT_EQ(testsupport::openWaitingForRoom(path), "");
    EXPECT_EQ(onPool(pool, [] { return RenderDocumentCache::forThisThread().size(); }), 0u);
}

TEST(LargeDocumentCache, AThreadsCopyThatGrewPastItsShareIsOpenedAgainBetweenJobs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("many.pdf"));
    // The pages lie in one object stream: reading one page, the library reads them all.
    ASSERT_TRUE(PdfFixture::writeManyPages(path, 20000));
    const auto drawPage = [&](RenderDocumentCache &cache, int index) {
        pdflib::RenderRequest request;
        request.clip = PdfRect(0, 792, 612, 0);
        request.scale = 0.05;
        EXPECT_FALSE(cache.document(path, {}).renderRegion(index, request).isNull());
    };
    const struct {
        int64_t budget;
        bool letGo;
    } cases[] = {
        {int64_t(1) << 30, false},  // an ordinary budget: a few megabytes kept are well within the share
        {int64_t(32) << 20, true},  // a thread's share of about a megabyte
    };
    bool shareTooLarge = false;
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << "budget " << (c.budget >> 20) << " MB");
        const ProcessBudgetOf budget(c.budget);
        // A thread of its own: a cache and a library context of its own.
        std::thread([&] {
            RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
            drawPage(cache, 0);
            drawPage(cache, 19999);
            EXPECT_GT(pdflib::threadDocumentsKept(), int64_t(1) << 20);
            // The share is the budget's over the processors this process may use: on a
            // machine of few, a small budget's share still holds what the pages kept.
            if (c.letGo && pdflib::threadDocumentsKept() <= RenderDocumentCache::keptShareBytes()) {
                shareTooLarge = true;
                return;
            }
            EXPECT_EQ(pdflib::threadDocumentsKept() > RenderDocumentCache::keptShareBytes(), c.letGo);
            cache.giveBackIfWanted();  // between jobs
            EXPECT_EQ(cache.size(), c.letGo ? 0u : 1u);
            EXPECT_EQ(pdflib::threadDocumentsKept() == 0, c.letGo);
            drawPage(cache, 100);
            EXPECT_EQ(cache.opens(), c.letGo ? 2u : 1u);
        }).join();
    }
    if (shareTooLarge)
        GTEST_SKIP() << "with " << qv::usableCpuCount() << " processors a thread's share of a 32 MB budget, "
                     << RenderDocumentCache::keptShareBytes() << " bytes, holds what two pages kept";
}
