// A file that takes long to open is read on a thread of its own while the program goes
// on; its end comes back as one queued call, and the coordinator puts each file in the
// slot it was asked for, whatever ends first.
#include "CoordinatorTestSupport.h"
#include "Patience.h"
#include "ProcessBudgetOf.h"
#include "Watchdog.h"
#include "WrittenOffThreads.h"

#include "engine/coordinator/DocumentOpening.h"
#include "foundation/modRoles.h"
#include "foundation/roles/ifDocumentOpeningRole.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "MainThreadReadWatch.h"

#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;
using modDocumentOpening::End;

// Waits on the calling thread for `done`, at most `limit`: true when it came.
bool waitOn(const std::atomic<bool> &done, std::chrono::milliseconds limit = 10s)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    return done;
}

// What a quit, or a cancel, is promised to take at most.
constexpr std::chrono::milliseconds kQuitPromise{3000};

// The written-off threads of tests before this one in the same program end first: their
// pages may draw for their whole time limit, past the second an open written off here
// is given, and a wait for this test's own would judge them too.
void waitForEarlierWrittenOffWork()
{
    ASSERT_TRUE(testsupport::waitForWrittenOffThreads(60.0));
}

// An open that never looks at its stop: it waits until the test lets it go (its last step,
// or a watch that gives up on what waits for the open).
std::function<void(const std::atomic<bool> &)> deafOpen(const std::shared_ptr<std::atomic<bool>> &release)
{
    return [release](const std::atomic<bool> &) { waitOn(*release, 60s); };
}

// Runs the event loop until the opening's end is told, 10 s at most.
struct EndSeen {
    std::optional<End> end;
    std::exception_ptr failure;
    int calls = 0;
    modDocumentOpening::Ended sink()
    {
        return [this](End e, std::exception_ptr f) {
            end = e;
            failure = f;
            ++calls;
        };
    }
    bool wait(int msecs = 10000) const
    {
        return testsupport::waitFor([&] { return end.has_value(); }, msecs);
    }
};

// What the window layer is told of the coordinator's long opens.
struct OpeningsSeen : ifDocumentOpeningRole {
    QStringList told;
    std::function<void()> cancel;
    void openingBegun(qint64 pdfNum, const QString &fileName, std::function<void()> c) override
    {
        told << QStringLiteral("begun %1 %2").arg(pdfNum).arg(fileName);
        cancel = std::move(c);
    }
    void openingEnded(qint64 pdfNum) override { told << QStringLiteral("ended %1").arg(pdfNum); }
};

}  // namespace

TEST(DocumentOpening, TheWorkRunsBesideTheEventLoopAndItsEndComesQueued)
{
    QObject target;
    std::atomic<bool> ticked{false}, sawTick{false};
    QTimer::singleShot(0, [&] { ticked = true; });
    EndSeen seen;
    {
        modDocumentOpening::Opening opening(&target, [&](const std::atomic<bool> &) { sawTick = waitOn(ticked); },
                                            seen.sink());
        EXPECT_EQ(seen.calls, 0) << "the end was told inside the start";
        ASSERT_TRUE(seen.wait());
    }
    EXPECT_EQ(seen.end, End::Done);
    EXPECT_TRUE(sawTick) << "the work ran while the event loop stood still";
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.calls, 1);
}

TEST(DocumentOpening, WhatTheWorkThrowsComesWithItsEnd)
{
    QObject target;
    EndSeen seen;
    modDocumentOpening::Opening opening(
        &target, [](const std::atomic<bool> &) { throw std::runtime_error("unreadable"); }, seen.sink());
    ASSERT_TRUE(seen.wait());
    EXPECT_EQ(seen.end, End::Failed);
    ASSERT_TRUE(seen.failure);
    EXPECT_THROW(std::rethrow_exception(seen.failure), std::runtime_error);
}

TEST(DocumentOpening, CancelStopsTheWork)
{
    QObject target;
    std::atomic<bool> stopSeen{false};
    EndSeen seen;
    modDocumentOpening::Opening opening(&target, [&](const std::atomic<bool> &stop) { stopSeen = waitOn(stop, 20s); },
                                        seen.sink());
    QTimer::singleShot(50, [&] { opening.cancel(); });
    ASSERT_TRUE(seen.wait());
    EXPECT_EQ(seen.end, End::Cancelled);
    EXPECT_TRUE(stopSeen);
}

// A cancelled open that never looks at its stop is not waited for past the grace: it is
// written off, and what it touches is its own (it ends once released, the test's last step).
TEST(DocumentOpening, ACancelledOpenThatDoesNotEndIsWrittenOff)
{
    waitForEarlierWrittenOffWork();
    const int grace = modWrittenOffWork::graceMs();
    modWrittenOffWork::setGraceMs(200);
    const auto release = std::make_shared<std::atomic<bool>>(false);
    QObject target;
    EndSeen seen;
    QElapsedTimer took;
    {
        modDocumentOpening::Opening opening(&target, deafOpen(release), seen.sink());
        const testsupport::Watchdog dog("the end of a cancelled open that does not end", testsupport::patient(kQuitPromise),
                                        [release] { *release = true; });
        took.start();
        opening.cancel();
        ASSERT_TRUE(seen.wait());
        EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count()) << "the cancel waited for the open";
    }
    EXPECT_EQ(seen.end, End::WrittenOff);
    *release = true;
    EXPECT_TRUE(testsupport::waitForWrittenOffThreads(1.0));
    modWrittenOffWork::setGraceMs(grace);
}

// The quit gives an open up: nobody is told of its end, and one that does not end is
// not waited for past the grace.
TEST(DocumentOpening, StopAndWaitEndsWithinTheGrace)
{
    waitForEarlierWrittenOffWork();
    const int grace = modWrittenOffWork::graceMs();
    modWrittenOffWork::setGraceMs(200);
    const auto release = std::make_shared<std::atomic<bool>>(false), giveUp = std::make_shared<std::atomic<bool>>(false);
    QObject target;
    EndSeen seen;
    // It ends once stopped, or once the watch below gives up on the quit.
    modDocumentOpening::Opening ending(
        &target,
        [giveUp](const std::atomic<bool> &stop) {
            while (!stop && !*giveUp)
                std::this_thread::sleep_for(2ms);
        },
        seen.sink());
    {
        const testsupport::Watchdog dog("the quit of an open that hears its stop", testsupport::patient(kQuitPromise),
                                        [giveUp] { *giveUp = true; });
        EXPECT_FALSE(ending.stopAndWait());
    }
    modDocumentOpening::Opening stuck(&target, deafOpen(release), seen.sink());
    QElapsedTimer took;
    {
        const testsupport::Watchdog dog("the quit of an open that does not end", testsupport::patient(kQuitPromise),
                                        [release] { *release = true; });
        took.start();
        EXPECT_TRUE(stuck.stopAndWait());
        EXPECT_LT(took.elapsed(), testsupport::patient(kQuitPromise).count());
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(seen.calls, 0);
    *release = true;
    EXPECT_TRUE(testsupport::waitForWrittenOffThreads(1.0));
    modWrittenOffWork::setGraceMs(grace);
}

// With a budget small enough that the fixtures count as files that take long, both
// documents are read on threads of their own: setPDF returns at once, the window layer
// is told, and each file lands in the slot it was asked for, whole and usable here.
TEST_F(CoordinatorTest, ALongOpenHandsItsDocumentToTheCoordinator)
{
    const auto seen = std::make_shared<OpeningsSeen>();
    const modRoles::ScopedRole<ifDocumentOpeningRole> role(seen);
    const QString a = write("a.pdf", textPages(3));
    const QString b = write("b.pdf", textPages(2, {1}));
    {
        // Only while asked for: the pages are drawn within the program's own budget.
        const ProcessBudgetOf tiny(16 * 1024);
        ASSERT_TRUE(support::ownRead([&] { return pdflib::Document::mayTakeLong(a.toStdString()); }));
        coordinator->setPDF1(a);
        coordinator->setPDF2(b);
    }
    EXPECT_TRUE(coordinator->isOpening(1));
    EXPECT_FALSE(coordinator->getPDF1()) << "the slot took a document before its read ended";
    ASSERT_TRUE(waitFor([&] { return coordinator->getPDFsValid() && !coordinator->isOpening(); }));
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2FolderItem(), QFileInfo(b).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 3);
    EXPECT_EQ(coordinator->getPDF2TotalPageCount(), 2);
    EXPECT_NE(coordinator->getPDF1PageObject(), nullptr);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_GT(coordinator->getNumDiffPixels(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
    EXPECT_TRUE(seen->told.contains(QStringLiteral("begun 1 a.pdf")));
    EXPECT_TRUE(seen->told.contains(QStringLiteral("ended 1")));
    EXPECT_TRUE(seen->told.contains(QStringLiteral("begun 2 b.pdf")));
}

// A file asked for a slot whose read goes on follows it in that slot; a file asked for the
// other slot meanwhile goes there, however quickly it opens.
TEST_F(CoordinatorTest, FilesAskedForDuringAReadKeepTheirSlots)
{
    const QString a = write("a.pdf", textPages(3));
    const QString b = write("b.pdf", textPages(2));
    const QString c = write("c.pdf", textPages(4));
    std::optional<ProcessBudgetOf> tiny(std::in_place, 16 * 1024);
    coordinator->setPDF2(a);
    ASSERT_TRUE(coordinator->isOpening(2));
    coordinator->setPDF2(c);  // follows a's read in PDF 2
    tiny.reset();             // b opens at once
    coordinator->setPDF1(b);
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(b).absoluteFilePath());
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(b).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2FolderItem(), QFileInfo(c).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2TotalPageCount(), 4);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// Cancel from the window layer leaves the slot as it was; the same file in both slots,
// one read handed over, shares that read and draws.
TEST_F(CoordinatorTest, ACancelledReadLeavesTheSlotAsItWas)
{
    const auto seen = std::make_shared<OpeningsSeen>();
    const modRoles::ScopedRole<ifDocumentOpeningRole> role(seen);
    const QString a = write("a.pdf", textPages(3));
    const QString b = write("b.pdf", textPages(2));
    coordinator->setPDF1(a);
    coordinator->setPDF2(a);
    ASSERT_TRUE(coordinator->getPDFsValid());
    {
        const ProcessBudgetOf tiny(16 * 1024);
        coordinator->setPDF1(b);
    }
    ASSERT_TRUE(coordinator->isOpening(1));
    ASSERT_TRUE(seen->cancel);
    seen->cancel();
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 3);
    EXPECT_EQ(seen->told.last(), QStringLiteral("ended 1"));
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// The same file read on a thread of its own for one slot, then asked for the other: the
// second working document shares the read handed over and imports its pages on its
// library context, so both sides draw.
TEST_F(CoordinatorTest, TheSameFileInTheOtherSlotSharesAReadHandedOver)
{
    const QString a = write("a.pdf", textPages(3));
    {
        const ProcessBudgetOf tiny(16 * 1024);
        coordinator->setPDF1(a);
    }
    ASSERT_TRUE(coordinator->isOpening(1));
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
    coordinator->setPDF2(a);
    EXPECT_FALSE(coordinator->isOpening(2)) << "the read handed over was not shared";
    ASSERT_TRUE(coordinator->getPDFsValid());
    EXPECT_NE(coordinator->getPDF1PageObject(), nullptr);
    EXPECT_NE(coordinator->getPDF2PageObject(), nullptr);
    coordinator->setPage(2);
    EXPECT_NE(coordinator->getPDF2PageObject(), nullptr);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// The same file asked for the other slot while its read for one goes on: the other slot
// waits for that read and shares it, rather than reading the file again on a thread of
// its own (a file of millions of objects holds hundreds of megabytes at each read).
TEST_F(CoordinatorTest, TheSameFileAskedForBothSlotsAtOnceIsReadOnce)
{
    const QString a = write("a.pdf", textPages(3));
    {
        const ProcessBudgetOf tiny(16 * 1024);
        coordinator->setPDF1(a);
        coordinator->setPDF2(a);
    }
    EXPECT_TRUE(coordinator->isOpening(1));
    EXPECT_TRUE(coordinator->isOpening(2));
    ASSERT_TRUE(waitFor([&] { return coordinator->getPDFsValid() && !coordinator->isOpening(); }));
    ASSERT_TRUE(coordinator->getPDF1() && coordinator->getPDF2());
    EXPECT_TRUE(coordinator->getPDF1()->sharesImportWith(*coordinator->getPDF2())) << "each slot read the file";
    EXPECT_EQ(coordinator->getPDF2TotalPageCount(), 3);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

// A file asked for the waiting slot meanwhile is the one it keeps: the read it waited for
// ends in the other slot alone.
TEST_F(CoordinatorTest, AFileAskedForTheWaitingSlotReplacesTheSharedRead)
{
    const QString a = write("a.pdf", textPages(3));
    const QString c = write("c.pdf", textPages(4));
    {
        const ProcessBudgetOf tiny(16 * 1024);
        coordinator->setPDF1(a);
        coordinator->setPDF2(a);
    }
    ASSERT_TRUE(coordinator->isOpening(2));
    coordinator->setPDF2(c);  // opens at once
    EXPECT_FALSE(coordinator->isOpening(2));
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening(); }));
    settle();
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2FolderItem(), QFileInfo(c).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2TotalPageCount(), 4);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}

namespace {

// A file whose tree lists `listed` pages and holds the first two: opened, it raises the
// alert that names the others.
QString writeLosingPages(const QString &path, int listed, const std::string &mark)
{
    std::string kids = "3 0 R 5 0 R";
    for (int i = 2; i < listed; ++i)
        kids += " " + std::to_string(90 + i) + " 0 R";
    PdfFixture::writeRaw(path, {"<< /Type /Catalog /Pages 2 0 R >>",
                                "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(listed) + " >>",
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>",
                                PdfFixture::rawStream("0 0 1 rg 72 560 228 40 re f " + mark),
                                "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>"});
    return path;
}

}  // namespace

// An alert that really runs a loop while it is up (as a modal box does): the other slot's
// read may end inside it. Each alert is shown once the document it names is in its slot,
// and never inside a step of the coordinator: each slot ends with its own file, and the
// check asked for while both were read runs once, on the two new files.
TEST_F(CoordinatorTest, AnAlertThatRunsALoopLetsTheOtherOpenEndAfterTheFirstIsInPlace)
{
    loadPair(write("old1.pdf", textPages(1)), write("old2.pdf", textPages(1)));
    const QString a = writeLosingPages(dir.filePath("a.pdf"), 4, "");
    const QString b = writeLosingPages(dir.filePath("b.pdf"), 5, "0 0 0 rg 300 300 50 50 re f");
    QStringList shownWhile;  // per alert: the files the slots held while it was up
    const modRoles::ScopedRole<modV4Globals::ifAlertPresenter> looping(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const modV4Globals::AlertRequest &r) {
            alerts << r.message;
            shownWhile << QFileInfo(coordinator->getPDF1FolderItem()).fileName() + QLatin1Char(' ') +
                              QFileInfo(coordinator->getPDF2FolderItem()).fileName();
            QEventLoop up;
            QTimer look;
            look.callOnTimeout([&] {
                if (!coordinator->isOpening())
                    up.quit();
            });
            look.start(5);
            QTimer::singleShot(20000, &up, &QEventLoop::quit);
            up.exec();
            return 1;
        }));
    observer.reset();
    alerts.clear();
    {
        const ProcessBudgetOf tiny(1024);
        ASSERT_TRUE(support::ownRead([&] { return pdflib::Document::mayTakeLong(a.toStdString()); }));
        ASSERT_TRUE(support::ownRead([&] { return pdflib::Document::mayTakeLong(b.toStdString()); }));
        coordinator->setPDF1(a);
        coordinator->setPDF2(b);
    }
    ASSERT_TRUE(coordinator->isOpening(1));
    ASSERT_TRUE(coordinator->isOpening(2));
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return !coordinator->isOpening() && alerts.size() == 2; }, 30000))
        << alerts.join('\n').toStdString();
    ASSERT_TRUE(waitFor([&] { return observer.count("autoCheckComplete") >= 1; }, 60000));
    settle();
    EXPECT_EQ(coordinator->getPDF1FolderItem(), QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF2FolderItem(), QFileInfo(b).absoluteFilePath());
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 4);
    EXPECT_EQ(coordinator->getPDF2TotalPageCount(), 5);
    for (qsizetype i = 0; i < alerts.size(); ++i) {
        const QString named = alerts[i].contains("a.pdf") ? QStringLiteral("a.pdf") : QStringLiteral("b.pdf");
        EXPECT_TRUE(shownWhile[i].contains(named)) << "shown before its document was in place: "
                                                   << alerts[i].toStdString() << " / " << shownWhile[i].toStdString();
    }
    EXPECT_EQ(observer.count("autoCheckComplete"), 1);
    ASSERT_EQ(observer.progress.size(), 4u) << "the check was not of the two new files";
    EXPECT_FALSE(coordinator->isAutoCheckPageError(1));
    EXPECT_TRUE(coordinator->isAutoCheckPageError(3));
}
