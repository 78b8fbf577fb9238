#include "textdiff/TextDiffProcessor.h"
#include "foundation/modDebug.h"
#include <algorithm>
#include <mutex>

namespace WexDiff {

// One run: its tokenizer, its results and its pending hand-over. Shared with
// the run's workers, which write the results under the lock and arm the
// hand-over only while the run has not been stopped.
struct TextDiffProcessorPrivate::Run {
    LineTokenizer tokenizer;

    mutable std::mutex lock;
    bool stopped = false;
    std::unique_ptr<MainThreadInvoker> pendingInvoker;
    std::shared_ptr<const LinePass> lines;
    std::shared_ptr<const Differences> charDiffs;
};

TextDiffProcessorPrivate::~TextDiffProcessorPrivate()
{
    stopThread();
    // The workers were told to stop; they end at their next yield point.
    mThread.reset();
    mStoppedThreads.clear();
}

void TextDiffProcessorPrivate::update()
{
    reset();

    QString left;
    QString right;
    bool isSource = false;
    std::shared_ptr<const HighlightDefinition> definition;
    if (GetTexts) {
        // Read on the main thread: the host's texts live in its widgets.
        try {
            GetTexts(*this, left, right, isSource, definition);
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("TextDiffProcessor.update - ") + QString::fromUtf8(e.what()));
            return;
        }
    }
    auto run = std::make_shared<Run>();
    run->tokenizer = LineTokenizer(isSource, std::move(definition));
    mRun = run;
    mThread = std::make_unique<DiffThread>([this, run, left, right](const StopFlag &stop) {
        calculateLineDiffs(this, run, left, right, stop);
    });
}

void TextDiffProcessorPrivate::reset()
{
    stopThread();
    mRun.reset();
}

void TextDiffProcessorPrivate::stopThread()
{
    if (mRun) {
        const std::lock_guard<std::mutex> hold(mRun->lock);
        mRun->stopped = true;
        mRun->pendingInvoker.reset();
    }
    if (mThread) {
        mThread->Stop();
        mStoppedThreads.push_back(std::move(mThread));
    }
    // Stopped workers are not waited for; the ones that have ended are let go.
    std::erase_if(mStoppedThreads, [](const std::unique_ptr<DiffThread> &t) { return t->hasEnded(); });
}

// On the worker; `owner` is only used by the hand-over, on the main thread,
// which never fires once the owner has stopped the run.
void TextDiffProcessorPrivate::calculateLineDiffs(TextDiffProcessorPrivate *owner, const std::shared_ptr<Run> &run,
                                                  QString left, QString right, const StopFlag &stop)
{
    auto pass = std::make_shared<const LinePass>(runLinePass(left, right, &stop));
    const std::lock_guard<std::mutex> hold(run->lock);
    if (run->stopped)
        return;
    run->lines = std::move(pass);
    std::weak_ptr<Run> weak = run;
    run->pendingInvoker = std::make_unique<MainThreadInvoker>([owner, weak] {
        if (const auto r = weak.lock())
            owner->invokeMarkLines(r);
    });
}

void TextDiffProcessorPrivate::calculateCharDiffs(TextDiffProcessorPrivate *owner, const std::shared_ptr<Run> &run,
                                                  const StopFlag &stop)
{
    std::shared_ptr<const LinePass> lines;
    {
        const std::lock_guard<std::mutex> hold(run->lock);
        lines = run->lines;
    }
    auto chars = runCharPass(*lines, run->tokenizer, &stop);
    const std::lock_guard<std::mutex> hold(run->lock);
    if (run->stopped)
        return;
    run->charDiffs = std::move(chars);
    std::weak_ptr<Run> weak = run;
    run->pendingInvoker = std::make_unique<MainThreadInvoker>([owner, weak] {
        if (const auto r = weak.lock())
            owner->invokeMarkChars(r);
    });
}

void TextDiffProcessorPrivate::invokeMarkLines(const std::shared_ptr<Run> &run)
{
    if (run != mRun || !MarkLines)
        return;
    const std::shared_ptr<const Differences> diffs = lineDiffs();
    if (!MarkLines(*this, diffs))
        return;
    // The handler may have started a new run or reset this one.
    if (run != mRun)
        return;
    if (mThread)
        mStoppedThreads.push_back(std::move(mThread));  // the line worker, at its very end
    mThread = std::make_unique<DiffThread>(
        [this, run](const StopFlag &stop) { calculateCharDiffs(this, run, stop); });
}

void TextDiffProcessorPrivate::invokeMarkChars(const std::shared_ptr<Run> &run)
{
    if (run != mRun || !MarkCharacters)
        return;
    MarkCharacters(*this, charDiffs());
}

std::shared_ptr<const Differences> TextDiffProcessorPrivate::lineDiffs() const
{
    const std::shared_ptr<const LinePass> lines = linePass();
    return lines ? lines->lineDiffs : nullptr;
}

std::shared_ptr<const Differences> TextDiffProcessorPrivate::charDiffs() const
{
    if (!mRun)
        return nullptr;
    const std::lock_guard<std::mutex> hold(mRun->lock);
    return mRun->charDiffs;
}

std::shared_ptr<const LinePass> TextDiffProcessorPrivate::linePass() const
{
    if (!mRun)
        return nullptr;
    const std::lock_guard<std::mutex> hold(mRun->lock);
    return mRun->lines;
}

Difference TextDiffProcessor::LineDiffs(int64_t index) const
{
    const auto list = lineDiffs();
    if (!list)
        throw NilObjectException("no line differences");
    return list->at(index);
}

Difference TextDiffProcessor::CharDiffs(int64_t index) const
{
    const auto list = charDiffs();
    if (!list)
        throw NilObjectException("no character differences");
    return list->at(index);
}

int64_t TextDiffProcessor::NextCharDiff(Side side, int64_t position, bool forward) const
{
    const auto list = charDiffs();
    if (!list)
        return forward ? 0 : -1;
    const std::vector<Difference> &diffs = list->AllDiffs();
    const int64_t count = static_cast<int64_t>(diffs.size());
    if (forward) {
        for (int64_t i = 0; i < count; ++i) {
            if (diffs[size_t(i)].Start(side) > position)
                return i;
        }
        return count;
    }
    for (int64_t i = count - 1; i >= 0; --i) {
        const Difference &d = diffs[size_t(i)];
        if (d.Start(side) < position && d.Start(side) + d.Count(side) <= position)
            return i;
    }
    return -1;
}

}  // namespace WexDiff
