#include "textdiff/LcsCore.h"
#include "textdiff/LcsBitRows.h"
#include "textdiff/FreeBits.h"
#include <algorithm>
#include <bit>
#include <stdexcept>

namespace WexDiff::detail {
namespace {

// The steps of a binary search over count entries.
uint64_t searchSteps(int32_t count) { return uint64_t(std::bit_width(uint32_t(count))); }
// A link made and its thresholds' bits changed: a few scattered writes, and
// the link's share of the compactions.
constexpr uint64_t kLinkSteps = 8;

// One step of a common subsequence: the link stored for the threshold one
// below when this one was made, and the matched pair (relative to the middles).
struct Link {
    int32_t prev;
    int32_t i;
    int32_t j;
};

// The threshold table over the middles of a and b.
//
// T[k] is the smallest position of b at which a common subsequence of length
// k + 1 can end, over the rows of a processed so far. Processing row i with the
// positions P of b that hold a[i], in descending order, puts each j into the
// first slot whose threshold exceeds j (and skips a j that already is a
// threshold); so the net effect of a row is: in every gap (T[k-1], T[k]) that
// holds an element of P, T[k] becomes the smallest such element, and a link to
// the old link of k - 1 records the step. Only positions that are not already
// thresholds can change anything, so a row visits just those of P, found
// through a bit set kept in the order of the position index; when P is long
// (blank lines, frequent characters) most of it is thresholds and is skipped
// a word at a time. Walking all of P, or all free positions below the top
// threshold, gives the same row (kept for testing).
class ThresholdMatcher {
public:
    ThresholdMatcher(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                     const LcsOptions &options)
        : mA(a), mB(b), mAlphabet(alphabet), mOptions(options)
    {
    }

    // Fills pairs (relative positions) in descending order; false when over the pair limit.
    bool run(std::vector<std::pair<int32_t, int32_t>> &pairs);
    uint64_t work() const { return mWork; }

private:
    // Thresholds as bits twice: by position of b's middle, and by place in the
    // position index (where each element's positions lie side by side), so
    // that a row can visit only its own element's positions that are free.
    bool isThreshold(int32_t j) const { return mByPosition.test(j); }
    void setBit(int32_t j)
    {
        mByPosition.set(j);
        mByPlace.set(mPlaceOf[size_t(j)]);
    }
    void clearBit(int32_t j)
    {
        mByPosition.clear(j);
        mByPlace.clear(mPlaceOf[size_t(j)]);
    }

    int32_t newLink(int32_t prev, int32_t i, int32_t j)
    {
        mArena.push_back(Link{prev, i, j});
        return static_cast<int32_t>(mArena.size() - 1);
    }
    // Replaces threshold k (k below the current count) by the smaller j.
    void commit(int32_t k, int32_t j, int32_t row)
    {
        clearBit(mT[size_t(k)]);
        mT[size_t(k)] = j;
        setBit(j);
        mLinkOf[size_t(k)] = newLink(k > 0 ? mLinkOf[size_t(k) - 1] : -1, row, j);
    }
    void push(int32_t j, int32_t row)
    {
        const int32_t prev = mT.empty() ? -1 : mLinkOf.back();
        mT.push_back(j);
        setBit(j);
        mLinkOf.push_back(newLink(prev, row, j));
    }
    void compactLinks();

    std::span<const int32_t> mA;
    std::span<const int32_t> mB;
    int32_t mAlphabet;
    LcsOptions mOptions;

    std::vector<int32_t> mT;
    std::vector<int32_t> mLinkOf;
    FreeBits mByPosition;
    FreeBits mByPlace;
    std::vector<int32_t> mPlaceOf;  // place of each position of b in the position index
    uint64_t mWork = 0;
    std::vector<std::pair<int32_t, int32_t>> mFound;
    std::vector<Link> mArena;
    size_t mCompactAt = size_t(1) << 20;
};

bool ThresholdMatcher::run(std::vector<std::pair<int32_t, int32_t>> &pairs)
{
    const int32_t n = static_cast<int32_t>(mA.size());
    const int32_t m = static_cast<int32_t>(mB.size());

    // Positions of b by element, each list ascending (compressed rows).
    std::vector<int32_t> head(size_t(mAlphabet) + 1, 0);
    for (const int32_t id : mB)
        ++head[size_t(id) + 1];
    for (size_t k = 1; k < head.size(); ++k)
        head[k] += head[k - 1];
    std::vector<int32_t> positions(static_cast<size_t>(m));
    mPlaceOf.resize(size_t(m));
    {
        std::vector<int32_t> cursor(head.begin(), head.end() - 1);
        for (int32_t j = 0; j < m; ++j) {
            const int32_t place = cursor[size_t(mB[size_t(j)])]++;
            positions[size_t(place)] = j;
            mPlaceOf[size_t(j)] = place;
        }
    }

    mByPosition.reset(m);
    mByPlace.reset(m);
    mT.reserve(size_t(std::min(n, m)));
    mLinkOf.reserve(size_t(std::min(n, m)));

    for (int32_t row = 0; row < n; ++row) {
        if ((row & 63) == 0)
            yieldPoint(mOptions.stop);
        if (mOptions.maxWork != 0 && mWork > mOptions.maxWork)
            return false;
        const int32_t id = mA[size_t(row)];
        const int32_t lo = head[size_t(id)];
        const int32_t count = head[size_t(id) + 1] - lo;
        if (count == 0)
            continue;
        const int32_t *list = positions.data() + lo;
        mWork += searchSteps(count);

        if (mT.empty()) {
            push(list[0], row);
            continue;
        }
        const int32_t oldCount = static_cast<int32_t>(mT.size());
        const int32_t top = mT.back();
        const int32_t above = static_cast<int32_t>(std::upper_bound(list, list + count, top) - list);
        // Every candidate past the top threshold lands in the new slot; the smallest stays.
        if (above < count)
            push(list[above], row);
        if (above == 0)
            continue;

        // Candidates below the top. Within a gap between two thresholds only the
        // smallest candidate counts, so each walk jumps to the next gap after a hit.
        // Commits go from the highest gap down, as the descending walk would.
        mFound.clear();
        auto gapOf = [&](int64_t j) {
            return static_cast<int32_t>(std::lower_bound(mT.begin(), mT.begin() + oldCount, int32_t(j)) - mT.begin());
        };
        if (mOptions.search == LcsOptions::CandidateSearch::Automatic) {
            // The element's free positions, by place in the index.
            for (int64_t q = mByPlace.nextFree(lo, lo + above, mWork); q >= 0;) {
                const int32_t j = positions[size_t(q)];
                const int32_t k = gapOf(j);
                mFound.emplace_back(k, j);
                const int64_t next = std::upper_bound(list + (q - lo) + 1, list + above, mT[size_t(k)]) - list + lo;
                q = mByPlace.nextFree(next, lo + above, mWork);
            }
        } else if (mOptions.search == LcsOptions::CandidateSearch::ByElement) {
            for (int32_t q = 0; q < above;) {
                ++mWork;
                const int32_t j = list[q];
                if (isThreshold(j)) {
                    ++q;
                    continue;
                }
                const int32_t k = gapOf(j);
                mFound.emplace_back(k, j);
                q = static_cast<int32_t>(std::upper_bound(list + q + 1, list + above, mT[size_t(k)]) - list);
            }
        } else {
            for (int64_t from = list[0], j; (j = mByPosition.nextFree(from, top, mWork)) >= 0;) {
                if (mB[size_t(j)] != id) {
                    from = j + 1;
                    continue;
                }
                const int32_t k = gapOf(j);
                mFound.emplace_back(k, int32_t(j));
                from = int64_t(mT[size_t(k)]) + 1;
            }
        }
        // Each candidate costs its two searches and the link it makes, steps
        // that dwarf the free positions visited when elements repeat a lot.
        mWork += mFound.size() * (searchSteps(oldCount) + searchSteps(count) + kLinkSteps);
        for (auto it = mFound.rbegin(); it != mFound.rend(); ++it)
            commit(it->first, it->second, row);
        if (mArena.size() >= mCompactAt)
            compactLinks();
    }

    if (mOptions.maxWork != 0 && mWork > mOptions.maxWork)
        return false;
    pairs.clear();
    if (!mT.empty()) {
        for (int32_t l = mLinkOf.back(); l >= 0; l = mArena[size_t(l)].prev)
            pairs.emplace_back(mArena[size_t(l)].i, mArena[size_t(l)].j);
    }
    return true;
}

// Drops the links that no current chain reaches; the arena keeps creation order,
// so a link's predecessor always has the smaller index.
void ThresholdMatcher::compactLinks()
{
    constexpr int32_t unseen = -1;
    constexpr int32_t live = -2;
    std::vector<int32_t> renumber(mArena.size(), unseen);
    for (const int32_t head : mLinkOf) {
        for (int32_t l = head; l >= 0 && renumber[size_t(l)] == unseen; l = mArena[size_t(l)].prev)
            renumber[size_t(l)] = live;
    }
    int32_t kept = 0;
    for (size_t l = 0; l < mArena.size(); ++l) {
        if (renumber[l] != live)
            continue;
        Link link = mArena[l];
        if (link.prev >= 0)
            link.prev = renumber[size_t(link.prev)];
        renumber[l] = kept;
        mArena[size_t(kept++)] = link;
    }
    mArena.resize(size_t(kept));
    for (int32_t &l : mLinkOf)
        l = renumber[size_t(l)];
    mCompactAt = std::max(size_t(kept) * 2, size_t(1) << 20);
}

// Bit rows cost a row of words per element of a, whatever the elements; the
// thresholds cost about one step per pair of equal elements. Bit rows win when
// there are more such pairs than row words, and are kept to kMaxBitRowWords,
// their masks included. masks receives the number of masks bit rows would make.

bool preferBitRows(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                   const LcsOptions &options, std::vector<int32_t> &countInB, int64_t &masks)
{
    masks = 0;
    if (options.method == LcsOptions::Method::Thresholds)
        return false;
    if (options.method == LcsOptions::Method::BitRows) {
        masks = BitRowMatcher::sharedElements(a, b, alphabet, countInB);
        return true;
    }
    if (options.search != LcsOptions::CandidateSearch::Automatic)
        return false;
    const int64_t rowWords = int64_t(a.size()) * BitRowMatcher::wordsPerRow(b.size());
    if (rowWords > kMaxBitRowWords)
        return false;
    countInB.assign(size_t(alphabet), 0);
    for (const int32_t id : b)
        ++countInB[size_t(id)];
    // An element's count turns negative once it has been seen in a, so that
    // each shared element is counted as a mask once.
    int64_t pairs = 0;
    for (const int32_t id : a) {
        int32_t &count = countInB[size_t(id)];
        if (count > 0) {
            ++masks;
            count = -count;
        }
        pairs -= count;
    }
    return pairs >= rowWords && BitRowMatcher::storedWords(a.size(), b.size(), masks) <= kMaxBitRowWords;
}

}  // namespace

bool matchRuns(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet, CommonRuns &runs,
               const LcsOptions &options)
{
    if (a.size() > size_t(INT32_MAX) - 1 || b.size() > size_t(INT32_MAX) - 1)
        throw std::length_error("sequence too long to compare");
    const int64_t n = static_cast<int64_t>(a.size());
    const int64_t m = static_cast<int64_t>(b.size());

    int64_t p = 0;
    while (p < n && p < m && a[size_t(p)] == b[size_t(p)])
        ++p;
    int64_t aLast = n - 1;
    int64_t bLast = m - 1;
    while (p <= aLast && p <= bLast && a[size_t(aLast)] == b[size_t(bLast)]) {
        --aLast;
        --bLast;
    }
    runs.prefix = p;
    runs.suffix = (n - 1) - aLast;
    runs.middle.clear();
    if (p > aLast || p > bLast)
        return true;

    LcsWorkspace ownWorkspace;
    LcsWorkspace &workspace = options.workspace ? *options.workspace : ownWorkspace;
    const auto aMiddle = a.subspan(size_t(p), size_t(aLast - p + 1));
    const auto bMiddle = b.subspan(size_t(p), size_t(bLast - p + 1));
    int64_t masks = 0;
    if (preferBitRows(aMiddle, bMiddle, alphabet, options, workspace.counts, masks)) {
        const auto work = uint64_t(BitRowMatcher::work(aMiddle.size(), bMiddle.size(), masks));
        if (options.maxWork != 0 && work > options.maxWork)
            return false;
        workspace.bitRows.run(aMiddle, bMiddle, alphabet, runs.middle, options.stop);
        if (options.spent)
            *options.spent += work;
        return true;
    }
    ThresholdMatcher matcher(aMiddle, bMiddle, alphabet, options);
    const bool done = matcher.run(runs.middle);
    if (options.spent)
        *options.spent += matcher.work();
    return done;
}

bool matchSequences(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                    std::vector<int64_t> &match, const LcsOptions &options)
{
    match.clear();
    CommonRuns ownRuns;
    CommonRuns &runs = options.workspace ? options.workspace->runs : ownRuns;
    if (!matchRuns(a, b, alphabet, runs, options))
        return false;
    const int64_t n = static_cast<int64_t>(a.size());
    const int64_t m = static_cast<int64_t>(b.size());
    const int64_t p = runs.prefix;
    const int64_t suffixLen = runs.suffix;
    const int64_t aLast = n - 1 - suffixLen;
    const int64_t bLast = m - 1 - suffixLen;

    int64_t lastMatched = -1;
    if (suffixLen > 0)
        lastMatched = n - 1;
    else if (!runs.middle.empty())
        lastMatched = p + runs.middle.front().first;
    else
        lastMatched = p - 1;
    match.assign(size_t(lastMatched + 1), -1);
    for (int64_t q = 0; q < p; ++q)
        match[size_t(q)] = q;
    for (const auto &[i, j] : runs.middle)
        match[size_t(p + i)] = p + j;
    for (int64_t t = 1; t <= suffixLen; ++t)
        match[size_t(aLast + t)] = bLast + t;
    return true;
}

}  // namespace WexDiff::detail
