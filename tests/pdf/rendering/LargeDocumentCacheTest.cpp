// A render thread's cache keeps a document whose own memory is large against the
// process budget only until another open wants the room: the thread gives it back
// between jobs, also while it sleeps with nothing to do.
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
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < 100000; ++i)
        objects.push_back(std::to_string(i));
    const QString path = dir.filePath("objects.pdf");
    PdfFixture::writeRaw(path, objects);

    int64_t cost = 0;
    {
        const ProcessBudgetOf small(int64_t(1) << 20);
        cost = pdflib::Document::open(path.toStdString()).heldOfBudget();
    }
    ASSERT_GT(cost, 0);
    const ProcessBudgetOf oneCopy(3 * cost);  // room for one copy of it, not two
    clsRenderWorkerPool pool(1);
    const int64_t held = onPool(pool, [&] { return RenderDocumentCache::forThisThread().document(path, {}).heldOfBudget(); });
    ASSERT_GT(held, 0);
    ASSERT_TRUE(pool.waitIdle());  // the thread sleeps with the document in its cache

    pdflib::Document::OpenTerms terms;
    terms.givenBackOnRequest = true;
    std::atomic<bool> stop{false};
    terms.stopped = [&stop] { return stop.load(); };
    std::thread watchdog([&] {  // a thread that never gives back fails the test instead of hanging it
        for (int i = 0; i < 3000 && !stop.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
    });
    std::string failure;
    try {
        const pdflib::Document doc = pdflib::Document::open(path.toStdString(), terms);
        EXPECT_GT(doc.heldOfBudget(), 0);
        EXPECT_EQ(pdflib::documentMemoryHeld(), doc.heldOfBudget());
    } catch (const pdflib::PdfError &e) {
        failure = e.what();
    }
    stop = true;
    watchdog.join();
    EXPECT_EQ(failure, "");
    EXPECT_EQ(onPool(pool, [] { return RenderDocumentCache::forThisThread().size(); }), 0u);
}
