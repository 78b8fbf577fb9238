/*
 * Tests the debug window and the queue that feeds it: text given to modDebug::debug waits in the
 * queue until the window's one-shot timer fires or processWaitingMessages is called, and then goes
 * into the text field. The window tests work on the one window that winDebug::instance returns,
 * which the fixture drains and clears before each test and closes after it. The queue tests build
 * queues of their own and need no window. Two tests send numbered messages from many threads to
 * show that nothing is lost, repeated or put out of order within a sender.
 */
#include "foundation/modDebug.h"
#include "windows/diagnostics/clsDebugMessageQueue.h"
#include "windows/diagnostics/modMemoryReport.h"
#include "windows/diagnostics/winDebug.h"

#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>
#include <vector>

namespace {

// The lines this test sent (the tag keeps other log lines out).
QStringList tagged(const winDebug &w, const QString &tag)
{
    // A message with line breaks shows up as several lines, and a line without the tag at its own
    // start is dropped. That is why both halves of "dbgtest two\ndbgtest three" carry it.
    QStringList lines = w.EditField1()->toPlainText().split('\n');
    lines.removeIf([&tag](const QString &line) { return !line.startsWith(tag); });
    return lines;
}

// Starts each test with an empty field and nothing waiting, and destroys the window afterwards so
// that the next test gets a new one.
class DebugWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = winDebug::instance();
        // Drain first, then clear: clearing leaves the queue alone, so in the other order old
        // messages would end up in the field.
        window->processWaitingMessages();
        window->PushButton1_Action();
    }
    void TearDown() override
    {
        // Null if the test has already closed the window and let it be deleted.
        if (window)
            window->close();
        // Closing only schedules the deletion. Running the deferred deletes here makes sure the
        // window is gone before the next SetUp asks for an instance.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Turns null by itself when the window is deleted, which is how the tests see that it is gone.
    QPointer<winDebug> window;
};

TEST_F(DebugWindowTest, FormAndOneWindowAtATime)
{
    EXPECT_EQ(window->windowTitle(), "Debug");
    EXPECT_EQ(window->size(), QSize(521, 530));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->EditField1()->geometry(), QRect(20, 14, 481, 464));
    EXPECT_EQ(window->PushButton1()->text(), "Clear");
    EXPECT_EQ(window->PushButton2()->text(), "Quit");
    EXPECT_EQ(window->PushButton3()->text(), "Memory");
    EXPECT_EQ(window->PushButton2()->geometry(), QRect(20, 490, 80, 20));
    EXPECT_EQ(window->Timer1()->interval(), 1000);
    // Single shot, so the timer does not fire again unless it is started again for a later
    // message.
    EXPECT_TRUE(window->Timer1()->isSingleShot());
    EXPECT_EQ(winDebug::instance(), window.data());

    // Every button keeps its distance to the right and bottom edges.
    window->resize(621, 630);
    // The window grew by 100 both ways: the field takes it up in its size (481 to 581, 464 to
    // 564), while the buttons only move, Quit from (20, 490) to (120, 590).
    EXPECT_EQ(window->EditField1()->geometry(), QRect(20, 14, 581, 564));
    EXPECT_EQ(window->PushButton2()->pos(), QPoint(120, 590));
    EXPECT_EQ(window->PushButton1()->pos(), QPoint(521, 590));

    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
    modDebug::debug("dbgtest after close");  // reaches no dead window
    // A closed window is replaced by a new one on the next request. Storing it in the fixture lets
    // TearDown close this one too.
    window = winDebug::instance();
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DebugWindowTest, MessagesOfOnePeriodAppearTogetherAtTheNextFiring)
{
    modDebug::debug("dbgtest one");
    modDebug::debug("dbgtest two\ndbgtest three");
    modDebug::debug("");
    EXPECT_EQ(window->EditField1()->toPlainText(), "") << "nothing is shown before the timer fires";
    EXPECT_TRUE(window->queue().armed());
    // Setting the interval of a running QTimer restarts it with the new value, so the test need
    // not wait the full second.
    window->Timer1()->setInterval(1);
    // The two minutes are only an upper bound for slow machines; the wait ends as soon as a tagged
    // line shows up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tagged(*window, "dbgtest").isEmpty(); }, 120000));
    EXPECT_EQ(tagged(*window, "dbgtest"), (QStringList{"dbgtest one", "dbgtest two", "dbgtest three"}));
    EXPECT_TRUE(window->EditField1()->toPlainText().contains("dbgtest three\n\n")) << "an empty message, an empty line";
    // One firing empties the queue and finds it empty, so both the queue's flag and the timer are
    // off afterwards.
    EXPECT_FALSE(window->queue().armed());
    EXPECT_FALSE(window->Timer1()->isActive());
}

TEST_F(DebugWindowTest, NewTextGoesAfterWhatTheUserTypedAndClearLeavesTheWaitingOnes)
{
    QTest::keyClicks(window->EditField1(), "typed");
    // With the cursor at the start, text inserted at the cursor would land before "typed". The
    // expected result has it after, with no line end put in between.
    window->EditField1()->moveCursor(QTextCursor::Start);
    modDebug::debug("dbgtest next");
    window->processWaitingMessages();
    EXPECT_TRUE(window->EditField1()->toPlainText().startsWith("typeddbgtest next\n"));

    modDebug::debug("dbgtest waiting");
    window->PushButton1_Action();
    // The button empties the field only; the message sent before it is still in the queue and
    // appears with the next drain.
    EXPECT_EQ(window->EditField1()->toPlainText(), "");
    window->processWaitingMessages();
    EXPECT_EQ(tagged(*window, "dbgtest"), QStringList{"dbgtest waiting"});
}

TEST_F(DebugWindowTest, MessagesDrainedWhileHiddenAreDropped)
{
    modDebug::debug("dbgtest before");
    window->hide();
    // The drain takes the message out of the queue although the window is hidden, so it does not
    // turn up once the window is shown again.
    window->processWaitingMessages();
    window->show();
    modDebug::debug("dbgtest after");
    window->processWaitingMessages();
    EXPECT_EQ(tagged(*window, "dbgtest"), QStringList{"dbgtest after"});
}

TEST_F(DebugWindowTest, MemoryReportComesBackThroughTheLogAtTheNextFiring)
{
    window->PushButton3_Action();
    EXPECT_EQ(window->EditField1()->toPlainText(), "");
    window->processWaitingMessages();
    const QStringList lines = window->EditField1()->toPlainText().split('\n', Qt::SkipEmptyParts);
    // The field is read without the tag filter, so the summary must be the only line logged since
    // SetUp.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(QRegularExpression("^[0-9]+ objects - [0-9]+\\.[0-9]{2}MB$").match(lines[0]).hasMatch()) << qPrintable(lines[0]);

    // A megabyte is 1024 * 1024 bytes here: 3670016 / 1048576 = 3.5, printed with two decimals.
    EXPECT_EQ(modMemoryReport::summaryLine(12, 3 * 1024 * 1024 + 512 * 1024), "12 objects - 3.50MB");
    EXPECT_EQ(modMemoryReport::summaryLine(0, 0), "0 objects - 0.00MB");
    EXPECT_GT(modMemoryReport::residentBytes(), 0u);
    const QStringList listing = modMemoryReport::reportLines(true);
    ASSERT_GT(listing.size(), 3);
    // The first line is the summary and the rest are one line per object, so a list of 10 lines
    // must begin with "9 objects - ".
    EXPECT_TRUE(listing[0].startsWith(QString::number(listing.size() - 1) + " objects - "));
    EXPECT_TRUE(listing.filter("winDebug").size() >= 1);
    // Two separators make three columns; the first is a number padded to four characters.
    EXPECT_EQ(listing[1].count(" >> "), 2);
    EXPECT_TRUE(listing[1].startsWith("   0 >> "));
}

TEST_F(DebugWindowTest, SelectAllSelectsTheWholeTextAndIsNotHandled)
{
    EXPECT_TRUE(window->handlesMenuItem("editselectall"));
    // The command answers false even when it does select, so the effect has to be read from the
    // cursor, as below.
    EXPECT_FALSE(window->doMenuItem("EditSelectAll"));
    EXPECT_EQ(window->EditField1()->textCursor().selectedText(), "");
    modDebug::debug("dbgtest a");
    window->processWaitingMessages();
    EXPECT_FALSE(window->doMenuItem("EditSelectAll"));
    EXPECT_EQ(window->EditField1()->textCursor().selectionStart(), 0);
    EXPECT_EQ(window->EditField1()->textCursor().selectionEnd(), window->EditField1()->toPlainText().size());
}

// Senders on many threads: nothing is lost, each sender's order is kept, and the
// timer is armed once the last message is in.
TEST_F(DebugWindowTest, QueueUnderThreadsLosesNothingAndKeepsEachSendersOrder)
{
    // 8 senders with 2000 messages each make 16000, numbered from 0 within each sender.
    constexpr int kThreads = 8;
    constexpr int kEach = 2000;
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([t] {
            for (int i = 0; i < kEach; ++i)
                modDebug::debug(QStringLiteral("dbgtest %1 %2").arg(t).arg(i));
        });
    }
    // The main thread drains while they send.
    for (int pass = 0; pass < 20; ++pass) {
        // Draining during the sending makes the queue run empty and arm again while appends are
        // still coming in.
        window->processWaitingMessages();
        QCoreApplication::processEvents();
    }
    for (std::thread &s : senders)
        s.join();
    // All senders have ended, so what is left must come out through the timer alone, without
    // another direct drain.
    window->Timer1()->setInterval(1);
    QCoreApplication::processEvents();
    // The flag goes off only when a take finds the queue empty, so this also waits until every
    // message has been taken.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->queue().armed(); }, 120000));

    std::vector<int> next(kThreads, 0);
    int seen = 0;
    for (const QString &line : tagged(*window, "dbgtest ")) {
        const QStringList parts = line.split(' ');
        const int t = parts[1].toInt();
        // Lines read "dbgtest sender number". Senders may interleave freely, but each must
        // continue at its own next number; a lost, repeated or swapped message breaks the
        // equality.
        ASSERT_EQ(parts[2].toInt(), next[t]) << "sender " << t;
        ++next[t];
        ++seen;
    }
    EXPECT_EQ(seen, kThreads * kEach);
}

TEST(DebugMessageQueueTest, ArmsOnTheFirstMessageAndSwitchesOffWhenFoundEmpty)
{
    clsDebugMessageQueue queue;
    EXPECT_FALSE(queue.armed());
    // True tells the caller that this message armed the timer; "b" finds it armed already and gets
    // false.
    EXPECT_TRUE(queue.append("a"));
    EXPECT_FALSE(queue.append("b"));
    EXPECT_EQ(queue.takeAll(), (QStringList{"a", "b"}));
    EXPECT_TRUE(queue.armed()) << "still on until found empty";
    EXPECT_FALSE(queue.append("c"));
    EXPECT_EQ(queue.takeAll(), QStringList{"c"});
    // Only a take that returns nothing switches the flag off. The take that returned "c" left it
    // on, so "d" is the first message to arm again.
    EXPECT_EQ(queue.takeAll(), QStringList());
    EXPECT_FALSE(queue.armed());
    EXPECT_TRUE(queue.append("d"));
}

// Each thread keeps its own list: the messages still come out in the order received,
// also from threads that have ended, and a new queue hears nothing of an old one.
TEST(DebugMessageQueueTest, KeepsTheOrderReceivedAcrossThreadsThatHaveEnded)
{
    // An optional, so that the queue can be destroyed and built again in the same storage further
    // down.
    std::optional<clsDebugMessageQueue> queue(std::in_place);
    const auto fromThread = [&queue](const QString &message) {
        // Joining at once fixes the order in which the messages are received, although each comes
        // from a new thread that has ended before the next one is sent.
        std::thread([&queue, message] { queue->append(message); }).join();
    };
    fromThread("a1");
    queue->append("main1");
    fromThread("b1");
    fromThread("a2");
    queue->append("main2");
    EXPECT_EQ(queue->takeAll(), (QStringList{"a1", "main1", "b1", "a2", "main2"}));
    EXPECT_EQ(queue->takeAll(), QStringList());
    EXPECT_FALSE(queue->armed());

    // This thread has now appended to the old queue and leaves a message in it. A list remembered
    // by the queue's address alone would be taken for the new queue's.
    queue->append("old");
    queue.reset();
    queue.emplace();  // most likely at the same address
    EXPECT_TRUE(queue->append("new"));
    fromThread("new2");
    EXPECT_EQ(queue->takeAll(), (QStringList{"new", "new2"}));
}

// Senders append while the main thread drains and switches the timer off: every
// message comes out once, each sender's in its order, and the main thread, draining
// only while the timer is armed (as the timer fires only then), is never left with
// messages waiting and the timer off.
TEST(DebugMessageQueueTest, UnderThreadsNoMessageWaitsWhileTheTimerIsOff)
{
    clsDebugMessageQueue queue;
    constexpr int kThreads = 6;
    constexpr int kEach = 3000;
    // Counts the appends that returned true; atomic because all senders add to it.
    std::atomic<int> arms{0};
    std::vector<std::thread> senders;
    for (int t = 0; t < kThreads; ++t) {
        senders.emplace_back([&queue, &arms, t] {
            for (int i = 0; i < kEach; ++i) {
                if (queue.append(QStringLiteral("%1 %2").arg(t).arg(i)))
                    arms.fetch_add(1);
            }
        });
    }
    std::vector<int> next(kThreads, 0);
    int seen = 0;
    int offs = 0;
    const auto drain = [&] {
        // As the window does: until found empty, which switches the timer off.
        for (QStringList batch = queue.takeAll(); !batch.isEmpty(); batch = queue.takeAll()) {
            for (const QString &line : batch) {
                const QStringList parts = line.split(' ');
                const int t = parts[0].toInt();
                // A failed assertion returns from this lambda only; the loop that calls it has to
                // look for the failure itself.
                ASSERT_EQ(parts[1].toInt(), next[t]) << "sender " << t;
                ++next[t];
                ++seen;
            }
        }
        // Reached only after a take came back empty, so it counts how often the timer was switched
        // off.
        ++offs;
    };
    // If messages were left waiting with the timer off, the loop would never end by itself; after
    // 20 seconds the count below fails instead.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (seen < kThreads * kEach && std::chrono::steady_clock::now() < deadline) {
        if (queue.armed())
            drain();
        else
            std::this_thread::yield();
        if (HasFatalFailure())
            break;
    }
    // Runs after a failure too: destroying a std::thread that was not joined ends the program.
    for (std::thread &s : senders)
        s.join();
    EXPECT_EQ(seen, kThreads * kEach);
    EXPECT_FALSE(queue.armed());
    // Every drain began on an arming since the last one ended (one drain may also
    // meet a sender that armed the timer in its last look).
    EXPECT_GE(arms.load(), offs);
}

}  // namespace
