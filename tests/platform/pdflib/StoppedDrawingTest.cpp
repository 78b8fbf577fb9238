// A stopped drawing ends where the library looks at the stop and where it does not: a
// page of cheap operators, each of which the interpreter reads past the cookie, and a
// Type 3 glyph drawn for the glyph cache, where only a refused allocation ends it.
#include "DrawingClock.h"
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "LetterPage.h"
#include "WorkOnAThread.h"

#include "Watchdog.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QScopeGuard>

#include <pthread.h>

#include <atomic>
#include <ctime>

#include <chrono>
#include <functional>
#include <string>
#include <thread>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;
using pdflib::RenderStop;

namespace {

using namespace std::chrono_literals;

std::string ref(int num) { return std::to_string(num) + " 0 R"; }

// One page whose content is one deflated stream of `perStream` "0 g" operators, listed
// `streams` times: operators that allocate nothing, so that only the cookie ends them.
void writeCheapOperators(const QString &path, int perStream, int streams)
{
    std::string ops;
    ops.reserve(size_t(perStream) * 4);
    for (int i = 0; i < perStream; ++i)
        ops += "0 g\n";
    std::string contents;
    for (int i = 0; i < streams; ++i)
        contents += ref(4) + " ";
    writeRaw(path, {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << >> /Contents [" +
                        contents + "] >>",
                    rawStream(deflated(ops), "/Filter /FlateDecode")});
}

// A page that shows one small Type 3 glyph (drawn for the glyph cache, where the
// library never looks at the cookie) whose procedure draws forty forms, each drawing
// the next twice.
void writeGlyphOfNestedForms(const QString &path)
{
    constexpr int kLevels = 40, kFont = 5, kProc = 6, kForms = 7;
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 " + ref(kFont) +
            " >> >> /Contents 4 0 R >>",
        rawStream("BT /F1 24 Tf 100 100 Td (a) Tj ET"),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0]"
        " /CharProcs << /a " + ref(kProc) + " >> /Encoding << /Differences [97 /a] >> /FirstChar 97 /LastChar 97"
        " /Widths [1000] /Resources << /XObject << /X0 " + ref(kForms) + " >> >> >>",
        rawStream("1000 0 0 0 1000 1000 d1 /X0 Do")};
    for (int i = 0; i < kLevels; ++i) {
        const bool last = i == kLevels - 1;
        const std::string next = "/X" + std::to_string(i + 1);
        objects.push_back(rawStream(last ? "0 0 1000 1000 re f" : next + " Do " + next + " Do",
                                    "/Type /XObject /Subtype /Form /BBox [0 0 1000 1000] /Resources << " +
                                        (last ? std::string() : "/XObject << " + next + " " + ref(kForms + i + 1) +
                                                                    " >>") +
                                        " >>"));
    }
    writeRaw(path, objects);
}

struct Stopped {
    workonathread::Ending ending;
    bool toldWhileDrawing = false;
    // The drawing thread's processor time from its stop to its end: what it drew on for,
    // however long a busy machine made that.
    double cpuSecondsAfterStop = -1;
};

// Draws page 1 of `file` on a thread of its own; once its drawing has had `after` of its
// thread's processor time, the thread's stop is told. The drawing touches only what it
// owns: one that never ends is left running, and the tests after this one still run.
Stopped drawAndStop(const QString &file, std::chrono::milliseconds after)
{
    const auto stop = std::make_shared<RenderStop>();
    const auto clock = std::make_shared<DrawingClock>();
    Stopped s;
    std::thread stopper([&] {
        s.toldWhileDrawing = testsupport::pollUntil([&] { return stop->rendersUnderWay() > 0 && clock->known; }, 10s);
        clock->waitForWork(std::chrono::duration<double>(after).count());
        if (clock->known)
            clock->atStop = clock->now();
        stop->stop();
    });
    s.ending = workonathread::runOwning(
        [path = file.toStdString(), clock] {
            clock->start();
            const auto atEnd = qScopeGuard([&] { clock->atEnd = clock->now(); });
            const Document doc = Document::open(path);
            (void)doc.renderRegion(0, wholeLetterPage());
        },
        3, stop);
    stopper.join();
    s.cpuSecondsAfterStop = clock->secondsAfterStop();
    return s;
}

}  // namespace

class StoppedDrawingTest : public FixtureDirTest {};

// The interpreter reads the cookie at every operator: a page of three billion operators
// that each take a tenth of a microsecond ends at once when stopped. Drawn without the
// cookie it would run for minutes, so the stop, told a fifth of a second of the drawing's
// own time into it, meets it at work on any machine; one not heard ends by the limit.
TEST_F(StoppedDrawingTest, APageOfCheapOperatorsEndsAtTheStop)
{
    const PageWorkSecondsOf limit(6);
    const QString file = path("cheap.pdf");
    writeCheapOperators(file, 1000000, 3000);
    const Stopped s = drawAndStop(file, 200ms);
    EXPECT_TRUE(s.toldWhileDrawing) << "the drawing was never under way";
    EXPECT_TRUE(s.ending.ended);
    EXPECT_EQ(s.ending.message, "the render was stopped");
    EXPECT_GE(s.cpuSecondsAfterStop, 0);
    EXPECT_LT(s.cpuSecondsAfterStop, 0.5) << "the drawing went on after its stop: " << s.cpuSecondsAfterStop << " s";
}

// Drawn for the glyph cache, a glyph's procedure runs without the cookie: a stopped
// work is refused memory after a while, and a glyph that would draw for ever ends.
TEST_F(StoppedDrawingTest, AGlyphThatDrawsForEverEndsAtTheStop)
{
    const PageWorkSecondsOf limit(6);  // reached only by a work that never heard its stop
    const QString file = path("glyph.pdf");
    writeGlyphOfNestedForms(file);
    const Stopped s = drawAndStop(file, 200ms);
    EXPECT_TRUE(s.toldWhileDrawing) << "the drawing was never under way";
    EXPECT_TRUE(s.ending.ended);
    EXPECT_EQ(s.ending.message, "the render was stopped");
    EXPECT_GE(s.cpuSecondsAfterStop, 0);
    EXPECT_LT(s.cpuSecondsAfterStop, 1.0) << "the glyph went on drawing after its stop: " << s.cpuSecondsAfterStop << " s";
}
