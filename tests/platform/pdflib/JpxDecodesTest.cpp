// JPEG 2000 decodes on several threads at once. Where the linked OpenJPEG never reads
// the library's global context pointer (the configure's finding, cmake/JpxTurn.cmake),
// two pages' decodes are under way together: both are held at the decode's gate, where
// the process's one turn would be had. Where a turn is taken (held on here, as a build
// that needs it takes it), a page waiting for it ends at its stop and at its time
// limit, while the decode that has the turn is still held, and is not given up for it.
#include "PdfTestUtil.h"
#include "LetterPage.h"
#include "WorkOnAThread.h"

#include "PageWorkSecondsOf.h"
#include "Watchdog.h"
#include "fixtures/HostileShapeFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/routes/PdfJpxTurn.h"

#include <chrono>
#include <future>
#include <memory>
#include <string>

using namespace std::chrono_literals;

namespace {

bool isReddish(QRgb p) { return qRed(p) > 150 && qBlue(p) < 110; }
bool isBluish(QRgb p) { return qBlue(p) > 150 && qRed(p) < 110; }

// What a drawing of a JPEG 2000 page on a thread of its own came to.
struct Drawn {
    workonathread::Ending ending;
    bool pictureDrawn = false;
};

class JpxDecodesTest : public FixtureDirTest {
protected:
    QString jpxFile(const std::string &name) const
    {
        const QString file = path(name.c_str());
        PdfFixture::writeJpxPage(file, PdfFixture::smallJp2(), 16);
        return file;
    }

    // Draws the file's page on a thread whose stop is `stop`, bounded as WorkOnAThread.h
    // bounds work; the caller's wait for it is bounded by the gate it opens.
    static std::future<Drawn> drawOnAThread(const QString &file, const std::shared_ptr<pdflib::RenderStop> &stop)
    {
        return std::async(std::launch::async, [file = file.toStdString(), stop] {
            // The work's own: it may be left running should it end by neither bound.
            const auto pictureDrawn = std::make_shared<bool>(false);
            Drawn d;
            d.ending = workonathread::runOwning(
                [file, pictureDrawn] {
                    const QImage page = pdflib::Document::open(file).renderRegion(0, wholeLetterPage());
                    *pictureDrawn = countPixels(page, isReddish) > 20000 && countPixels(page, isBluish) > 20000;
                },
                30, stop);
            d.pictureDrawn = *pictureDrawn;
            return d;
        });
    }

    static void expectDrawn(const Drawn &d)
    {
        EXPECT_TRUE(d.ending.ended);
        EXPECT_FALSE(d.ending.failed) << d.ending.message;
        EXPECT_TRUE(d.pictureDrawn);
    }
};

TEST_F(JpxDecodesTest, TwoPagesDecodeTogetherWhereTheLinkedDecoderKeepsNoGlobalState)
{
    if (pdflib::detail::jpxTurnConfigured())
        GTEST_SKIP() << "this build's OpenJPEG reads the library's global context pointer: decodes take turns";
    std::future<Drawn> first, second;  // ended after the gate, which opens as it goes
    pdflib::WorkGate gate(pdflib::GatedWork::Decode);
    first = drawOnAThread(jpxFile("a.pdf"), std::make_shared<pdflib::RenderStop>());
    second = drawOnAThread(jpxFile("b.pdf"), std::make_shared<pdflib::RenderStop>());
    const bool together = testsupport::pollUntil([&] { return gate.held() == 2; }, 30s);
    const int waiting = pdflib::detail::jpxTurnWaiting();
    gate.open();
    EXPECT_TRUE(together) << "decodes held at once: " << gate.held() << ", waiting for a turn: " << waiting;
    EXPECT_EQ(waiting, 0);
    expectDrawn(first.get());
    expectDrawn(second.get());
    EXPECT_EQ(gate.passed(), 2);
}

// The page that has the turn is held in its decode; the other waits for the turn, using
// no processor time, until its stop is told.
TEST_F(JpxDecodesTest, APageWaitingForTheTurnEndsAtItsStop)
{
    const pdflib::detail::JpxTurnHeldOn turn;
    std::future<Drawn> holder, waiter;
    pdflib::WorkGate gate(pdflib::GatedWork::Decode);
    holder = drawOnAThread(jpxFile("a.pdf"), std::make_shared<pdflib::RenderStop>());
    ASSERT_TRUE(gate.waitUntilHeld(30000));
    const auto stop = std::make_shared<pdflib::RenderStop>();
    waiter = drawOnAThread(jpxFile("b.pdf"), stop);
    const bool waits = testsupport::pollUntil([] { return pdflib::detail::jpxTurnWaiting() == 1; }, 30s);
    stop->stop();
    Drawn stopped;
    {
        const testsupport::Watchdog watch("the stopped page's end", 30s, [&] { gate.open(); });
        stopped = waiter.get();
    }
    const int held = gate.held();
    gate.open();
    EXPECT_TRUE(waits);
    EXPECT_EQ(held, 1) << "the page that has the turn went on";
    EXPECT_TRUE(stopped.ending.ended);
    EXPECT_TRUE(stopped.ending.failed);
    EXPECT_NE(stopped.ending.message.find("stopped"), std::string::npos) << stopped.ending.message;
    expectDrawn(holder.get());
    EXPECT_EQ(gate.passed(), 1);
}

// The wait is bounded by the waiting page's limit: measured by the processor's clock,
// which a wait does not move, or by the page's looks, it ends there, with the page's
// failure naming the wait. The page is not given up for another page's decode: drawn
// again once the turn is free (a document of its file kept open, as the verdict is kept
// for), it is drawn.
TEST_F(JpxDecodesTest, APageWaitingForTheTurnEndsAtItsTimeLimitAndIsNotGivenUp)
{
    for (const pdflib::WorkClock clock : {pdflib::WorkClock::Looks, pdflib::WorkClock::ProcessorTime}) {
        const std::string kind = clock == pdflib::WorkClock::Looks ? "counted" : "processor";
        SCOPED_TRACE(kind);
        const PageWorkSecondsOf limit(0.5, clock);
        const pdflib::detail::JpxTurnHeldOn turn;
        const QString lateFile = jpxFile(kind + "-b.pdf");
        const pdflib::Document keptOpen = pdflib::Document::open(lateFile.toStdString());
        std::future<Drawn> holder;
        pdflib::WorkGate gate(pdflib::GatedWork::Decode);
        holder = drawOnAThread(jpxFile(kind + "-a.pdf"), std::make_shared<pdflib::RenderStop>());
        ASSERT_TRUE(gate.waitUntilHeld(30000));
        const int waitsBefore = pdflib::detail::jpxTurnWaits();
        Drawn late;
        {
            const testsupport::Watchdog watch("the waiting page's end", 30s, [&] { gate.open(); });
            late = drawOnAThread(lateFile, std::make_shared<pdflib::RenderStop>()).get();
        }
        const int held = gate.held();
        gate.open();
        EXPECT_EQ(pdflib::detail::jpxTurnWaits(), waitsBefore + 1);
        EXPECT_EQ(held, 1) << "the page that has the turn went on";
        EXPECT_TRUE(late.ending.ended);
        EXPECT_TRUE(late.ending.failed);
        EXPECT_NE(late.ending.message.find("page 1 waited for its turn at the JPEG 2000 decoder for more than the "
                                           "0.5 s it may take to draw"),
                  std::string::npos)
            << late.ending.message;
        expectDrawn(holder.get());
        expectDrawn(drawOnAThread(lateFile, std::make_shared<pdflib::RenderStop>()).get());
    }
}

}  // namespace
