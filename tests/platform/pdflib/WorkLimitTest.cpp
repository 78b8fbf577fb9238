// Pages that would be drawn or read for ever: the time limit fails them, recursion is
// found at once, and the stops of the thread and of the job end them midway.
#include "DrawingClock.h"
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "LetterPage.h"
#include "WorkOnAThread.h"

#include "fixtures/HostilePdfFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <QScopeGuard>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <future>
#include <thread>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;
using pdflib::RenderRequest;
using pdflib::RenderStop;

namespace {

using workonathread::threadCpuSeconds;

using workonathread::Ending;

// Runs `work` on a thread that obeys `stop`; a work that has not ended within `cpuSeconds`
// of its thread's processor time fails the test and is told to stop (never a hang).
Ending runWithWatchdog(const std::function<void()> &work, double cpuSeconds, RenderStop *stop = nullptr)
{
    return workonathread::run(work, cpuSeconds, stop);
}

struct NoHandler : pdflib::ContentHandler {};

struct Work {
    const char *name;
    std::function<void(const Document &)> run;
};

const std::vector<Work> &pageWork()
{
    static const std::vector<Work> work = {
        {"draw", [](const Document &d) { (void)d.renderRegion(0, wholeLetterPage(72)); }},
        {"read the text", [](const Document &d) { (void)d.textRecords(0); }},
        {"read the content", [](const Document &d) {
             NoHandler h;
             d.parseContent(0, h);
         }},
    };
    return work;
}

bool timedOut(const Ending &e) { return e.failed && e.message.find("s of processor time") != std::string::npos; }

}  // namespace

class WorkLimitTest : public FixtureDirTest {};

// Every shape ends, drawn and read: an endless one by the time limit (made small here),
// with its reason; one that reaches itself at once, far below the limit. The next page
// of the document is drawn as ever.
TEST_F(WorkLimitTest, EveryHostileShapeEndsAndTheNextPageIsDrawn)
{
    constexpr double kLimit = 1.0;
    const PageWorkSecondsOf limit(kLimit);
    for (const Hostile shape : allHostileShapes()) {
        const QString file = dir.filePath(QString::fromStdString(hostileName(shape) + ".pdf"));
        writeHostile(file, shape, 1);
        for (const Work &w : pageWork()) {
            SCOPED_TRACE(hostileName(shape) + ", " + w.name);
            const Ending e = runWithWatchdog(
                [&] {
                    const Document doc = Document::open(file.toStdString());
                    try {
                        w.run(doc);
                    } catch (const PdfError &) {
                        // The next page of a document whose page failed is drawn as ever.
                        const QImage next = doc.renderRegion(1, wholeLetterPage(72));
                        EXPECT_GT(countPixels(next, isBlue), 1000);
                        throw;
                    }
                },
                3 * kLimit + 1);
            EXPECT_TRUE(e.ended);
            if (endless(shape) && std::string(w.name) == "draw") {
                EXPECT_TRUE(timedOut(e)) << e.message;
                EXPECT_NE(e.message.find("page 1 "), std::string::npos) << e.message;
            }
            if (!endless(shape)) {
                EXPECT_LT(e.cpuSeconds, kLimit / 2) << "recursion found only by the time limit";
            }
            EXPECT_LT(e.cpuSeconds, 3 * kLimit);
        }
    }
}

// The time of a drawing made in parts (the bands of the all-pages check) adds up over
// its parts: each part does not start the clock again.
TEST_F(WorkLimitTest, ADrawingInPartsSharesOneLimit)
{
    constexpr double kLimit = 1.0;
    const PageWorkSecondsOf limit(kLimit);
    const QString file = path("tiles.pdf");
    writeHostile(file, Hostile::TinyTiles);
    int partsFailed = 0;
    const Ending e = runWithWatchdog(
        [&] {
            const Document doc = Document::open(file.toStdString());
            // Large enough to be drawn from a record, as the check's bands are.
            const pdflib::RegionDrawing drawing(doc, 0, wholeLetterPage(150));
            const pdflib::RegionSize size = drawing.size();
            constexpr int kParts = 8;
            const int64_t rows = (size.height + kParts - 1) / kParts;
            QImage band(int(size.width), int(rows), QImage::Format_RGB32);
            for (int part = 0; part < kParts; ++part) {
                try {
                    drawing.drawInto({band.bits(), band.width(), band.height(), band.bytesPerLine()}, 0,
                                     -part * rows);
                } catch (const PdfError &) {
                    ++partsFailed;
                }
            }
        },
        3 * kLimit + 1);
    EXPECT_TRUE(e.ended);
    EXPECT_GE(partsFailed, 1);
    EXPECT_LT(e.cpuSeconds, 3 * kLimit) << "each part had a limit of its own";
}

// Stopped while it draws a page that never ends, the work ends at once and fails as
// stopped, whether the thread's stop (the quit) or the job's (a page turned away from,
// a cancelled check) is told; a job of another stop goes on.
TEST_F(WorkLimitTest, AStopEndsAPageThatNeverEnds)
{
    // Out of reach of a work that hears its stop; one that does not ends by it, and fails.
    const PageWorkSecondsOf limit(6);
    const QString file = path("tiles.pdf");
    writeHostile(file, Hostile::TinyTiles);
    for (const bool jobStop : {false, true}) {
        for (const Work &w : pageWork()) {
            SCOPED_TRACE(std::string(jobStop ? "job stop, " : "thread stop, ") + w.name);
            RenderStop threadStop, job;
            RenderStop &told = jobStop ? job : threadStop;
            // Told once the work has had 0.2 s of its thread's processor time: well into
            // the page however busy the machine.
            DrawingClock clock;
            std::atomic<bool> begun{false};
            std::thread stopper([&] {
                while (!begun && clock.atEnd < 0)
                    std::this_thread::yield();
                clock.waitForWork(0.2);
                told.stop();
            });
            // Bounded by the working thread's processor time (3 s, far below the limit):
            // a work that runs on to its limit fails there, however busy the machine.
            const Ending e = runWithWatchdog(
                [&] {
                    clock.start();
                    const auto atEnd = qScopeGuard([&] { clock.atEnd = clock.now(); });
                    const RenderStop::JobScope scope(&job);
                    const Document doc = Document::open(file.toStdString());
                    begun = true;
                    w.run(doc);
                },
                3, &threadStop);
            stopper.join();
            if (std::string(w.name) == "draw") {
                EXPECT_TRUE(e.ended);
                EXPECT_EQ(e.message, "the render was stopped");
            }
        }
    }
}
