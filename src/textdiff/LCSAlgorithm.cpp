/*
 * Turns the match of two sequences into an ordered list of the runs that have no partner.
 * Calculate gives the strings ids, matchRuns finds the common pairs, and differencesFromRuns
 * records the gaps between them. FindDifferencesWithin takes the same path but falls back to one
 * coarse record when the match exceeds its budget. differencesFromMatch starts from a match array
 * instead and feeds a RunCollector element by element.
 */
#include "textdiff/LCSAlgorithm.h"
#include "textdiff/LcsCore.h"
#include "textdiff/Interner.h"
#include <algorithm>
#include <optional>

namespace WexDiff {
namespace {

// Collects the runs of unmatched elements while the sequences are walked.
class RunCollector {
public:
    // The first unmatched element opens the pending run; later ones only move an end. The right
    // end stays -1 until a right element joins, while bi keeps the place on that side.
    void onANotB(int64_t ai, int64_t bi)
    {
        if (mPending)
            mPending->SetLeft(ai);
        else
            mPending.emplace(ai, ai, bi, -1);
    }
    void onBNotA(int64_t ai, int64_t bi)
    {
        if (mPending)
            mPending->SetRight(bi);
        else
            mPending.emplace(ai, -1, bi, bi);
    }
    void onMatch()
    {
        if (mPending) {
            mDiffs.Append(*mPending);
            mPending.reset();
        }
    }
    Differences finish()
    {
        // A run that reaches the end has no match after it to close it.
        onMatch();
        return std::move(mDiffs);
    }

private:
    Differences mDiffs;
    std::optional<Difference> mPending;
};

}  // namespace

Differences differencesFromMatch(const std::vector<int64_t> &match, int64_t leftCount, int64_t rightCount)
{
    const int64_t lastA = leftCount - 1;
    const int64_t lastB = rightCount - 1;
    RunCollector runs;
    int64_t ai = 0;
    int64_t bi = 0;
    for (; ai < static_cast<int64_t>(match.size()); ++ai) {
        const int64_t v = match[size_t(ai)];
        if (v < 0) {
            runs.onANotB(ai, bi);
            continue;
        }
        // Partners must ascend. With match {0, 2}, left position 1 finds bi at 1 and v at 2, so
        // right position 1 is reported before the pair closes the run.
        while (bi < v) {
            runs.onBNotA(ai, bi);
            ++bi;
        }
        runs.onMatch();
        ++bi;
    }
    // Nothing matches after this point, so all that is left joins one record; a
    // run over both sides is the same record whichever order it is reported in.
    while (ai <= lastA || bi <= lastB) {
        if (ai == lastA + 1 && bi <= lastB) {
            for (; bi <= lastB; ++bi)
                runs.onBNotA(ai, bi);
        }
        if (bi == lastB + 1 && ai <= lastA) {
            for (; ai <= lastA; ++ai)
                runs.onANotB(ai, bi);
        }
        if (ai <= lastA) {
            runs.onANotB(ai, bi);
            ++ai;
        }
        if (bi <= lastB) {
            runs.onBNotA(ai, bi);
            ++bi;
        }
    }
    return runs.finish();
}

Differences FindDifferencesOfIds(std::span<const int32_t> left, std::span<const int32_t> right, int32_t alphabet,
                                 const StopFlag *stop)
{
    detail::CommonRuns runs;
    detail::LcsOptions options;
    options.stop = stop;
    detail::matchRuns(left, right, alphabet, runs, options);
    return differencesFromRuns(runs, static_cast<int64_t>(left.size()), static_cast<int64_t>(right.size()));
}

Differences differencesFromRuns(const detail::CommonRuns &runs, int64_t leftCount, int64_t rightCount)
{
    // Between two matched pairs (and before the first, after the last) the
    // unmatched elements of both sides make one record.
    Differences diffs;
    int64_t ai = runs.prefix;
    int64_t bi = runs.prefix;
    auto matched = [&](int64_t i, int64_t j) {
        // With a prefix of 1, a next pair (3, 1) records left 1..2 and right 1..0: a side without
        // elements ends one before its start.
        if (i > ai || j > bi)
            diffs.Append(Difference(ai, i - 1, bi, j - 1));
        ai = i + 1;
        bi = j + 1;
    };
    // The middle pairs are in descending order and relative to the prefix, so they are walked
    // backwards and shifted.
    for (auto it = runs.middle.rbegin(); it != runs.middle.rend(); ++it)
        matched(runs.prefix + it->first, runs.prefix + it->second);
    // The first suffix pair, or the position past both ends when there is no suffix, closes the
    // last gap.
    matched(leftCount - runs.suffix, rightCount - runs.suffix);
    return diffs;
}

BudgetedDifferences FindDifferencesWithin(std::span<const int32_t> left, std::span<const int32_t> right,
                                          int32_t alphabet, const detail::LcsOptions &options)
{
    BudgetedDifferences out;
    detail::CommonRuns ownRuns;
    detail::CommonRuns &runs = options.workspace ? options.workspace->runs : ownRuns;
    const size_t nl = left.size(), nr = right.size();
    if (detail::matchRuns(left, right, alphabet, runs, options)) {
        out.diffs = differencesFromRuns(runs, int64_t(nl), int64_t(nr));
        return out;
    }
    out.overBudget = true;
    size_t p = 0;
    while (p < nl && p < nr && left[p] == right[p])
        ++p;
    size_t s = 0;
    while (s < nl - p && s < nr - p && left[nl - 1 - s] == right[nr - 1 - s])
        ++s;
    // Left 1 2 3 9 and right 1 4 9 give p = 1 and s = 1, so the record spans left 1..2 and right
    // 1..1.
    out.diffs.Append(Difference(int64_t(p), int64_t(nl - s) - 1, int64_t(p), int64_t(nr - s) - 1));
    return out;
}

Differences LCSAlgorithm::Calculate(const StopFlag *stop)
{
    // One interner serves both sides, so equal strings share an id across them. An empty side has
    // Ubound -1 and adds 0 to the expected size.
    detail::StringInterner ids(size_t(std::max<int64_t>(0, a.Ubound() + 1) + std::max<int64_t>(0, b.Ubound() + 1)));
    auto intern = [&](const StringArrayAccessor &seq) {
        std::vector<int32_t> out;
        const int64_t last = seq.Ubound();
        out.reserve(size_t(last + 1));
        for (int64_t i = 0; i <= last; ++i)
            out.push_back(ids.intern(seq.Item(i)));
        return out;
    };
    const std::vector<int32_t> left = intern(a);
    const std::vector<int32_t> right = intern(b);
    return FindDifferencesOfIds(left, right, ids.size(), stop);
}

Differences FindDifferences(const std::vector<std::u32string> &left, const std::vector<std::u32string> &right)
{
    const StringArray l(left);
    const StringArray r(right);
    return LCSAlgorithm(l, r).Calculate();
}

}  // namespace WexDiff
