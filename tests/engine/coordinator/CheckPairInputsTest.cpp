// The check's page-inputs reader: it answers on the main thread, and while it waits
// for the next pair with a document large against the process budget open, it gives
// that document back when another open wants the room (the pages drawn meanwhile may
// be that open), and closes its documents once the round is over.
#include "CostlyFile.h"
#include "EventLoopWait.h"
#include "LargeDocumentRoom.h"
#include "Patience.h"
#include "ProcessBudgetOf.h"
#include "engine/coordinator/CheckPairInputs.h"
#include "fixtures/MainThreadFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/PdfMemory.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/clsThumbnailFolders.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "MainThreadReadWatch.h"

#include "platform/rawbitmap/UsableCpus.h"

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>

#include <optional>
#include <thread>

#include <gtest/gtest.h>

TEST(CheckPairInputs, AnIdleReaderGivesItsLargeDocumentBackAndLetsGoAtTheRoundsEnd)
{
    const testsupport::OneLargeDocument large;
    ASSERT_GT(large.cost(), 0);
    const QString &path = large.path();

    QObject target;
    std::optional<bool> answer;
    CheckPairInputs reader(&target, [&](qint64 round, qint64 pair, bool alike) {
        EXPECT_EQ(round, 7);
        EXPECT_EQ(pair, 3);
        answer = alike;
    });
    const CheckPairInputs::Page page{path, FileStamp::of(path), 1, {}};
    reader.ask(7, 3, page, page);
    ASSERT_TRUE(testsupport::waitForWork([&] { return answer.has_value(); }));
    EXPECT_TRUE(*answer) << "a page is drawn from the same inputs as itself";
    EXPECT_GT(pdflib::documentMemoryHeld(), 0) << "the reader keeps its document for the next pair";

    // Idle with the document open, the reader gives it back for an open that wants the room.
    EXPECT_EQ(testsupport::openWaitingForRoom(path), "");

    // Asked again, it opens the file anew; at the round's end it closes it.
    answer.reset();
    reader.ask(7, 3, page, page);
    ASSERT_TRUE(testsupport::waitForWork([&] { return answer.has_value(); }));
    EXPECT_GT(pdflib::documentMemoryHeld(), 0);
    reader.dropAsked();
    EXPECT_TRUE(testsupport::waitForWork([] { return pdflib::documentMemoryHeld() == 0; }));
}

// What cannot be known in full is never alike: a page not in the file, a file changed
// since it was read, a file that is not there.
TEST(CheckPairInputs, PagesThatCannotBeReadInFullAreNotAlike)
{
    const support::TestsOwnRead ownRead;  // the reader's own call, made here
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PdfFixture::Page p;
    p.rects.push_back({PdfRect(100, 700, 300, 500), 0x3366CC});
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    PdfFixture::writeFixture(a, {p, p});
    PdfFixture::writeFixture(b, {p});
    const std::optional<FileStamp> stampA = FileStamp::of(a), stampB = FileStamp::of(b);
    const CheckPairInputs::Page a1{a, stampA, 1, {}}, a2{a, stampA, 2, {}}, b1{b, stampB, 1, {}};
    EXPECT_TRUE(CheckPairInputs::drawAlike(a1, b1));
    EXPECT_TRUE(CheckPairInputs::drawAlike(a2, b1));
    EXPECT_FALSE(CheckPairInputs::drawAlike(a1, CheckPairInputs::Page{b, stampB, 2, {}}));
    EXPECT_FALSE(CheckPairInputs::drawAlike(a1, CheckPairInputs::Page{b, stampA, 1, {}})) << "another version";
    EXPECT_FALSE(CheckPairInputs::drawAlike(a1, CheckPairInputs::Page{dir.filePath("none.pdf"), std::nullopt, 1, {}}));
}

// A reader told to stop (the program quits while it reads a page whose content decodes
// to a gigabyte, seconds of reading) gives the page up as unknown, never alike.
TEST(CheckPairInputs, AStoppedReaderGivesThePageUpAsUnknown)
{
    const support::TestsOwnRead ownRead;  // the reader's own call, made here
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    PdfFixture::Page p;
    p.rects.push_back({PdfRect(100, 700, 300, 500), 0x3366CC});
    const QString a = dir.filePath("a.pdf");
    PdfFixture::writeFixture(a, {p});
    const CheckPairInputs::Page page{a, FileStamp::of(a), 1, {}};
    ASSERT_TRUE(CheckPairInputs::drawAlike(page, page));
    pdflib::RenderStop stop;
    stop.stop();
    pdflib::RenderStop::setForThisThread(&stop);
    EXPECT_FALSE(CheckPairInputs::drawAlike(page, page));
    pdflib::RenderStop::setForThisThread(nullptr);
    EXPECT_TRUE(CheckPairInputs::drawAlike(page, page));
}

// A page tree of many entries is past a thread's share of the documents' memory as soon
// as it is open: the reader keeps both documents from one pair to the next all the same,
// where opening them again for every pair cost the pair far more than reading its pages.
TEST(CheckPairInputs, DocumentsPastAThreadsShareOnceOpenAreKeptForTheNextPairs)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a.pdf"), b = dir.filePath("b.pdf");
    ASSERT_TRUE(PdfFixture::writeRepeatedPageTree(a, 200000));
    ASSERT_TRUE(PdfFixture::writeRepeatedPageTree(b, 200000));
    // What one of them keeps once open, on a thread of its own.
    int64_t kept = 0;
    std::thread([&] {
        const pdflib::Document doc = pdflib::Document::open(QFile::encodeName(a).toStdString());
        kept = pdflib::threadDocumentsKept();
    }).join();
    ASSERT_GT(kept, 0);
    // A budget against which each is small (not held against it), and a thread's share of
    // which is less than both hold.
    const ProcessBudgetOf budget(16 * kept);
    // The share is the budget's over the processors this process may use: on a machine of
    // four or fewer, a share is more than what a document small against the budget keeps.
    if (2 * kept <= RenderDocumentCache::keptShareBytes())
        GTEST_SKIP() << "with " << qv::usableCpuCount() << " processors no document is small against the budget "
                     << "and past a thread's share of it";

    QObject target;
    int answered = 0, alike = 0;
    CheckPairInputs reader(&target, [&](qint64, qint64, bool same) {
        ++answered;
        alike += same ? 1 : 0;
    });
    const auto page = [](const QString &path, qint64 n) { return CheckPairInputs::Page{path, FileStamp::of(path), n, {}}; };
    // Counts the opens, held nowhere.
    pdflib::WorkGate opens(pdflib::GatedWork::Open);
    opens.open();
    reader.ask(1, 1, page(a, 1), page(b, 1));
    ASSERT_TRUE(testsupport::waitForWork([&] { return answered == 1; }));
    ASSERT_EQ(opens.passed(), 2);
    constexpr int kPairs = 20;
    for (int n = 2; n <= kPairs; ++n)
        reader.ask(1, n, page(a, n), page(b, n));
    ASSERT_TRUE(testsupport::waitForWork([&] { return answered == kPairs; }));
    EXPECT_EQ(alike, kPairs);
    EXPECT_EQ(opens.passed(), 2) << "the documents were opened again for later pairs";
}

// The thumbnail runs of both documents (one file, costly to hold open) wait through the
// check, their copies let go. As the check ends, the first takes the reader's copy as
// the reader lets it go, and hands it on to the second as it ends: the file is not
// opened again beside the copy the check held, nor by one run beside the other's.
TEST(CheckPairInputs, ThumbnailRunsTakeTheReadersCostlyCopyAsTheCheckEnds)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("costly.pdf"));
    const testsupport::CostlyFileUnderBudget costly(path, 3);
    ASSERT_TRUE(costly.ready());

    QObject target;
    bool answered = false;
    CheckPairInputs reader(&target, [&](qint64, qint64, bool) { answered = true; });
    const CheckPairInputs::Page page{path, costly.stamp(), 1, {}};
    clsThumbnailFolders folders(dir.filePath(QStringLiteral("cache")));
    folders.setPaused(true);  // the check has begun
    ASSERT_TRUE(folders.generateThumbnails(1, path, 3));
    ASSERT_TRUE(folders.generateThumbnails(2, path, 3));
    reader.ask(1, 1, page, page);
    ASSERT_TRUE(testsupport::waitForWork([&] { return answered; }));

    // Counts the opens from here, held nowhere.
    pdflib::WorkGate opens(pdflib::GatedWork::Open);
    opens.open();
    // As the check ends: the thumbnails go on, then the reader's round is over.
    folders.setPaused(false);
    reader.dropAsked();
    const int waitMs = int(std::chrono::milliseconds(testsupport::kHangGuard).count());
    ASSERT_TRUE(folders.worker(1)->wait(waitMs));
    ASSERT_TRUE(folders.worker(2)->wait(waitMs));
    for (const qint64 slot : {1, 2})
        EXPECT_EQ(QDir(folders.getThumbnailFolder(slot)).entryList(QDir::Files).size(), 3) << "slot " << slot;
    EXPECT_EQ(opens.passed(), 0) << "opens of the file by the thumbnail runs";
}
