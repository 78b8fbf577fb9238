// A render thread's cache keeps a document whose own memory is large against the
// process budget only until another open wants the room: the thread gives it back
// between jobs, also while it sleeps with nothing to do.
#include "LargeDocumentRoom.h"
#include "ProcessBudgetOf.h"
#include "fixtures/PdfFixtures.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"
#include "fixtures/ManyPagesFixture.h"

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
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

}  // namespace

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
