/*
 * Keeps a page list as a chain of runs, where a run either refers to a stretch of the origin's
 * pages or holds pages of its own. Reads locate a row through find; operator[], insert and erase
 * cut the run they land in and pass the pieces to replace, which tidies the chain. Even const
 * access may therefore rewrite the runs and the remembered position, so one object must not be
 * read on two threads at once.
 */
#include "model/clsPageMapRows.h"

#include <algorithm>
#include <iterator>

clsPageMapRows::clsPageMapRows(const clsVirtualPageList &pages)
{
    for (const clsVirtualPagePtr &p : pages)
        push_back(p);
}

clsPageMapRows::clsPageMapRows(std::initializer_list<clsVirtualPagePtr> pages)
{
    for (const clsVirtualPagePtr &p : pages)
        push_back(p);
}

clsPageMapRows::clsPageMapRows(std::shared_ptr<const clsPageMapPages::Origin> origin, std::size_t size)
    : mOrigin(std::move(origin)), mSize(size)
{
    // No run is made for zero rows, as the chain never holds an empty run.
    if (mSize > 0)
        mRuns.push_back(Run{0, mSize, {}});
}

clsPageMapRows::Place clsPageMapRows::find(std::size_t row) const
{
    std::size_t k = mLastRun, start = mLastRunStart;
    // The remembered run may lie past the end of the chain; the walk then restarts at the first
    // run.
    if (k >= mRuns.size())
        k = start = 0;
    while (row < start) {
        --k;
        start -= mRuns[k].count;
    }
    // With runs of 5, 1 and 4 rows, row 7 passes the first two (start becomes 6) and gives run 2,
    // place 1.
    while (k < mRuns.size() && row >= start + mRuns[k].count) {
        start += mRuns[k].count;
        ++k;
    }
    mLastRun = k;
    mLastRunStart = start;
    return {k, row - start};
}

void clsPageMapRows::replace(std::size_t k, std::vector<Run> &&runs) const
{
    mLastRun = mLastRunStart = 0;
    // Callers may pass pieces of no rows, as when a cut falls on a run's edge. They must go: a run
    // without own pages counts as mapped.
    runs.erase(std::remove_if(runs.begin(), runs.end(), [](const Run &r) { return r.count == 0; }), runs.end());
    const std::size_t placed = runs.size();
    mRuns.erase(mRuns.begin() + std::ptrdiff_t(k));
    mRuns.insert(mRuns.begin() + std::ptrdiff_t(k), std::make_move_iterator(runs.begin()),
                 std::make_move_iterator(runs.end()));
    // Side by side: the rows' own pages make one run, and so do pages of the map in order.
    const std::size_t first = k > 0 ? k - 1 : 0;
    // Joining begins one run before the placed ones and also tries the last placed run against its
    // right neighbour.
    std::size_t last = k + placed;
    for (std::size_t j = first; j < last && j + 1 < mRuns.size();) {
        Run &a = mRuns[j], &b = mRuns[j + 1];
        // Mapped runs join only when the origin's pages continue: 0..3 and 4..9 do, 0..2 and 4..9
        // do not.
        const bool join = a.mapped() ? b.mapped() && a.from + a.count == b.from : !b.mapped();
        if (!join) {
            ++j;
            continue;
        }
        a.own.insert(a.own.end(), std::make_move_iterator(b.own.begin()), std::make_move_iterator(b.own.end()));
        a.count += b.count;
        mRuns.erase(mRuns.begin() + std::ptrdiff_t(j + 1));
        // After a join j stays put, so the grown run is tried against its next neighbour.
        --last;
    }
}

clsVirtualPagePtr clsPageMapRows::operator[](std::size_t row) const
{
    if (row >= mSize)
        return nullptr;
    const Place p = find(row);
    Run &run = mRuns[p.run];
    if (!run.mapped())
        return run.own[p.at].page;
    const std::size_t from = run.from + p.at;
    const clsVirtualPage *page = mOrigin->page(from);
    // A missing entry also becomes an own row, with a null page that still remembers its source
    // index.
    Own copy{page ? std::make_shared<clsVirtualPage>(*page) : nullptr, from};
    if (copy.page)
        mCopiedFrom[copy.page.get()] = from;
    clsVirtualPagePtr made = copy.page;
    const std::size_t count = run.count;
    std::vector<Run> runs;
    // Asking for row 5 of a run of pages 0..9 leaves pages 0..4 mapped, one own row, and pages
    // 6..9 mapped.
    runs.push_back(Run{run.from, p.at, {}});
    runs.push_back(Run{0, 1, {std::move(copy)}});
    runs.push_back(Run{from + 1, count - p.at - 1, {}});
    // The reference to the run is dead after this call, so everything needed from it was read
    // before.
    replace(p.run, std::move(runs));
    return made;
}

const clsVirtualPage *clsPageMapRows::look(std::size_t row) const
{
    if (row >= mSize)
        return nullptr;
    const Place p = find(row);
    const Run &run = mRuns[p.run];
    return run.mapped() ? mOrigin->page(run.from + p.at) : run.own[p.at].page.get();
}

std::size_t clsPageMapRows::shownBefore(std::size_t end) const
{
    std::size_t shown = 0;
    end = std::min(end, mSize);
    for (const Run &run : mRuns) {
        if (end == 0)
            break;
        const std::size_t n = std::min(end, run.count);
        if (run.mapped())
            shown += mOrigin->shownIn(run.from, run.from + n);
        else
            shown += std::size_t(std::count_if(run.own.begin(), run.own.begin() + std::ptrdiff_t(n),
                                               [](const Own &o) { return o.page && !o.page->DoIgnorePage(); }));
        end -= n;
    }
    return shown;
}

void clsPageMapRows::insert(std::size_t at, clsVirtualPagePtr page)
{
    at = std::min(at, mSize);
    const auto known = page ? mCopiedFrom.find(page.get()) : mCopiedFrom.end();
    Own own{std::move(page), known == mCopiedFrom.end() ? kNoSource : known->second};
    // The size is raised first, so the test below recognises an append by at being the new last
    // row.
    ++mSize;
    mLastRun = mLastRunStart = 0;
    if (at + 1 == mSize) {
        if (!mRuns.empty() && !mRuns.back().mapped()) {
            mRuns.back().own.push_back(std::move(own));
            ++mRuns.back().count;
        } else {
            mRuns.push_back(Run{0, 1, {std::move(own)}});
        }
        return;
    }
    const Place p = find(at);
    Run &run = mRuns[p.run];
    if (!run.mapped()) {
        run.own.insert(run.own.begin() + std::ptrdiff_t(p.at), std::move(own));
        ++run.count;
        return;
    }
    // The new row goes before the page at p.at, which opens the second mapped piece; no page of
    // the run is lost.
    std::vector<Run> runs;
    runs.push_back(Run{run.from, p.at, {}});
    runs.push_back(Run{0, 1, {std::move(own)}});
    runs.push_back(Run{run.from + p.at, run.count - p.at, {}});
    replace(p.run, std::move(runs));
}

void clsPageMapRows::erase(std::size_t row)
{
    if (row >= mSize)
        return;
    const Place p = find(row);
    Run &run = mRuns[p.run];
    --mSize;
    std::vector<Run> runs;
    // The page's entry in mCopiedFrom is left in place, so an erased copy inserted again is still
    // recognised.
    if (run.mapped()) {
        runs.push_back(Run{run.from, p.at, {}});
        runs.push_back(Run{run.from + p.at + 1, run.count - p.at - 1, {}});
    } else {
        run.own.erase(run.own.begin() + std::ptrdiff_t(p.at));
        --run.count;
        // If its last page went, this run has count 0 and replace drops it.
        runs.push_back(std::move(run));
    }
    replace(p.run, std::move(runs));
}
