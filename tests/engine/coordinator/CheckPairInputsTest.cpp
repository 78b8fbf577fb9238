// The report's page-inputs reader: it answers on the main thread, and while it waits
// for the next pair with a document large against the process budget open, it gives
// that document back when another open wants the room (the pages drawn meanwhile may
// be that open), and closes its documents once the round is over.
#include "EventLoopWait.h"
#include "ProcessBudgetOf.h"
#include "engine/coordinator/CheckPairInputs.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"

#include <QObject>
#include <QTemporaryDir>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Opens the file on this thread as a render thread does, giving up after three seconds
// rather than waiting for ever; the failure, or none.
std::string openWaitingForRoom(const QString &path)
{
    pdflib::Document::OpenTerms terms;
    terms.givenBackOnRequest = true;
    std::atomic<bool> stop{false};
    terms.stopped = [&stop] { return stop.load(); };
    std::thread watchdog([&] {
        for (int i = 0; i < 300 && !stop.load(); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        stop = true;
    });
    std::string failure;
    try {
        const pdflib::Document doc = pdflib::Document::open(path.toStdString(), terms);
        EXPECT_EQ(pdflib::documentMemoryHeld(), doc.heldOfBudget());
    } catch (const pdflib::PdfError &e) {
        failure = e.what();
    }
    stop = true;
    watchdog.join();
    return failure;
}

}  // namespace

TEST(CheckPairInputs, AnIdleReaderGivesItsLargeDocumentBackAndLetsGoAtTheRoundsEnd)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < 100000; ++i)
        objects.push_back(std::to_string(i));
    const QString path = dir.filePath("objects.pdf");
    PdfFixture::writeRaw(path, objects);
    int64_t cost = 0;
    {
        const ProcessBudgetOf small(int64_t(1) << 20);
        cost = pdflib::Document::open(path.toStdString()).heldOfBudget();
    }
    ASSERT_GT(cost, 0);
    const ProcessBudgetOf oneCopy(3 * cost);  // room for one copy of it, not two

    QObject target;
    std::optional<bool> answer;
    CheckPairInputs reader(&target, [&](qint64 round, qint64 pair, bool alike) {
        EXPECT_EQ(round, 7);
        EXPECT_EQ(pair, 3);
        answer = alike;
    });
    const CheckPairInputs::Page page{path, FileStamp::of(path), 1, {}};
    reader.ask(7, 3, page, page);
    ASSERT_TRUE(testsupport::waitFor([&] { return answer.has_value(); }, 20000));
    EXPECT_TRUE(*answer) << "a page is drawn from the same inputs as itself";
    EXPECT_GT(pdflib::documentMemoryHeld(), 0) << "the reader keeps its document for the next pair";

    // Idle with the document open, the reader gives it back for an open that wants the room.
    EXPECT_EQ(openWaitingForRoom(path), "");

    // Asked again, it opens the file anew; at the round's end it closes it.
    answer.reset();
    reader.ask(7, 3, page, page);
    ASSERT_TRUE(testsupport::waitFor([&] { return answer.has_value(); }, 20000));
    EXPECT_GT(pdflib::documentMemoryHeld(), 0);
    reader.dropAsked();
    EXPECT_TRUE(testsupport::waitFor([] { return pdflib::documentMemoryHeld() == 0; }, 5000));
}

// What cannot be known in full is never alike: a page not in the file, a file changed
// since it was read, a file that is not there.
TEST(CheckPairInputs, PagesThatCannotBeReadInFullAreNotAlike)
{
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
