// A file that takes long to open is read on a thread of its own while the event loop
// goes on, with a dialog to cancel it; the coordinator gets its documents whole.
#include "CoordinatorTestSupport.h"
#include "ProcessBudgetOf.h"

#include "engine/coordinator/DocumentOpening.h"
#include "pdf/rendering/WrittenOffWork.h"

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>

namespace {

using namespace std::chrono_literals;

// Waits on the calling thread for `done`, at most `limit`: true when it came.
bool waitOn(const std::atomic<bool> &done, std::chrono::milliseconds limit = 10s)
{
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(2ms);
    return done;
}

QProgressDialog *shownOpeningDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QProgressDialog *>(w); d && d->isVisible())
            return d;
    return nullptr;
}

}  // namespace

TEST(DocumentOpening, TheEventLoopGoesOnWhileTheWorkRuns)
{
    std::atomic<bool> ticked{false}, sawTick{false};
    QTimer::singleShot(0, [&] { ticked = true; });
    const bool done = modDocumentOpening::runWithCancel(QStringLiteral("Opening PDF 1"), QStringLiteral("Opening a.pdf"),
                                                        [&](const std::atomic<bool> &) { sawTick = waitOn(ticked); });
    EXPECT_TRUE(done);
    EXPECT_TRUE(sawTick) << "the work ran while this thread's event loop stood still";
}

TEST(DocumentOpening, CancelStopsTheWorkAndSaysSo)
{
    std::atomic<bool> stopSeen{false};
    QString title, label;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (QProgressDialog *d = shownOpeningDialog()) {
            title = d->windowTitle();
            label = d->labelText();
            if (auto *cancel = d->findChild<QPushButton *>())
                cancel->click();
        }
    });
    poll.start();
    const bool done = modDocumentOpening::runWithCancel(
        QStringLiteral("Opening PDF 2"), QStringLiteral("Opening b.pdf \u2026"),
        [&](const std::atomic<bool> &stop) { stopSeen = waitOn(stop, 20s); });
    poll.stop();
    EXPECT_FALSE(done);
    EXPECT_TRUE(stopSeen) << "the dialog never showed, or its Cancel never reached the work";
    EXPECT_EQ(title, QStringLiteral("Opening PDF 2"));
    EXPECT_EQ(label, QStringLiteral("Opening b.pdf \u2026"));
    EXPECT_EQ(shownOpeningDialog(), nullptr);
}

// A slow open shows its dialog soon after it starts (not after Qt's four seconds); the
// work ends as soon as the dialog has been seen, or after ten seconds without it.
TEST(DocumentOpening, TheDialogShowsWithinASecondOfASlowOpensStart)
{
    std::atomic<bool> seen{false};
    qint64 seenAfter = -1;
    QElapsedTimer sinceStart;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!seen && shownOpeningDialog()) {
            seenAfter = sinceStart.elapsed();
            seen = true;
        }
    });
    poll.start();
    sinceStart.start();
    const bool done = modDocumentOpening::runWithCancel(QStringLiteral("Opening PDF 1"), QStringLiteral("Opening a.pdf"),
                                                        [&](const std::atomic<bool> &) { waitOn(seen, 10s); });
    poll.stop();
    EXPECT_TRUE(done);
    ASSERT_TRUE(seen) << "the dialog did not show within 10 s of the open's start";
    EXPECT_GE(seenAfter, modDocumentOpening::kDialogAfterMs - 50) << "the dialog showed before a short open ends";
    // A sanitizer's build, beside the rest of the suite, may run the timers late.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr qint64 kWithin = 3000;
#else
    constexpr qint64 kWithin = 1000;
#endif
    EXPECT_LT(seenAfter, kWithin) << "the dialog showed only after " << seenAfter << " ms";
    EXPECT_EQ(shownOpeningDialog(), nullptr);
}

// A cancelled open that never looks at its stop is not waited for past the grace: it is
// written off, and what it touches is its own (it ends here once released, the test's
// last step).
TEST(DocumentOpening, ACancelledOpenThatDoesNotEndIsWrittenOff)
{
    const int grace = modWrittenOffWork::graceMs();
    modWrittenOffWork::setGraceMs(200);
    const auto release = std::make_shared<std::atomic<bool>>(false);
    QTimer cancel;
    cancel.setInterval(20);
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (QProgressDialog *d = shownOpeningDialog())
            if (auto *button = d->findChild<QPushButton *>())
                button->click();
    });
    cancel.start();
    bool writtenOff = false;
    QElapsedTimer took;
    took.start();
    const bool done = modDocumentOpening::runWithCancel(
        QStringLiteral("Opening PDF 1"), QStringLiteral("Opening a.pdf"),
        [release](const std::atomic<bool> &) { waitOn(*release, 60s); }, &writtenOff);
    const qint64 cancelledIn = took.elapsed();
    cancel.stop();
    EXPECT_FALSE(done);
    EXPECT_TRUE(writtenOff);
    // The dialog shows after 0.4 s; then the grace.
    EXPECT_LT(cancelledIn, modDocumentOpening::kDialogAfterMs + 3000) << "the cancel waited for the open";
    EXPECT_EQ(shownOpeningDialog(), nullptr);
    *release = true;
    EXPECT_TRUE(modWrittenOffWork::waitForWrittenOffThreads(20000));
    modWrittenOffWork::setGraceMs(grace);
}

TEST(DocumentOpening, WhatTheWorkThrowsIsThrownHere)
{
    EXPECT_THROW(modDocumentOpening::runWithCancel(QStringLiteral("t"), QStringLiteral("l"),
                                                   [](const std::atomic<bool> &) { throw std::runtime_error("unreadable"); }),
                 std::runtime_error);
}

// With a budget small enough that the fixture counts as a file that takes long, both
// documents open on threads of their own: the second, asked for while the first is read,
// opens after it; both are whole and usable here.
TEST_F(CoordinatorTest, ALongOpenHandsItsDocumentToTheCoordinator)
{
    const QString a = write("a.pdf", textPages(3));
    const QString b = write("b.pdf", textPages(3, {1}));
    {
        const ProcessBudgetOf tiny(16 * 1024);
        ASSERT_TRUE(pdflib::Document::mayTakeLong(a.toStdString()));
        QTimer::singleShot(0, [&] { coordinator->setPDF2(b); });
        coordinator->setPDF1(a);
        ASSERT_TRUE(waitFor([&] { return coordinator->getPDFsValid(); }, 20000));
    }
    EXPECT_EQ(coordinator->getNumPages(), 3);
    EXPECT_EQ(coordinator->getPDF1TotalPageCount(), 3);
    EXPECT_EQ(coordinator->getPDF2TotalPageCount(), 3);
    EXPECT_NE(coordinator->getPDF1PageObject(), nullptr);
    ASSERT_TRUE(waitForDifference());
    settle();
    EXPECT_GT(coordinator->getNumDiffPixels(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('\n').toStdString();
}
