#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/PdfRenderStop.h"

#include "Watchdog.h"

#include <thread>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;
using pdflib::RenderRequest;
using pdflib::RenderStop;

namespace {

// A page of many small marks in its upper half, then a black block over its lower
// half drawn last: a render ended partway leaves the lower half white.
void writeSlowPage(const QString &path)
{
    Page p;
    std::string marks;
    marks.reserve(300000 * 16);
    for (int i = 0; i < 300000; ++i)
        marks += std::to_string(10 + i % 590) + " " + std::to_string(400 + (i / 590) % 380) + " 1 1 re f\n";
    p.extraContent = marks + "0 0 612 390 re f\n";
    writeFixture(path, {p});
}

// A page whose forms, forty deep, each draw the next twice before the black block over its
// lower half: a render that is not stopped draws for ever, never reaching the block, so
// a test that stops it while it draws cannot come too late.
void writeEndlessPage(const QString &path)
{
    constexpr int kLevels = 40, kForms = 5;
    const auto ref = [](int num) { return std::to_string(num) + " 0 R"; };
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /X0 " + ref(kForms) +
            " >> >> /Contents 4 0 R >>",
        rawStream("/X0 Do 0 0 612 390 re f")};
    for (int i = 0; i < kLevels; ++i) {
        const bool last = i == kLevels - 1;
        const std::string next = "/X" + std::to_string(i + 1);
        objects.push_back(rawStream(last ? "10 400 1 1 re f" : next + " Do " + next + " Do",
                                    "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Resources << " +
                                        (last ? std::string() : "/XObject << " + next + " " + ref(kForms + i + 1) +
                                                                    " >>") +
                                        " >>"));
    }
    writeRaw(path, objects);
}

struct Outcome {
    bool stopped = false;
    bool finished = false;
};

// A document belongs to the thread that opened it: the render thread opens its own.
Outcome renderOnAThreadWith(RenderStop *stop, const QString &file, QImage &target, bool stopWhileDrawing)
{
    Outcome outcome;
    std::thread renderer([&] {
        RenderStop::setForThisThread(stop);
        const Document doc = Document::open(file.toStdString());
        RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        try {
            pdflib::renderRegionInto(doc, 0, r, {target.bits(), target.width(), target.height(), target.bytesPerLine()},
                                     0, 0);
            outcome.finished = true;
        } catch (const PdfError &e) {
            outcome.stopped = std::string(e.what()) == "the render was stopped";
        }
    });
    if (stopWhileDrawing) {
        const bool underWay =
            testsupport::pollUntil([&] { return stop->rendersUnderWay() > 0; }, std::chrono::seconds(10));
        EXPECT_TRUE(underWay) << "the render never began";
        stop->stop();
    }
    renderer.join();
    return outcome;
}

}  // namespace

class RenderStopTest : public FixtureDirTest {};

// Stopped while it draws, a render ends at the library's next step and fails: the
// block drawn last never appears, and no picture is handed back as if whole. One
// begun after the stop fails before it draws; a thread without a stop, or with one
// not stopped, draws the whole page.
TEST_F(RenderStopTest, AStoppedRenderEndsPartwayAndFails)
{
    const QString doc = path("slow.pdf");
    writeSlowPage(doc);
    const auto blockDrawn = [](const QImage &img) { return isDark(img.pixel(306, 700)); };

    QImage whole(612, 792, QImage::Format_RGB32);
    RenderStop idle;
    const Outcome full = renderOnAThreadWith(&idle, doc, whole, false);
    EXPECT_TRUE(full.finished);
    EXPECT_TRUE(blockDrawn(whole));
    EXPECT_EQ(idle.rendersUnderWay(), 0);

    // Stopped while it draws a page that would draw for ever: out of reach of a render that
    // hears its stop, the limit ends one that does not, and the test fails.
    const QString endless = path("endless.pdf");
    writeEndlessPage(endless);
    const PageWorkSecondsOf limit(6);
    RenderStop stop;
    QImage part(612, 792, QImage::Format_RGB32);
    part.fill(Qt::white);
    const Outcome ended = renderOnAThreadWith(&stop, endless, part, true);
    EXPECT_TRUE(ended.stopped);
    EXPECT_FALSE(ended.finished);
    EXPECT_FALSE(blockDrawn(part)) << "the render ran to its end";
    EXPECT_EQ(stop.rendersUnderWay(), 0);

    QImage later(612, 792, QImage::Format_RGB32);
    later.fill(Qt::red);
    const Outcome refused = renderOnAThreadWith(&stop, doc, later, false);
    EXPECT_TRUE(refused.stopped);
    EXPECT_EQ(later.pixel(0, 0), qRgb(255, 0, 0)) << "nothing drawn";

    QImage unwatched(612, 792, QImage::Format_RGB32);
    EXPECT_TRUE(renderOnAThreadWith(nullptr, doc, unwatched, false).finished);
}
