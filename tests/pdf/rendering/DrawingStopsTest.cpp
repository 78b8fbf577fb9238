// The quit never waits for a page that never ends: the render threads and the
// thumbnail workers give up the drawing they are in when they are stopped.
#include "PageWorkSecondsOf.h"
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
// Far below the processor time a page may take here: a stop that ended nothing would
// be waited for longer.
constexpr qint64 kQuitMs = 3000;
// A drawing that never hears its stop ends by it, and the test fails in seconds
// (a written-off drawing, too, ends by then).
constexpr double kPageSeconds = 6;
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
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    QElapsedTimer took;
    took.start();
    pool.shutdown();
    EXPECT_LT(took.elapsed(), kQuitMs);
    EXPECT_EQ(failed, 2) << "a stopped page hands back no picture";
}

TEST_F(DrawingStops, ThumbnailWorkersStopWhileDrawingAPageThatNeverEnds)
{
    const QString file = endlessFile();
    clsThumbnailFolders folders(path("cache"));
    folders.setReporter([](const QString &) {});
    ASSERT_TRUE(folders.generateThumbnails(1, file, 1));
    ASSERT_TRUE(folders.generateThumbnails(2, file, 1));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(folders.worker(1)->isRunning());
    QElapsedTimer took;
    took.start();
    folders.stopAll();
    EXPECT_LT(took.elapsed(), kQuitMs);
}
