#pragma once
#include "textdiff/Difference.h"
#include "textdiff/DiffPasses.h"
#include "textdiff/DiffThread.h"
#include "textdiff/Tokenizer.h"
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace WexDiff {

// Asked for a result list that does not exist (no pass has delivered one).
class NilObjectException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The state and the two passes of the text diff. A run fetches both texts on
// the main thread (GetTexts), compares them line by line on a worker, hands the
// line differences to the main thread (MarkLines) and, when the host answers
// true, compares the changed blocks token by token on a second worker and
// hands the character differences over (MarkCharacters).
//
// Each run owns its inputs and results; a worker writes only to its own run,
// and a run that has been replaced or reset is stopped and its pending
// hand-over cancelled, so no event of an abandoned run ever arrives.
class TextDiffProcessorPrivate : public QObject {
public:
    // Events; each has at most one handler. GetTexts fills in both texts, the
    // flag that they are program source and the syntax definition that cuts a
    // changed line into tokens (none: single characters).
    using GetTextsHandler = std::function<void(TextDiffProcessorPrivate &, QString &left, QString &right,
                                               bool &isSource, std::shared_ptr<const HighlightDefinition> &)>;
    using MarkLinesHandler = std::function<bool(TextDiffProcessorPrivate &, const std::shared_ptr<const Differences> &)>;
    using MarkCharactersHandler =
        std::function<void(TextDiffProcessorPrivate &, const std::shared_ptr<const Differences> &)>;

    GetTextsHandler GetTexts;
    MarkLinesHandler MarkLines;
    MarkCharactersHandler MarkCharacters;

    explicit TextDiffProcessorPrivate(QObject *parent = nullptr) : QObject(parent) {}
    ~TextDiffProcessorPrivate() override;

protected:
    virtual void update();
    virtual void reset();

    std::shared_ptr<const Differences> lineDiffs() const;
    std::shared_ptr<const Differences> charDiffs() const;
    // Both texts as split by the current run's line pass; none before it ends.
    std::shared_ptr<const LinePass> linePass() const;

private:
    struct Run;

    void stopThread();
    void invokeMarkLines(const std::shared_ptr<Run> &run);
    void invokeMarkChars(const std::shared_ptr<Run> &run);
    static void calculateLineDiffs(TextDiffProcessorPrivate *owner, const std::shared_ptr<Run> &run, QString left,
                                   QString right, const StopFlag &stop);
    static void calculateCharDiffs(TextDiffProcessorPrivate *owner, const std::shared_ptr<Run> &run,
                                   const StopFlag &stop);

    std::shared_ptr<Run> mRun;
    std::unique_ptr<DiffThread> mThread;
    std::vector<std::unique_ptr<DiffThread>> mStoppedThreads;
};

// The processor a host places. All calls on the main thread.
class TextDiffProcessor : public TextDiffProcessorPrivate {
public:
    using TextDiffProcessorPrivate::TextDiffProcessorPrivate;

    // Stops a running pass, drops its pending hand-over, clears all results and
    // starts a new run.
    void Update() { update(); }
    // The same stop and clearing, without a new run.
    void Reset() { reset(); }

    // The differences of the current run's line pass, or none until it has ended.
    std::shared_ptr<const Differences> LineDiffs() const { return lineDiffs(); }
    std::shared_ptr<const Differences> CharDiffs() const { return charDiffs(); }
    // One difference of the lists above; NilObjectException when there is no
    // list, std::out_of_range for an index outside it.
    Difference LineDiffs(int64_t index) const;
    Difference CharDiffs(int64_t index) const;

    // The index in CharDiffs of the nearest character difference on that side
    // after the position (forward) or before it, stepping over one that contains
    // the position; -1 or the list's size when there is none (no wrapping).
    int64_t NextCharDiff(Side side, int64_t position, bool forward) const;

    using TextDiffProcessorPrivate::linePass;
};

}  // namespace WexDiff
