// The end-to-end tests' hold of an export's pages (ExportTestHold.h): a page of the
// held round waits on its render thread until the file appears, its round is stopped or
// its pool shuts down; no other page ever waits, and nothing waits without the hook.
#include "pdf/rendering/ExportTestHold.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/pdflib/PdfRenderStop.h"

#include "Watchdog.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <atomic>
#include <gtest/gtest.h>
#include <memory>

namespace {

using namespace std::chrono_literals;

class ExportTestHold : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        mWasTest = qgetenv("QUORVEL_TEST");
        qputenv("QUORVEL_TEST", "1");
        qputenv(modExportTestHold::kVariable, gate().toUtf8());
    }
    void TearDown() override
    {
        // A later test's check is never held by this one's round.
        modExportTestHold::holdRound(nullptr);
        qunsetenv(modExportTestHold::kVariable);
        qputenv("QUORVEL_TEST", mWasTest);
    }

    QString gate() const { return folder.filePath("let-the-export-go"); }
    bool openGate() const
    {
        QFile f(gate());
        return f.open(QIODevice::WriteOnly);
    }

    // A page job of the round `stop`, run on the pool; `results` counts what comes back.
    void run(const std::shared_ptr<pdflib::RenderStop> &stop)
    {
        clsPageRenderJob job;
        job.type = ResultType::kCheckPDF1Page;
        job.id = QStringLiteral("1");
        job.stop = stop;
        // Nothing to draw: the job fails at once once it passes the gate.
        job.setupError = QStringLiteral("a job of the hold's test");
        clsPDFRasterThread worker(job.id);
        worker.setPool(&pool);
        worker.setResultSink([this](const clsRasterizationResult &) { ++results; });
        worker.Run(std::move(job));
    }

    QTemporaryDir folder;
    QByteArray mWasTest;
    std::atomic<int> results{0};  // outlives the pool, whose tasks count on it
    clsRenderWorkerPool pool{2};
    const testsupport::Watchdog mDog{"the held page's end", 15s, [this] { (void)openGate(); }};
};

TEST_F(ExportTestHold, APageOfTheHeldRoundWaitsUntilTheFileAppears)
{
    const auto round = std::make_shared<pdflib::RenderStop>();
    modExportTestHold::holdRound(round);
    run(round);
    ASSERT_TRUE(testsupport::pollUntil([] { return modExportTestHold::heldNow() == 1; }, 10s));
    EXPECT_EQ(results.load(), 0);
    ASSERT_TRUE(openGate());
    ASSERT_TRUE(testsupport::pollUntil([this] { return results.load() == 1; }, 10s));
    EXPECT_EQ(modExportTestHold::heldNow(), 0);
    // With the file there, the round's later pages pass at once.
    run(round);
    ASSERT_TRUE(pool.waitIdle(10000));
    EXPECT_EQ(results.load(), 2);
}

TEST_F(ExportTestHold, AHeldPageGoesOnOnceItsRoundIsStopped)
{
    const auto round = std::make_shared<pdflib::RenderStop>();
    modExportTestHold::holdRound(round);
    run(round);
    ASSERT_TRUE(testsupport::pollUntil([] { return modExportTestHold::heldNow() == 1; }, 10s));
    round->stop();
    ASSERT_TRUE(testsupport::pollUntil([this] { return results.load() == 1; }, 10s));
    EXPECT_EQ(modExportTestHold::heldNow(), 0);
}

TEST_F(ExportTestHold, AHeldPageEndsWithItsPoolAndIsNotWrittenOff)
{
    const int writtenOffBefore = modWrittenOffWork::writtenOffThreads();
    const auto round = std::make_shared<pdflib::RenderStop>();
    modExportTestHold::holdRound(round);
    run(round);
    ASSERT_TRUE(testsupport::pollUntil([] { return modExportTestHold::heldNow() == 1; }, 10s));
    pool.shutdown();
    EXPECT_EQ(modExportTestHold::heldNow(), 0);
    EXPECT_EQ(results.load(), 1);
    EXPECT_EQ(modWrittenOffWork::writtenOffThreads(), writtenOffBefore);
}

TEST_F(ExportTestHold, NoOtherPageWaits)
{
    const auto round = std::make_shared<pdflib::RenderStop>();
    modExportTestHold::holdRound(round);
    // Another round (the viewer's, an earlier check's) and a job of no round.
    run(std::make_shared<pdflib::RenderStop>());
    run(nullptr);
    ASSERT_TRUE(pool.waitIdle(10000));
    EXPECT_EQ(results.load(), 2);
    // A check without a report holds no round.
    modExportTestHold::holdRound(nullptr);
    run(round);
    ASSERT_TRUE(pool.waitIdle(10000));
    EXPECT_EQ(results.load(), 3);
}

TEST_F(ExportTestHold, NothingWaitsOutsideTheTests)
{
    const auto round = std::make_shared<pdflib::RenderStop>();
    qunsetenv("QUORVEL_TEST");
    modExportTestHold::holdRound(round);
    run(round);
    ASSERT_TRUE(pool.waitIdle(10000));
    EXPECT_EQ(results.load(), 1);
    // Nor without a file named.
    qputenv("QUORVEL_TEST", "1");
    qunsetenv(modExportTestHold::kVariable);
    modExportTestHold::holdRound(round);
    run(round);
    ASSERT_TRUE(pool.waitIdle(10000));
    EXPECT_EQ(results.load(), 2);
}

}  // namespace
