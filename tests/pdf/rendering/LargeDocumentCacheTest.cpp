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

#include <QTemporaryDir>
#include <atomic>
#include <chrono>
#include <memory>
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
