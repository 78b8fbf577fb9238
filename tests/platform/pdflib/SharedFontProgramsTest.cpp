// Font programs are held once for every thread and document that embeds them, and go
// when the last font made over them goes; a context's cache keeps such fonts at what
// they cost it, so a page of many large programs is not read again at every draw.
#include "PdfTestUtil.h"
#include "Patience.h"
#include "Watchdog.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/routes/PdfPictureReads.h"
#include "platform/pdflib/routes/PdfSharedFontPrograms.h"

#include <QFile>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace PdfFixture;
using pdflib::Document;

namespace {

constexpr const char *kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char *kMono = "/usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf";

// A font file with bytes of its own after its tables (which readers pass over): a
// program no other test embeds.
std::string programOf(const char *path, const std::string &tag)
{
    QFile f(QString::fromLatin1(path));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString() + "qv-test-" + tag;
}

// One Letter page with a line in each program (TrueType, WinAnsi); the fonts' objects
// begin at `numbersFrom` (5 or more), so that two files can hold the programs under
// other numbers. `storedAs`: the programs' bytes as stored and the keys that say how.
// `pages`: that many pages alike, over the same fonts.
void writeFontsPage(const QString &path, const std::vector<std::string> &programs, int numbersFrom = 5,
                    const std::function<std::pair<std::string, std::string>(const std::string &)> &storedAs = {},
                    int pages = 1)
{
    std::string fonts, content = "BT 14 TL 40 760 Td\n";
    std::vector<std::string> extra;
    for (int i = 0; i < numbersFrom - 5; ++i)
        extra.push_back("<< /Unused true >>");
    for (size_t k = 0; k < programs.size(); ++k) {
        const int font = numbersFrom + int(3 * k);
        fonts += "/F" + std::to_string(k) + " " + std::to_string(font) + " 0 R ";
        content += "/F" + std::to_string(k) + " 11 Tf (Quick gjpqy fox 0123) '\n";
        const std::string name = "/Font" + std::to_string(k);
        extra.push_back("<< /Type /Font /Subtype /TrueType /BaseFont " + name +
                        " /Encoding /WinAnsiEncoding /FontDescriptor " + std::to_string(font + 1) + " 0 R >>");
        extra.push_back("<< /Type /FontDescriptor /FontName " + name +
                        " /Flags 32 /FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 /Descent -236 "
                        "/CapHeight 700 /StemV 80 /FontFile2 " +
                        std::to_string(font + 2) + " 0 R >>");
        const auto [bytes, keys] = storedAs ? storedAs(programs[k]) : std::make_pair(programs[k], std::string());
        extra.push_back(rawStream(bytes, "/Length1 " + std::to_string(programs[k].size()) + keys));
    }
    content += "ET";
    const std::string page =
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << " + fonts +
        ">> >> >>";
    std::string kids = "3 0 R";
    for (int i = 1; i < pages; ++i)
        kids += " " + std::to_string(5 + int(extra.size()) + i - 1) + " 0 R";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>", page, rawStream(content)};
    objects.insert(objects.end(), extra.begin(), extra.end());
    for (int i = 1; i < pages; ++i)
        objects.push_back(page);
    writeRaw(path, objects);
}

pdflib::RenderRequest wholeLetter()
{
    pdflib::RenderRequest r;
    r.clip = PdfRect(0, 792, 612, 0);
    r.scale = 1.0;
    return r;
}

class SharedFontProgramsTest : public FixtureDirTest {
protected:
    void SetUp() override
    {
        ASSERT_FALSE(programOf(kSans, "").empty()) << kSans << " is missing (scripts/install-deps.sh installs it)";
        ASSERT_FALSE(programOf(kMono, "").empty());
    }
    void TearDown() override { pdflib::setContextStoreBytes(mStoreBefore); }
    const size_t mStoreBefore = pdflib::contextStoreBytes();
};

}  // namespace

TEST_F(SharedFontProgramsTest, OneProgramIsHeldOnceForEveryThreadAndDocumentAndGoesWithItsLastFont)
{
    const std::vector<std::string> programs = {programOf(kSans, "once-a"), programOf(kMono, "once-b")};
    writeFontsPage(path("a.pdf"), programs);
    writeFontsPage(path("b.pdf"), programs, 9);
    const pdflib::SharedFontProgramCounts before = pdflib::sharedFontProgramCounts();

    // Four threads, each with its own context and document, hold their fonts at once.
    const testsupport::Watchdog dog("four renders at once and their ends", testsupport::kHangGuard);
    constexpr int kThreads = 4;
    std::mutex lock;
    std::condition_variable changed;
    int drawn = 0;
    int ending = 0;  // threads 0 .. ending - 1 may end
    std::vector<QImage> pictures(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            const Document doc = Document::open(path(i % 2 ? "b.pdf" : "a.pdf").toStdString());
            QImage picture = doc.renderRegion(0, wholeLetter());
            std::unique_lock<std::mutex> l(lock);
            pictures[size_t(i)] = picture;
            ++drawn;
            changed.notify_all();
            changed.wait(l, [&] { return ending > i; });
        });
    pdflib::SharedFontProgramCounts during;
    {
        std::unique_lock<std::mutex> l(lock);
        changed.wait(l, [&] { return drawn == kThreads; });
        during = pdflib::sharedFontProgramCounts();
    }
    EXPECT_EQ(during.programs, before.programs + 2);
    EXPECT_EQ(during.bytes, before.bytes + programs[0].size() + programs[1].size());
    EXPECT_EQ(during.fontsMade, before.fontsMade + 2 * kThreads);
    // The threads end one by one; each that found a program kept counts as its user,
    // so the programs stay while any font is made over them.
    for (int i = 0; i < kThreads; ++i) {
        {
            std::lock_guard<std::mutex> l(lock);
            ending = i + 1;
        }
        changed.notify_all();
        threads[size_t(i)].join();
        if (i + 1 < kThreads) {
            const pdflib::SharedFontProgramCounts still = pdflib::sharedFontProgramCounts();
            EXPECT_EQ(still.programs, during.programs) << "after thread " << i;
            EXPECT_EQ(still.bytes, during.bytes) << "after thread " << i;
        }
    }

    EXPECT_GT(countPixels(pictures[0], isDark), 200);
    for (const QImage &p : pictures)
        EXPECT_EQ(p, pictures[0]);
    // The threads' contexts are gone, and their fonts with them.
    const pdflib::SharedFontProgramCounts after = pdflib::sharedFontProgramCounts();
    EXPECT_EQ(after.programs, before.programs);
    EXPECT_EQ(after.bytes, before.bytes);
}

TEST_F(SharedFontProgramsTest, ACacheKeepsFontsOverHeldProgramsAtWhatTheyCostIt)
{
    // Fourteen programs of 740 kB: more than the smallest cache a context has, if
    // the cache counted each at its program's size.
    std::vector<std::string> programs;
    for (int k = 0; k < 14; ++k)
        programs.push_back(programOf(kSans, "cache-" + std::to_string(k)));
    writeFontsPage(path("many.pdf"), programs);
    pdflib::setContextStoreBytes(0);  // the smallest
    std::thread([&] {
        const Document doc = Document::open(path("many.pdf").toStdString());
        const QImage first = doc.renderRegion(0, wholeLetter());
        const uint64_t made = pdflib::sharedFontProgramCounts().fontsMade;
        const QImage again = doc.renderRegion(0, wholeLetter());
        // Drawn again from the fonts the cache kept: none read and made anew.
        EXPECT_EQ(pdflib::sharedFontProgramCounts().fontsMade, made);
        EXPECT_EQ(again, first);
        EXPECT_GT(countPixels(first, isDark), 1000);
    }).join();
}

// A program read in full from a file is taken, unread, by the other documents opened from
// the same version of it while its copy is kept; a program whose read the library had to
// report (here deflated bytes cut short: a read stopped or refused memory reports too)
// is read by each document for itself.
TEST_F(SharedFontProgramsTest, AProgramReadInFullIsTakenUnreadByTheOtherDocumentsOfItsFileVersion)
{
    const std::vector<std::string> programs = {programOf(kSans, "place-a"), programOf(kMono, "place-b")};
    writeFontsPage(path("whole.pdf"), programs, 5, [](const std::string &p) {
        return std::make_pair(deflated(p), std::string(" /Filter /FlateDecode"));
    });
    writeFontsPage(path("cut.pdf"), programs, 5, [](const std::string &p) {
        const std::string d = deflated(p);
        return std::make_pair(d.substr(0, d.size() - 64), std::string(" /Filter /FlateDecode"));
    });
    for (const char *name : {"whole.pdf", "cut.pdf"}) {
        SCOPED_TRACE(name);
        const bool whole = std::string(name) == "whole.pdf";
        std::thread([&] {
            std::vector<std::string> messages;
            const pdflib::SharedFontProgramCounts before = pdflib::sharedFontProgramCounts();
            Document first = Document::open(path(name).toStdString());
            first.setMessageHandler([&](pdflib::MessageKind, const std::string &m) { messages.push_back(m); });
            const QImage picture = first.renderRegion(0, wholeLetter());
            const pdflib::SharedFontProgramCounts read = pdflib::sharedFontProgramCounts();
            EXPECT_EQ(read.programsRead, before.programsRead + (whole ? 2 : 0));
            EXPECT_EQ(messages.empty(), whole);
            // A second and a third document of the version, the first still open.
            for (int i = 0; i < 2; ++i) {
                Document again = Document::open(path(name).toStdString());
                again.setMessageHandler([](pdflib::MessageKind, const std::string &) {});
                EXPECT_EQ(again.renderRegion(0, wholeLetter()), picture);
            }
            const pdflib::SharedFontProgramCounts after = pdflib::sharedFontProgramCounts();
            EXPECT_EQ(after.programsRead, read.programsRead);
            EXPECT_EQ(after.programsTaken, read.programsTaken + (whole ? 4 : 0));
            if (whole) {
                EXPECT_GT(countPixels(picture, isDark), 200);
            }
        }).join();
    }
    // The programs read are those of the file as it is now: another version reads anew.
    writeFontsPage(path("whole.pdf"), programs, 8, [](const std::string &p) {
        return std::make_pair(deflated(p), std::string(" /Filter /FlateDecode"));
    });
    std::thread([&] {
        const pdflib::SharedFontProgramCounts before = pdflib::sharedFontProgramCounts();
        const Document doc = Document::open(path("whole.pdf").toStdString());
        EXPECT_GT(countPixels(doc.renderRegion(0, wholeLetter()), isDark), 200);
        EXPECT_EQ(pdflib::sharedFontProgramCounts().programsRead, before.programsRead + 2);
    }).join();
}

// The threads that meet a document's fonts at once, before any copy is kept, wait for
// the first one's read of each program and take its copy: each program is read (and
// inflated) once. The first read is held until all the others wait for it.
TEST_F(SharedFontProgramsTest, ProgramsMetByManyThreadsAtOnceAreReadOnceForAll)
{
    const std::vector<std::string> programs = {programOf(kSans, "turn-a"), programOf(kMono, "turn-b")};
    // A page each: a file's first draw of a page is one thread's at a time.
    constexpr int kThreads = 4;
    writeFontsPage(
        path("at-once.pdf"), programs, 5,
        [](const std::string &p) { return std::make_pair(deflated(p), std::string(" /Filter /FlateDecode")); },
        kThreads);
    const pdflib::SharedFontProgramCounts before = pdflib::sharedFontProgramCounts();
    pdflib::WorkGate gate(pdflib::GatedWork::ProgramRead);
    const testsupport::Watchdog dog("four renders waiting for one read", testsupport::kHangGuard,
                                    [&] { gate.open(); });
    std::vector<QImage> pictures(kThreads);
    std::vector<std::thread> threads;
    // Each document stays open until all have drawn: a program whose last font goes is
    // read anew by the next load.
    std::mutex lock;
    std::condition_variable changed;
    int drawn = 0;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            const Document doc = Document::open(path("at-once.pdf").toStdString());
            QImage picture = doc.renderRegion(i, wholeLetter());
            std::unique_lock<std::mutex> l(lock);
            pictures[size_t(i)] = picture;
            ++drawn;
            changed.notify_all();
            changed.wait(l, [&] { return drawn == kThreads; });
        });
    // Without a wait for the first read, the others read for themselves and none is
    // ever seen waiting: the gate is opened after a while so that the test ends.
    const auto giveUp = std::chrono::steady_clock::now() + testsupport::kHangGuard / 2;
    bool allWaited = false;
    while (!allWaited && std::chrono::steady_clock::now() < giveUp) {
        allWaited = gate.held() == 1 && pdflib::detail::largePictureReads().waiting == kThreads - 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    gate.open();
    for (std::thread &t : threads)
        t.join();

    EXPECT_TRUE(allWaited) << gate.held() << " held to read, " << pdflib::detail::largePictureReads().waiting
                           << " waiting for its read";
    const pdflib::SharedFontProgramCounts after = pdflib::sharedFontProgramCounts();
    EXPECT_EQ(after.programsRead, before.programsRead + 2);
    EXPECT_EQ(after.programsTaken, before.programsTaken + 2 * (kThreads - 1));
    EXPECT_EQ(gate.passed(), 2);
    EXPECT_GT(countPixels(pictures[0], isDark), 200);
    for (const QImage &p : pictures)
        EXPECT_EQ(p, pictures[0]);
}
