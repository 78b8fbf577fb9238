// A JPEG 2000 picture is weighed by its header before it is decoded: one that claims
// more than its page may take fails the page with its size, before the system's
// decoder (whose memory the library's allocator never sees) takes gigabytes for it;
// an ordinary picture is drawn as ever.
#include "PdfTestUtil.h"
#include "LetterPage.h"
#include "WorkOnAThread.h"
#include "Watchdog.h"

#include "fixtures/HostileShapeFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/routes/PdfJpxHeader.h"
#include "platform/pdflib/routes/PdfJpxTurn.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <sys/resource.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;
using pdflib::detail::JpxHeader;
using pdflib::detail::readJpxHeader;

namespace {

std::optional<JpxHeader> headerOf(const std::string &jpx)
{
    return readJpxHeader(reinterpret_cast<const unsigned char *>(jpx.data()), jpx.size());
}

bool isReddish(QRgb p) { return qRed(p) > 150 && qBlue(p) < 110; }
bool isBluish(QRgb p) { return qBlue(p) > 150 && qRed(p) < 110; }

long peakKb()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

}  // namespace

TEST(JpxHeaderTest, ReadsTheSizeInABoxOrABareCodestream)
{
    struct Case {
        const char *name;
        std::string data;
        bool read;
        uint32_t side;
    };
    const std::string small = smallJp2();
    const Case cases[] = {
        {"JP2", small, true, 16},
        {"bare codestream", codestreamOf(small), true, 16},
        {"claiming 60000", jp2Claiming(60000), true, 60000},
        {"bare, claiming 60000", codestreamOf(jp2Claiming(60000)), true, 60000},
        {"cut before its size", small.substr(0, 100), false, 0},
        {"no codestream box", small.substr(0, small.find("jp2c") - 4), false, 0},
        {"not a picture", "%PDF-1.7 and so on", false, 0},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        const std::optional<JpxHeader> h = headerOf(k.data);
        ASSERT_EQ(h.has_value(), k.read);
        if (!h)
            continue;
        EXPECT_EQ(h->width, k.side);
        EXPECT_EQ(h->height, k.side);
        EXPECT_EQ(h->components, 3);
        EXPECT_EQ(h->tiles, 1u);
        EXPECT_DOUBLE_EQ(h->samples, 3.0 * k.side * k.side);
        // OpenJPEG's 32-bit samples, and the library's picture of them.
        EXPECT_GE(pdflib::detail::jpxDecoderBytes(*h), 12.0 * k.side * k.side);
        EXPECT_DOUBLE_EQ(pdflib::detail::jpxPictureBytes(*h), 3.0 * k.side * k.side);
    }
}

// A JP2 file's palette makes a component of each of its columns, each as large as the
// picture: the decoder holds them besides the picture's own samples, and the picture
// drawn has a channel for each.
TEST(JpxHeaderTest, APalettesColumnsAreWeighedAsComponents)
{
    const std::optional<JpxHeader> plain = headerOf(jp2Claiming(1000));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->paletteColumns, 0);
    for (const int columns : {1, 4, 200}) {
        SCOPED_TRACE(std::to_string(columns) + " columns");
        const std::optional<JpxHeader> h = headerOf(jp2WithPalette(jp2Claiming(1000), columns));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->paletteColumns, columns);
        EXPECT_EQ(h->components, 3);
        // Each column a component as large as one of the picture's own.
        EXPECT_DOUBLE_EQ(pdflib::detail::jpxDecoderBytes(*h) - pdflib::detail::jpxDecoderBytes(*plain),
                         4.0 * columns * 1000 * 1000);
        EXPECT_DOUBLE_EQ(pdflib::detail::jpxPictureBytes(*h), 1000.0 * 1000 * std::clamp(columns, 1, 5));
    }
}

class JpxBudgetTest : public FixtureDirTest {};

TEST_F(JpxBudgetTest, AnOrdinaryPictureIsDrawnInEitherForm)
{
    for (const bool bare : {false, true}) {
        SCOPED_TRACE(bare ? "bare codestream" : "JP2");
        const QString file = path(bare ? "bare.pdf" : "jp2.pdf");
        writeJpxPage(file, bare ? codestreamOf(smallJp2()) : smallJp2(), 16);
        const QImage page = Document::open(file.toStdString()).renderRegion(0, wholeLetterPage());
        EXPECT_GT(countPixels(page, isReddish), 20000);
        EXPECT_GT(countPixels(page, isBluish), 20000);
    }
}

// A picture that claims 60000 x 60000 pixels fails its page with that size, taking
// nothing like its gigabytes; one whose claim fits is handed to the decoder, which finds
// the rest of it missing and fails the page in its own words. The next page is drawn.
TEST_F(JpxBudgetTest, APictureClaimingMoreThanThePageMayTakeFailsItsPage)
{
    struct Case {
        uint32_t side;
        bool refused;
    };
    for (const Case k : {Case{60000, true}, Case{2000, false}}) {
        SCOPED_TRACE(std::to_string(k.side));
        const QString file = path("claim.pdf");
        writeJpxPage(file, jp2Claiming(k.side), k.side, 1);
        const long before = peakKb();
        const workonathread::Ending e = workonathread::run(
            [&] {
                const Document doc = Document::open(file.toStdString());
                try {
                    (void)doc.renderRegion(0, wholeLetterPage());
                } catch (const PdfError &) {
                    EXPECT_GT(countPixels(doc.renderRegion(1, wholeLetterPage()), isBlue), 1000);
                    throw;
                }
            },
            60);
        EXPECT_TRUE(e.ended);
        EXPECT_TRUE(e.failed);
        const bool refused = e.message.find("page 1: a JPEG 2000 picture of ") != std::string::npos;
        EXPECT_EQ(refused, k.refused) << e.message;
        if (k.refused) {
            EXPECT_NE(e.message.find(" of 60000 x 60000 pixels in 3 components needs "), std::string::npos)
                << e.message;
            EXPECT_LT(peakKb() - before, 512 * 1024);
        }
        EXPECT_EQ(pdflib::processMemoryHeld(), 0);
    }
}

// The library's OpenJPEG glue keeps the decode's context in one global pointer: one
// decode at a time in the process, whatever its context. A page waiting for its turn
// whose render is stopped stops waiting, and has no turn.
TEST(JpxTurnTest, OneDecodeAtATimeAndAStoppedPageStopsWaiting)
{
    ASSERT_TRUE(pdflib::detail::takeJpxTurn(nullptr));
    // Set just before the turn is given back: a page that had the turn earlier finds it
    // unset, however soon it came, so a wrong turn shows without time left for it.
    std::atomic<bool> given{false};
    pdflib::RenderStop stop;
    std::atomic<int> stopped{-1}, waited{-1};
    std::atomic<bool> waitedAfterTheGive{false};
    std::atomic<int> asking{0};
    std::thread stoppedPage([&] {
        pdflib::RenderStop::setForThisThread(&stop);
        ++asking;
        const bool had = pdflib::detail::takeJpxTurn(nullptr);
        if (had)
            pdflib::detail::giveJpxTurn();
        stopped = had;
    });
    std::thread waitingPage([&] {
        ++asking;
        const bool had = pdflib::detail::takeJpxTurn(nullptr);
        waitedAfterTheGive = given.load();
        if (had)
            pdflib::detail::giveJpxTurn();
        waited = had;
    });
    // Both about to ask or asking (the stop reaches a page that waits and one that has
    // yet to ask alike).
    EXPECT_TRUE(testsupport::pollUntil([&] { return asking == 2; }, std::chrono::seconds(10)));
    stop.stop();
    stoppedPage.join();
    EXPECT_EQ(stopped, 0) << "a stopped page had the turn beside the decode under way";
    EXPECT_EQ(waited, -1) << "a decode went on beside the one under way";
    given = true;
    pdflib::detail::giveJpxTurn();
    waitingPage.join();
    EXPECT_EQ(waited, 1);
    EXPECT_TRUE(waitedAfterTheGive) << "a decode went on beside the one under way";
}
