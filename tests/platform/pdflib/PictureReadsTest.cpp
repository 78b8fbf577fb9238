// What the library reads and keeps of a picture: the content parse, which knows a
// picture by its name, reads none (the library would read it whole, undo the Flate in
// front of its JPEG and keep it cached), a picture's stored bytes are kept without
// the slack the library's reading grows its buffer by, and a large picture's are read
// once for the documents of its file version that draw it at once.
#include "PdfTestUtil.h"

#include "BudgetPages.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/routes/PdfPictureReads.h"
#include "platform/pdflib/routes/PdfSharedBytes.h"
#include "OtherThreadsWork.h"
#include "Patience.h"
#include "ProcessBudgetOf.h"
#include "Watchdog.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <array>
#include <atomic>
#include <chrono>
#include "platform/pdflib/PdfThreadWork.h"

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace PdfFixture;

namespace {

// A baseline grey JPEG of side x side, every block flat: one Huffman code each for a DC
// difference of 0 and the end of a block, so a block is two zero bits.
std::string flatJpeg(int side)
{
    const auto marker = [](int code, const std::string &body) {
        const size_t n = body.size() + 2;
        return std::string{char(0xFF), char(code), char(n >> 8), char(n & 0xFF)} + body;
    };
    const std::string size{char(side >> 8), char(side & 0xFF), char(side >> 8), char(side & 0xFF)};
    std::string jpeg = std::string{char(0xFF), char(0xD8)} + marker(0xDB, std::string(1, '\0') + std::string(64, '\1')) +
                       marker(0xC0, "\x08" + size + std::string("\x01\x01\x11\x00", 4)) +
                       marker(0xC4, std::string("\x00\x01", 2) + std::string(16, '\0')) +
                       marker(0xC4, std::string("\x10\x01", 2) + std::string(16, '\0')) +
                       marker(0xDA, std::string("\x01\x01\x00\x00\x3f\x00", 6));
    const int64_t blocks = int64_t((side + 7) / 8) * ((side + 7) / 8);
    jpeg += std::string(size_t(blocks * 2 / 8), '\0');
    if (const int bits = int(blocks * 2 % 8))
        jpeg += char(0xFF >> bits);
    return jpeg + std::string{char(0xFF), char(0xD9)};
}

constexpr int kSide = 12000;  // 2.25 million blocks: 562,500 bytes of JPEG
constexpr int kLargeSide = 24000;  // 9 million blocks: 2.25 MB of JPEG, a large picture
constexpr int kLargerSide = 48000;  // 36 million blocks: 9 MB of JPEG

// `pages` pages, each drawing the same content and picture (the second and later are
// objects 6 on): two runs of one page go one at a time, pages read their one picture
// side by side.
void writePicturePage(const QString &path, int side = kSide, int pages = 1)
{
    std::string kids = "3 0 R";
    for (int i = 1; i < pages; ++i)
        kids += " " + std::to_string(5 + i) + " 0 R";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
        "/Resources << /XObject << /Im 5 0 R >> >> >>",
        rawStream("q 468 0 0 648 72 72 cm /Im Do Q 0 0 1 rg 10 10 50 50 re f\n"),
        rawStream(deflated(flatJpeg(side)), "/Type /XObject /Subtype /Image /Width " + std::to_string(side) +
                                                " /Height " + std::to_string(side) +
                                                " /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                                "/Filter [/FlateDecode /DCTDecode]"),
    };
    for (int i = 1; i < pages; ++i)
        objects.push_back(objects[2]);
    writeRaw(path, objects);
}

// A large picture whose Flate, in front of its JPEG, undoes to far more than any picture
// of its size holds: the library refuses to read it as a compression bomb. Two pages
// draw it.
void writeBombPage(const QString &path)
{
    constexpr int kBombSide = 2048;
    const std::string zeros = qCompress(QByteArray(110 << 20, '\0'), 9).mid(4).toStdString();
    writeRaw(path, {
                       "<< /Type /Catalog /Pages 2 0 R >>",
                       "<< /Type /Pages /Kids [3 0 R 6 0 R] /Count 2 >>",
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                       "/Resources << /XObject << /Im 5 0 R >> >> >>",
                       rawStream("q 468 0 0 648 72 72 cm /Im Do Q\n"),
                       rawStream(zeros, "/Type /XObject /Subtype /Image /Width " + std::to_string(kBombSide) +
                                            " /Height " + std::to_string(kBombSide) +
                                            " /ColorSpace /DeviceGray /BitsPerComponent 8 "
                                            "/Filter [/FlateDecode /DCTDecode]"),
                       "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R "
                       "/Resources << /XObject << /Im 5 0 R >> >> >>",
                   });
}

// The picture object 5 of `doc`, loaded by the library as a drawing loads it.
fz_image *loadPicture(const pdflib::Document &doc)
{
    fz_context *ctx = doc.impl().ctx();
    pdf_document *pdf = doc.impl().doc;
    // Dropped also when the load fails (its failure leaves here as an exception).
    struct Ref {
        fz_context *ctx;
        pdf_obj *obj = nullptr;
        ~Ref() { pdf_drop_obj(ctx, obj); }
    } ref{ctx};
    fz_image *image = nullptr;
    pdflib::detail::mu(ctx, [&] {
        ref.obj = pdf_new_indirect(ctx, pdf, 5, 0);
        image = pdf_load_image(ctx, pdf, ref.obj);
    });
    return image;
}

const fz_buffer *storedBytes(const pdflib::Document &doc, fz_image *image)
{
    return fz_compressed_image_buffer(doc.impl().ctx(), image)->buffer;
}

struct Rectangles : pdflib::ContentHandler {
    int count = 0;
    void rectangle(double, double, double, double) override { ++count; }
};

class PictureReads : public FixtureDirTest {};

}  // namespace

TEST_F(PictureReads, TheContentParseReadsNoPicture)
{
    writePicturePage(path("picture.pdf"));
    const pdflib::Document doc = pdflib::Document::open(path("picture.pdf").toStdString());
    const int64_t before = pdflib::threadDocumentsKept();
    Rectangles rects;
    doc.parseContent(0, rects);
    EXPECT_EQ(rects.count, 1);
    // Read, the picture's JPEG would stay in the context's cache.
    EXPECT_LT(pdflib::threadDocumentsKept() - before, 100 << 10);
}

// Whether the picture is one whose read a page's documents could share (its decoded
// size is a megabyte or more) or a small one read by each, its bytes come unwrapped out
// of a buffer that grew as they did, and are kept without that buffer's slack.
TEST_F(PictureReads, APictureKeepsItsStoredBytesWithoutSlack)
{
    for (const int side : {kSide, 600}) {
        SCOPED_TRACE(side);
        writePicturePage(path("picture.pdf"), side);
        const pdflib::Document doc = pdflib::Document::open(path("picture.pdf").toStdString());
        fz_image *image = loadPicture(doc);
        ASSERT_NE(image, nullptr);
        const fz_buffer *kept = storedBytes(doc, image);
        EXPECT_EQ(kept->len, flatJpeg(side).size());
        EXPECT_LE(kept->cap, kept->len + kept->len / 16);
        fz_drop_image(doc.impl().ctx(), image);
    }
}

TEST_F(PictureReads, ALargePictureIsReadOnceForAllTheDocumentsOfItsFileVersionThatDrawItAtOnce)
{
    constexpr int kThreads = 4;
    writePicturePage(path("large.pdf"), kLargeSide, kThreads);
    const size_t jpegBytes = flatJpeg(kLargeSide).size();
    const pdflib::detail::LargePictureReads readsBefore = pdflib::detail::largePictureReads();
    using pdflib::detail::SharedKind;
    const pdflib::detail::SharedBytesCounts keptBefore = pdflib::detail::sharedBytesCounts(SharedKind::Picture);

    // Four threads, each with its own context and document, draw a page each at once and
    // keep what they drew (the picture stays in each context's cache). The pages share a
    // budget their first steps fill (a megabyte each), so the picture's read goes past it:
    // its reader goes on only because the pages that wait for its read are taken as
    // waiting (else each waits for the other for ever). The read is held until the
    // others wait for it.
    const ProcessBudgetOf budget(int64_t(4) << 20);
    pdflib::WorkGate gate(pdflib::GatedWork::PictureRead);
    std::mutex lock;
    std::condition_variable changed;
    int opened = 0, drawn = 0;
    bool ending = false;
    std::vector<QImage> pictures(kThreads);
    std::vector<const unsigned char *> bytes(kThreads);
    std::array<pdflib::RenderStop, kThreads> stops;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            const pdflib::Document doc = pdflib::Document::open(path("large.pdf").toStdString());
            {
                std::unique_lock<std::mutex> l(lock);
                ++opened;
                changed.notify_all();
                changed.wait(l, [&] { return opened == kThreads; });
            }
            pdflib::RenderRequest r;
            r.clip = PdfRect(0, 792, 612, 0);
            r.scale = 0.25;
            pdflib::RenderStop::setForThisThread(&stops[size_t(i)]);
            QImage picture;
            try {
                picture = doc.renderRegion(i, r);
            } catch (const pdflib::PdfError &) {
            }
            pdflib::RenderStop::setForThisThread(nullptr);
            // From the context's cache, as drawn.
            fz_image *image = picture.isNull() ? nullptr : loadPicture(doc);
            std::unique_lock<std::mutex> l(lock);
            pictures[size_t(i)] = picture;
            bytes[size_t(i)] = image ? storedBytes(doc, image)->data : nullptr;
            ++drawn;
            changed.notify_all();
            changed.wait(l, [&] { return ending; });
            l.unlock();
            fz_drop_image(doc.impl().ctx(), image);
        });
    pdflib::detail::LargePictureReads reads;
    pdflib::detail::SharedBytesCounts kept;
    {
        // Drawings that wait for each other are stopped, and the test fails saying where
        // they waited: the reader waiting for room while all the others stand by for its
        // read (with nothing to wake it, for 2 s), or every drawing standing still, which
        // uses no processor time (slow ones on a busy machine still take some of it).
        bool stopped = false;
        const auto stopAll = [&](const std::string &why) {
            ADD_FAILURE() << why << ": " << gate.held() << " held to read, " << pdflib::processMemoryWaiting()
                          << " waiting for room in the budget, " << pdflib::detail::largePictureReads().waiting
                          << " for the picture's read";
            for (pdflib::RenderStop &stop : stops)
                stop.stop();
            gate.open();
            stopped = true;
        };
        support::StandstillWatch working(3000);
        while (!stopped && (gate.held() < 1 || pdflib::detail::largePictureReads().waiting < kThreads - 1)) {
            if (working.stoodStill())
                stopAll("the drawings stood still before the read");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        gate.open();
        std::optional<std::chrono::steady_clock::time_point> readerWaitingSince;
        std::unique_lock<std::mutex> l(lock);
        while (!changed.wait_for(l, std::chrono::milliseconds(10), [&] { return drawn == kThreads; })) {
            if (stopped)
                continue;
            const bool readerWaits = pdflib::processMemoryWaiting() > 0 &&
                                     pdflib::detail::largePictureReads().waiting == kThreads - 1;
            if (!readerWaits)
                readerWaitingSince.reset();
            else if (!readerWaitingSince)
                readerWaitingSince = std::chrono::steady_clock::now();
            if (readerWaitingSince && std::chrono::steady_clock::now() - *readerWaitingSince > std::chrono::seconds(2))
                stopAll("the picture's reader waited for room while the pages that need its read stood by");
            else if (working.stoodStill())
                stopAll("the drawings stood still");
        }
        reads = pdflib::detail::largePictureReads();
        kept = pdflib::detail::sharedBytesCounts(SharedKind::Picture);
        ending = true;
    }
    changed.notify_all();
    for (std::thread &t : threads)
        t.join();

    EXPECT_EQ(reads.read - readsBefore.read, 1u);
    EXPECT_EQ(reads.taken - readsBefore.taken, uint64_t(kThreads - 1));
    EXPECT_EQ(kept.records, keptBefore.records + 1);
    EXPECT_EQ(kept.bytes, keptBefore.bytes + jpegBytes);
    for (int i = 0; i < kThreads; ++i) {
        EXPECT_NE(bytes[size_t(i)], nullptr);
        EXPECT_EQ(bytes[size_t(i)], bytes[0]) << "thread " << i << " holds a copy of its own";
        EXPECT_EQ(pictures[size_t(i)], pictures[0]) << "thread " << i;
    }
    // The flat grey picture covers the middle of the page.
    ASSERT_FALSE(pictures[0].isNull());
    EXPECT_EQ(qGray(pictures[0].pixel(pictures[0].width() / 2, pictures[0].height() / 2)), 128);
    // The bytes go with the last document that held the picture.
    EXPECT_EQ(pdflib::detail::sharedBytesCounts(SharedKind::Picture).records, keptBefore.records);
}

TEST_F(PictureReads, ALargePictureOfAnotherFileVersionIsReadForItself)
{
    writePicturePage(path("large.pdf"), kLargeSide);
    const pdflib::Document first = pdflib::Document::open(path("large.pdf").toStdString());
    fz_image *kept = loadPicture(first);
    ASSERT_NE(kept, nullptr);

    // The file rewritten with another picture under the same object number.
    constexpr int kOtherSide = kLargeSide - 800;
    writePicturePage(path("large.pdf"), kOtherSide);
    const pdflib::detail::LargePictureReads before = pdflib::detail::largePictureReads();
    const pdflib::Document second = pdflib::Document::open(path("large.pdf").toStdString());
    fz_image *other = loadPicture(second);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(storedBytes(second, other)->len, flatJpeg(kOtherSide).size());
    EXPECT_EQ(storedBytes(first, kept)->len, flatJpeg(kLargeSide).size());
    EXPECT_EQ(pdflib::detail::largePictureReads().read, before.read + 1);
    EXPECT_EQ(pdflib::detail::largePictureReads().taken, before.taken);
    fz_drop_image(second.impl().ctx(), other);
    fz_drop_image(first.impl().ctx(), kept);
}

TEST_F(PictureReads, APageWaitingForAnothersReadEndsOnceItIsStopped)
{
    writePicturePage(path("large.pdf"), kLargeSide, 2);
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 0.25;
    // The first drawing takes the read and is held before it reads; the second, of the
    // other page, waits for that read.
    pdflib::WorkGate gate(pdflib::GatedWork::PictureRead);
    const testsupport::Watchdog dog("a stopped page waiting for another's read", testsupport::kHangGuard,
                                    [&] { gate.open(); });
    std::thread reader([&] {
        try {
            pdflib::Document::open(path("large.pdf").toStdString()).renderRegion(0, r);
        } catch (const pdflib::PdfError &) {
        }
    });
    ASSERT_TRUE(gate.waitUntilHeld(60000));
    pdflib::RenderStop stop;
    std::string failure = "not stopped";
    std::atomic<bool> ended{false};
    std::thread waiter([&] {
        pdflib::RenderStop::setForThisThread(&stop);
        try {
            pdflib::Document::open(path("large.pdf").toStdString()).renderRegion(1, r);
            failure = "";
        } catch (const pdflib::PdfError &e) {
            failure = e.what();
        }
        pdflib::RenderStop::setForThisThread(nullptr);
        ended = true;
    });
    const bool waited = testsupport::pollUntil(
        [] { return pdflib::detail::largePictureReads().waiting == 1; }, std::chrono::seconds(60));
    stop.stop();
    // Its read held all along, the waiter can end only by its stop, within a look of
    // it: a stopped wait once lasted minutes.
    const bool endedInTime = testsupport::pollUntil([&] { return ended.load(); },
                                                    testsupport::patient(std::chrono::seconds(5)));
    const int readsHeld = gate.held();
    gate.open();
    waiter.join();
    reader.join();
    ASSERT_TRUE(waited) << "the second drawing never waited for the first's read";
    EXPECT_TRUE(endedInTime) << "a stopped page went on waiting for another's read";
    EXPECT_EQ(readsHeld, 1);
    EXPECT_NE(failure.find("stopped"), std::string::npos) << failure;
    EXPECT_EQ(pdflib::detail::largePictureReads().waiting, 0);
}

TEST_F(PictureReads, ALargePictureKeptForAllTakesItsRoomInTheProcessBudget)
{
    using budgetpages::kMB;
    writePicturePage(path("larger.pdf"), kLargerSide);
    const ProcessBudgetOf budget(16 * kMB);
    const pdflib::Document doc = pdflib::Document::open(path("larger.pdf").toStdString());
    fz_image *kept = loadPicture(doc);
    ASSERT_NE(kept, nullptr);
    ASSERT_GE(pdflib::detail::sharedPictureBytes(), int64_t(flatJpeg(kLargerSide).size()));

    // Two pages under way, one asking for what would fit but for the picture's 9 MB.
    budgetpages::BudgetPage asking(2 * kMB, 6 * kMB), holding(2 * kMB, 0);
    asking.ask();
    const bool waited = budgetpages::waitForWaitingPages(1);
    // Let go by the test and by the context's cache, which holds it as loaded.
    fz_drop_image(doc.impl().ctx(), kept);
    pdflib::detail::mu(doc.impl().ctx(), [&] { fz_empty_store(doc.impl().ctx()); });
    EXPECT_TRUE(waited) << "the kept picture took no room from the pages";
    EXPECT_EQ(asking.answer(), true) << "the picture let go, the page still waits";
    asking.letGo();
    holding.letGo();
    EXPECT_EQ(asking.failure(), "");
}

// The read of a large picture is one thread's turn: a reader written off while it holds
// the turn leaves the picture to the next page that needs it, which reads it itself
// rather than waiting for a read that no one waits for any more.
TEST_F(PictureReads, AReaderWrittenOffLeavesTheReadToTheNextPage)
{
    writePicturePage(path("large.pdf"), kLargeSide, 2);
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 0.25;
    pdflib::WorkGate gate(pdflib::GatedWork::PictureRead);
    const testsupport::Watchdog dog("a picture read left to the next page", testsupport::kHangGuard,
                                    [&] { gate.open(); });
    pdflib::RenderStop readerStop, nextStop;
    std::shared_ptr<pdflib::ThreadWork> readerWork;
    std::atomic<bool> readerReady{false};
    std::string nextFailure = "not drawn";
    std::thread reader([&] {
        readerWork = pdflib::ThreadWork::forThisThread();
        readerReady = true;
        pdflib::RenderStop::setForThisThread(&readerStop);
        try {
            pdflib::Document::open(path("large.pdf").toStdString()).renderRegion(0, r);
        } catch (const pdflib::PdfError &) {
        }
        pdflib::RenderStop::setForThisThread(nullptr);
    });
    ASSERT_TRUE(gate.waitUntilHeld(60000));
    ASSERT_TRUE(readerReady);
    readerWork->writeOff();
    std::thread next([&] {
        pdflib::RenderStop::setForThisThread(&nextStop);
        try {
            pdflib::Document::open(path("large.pdf").toStdString()).renderRegion(1, r);
            nextFailure = "";
        } catch (const pdflib::PdfError &e) {
            nextFailure = e.what();
        }
        pdflib::RenderStop::setForThisThread(nullptr);
    });
    // The next page takes the read itself, and is held at the gate beside the reader.
    const bool tookTheRead =
        testsupport::pollUntil([&] { return gate.held() == 2; }, testsupport::patient(std::chrono::seconds(5)));
    const int waiting = pdflib::detail::largePictureReads().waiting;
    readerStop.stop();
    if (!tookTheRead)
        nextStop.stop();
    gate.open();
    next.join();
    reader.join();
    EXPECT_TRUE(tookTheRead) << "the next page waited for the written-off reader (" << waiting << " waiting)";
    EXPECT_EQ(nextFailure, "");
}

// A large picture's read that fails ends its turn as one that reads does: the next page
// that needs the picture reads it itself, rather than wait for a read no one will end.
TEST_F(PictureReads, AFailedReadLeavesThePictureToTheNextPage)
{
    writeBombPage(path("bomb.pdf"));
    const pdflib::detail::LargePictureReads before = pdflib::detail::largePictureReads();
    {
        const pdflib::Document doc = pdflib::Document::open(path("bomb.pdf").toStdString());
        EXPECT_THROW(loadPicture(doc), pdflib::PdfError);
    }
    ASSERT_EQ(pdflib::detail::largePictureReads().read, before.read + 1) << "the picture was not read for all";

    pdflib::RenderStop stop;
    std::atomic<bool> ended{false};
    std::thread next([&] {
        pdflib::RenderStop::setForThisThread(&stop);
        pdflib::RenderRequest r;
        r.clip = PdfRect(0, 792, 612, 0);
        r.scale = 0.25;
        try {
            (void)pdflib::Document::open(path("bomb.pdf").toStdString()).renderRegion(1, r);
        } catch (const pdflib::PdfError &) {
        }
        pdflib::RenderStop::setForThisThread(nullptr);
        ended = true;
    });
    // A page that waits for the failed read waits until its stop: it is seen waiting,
    // and stopped, at once.
    bool waited = false;
    testsupport::pollUntil(
        [&] {
            waited = pdflib::detail::largePictureReads().waiting > 0;
            return waited || ended.load();
        },
        testsupport::kHangGuard);
    stop.stop();
    next.join();
    EXPECT_FALSE(waited) << "the next page waited for a read that had failed";
    EXPECT_EQ(pdflib::detail::largePictureReads().read, before.read + 2);
}
