/*
 * Runs a TextDiffProcessor on small texts and checks what its callbacks receive, in which order,
 * and what stays unreported when a run is replaced, reset or destroyed. Host plugs into the
 * callbacks and records each delivery under the left text fetched most recently. Deliveries wait
 * in the event loop of the test's thread, so a test has to pump it through waitFor or settle
 * before it can expect one. BlockingDefinition holds a run inside its character pass for the tests
 * that interrupt it there.
 */
#include "printers.h"
#include "textdiff/TextDiffProcessor.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <gtest/gtest.h>
#include <atomic>
#include <memory>

using namespace WexDiff;

namespace {

// Long enough for any run of these small texts, however busy the machine; a run that
// never ends fails in seconds.
bool waitFor(const std::function<bool()> &done, int timeoutMs = 15000)
{
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the clock and before any events run, so one that already
    // holds returns at once and delivers nothing that is still queued.
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        // Hand-overs are queued to this thread; without pumping here the condition would stay
        // false until the timeout.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Lets the event loop run for a while, so that late hand-overs would arrive.
void settle(int ms = 150)
{
    QElapsedTimer clock;
    clock.start();
    // There is no early way out: that something does not arrive can only be shown by waiting the
    // whole time, so each call costs its full length.
    while (clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
}

// Holds the character pass inside the tokenizer until released.
class BlockingDefinition : public HighlightDefinition {
public:
    QString Name() const override { return QStringLiteral("Blocking"); }
    std::vector<TextSegment> Highlight(std::u32string_view text) const override
    {
        // Set before the wait starts, so a test that sees it knows the pass is now held in the
        // loop below.
        entered = true;
        QElapsedTimer held;  // never past the test's end, should it fail before the release
        held.start();
        while (!released && held.elapsed() < 15000)
            QThread::msleep(1);
        return {{0, int64_t(text.size())}};
    }
    // Mutable because Highlight is const, and atomic because the pass writes it while the test's
    // thread polls it.
    mutable std::atomic<bool> entered{false};
    std::atomic<bool> released{false};
};

// A host that records what arrives.
struct Host {
    QString left, right;
    std::shared_ptr<const HighlightDefinition> definition;
    bool answer = true;
    int getTexts = 0;
    bool getTextsOnMainThread = false;
    std::vector<QString> markedLinesFor;  // the left text of the run that delivered
    std::vector<QString> markedCharsFor;
    std::shared_ptr<const Differences> lines, chars;

    // The callbacks keep this pointer, so the Host must neither move nor go away while the
    // processor may still call them.
    void attach(TextDiffProcessor &p)
    {
        p.GetTexts = [this](TextDiffProcessorPrivate &, QString &l, QString &r, bool &isSource,
                            std::shared_ptr<const HighlightDefinition> &def) {
            ++getTexts;
            getTextsOnMainThread = QThread::currentThread() == QCoreApplication::instance()->thread();
            // The arguments arrive empty, not source and without a definition, so a callback that
            // leaves one alone gets that default.
            EXPECT_TRUE(l.isEmpty() && r.isEmpty() && !isSource && !def);
            l = left;
            r = right;
            def = definition;
            // A late delivery of a replaced run would be recorded under the new run's text, so the
            // tests compare the whole list: a stale delivery shows as one entry too many.
            current = left;
        };
        p.MarkLines = [this](TextDiffProcessorPrivate &, const std::shared_ptr<const Differences> &d) {
            markedLinesFor.push_back(current);
            lines = d;
            return answer;
        };
        p.MarkCharacters = [this](TextDiffProcessorPrivate &, const std::shared_ptr<const Differences> &d) {
            markedCharsFor.push_back(current);
            chars = d;
        };
    }
    QString current;
};

}  // namespace

TEST(TextDiffProcessor, ARunDeliversLinesThenCharacters)
{
    TextDiffProcessor processor;
    Host host;
    host.left = QStringLiteral("same\nfoo bar\nsame");
    host.right = QStringLiteral("same\nfoo baz\nsame");
    host.attach(processor);
    EXPECT_EQ(processor.LineDiffs(), nullptr);

    processor.Update();
    // No events were pumped since Update, so the texts must have been fetched within the call
    // itself.
    EXPECT_EQ(host.getTexts, 1);
    EXPECT_TRUE(host.getTextsOnMainThread);
    ASSERT_TRUE(waitFor([&] { return !host.markedCharsFor.empty(); }));
    ASSERT_EQ(host.markedLinesFor.size(), 1u);
    EXPECT_EQ(host.lines->AllDiffs(), std::vector{Difference(1, 1, 1, 1)});
    EXPECT_EQ(processor.LineDiffs(), host.lines);
    // Characters count through the whole text: "same" and its line end take 0 to 4, "foo ba" takes
    // 5 to 10, and the changed letter is at 11.
    EXPECT_EQ(host.chars->AllDiffs(), std::vector{Difference(11, 11, 11, 11)});
    EXPECT_EQ(processor.CharDiffs(), host.chars);
    EXPECT_EQ(processor.CharDiffs(0), Difference(11, 11, 11, 11));
    EXPECT_EQ(processor.linePass()->left.lineCount(), 3);

    processor.Reset();
    EXPECT_EQ(processor.LineDiffs(), nullptr);
    EXPECT_EQ(processor.CharDiffs(), nullptr);
    // Once the results are gone, access by index throws, whereas the calls without an index give
    // null.
    EXPECT_THROW(processor.LineDiffs(0), NilObjectException);
    settle(50);
    EXPECT_EQ(host.markedCharsFor.size(), 1u);
}

TEST(TextDiffProcessor, MarkLinesFalseOrMissingEndsTheRun)
{
    for (const bool withHandler : {true, false}) {
        TextDiffProcessor processor;
        Host host;
        host.left = QStringLiteral("a");
        host.right = QStringLiteral("b");
        host.answer = false;
        host.attach(processor);
        // Taken away after attach, so the second round has every callback but this one.
        if (!withHandler)
            processor.MarkLines = nullptr;
        processor.Update();
        // The line result can be seen before its hand-over has run, so this wait alone proves
        // nothing about MarkLines; the settle below gives the call its chance.
        ASSERT_TRUE(waitFor([&] { return processor.LineDiffs() != nullptr; }));
        settle();
        EXPECT_EQ(host.markedLinesFor.size(), withHandler ? 1u : 0u);
        EXPECT_TRUE(host.markedCharsFor.empty());
        EXPECT_EQ(processor.CharDiffs(), nullptr);
    }
}

TEST(TextDiffProcessor, WithoutTextsComparesTwoEmptyTexts)
{
    TextDiffProcessor processor;
    std::shared_ptr<const Differences> chars;
    processor.MarkLines = [](TextDiffProcessorPrivate &, const std::shared_ptr<const Differences> &d) {
        EXPECT_TRUE(d->empty());
        return true;
    };
    processor.MarkCharacters = [&](TextDiffProcessorPrivate &, const std::shared_ptr<const Differences> &d) {
        chars = d;
    };
    processor.Update();
    ASSERT_TRUE(waitFor([&] { return chars != nullptr; }));
    EXPECT_TRUE(chars->empty());
    // An empty text has no lines, and its offsets hold just the closing 0.
    EXPECT_EQ(processor.linePass()->left.offsets, std::vector<int64_t>{0});
}

TEST(TextDiffProcessor, AFailingGetTextsEndsTheRunSilently)
{
    TextDiffProcessor processor;
    Host host;
    host.attach(processor);
    processor.GetTexts = [](TextDiffProcessorPrivate &, QString &, QString &, bool &,
                            std::shared_ptr<const HighlightDefinition> &) { throw std::runtime_error("pane gone"); };
    // Update calls GetTexts directly on this thread, so an exception that got out of it would fail
    // the test here.
    processor.Update();
    settle();
    EXPECT_TRUE(host.markedLinesFor.empty());
    EXPECT_EQ(processor.LineDiffs(), nullptr);
}

// A new run while the old one's line pass may still run or its hand-over wait:
// only the new run reports.
TEST(TextDiffProcessor, ANewRunDropsTheOldRunsLinePass)
{
    TextDiffProcessor processor;
    Host host;
    host.attach(processor);
    QString big;
    // The many lines give the first run's line pass enough work that the second Update is likely
    // to come while it is still busy.
    for (int i = 0; i < 60000; ++i)
        big += QString::number(i % 97) + QStringLiteral(" line\n");
    host.left = QStringLiteral("first");
    host.right = big;
    processor.Update();
    host.left = QStringLiteral("second");
    host.right = QStringLiteral("second\nplus");
    // No events run between the two calls, so the first run cannot have handed anything over
    // before it is replaced.
    processor.Update();
    ASSERT_TRUE(waitFor([&] { return !host.markedCharsFor.empty(); }));
    settle();
    EXPECT_EQ(host.markedLinesFor, std::vector<QString>{QStringLiteral("second")});
    EXPECT_EQ(host.markedCharsFor, std::vector<QString>{QStringLiteral("second")});
    EXPECT_EQ(processor.LineDiffs()->AllDiffs(), std::vector{Difference(1, -1, 1, 1)});
}

// The old run is stopped in the middle of its character pass.
TEST(TextDiffProcessor, ANewRunStopsARunningCharacterPass)
{
    TextDiffProcessor processor;
    Host host;
    host.attach(processor);
    auto blocking = std::make_shared<BlockingDefinition>();
    host.left = QStringLiteral("old a");
    host.right = QStringLiteral("old b");
    host.definition = blocking;
    processor.Update();
    // The wait also pumps the MarkLines hand-over, whose true answer lets the character pass
    // begin; without it the tokenizer would not be reached.
    ASSERT_TRUE(waitFor([&] { return blocking->entered.load(); }));
    EXPECT_EQ(host.markedLinesFor.size(), 1u);

    host.left = QStringLiteral("new x");
    host.right = QStringLiteral("new y");
    host.definition = nullptr;
    processor.Update();
    // Released only after the new run has begun, so the old pass wakes up already replaced and its
    // result must be dropped.
    blocking->released = true;
    ASSERT_TRUE(waitFor([&] { return !host.markedCharsFor.empty(); }));
    settle();
    EXPECT_EQ(host.markedCharsFor, std::vector<QString>{QStringLiteral("new x")});
    EXPECT_EQ(host.chars->AllDiffs(), std::vector{Difference(4, 4, 4, 4)});
}

TEST(TextDiffProcessor, ResetCancelsAWaitingHandOver)
{
    TextDiffProcessor processor;
    Host host;
    host.left = QStringLiteral("a");
    host.right = QStringLiteral("b");
    host.attach(processor);
    processor.Update();
    // Let the line pass finish without running the event loop, so its hand-over waits.
    QElapsedTimer clock;
    clock.start();
    // Polls without waitFor, which would pump the event loop and deliver the very hand-over that
    // has to be waiting when Reset is called.
    while (processor.LineDiffs() == nullptr && clock.elapsed() < 10000)
        QThread::msleep(1);
    ASSERT_NE(processor.LineDiffs(), nullptr);
    processor.Reset();
    settle();
    EXPECT_TRUE(host.markedLinesFor.empty());
    EXPECT_EQ(processor.LineDiffs(), nullptr);
}

TEST(TextDiffProcessor, DestroyedWhileRunningReportsNothing)
{
    // Declared outside the blocks so that it outlives both processors and can still record a call
    // that comes too late.
    Host host;
    QString big;
    for (int i = 0; i < 40000; ++i)
        big += QString::number(i % 13) + QStringLiteral("\n");
    host.left = big;
    host.right = big + QStringLiteral("tail");
    auto blocking = std::make_shared<BlockingDefinition>();
    {
        auto processor = std::make_unique<TextDiffProcessor>();
        host.attach(*processor);
        // The processor is destroyed at the end of this block, right after its run has started.
        processor->Update();
    }
    {
        // And once more with the character pass blocked inside the tokenizer.
        auto processor = std::make_unique<TextDiffProcessor>();
        host.left = QStringLiteral("p");
        host.right = QStringLiteral("q");
        host.definition = blocking;
        host.attach(*processor);
        processor->Update();
        ASSERT_TRUE(waitFor([&] { return blocking->entered.load(); }));
        // Without the release the pass could stay in the tokenizer for up to 15 seconds after the
        // processor starts to go.
        blocking->released = true;
    }
    // The second run has rightly delivered its lines by now, so the count is compared with itself
    // later and not with zero.
    const size_t linesBefore = host.markedLinesFor.size();
    settle();
    EXPECT_EQ(host.markedLinesFor.size(), linesBefore);
    EXPECT_TRUE(host.markedCharsFor.empty());
}

TEST(TextDiffProcessor, NextCharDiffStepsOverTheDifferenceItStandsIn)
{
    TextDiffProcessor processor;
    Host host;
    host.left = QStringLiteral("aXbbbYcccZ");  // differences at 1, 5 and 9 on the left
    host.right = QStringLiteral("a1bbb2ccc3");
    host.attach(processor);
    // With no results yet, a search forward gives 0, the number of differences, and a search
    // backward gives -1; both mean that there is none.
    EXPECT_EQ(processor.NextCharDiff(Side::Left, 0, true), 0);
    EXPECT_EQ(processor.NextCharDiff(Side::Left, 0, false), -1);
    processor.Update();
    ASSERT_TRUE(waitFor([&] { return !host.markedCharsFor.empty(); }));
    ASSERT_EQ(processor.CharDiffs()->size(), 3);
    const struct {
        int64_t position;
        bool forward;
        int64_t index;
    } rows[] = {
        {0, true, 0}, {1, true, 1}, {4, true, 1}, {5, true, 2}, {9, true, 3},
        {9, false, 1}, {6, false, 1}, {5, false, 0}, {1, false, -1}, {20, false, 2},
    };
    // Differences 0, 1 and 2 stand at 1, 5 and 9. From 4 forward the next is 1, but from 5, on
    // that difference, it is 2; backward, 6 gives 1 and 5 gives 0. Past the last one the answer is
    // 3. Each change swaps one character for one, so the right side has the same positions as the
    // left.
    for (const auto &r : rows)
        EXPECT_EQ(processor.NextCharDiff(Side::Right, r.position, r.forward), r.index)
            << r.position << (r.forward ? " forward" : " backward");
}
