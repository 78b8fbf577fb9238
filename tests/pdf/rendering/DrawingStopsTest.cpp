// The quit never waits for a page that never ends: the render threads and the
// thumbnail workers give up the drawing they are in when they are stopped.
#include "OtherThreadsWork.h"
#include "PageWorkSecondsOf.h"
#include "Patience.h"
#include "RenderTestSupport.h"

#include "fixtures/HostilePdfFixtures.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfDocument.h"

#include <QElapsedTimer>

#include <atomic>
#include <chrono>
#include <thread>

namespace {
// The quit is promised within 3 s.
const auto kQuit = testsupport::patient(std::chrono::seconds(3));
// The processor time a page may take here, twice the quit's bound: a stop that ended
// nothing would be waited for longer. A drawing that never hears its stop ends by it,
// and the test fails in seconds (a written-off drawing, too, ends by then).
constexpr double kPageSeconds = 6 * testsupport::kSlowBuildFactor;
}  // namespace

class DrawingStops : public RenderFixture {
protected:
    const PageWorkSecondsOf pageLimit{kPageSeconds};

    QString endlessFile()
    {
        const QString file = path("tiles.pdf");
        PdfFixture::writeHostile(file, PdfFixture::Hostile::TinyTiles);
        return file;
    }

    // Once `threads` drawings have had 0.3 s of processor time each since `from` (the
    // other threads' time), however busy the machine; false should they stand still first.
    static bool wellIntoThePage(double from, int threads) { return support::otherThreadsWorkFor(from, 0.3 * threads); }
};

TEST_F(DrawingStops, ThePoolShutsDownWhileEveryThreadDrawsAPageThatNeverEnds)
{
    const std::string file = endlessFile().toStdString();
    clsRenderWorkerPool pool(2);
    std::atomic<int> begun{0}, failed{0};
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(pool.submit([&] {
            const pdflib::Document doc = pdflib::Document::open(file);
            pdflib::RenderRequest r;
            r.clip = PdfRect(0, 792, 612, 0);
            ++begun;
            try {
                (void)doc.renderRegion(0, r);
            } catch (const std::exception &) {
                ++failed;
            }
        }));
    while (begun < 2)
        std::this_thread::yield();
    ASSERT_TRUE(wellIntoThePage(support::otherThreadsCpuSeconds(), 2));
    QElapsedTimer took;
    took.start();
    pool.shutdown();
    EXPECT_LT(took.elapsed(), kQuit.count());
    EXPECT_EQ(failed, 2) << "a stopped page hands back no picture";
}

TEST_F(DrawingStops, ThumbnailWorkersStopWhileDrawingAPageThatNeverEnds)
{
    const QString file = endlessFile();
    clsThumbnailFolders folders(path("cache"));
    folders.setReporter([](const QString &) {});
    const double before = support::otherThreadsCpuSeconds();
    ASSERT_TRUE(folders.generateThumbnails(1, file, 1));
    ASSERT_TRUE(folders.generateThumbnails(2, file, 1));
    // The workers run at the lowest priority: beside a busy machine each gets a sliver of
    // a processor, so less is asked of them, and a long quiet is not taken for a halt.
    ASSERT_TRUE(support::otherThreadsWorkFor(before, 2 * 0.05, 60000));
    ASSERT_TRUE(folders.worker(1)->isRunning());
    QElapsedTimer took;
    took.start();
    folders.stopAll();
    EXPECT_LT(took.elapsed(), kQuit.count());
}
