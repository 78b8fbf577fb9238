// The report's page-inputs reader: it answers on the main thread, and while it waits
// for the next pair with a document large against the process budget open, it gives
// that document back when another open wants the room (the pages drawn meanwhile may
// be that open), and closes its documents once the round is over.
#include "EventLoopWait.h"
#include "LargeDocumentRoom.h"
#include "ProcessBudgetOf.h"
#include "engine/coordinator/CheckPairInputs.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QObject>
#include <QTemporaryDir>

#include <optional>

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
