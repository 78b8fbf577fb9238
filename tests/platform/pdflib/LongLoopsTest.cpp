// Pages the library paints in loops that look at neither the cookie nor the allocator
// (a shading's mesh, a long calculator function evaluated at every sample): each ends
// by the page's time limit and by a stop, drawn directly or from a record.
#include "DrawingClock.h"
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "WorkOnAThread.h"

#include "fixtures/HostileShapeFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <QScopeGuard>

#include <atomic>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;
using pdflib::RenderStop;

namespace {

RenderRequest wholeLetterPage(double ppi)
{
    RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = ppi / 72.0;
    return r;
}

// 72 ppi is drawn at once, 150 ppi (past a megapixel) from a record of the page.
constexpr double kResolutions[] = {72, 150};

}  // namespace

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowBuild = 1.6;
#else
constexpr double kSlowBuild = 1.0;
#endif

class LongLoopsTest : public FixtureDirTest {};

TEST_F(LongLoopsTest, EachShapeEndsByTheTimeLimitAndTheNextPageIsDrawn)
{
    constexpr double kLimit = 0.5;
    const PageWorkSecondsOf limit(kLimit);
    for (const LoopShape shape : allLoopShapes()) {
        const QString file = dir.filePath(QString::fromStdString(loopShapeName(shape) + ".pdf"));
        writeLoopShape(file, shape, 1);
        for (const double ppi : kResolutions) {
            SCOPED_TRACE(loopShapeName(shape) + " at " + std::to_string(int(ppi)) + " ppi");
            // The page under the limit is timed apart from the open and the next page: those
            // are ordinary work, which a busy machine or a sanitizer's build makes slower, and
            // have no part in how close to its limit the long loop ends.
            double pageCpu = -1;
            const workonathread::Ending e = workonathread::run(
                [&] {
                    const Document doc = Document::open(file.toStdString());
                    const double pageStart = workonathread::threadCpuSeconds();
                    try {
                        (void)doc.renderRegion(0, wholeLetterPage(ppi));
                    } catch (const pdflib::PdfError &) {
                        pageCpu = workonathread::threadCpuSeconds() - pageStart;
                        EXPECT_GT(countPixels(doc.renderRegion(1, wholeLetterPage(72)), isBlue), 1000);
                        throw;
                    }
                },
                3);
            EXPECT_TRUE(e.ended);
            EXPECT_NE(e.message.find("page 1 takes more than 0.5 s of processor time"), std::string::npos)
                << e.message;
            // The work looks at its clock often enough to end close to its limit, also where
            // each of its steps (an evaluation) takes milliseconds. Past the limit comes only
            // the leaving (a mesh's buffers given back, a record dropped): 0.1-0.3 s on a quiet
            // machine whatever the limit, more beside busy processes. A page is promised to end
            // within its limit and a second. That it ran to its limit, not short of it, is
            // what its failure says. The limit stays the thread's processor time here: counted
            // in looks, a mesh's look stands for a triangle painted over much of the page and
            // a function's for its whole evaluation, so no one count is the limit for all.
            EXPECT_LT(pageCpu, kLimit + kSlowBuild * 1.0) << "the page went on past its limit";
        }
    }
}

// Told to stop (the thread's stop at quit, the job's at a page turn), each ends at once.
TEST_F(LongLoopsTest, EachShapeEndsWhenStopped)
{
    // Out of reach of a work that hears its stop; one that does not ends by it, and fails.
    const PageWorkSecondsOf limit(6);
    bool jobStop = false;
    for (const LoopShape shape : allLoopShapes()) {
        const QString file = dir.filePath(QString::fromStdString(loopShapeName(shape) + ".pdf"));
        writeLoopShape(file, shape);
        for (const double ppi : kResolutions) {
            jobStop = !jobStop;
            SCOPED_TRACE(loopShapeName(shape) + " at " + std::to_string(int(ppi)) + " ppi, " +
                         (jobStop ? "the job's stop" : "the thread's stop"));
            RenderStop threadStop, job;
            // The stop comes once the page has had 0.3 s of its thread's processor time, so
            // that it is well into its loop however busy the machine.
            DrawingClock clock;
            std::atomic<bool> begun{false};
            std::thread stopper([&] {
                while (!begun && clock.atEnd < 0)
                    std::this_thread::yield();
                clock.waitForWork(0.3);
                if (clock.known)
                    clock.atStop = clock.now();
                (jobStop ? job : threadStop).stop();
            });
            const workonathread::Ending e = workonathread::run(
                [&] {
                    clock.start();
                    const auto atEnd = qScopeGuard([&] { clock.atEnd = clock.now(); });
                    const RenderStop::JobScope scope(&job);
                    const Document doc = Document::open(file.toStdString());
                    begun = true;
                    (void)doc.renderRegion(0, wholeLetterPage(ppi));
                },
                3, &threadStop);
            stopper.join();
            EXPECT_TRUE(e.ended);
            EXPECT_EQ(e.message, "the render was stopped");
            // Past the stop comes only the leaving: milliseconds.
            EXPECT_GE(clock.secondsAfterStop(), 0) << "not stopped while at work";
            EXPECT_LT(clock.secondsAfterStop(), kSlowBuild * 1.0) << "the work went on past its stop";
        }
    }
}
