/*
 * Keeps one result for each page pair in a sorted list of runs, so lookups are a binary search
 * over runs, not pairs. Recording in page order only touches the last run; a pair recorded out of
 * order is inserted or cut into a run, then joined with equal neighbours. The pair total grows
 * only when a page had no result before.
 */
#include "engine/coordinator/CheckPairResults.h"

#include <algorithm>
#include <bit>
#include <stdexcept>
#include <string>

bool CheckPairResults::Result::sameAs(const Result &other) const
{
    // Compared with ==, two NaN shares would never be equal, and such pairs could not share a run.
    return std::bit_cast<quint64>(percent) == std::bit_cast<quint64>(other.percent) && count == other.count &&
        failed == other.failed;
}

std::size_t CheckPairResults::runOf(qint64 page) const
{
    // The run before the first one starting after page is the only one that can hold it. With runs
    // 1-3 and 7-9, page 5 gets run 0, which ends at 4, so the answer is 2: none.
    const auto after = std::upper_bound(mRuns.begin(), mRuns.end(), page,
                                        [](qint64 p, const Run &r) { return p < r.first; });
    if (after == mRuns.begin())
        return mRuns.size();
    const std::size_t run = std::size_t(after - mRuns.begin()) - 1;
    return page < mRuns[run].end() ? run : mRuns.size();
}

void CheckPairResults::joinAround(std::size_t run)
{
    // The later neighbour is joined first: erasing it leaves the index run valid for the second
    // join.
    if (run + 1 < mRuns.size() && mRuns[run].end() == mRuns[run + 1].first &&
        mRuns[run].result.sameAs(mRuns[run + 1].result)) {
        mRuns[run].count += mRuns[run + 1].count;
        mRuns.erase(mRuns.begin() + std::ptrdiff_t(run) + 1);
    }
    if (run > 0 && mRuns[run - 1].end() == mRuns[run].first && mRuns[run - 1].result.sameAs(mRuns[run].result)) {
        mRuns[run - 1].count += mRuns[run].count;
        mRuns.erase(mRuns.begin() + std::ptrdiff_t(run));
    }
}

void CheckPairResults::record(qint64 page, const Result &result)
{
    // The check records its pairs in page order: the next pair extends the last run.
    if (mRuns.empty() || page >= mRuns.back().end()) {
        ++mPairs;
        if (!mRuns.empty() && page == mRuns.back().end() && mRuns.back().result.sameAs(result))
            ++mRuns.back().count;
        else
            mRuns.push_back(Run{page, 1, result});
        return;
    }
    const std::size_t at = runOf(page);
    if (at == mRuns.size()) {
        ++mPairs;
        const auto before = std::upper_bound(mRuns.begin(), mRuns.end(), page,
                                             [](qint64 p, const Run &r) { return p < r.first; });
        // Taken before the insert, which invalidates the iterator.
        const std::size_t run = std::size_t(before - mRuns.begin());
        mRuns.insert(before, Run{page, 1, result});
        joinAround(run);
        return;
    }
    if (mRuns[at].result.sameAs(result))
        return;
    // The run is cut around the pair: what came before, the pair, what comes after.
    const Run whole = mRuns[at];
    // Recording page 4 in a run of 1-10 gives 1-3, 4 and 5-10, with counts 3, 1 and 6.
    std::vector<Run> pieces;
    if (page > whole.first)
        pieces.push_back(Run{whole.first, page - whole.first, whole.result});
    pieces.push_back(Run{page, 1, result});
    if (page + 1 < whole.end())
        pieces.push_back(Run{page + 1, whole.end() - page - 1, whole.result});
    mRuns.erase(mRuns.begin() + std::ptrdiff_t(at));
    mRuns.insert(mRuns.begin() + std::ptrdiff_t(at), pieces.begin(), pieces.end());
    // The pair's own piece sits one further when a front piece precedes it. It can only join a
    // neighbour when it lay at the run's edge.
    joinAround(at + (page > whole.first ? 1 : 0));
}

void CheckPairResults::clear()
{
    mRuns.clear();
    mRuns.shrink_to_fit();
    mPairs = 0;
}

std::optional<CheckPairResults::Result> CheckPairResults::find(qint64 page) const
{
    const std::size_t run = runOf(page);
    if (run == mRuns.size())
        return std::nullopt;
    return mRuns[run].result;
}

bool CheckPairResults::failed(qint64 page) const
{
    // A pair without a result counts as not failed.
    const std::optional<Result> r = find(page);
    return r && r->failed;
}

std::vector<qint64> CheckPairResults::failedPages() const
{
    std::vector<qint64> pages;
    for (const Run &run : mRuns)
        if (run.result.failed)
            for (qint64 p = run.first; p < run.end(); ++p)
                pages.push_back(p);
    return pages;
}

qint64 CheckPairResults::failedCount() const
{
    qint64 n = 0;
    for (const Run &run : mRuns)
        if (run.result.failed)
            n += run.count;
    return n;
}

const CheckPairResults::Result &CheckPairResults::at(qint64 page) const
{
    const std::size_t run = runOf(page);
    if (run == mRuns.size())
        throw std::out_of_range("CheckPairResults.at - no result for page pair " + std::to_string(page));
    // The reference points into the runs and holds only until the next record or clear.
    return mRuns[run].result;
}
