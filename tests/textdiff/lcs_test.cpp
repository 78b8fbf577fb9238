/*
 * Checks the sequence matcher and the difference list built from it against slow, plain
 * implementations. Most tests feed the same integer sequences to the matcher, through fastMatch or
 * matchBy, and to referenceMatch, then require identical match arrays, so tie-breaks count as well
 * as length. lcsLength is a second yardstick that knows only the optimal length and shares no
 * logic with either matcher. The remaining tests cover the storage held by bit rows, the work
 * budget, and the step from a match array to Difference records. The random generators have fixed
 * seeds, so a failing round number can be run again.
 */
#include "textdiff/LCSAlgorithm.h"
#include "textdiff/LcsCore.h"
#include "printers.h"
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <random>

using namespace WexDiff;

namespace {

// The threshold matcher written out step by step, with a hint, a binary search
// and linked records: the reference the fast matcher must agree with.
std::vector<int64_t> referenceMatch(const std::vector<int> &A, const std::vector<int> &B)
{
    // One matched pair in a chain, linked to the pair before it. Shared ownership matters: a
    // record replaced in links may still be the predecessor of a longer chain and has to outlive
    // its slot.
    struct Node {
        std::shared_ptr<Node> prev;
        int64_t i, j;
    };
    std::vector<std::pair<int64_t, int64_t>> pairs;
    int64_t aLast = int64_t(A.size()) - 1, bLast = int64_t(B.size()) - 1, p = 0;
    while (p <= bLast && p <= aLast && A[p] == B[p]) {
        pairs.emplace_back(p, p);
        ++p;
    }
    // The bounds against p keep the suffix from taking elements the prefix already used. For "x"
    // against "xx" the prefix takes 0-0 and nothing is left here, giving {0}; for "xyx" against
    // "xx" the suffix still adds 2-1.
    while (p <= aLast && p <= bLast && A[aLast] == B[bLast]) {
        pairs.emplace_back(aLast, bLast);
        --aLast;
        --bLast;
    }
    std::map<int, std::vector<int64_t>> index;
    // Positions enter each list in ascending order, which lets the row loop walk them backwards.
    // Only the stretch between prefix and suffix is indexed.
    for (int64_t j = p; j <= bLast; ++j)
        index[B[j]].push_back(j);
    // thresh[k] is the smallest B position at which a common subsequence of k + 1 elements can end
    // so far. Its keys run from 0 to threshMax without gaps and its values strictly ascend, which
    // is what the binary search relies on.
    std::map<int64_t, int64_t> thresh;
    int64_t threshMax = -1;
    std::map<int64_t, std::shared_ptr<Node>> links;
    auto put = [&](int64_t k, int64_t v) {
        thresh[k] = v;
        threshMax = std::max(threshMax, k);
    };
    // Places B position j in the thresholds and returns its slot, or nothing when j is already a
    // threshold. The hint is the slot used just before in the same row; since positions fall
    // within a row, the next slot cannot lie higher.
    auto insert = [&](int64_t j, std::optional<int64_t> hint) -> std::optional<int64_t> {
        // The hinted slot fits when j lies strictly between its lower neighbour and its present
        // value. Slot 0 has no lower neighbour and so takes the search instead.
        if (hint && *hint != 0 && thresh[*hint] > j && thresh[*hint - 1] < j) {
            put(*hint, j);
            return hint;
        }
        int64_t high = (hint && *hint != 0) ? *hint : (!thresh.empty() ? threshMax : -1);
        // Appending happens only without a usable hint: after an earlier position of the row, the
        // largest threshold is already above j. Thus high equals threshMax here, or -1 when empty,
        // and high + 1 is the key just written.
        if (high == -1 || thresh[threshMax] < j) {
            put(thresh.empty() ? 0 : threshMax + 1, j);
            return high + 1;
        }
        int64_t low = 0;
        while (low <= high) {
            const int64_t mid = (low + high) / 2;
            const int64_t v = thresh.at(mid);
            // An equal threshold leaves the older record in place. For "caa" against "ad" the
            // second 'a' finds 0 already stored, so the match stays with element 1 and the result
            // is {-1, 0}.
            if (v == j)
                return std::nullopt;
            if (v < j)
                low = mid + 1;
            else
                high = mid - 1;
        }
        // The search ends with low at the first threshold above j; lowering that one keeps the
        // values ascending.
        put(low, j);
        return low;
    };
    for (int64_t i = p; i <= aLast; ++i) {
        const auto it = index.find(A[i]);
        if (it == index.end())
            continue;
        std::optional<int64_t> hint;
        // Descending order keeps one element of A from being matched twice in a chain: slot k - 1
        // still holds a record from an earlier row when slot k is filled. Ascending order would
        // let a single 'a' extend its own match over "aa".
        for (auto jt = it->second.rbegin(); jt != it->second.rend(); ++jt) {
            const auto k = insert(*jt, hint);
            hint = k;
            if (!k)
                continue;
            auto node = std::make_shared<Node>();
            // The predecessor is fixed now, because links[k - 1] may be replaced later. For "abac"
            // against "babd" the thresholds go {1}, {1,2}, {0,2}, {0,1}, and the last record (2,1)
            // links to (1,0), giving {-1, 0, 1}.
            node->prev = *k > 0 ? links.at(*k - 1) : nullptr;
            node->i = i;
            node->j = *jt;
            links[*k] = node;
        }
    }
    if (!thresh.empty())
        for (auto l = links[threshMax]; l; l = l->prev)
            pairs.emplace_back(l->i, l->j);
    // The pairs come in mixed order (prefix, suffix, then the chain from its end), so the last
    // matched index has to be searched for.
    int64_t last = -1;
    for (const auto &pr : pairs)
        last = std::max(last, pr.first);
    // The array stops at the last matched element of A: "ab" against "a" gives {0}, not {0, -1},
    // and no match at all gives an empty array. Gaps before that point hold -1.
    std::vector<int64_t> match(size_t(last + 1), -1);
    for (const auto &[i, j] : pairs)
        match[i] = j;
    return match;
}

// Uses the character codes as element ids, so upper and lower case are different elements.
std::vector<int> ids(const std::string &letters)
{
    return std::vector<int>(letters.begin(), letters.end());
}

// Runs the matcher with a chosen candidate search. The 256 is an exclusive bound on the ids, so
// callers must keep their values below it; matchBy works out the bound for larger ones. The return
// value is dropped, and a run that gave up would show as an empty match.
std::vector<int64_t> fastMatch(const std::vector<int> &a, const std::vector<int> &b,
                               detail::LcsOptions::CandidateSearch search = detail::LcsOptions::CandidateSearch::Automatic)
{
    std::vector<int64_t> match;
    detail::LcsOptions options;
    options.search = search;
    detail::matchSequences(a, b, 256, match, options);
    return match;
}

constexpr detail::LcsOptions::CandidateSearch searches[] = {detail::LcsOptions::CandidateSearch::Automatic,
                                                            detail::LcsOptions::CandidateSearch::ByElement,
                                                            detail::LcsOptions::CandidateSearch::ByFreePosition};

// Fills the textbook table: L[i][j] is the best length for the first i and first j elements, with
// row and column 0 standing for an empty side. Time and memory grow with the product of the
// lengths, so it is used on short inputs only.
int64_t lcsLength(const std::vector<int> &a, const std::vector<int> &b)
{
    std::vector<std::vector<int64_t>> L(a.size() + 1, std::vector<int64_t>(b.size() + 1, 0));
    for (size_t i = 1; i <= a.size(); ++i)
        for (size_t j = 1; j <= b.size(); ++j)
            L[i][j] = a[i - 1] == b[j - 1] ? L[i - 1][j - 1] + 1 : std::max(L[i - 1][j], L[i][j - 1]);
    return L[a.size()][b.size()];
}

std::vector<std::u32string> seq(const std::string &letters)
{
    std::vector<std::u32string> out;
    for (char c : letters)
        out.push_back(std::u32string(1, char32_t(c)));
    return out;
}

}  // namespace

// Where several longest matches exist, the expected arrays pin down one of them. "ab" against "ba"
// could match either letter; the later row lowers the threshold from 1 to 0, so 'b' wins and the
// array is {-1, 0}. Both matchers are held to the same table, which also guards the reference
// itself.
TEST(Lcs, MatchArraysKeepTheirTieBreaks)
{
    constexpr int64_t _ = -1;
    const struct {
        const char *a, *b;
        std::vector<int64_t> match;
    } cases[] = {
        {"", "", {}},
        {"abc", "", {}},
        {"", "abc", {}},
        {"abcd", "abcd", {0, 1, 2, 3}},
        {"A", "a", {}},
        {"ab", "a", {0}},
        {"x", "xx", {0}},
        {"xyx", "xx", {0, _, 1}},
        {"ab", "ba", {_, 0}},
        {"caa", "ad", {_, 0}},
        {"abac", "babd", {_, 0, 1}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(fastMatch(ids(c.a), ids(c.b)), c.match) << c.a << " / " << c.b;
        EXPECT_EQ(referenceMatch(ids(c.a), ids(c.b)), c.match) << c.a << " / " << c.b;
    }
}

// Small alphabets make many equal elements: ties, long occurrence lists and
// both ways of finding a row's candidates get exercised.
TEST(Lcs, AgreesWithTheReferenceOnRandomSequences)
{
    std::mt19937 rng(12345);
    for (int round = 0; round < 4000; ++round) {
        const int alphabet = 1 + int(rng() % 6);
        const size_t n = rng() % 40, m = rng() % 40;
        std::vector<int> a(n), b(m);
        for (int &x : a)
            x = int(rng() % alphabet);
        for (int &x : b)
            x = int(rng() % alphabet);
        // Sometimes start from a common text with a few edits, as real texts are.
        if (round % 3 == 0) {
            // Replaces the random b, including its length. The edits only overwrite elements, so
            // both sides stay equally long in these rounds.
            b = a;
            for (int e = 0; e < 3 && !b.empty(); ++e)
                b[rng() % b.size()] = int(rng() % alphabet);
        }
        const std::vector<int64_t> reference = referenceMatch(a, b);
        for (const auto search : searches)
            ASSERT_EQ(fastMatch(a, b, search), reference) << "round " << round << " search " << int(search);
        const std::vector<int64_t> fast = fastMatch(a, b);
        // Checks the result without the reference: pairs must hold equal elements, ascend on both
        // sides and number as many as the longest common subsequence. An error shared by both
        // matchers would show here.
        int64_t length = 0, lastB = -1;
        for (size_t i = 0; i < fast.size(); ++i) {
            if (fast[i] < 0)
                continue;
            ASSERT_EQ(a[i], b[size_t(fast[i])]);
            ASSERT_GT(fast[i], lastB);
            lastB = fast[i];
            ++length;
        }
        ASSERT_EQ(length, lcsLength(a, b)) << "round " << round;
    }
}

// Long sequences with very frequent elements go through the link compaction
// and the search over free positions; the reference still has to agree.
TEST(Lcs, AgreesWithTheReferenceOnLongRepetitiveSequences)
{
    std::mt19937 rng(99);
    for (int round = 0; round < 6; ++round) {
        std::vector<int> a(1500);
        // Element 0 takes a little over a quarter of the places, so its occurrence list has
        // several hundred entries, while all ids stay below the 256 that fastMatch passes.
        for (int &x : a)
            x = (rng() % 4 == 0) ? 0 : int(rng() % 50);
        std::vector<int> b = a;
        for (int e = 0; e < 40; ++e) {
            const size_t at = rng() % b.size();
            if (e % 3 == 0)
                b.erase(b.begin() + long(at));
            else if (e % 3 == 1)
                b.insert(b.begin() + long(at), int(rng() % 50));
            else
                b[at] = 0;
        }
        const std::vector<int64_t> reference = referenceMatch(a, b);
        for (const auto search : searches)
            EXPECT_EQ(fastMatch(a, b, search), reference) << "round " << round << " search " << int(search);
    }
}

// Forces one matching method and, unlike fastMatch, expects the run to finish. The alphabet is one
// more than the largest id on either side and at least 1, so empty input works too; ids must not
// be negative.
std::vector<int64_t> matchBy(const std::vector<int> &a, const std::vector<int> &b, detail::LcsOptions::Method method)
{
    std::vector<int64_t> match;
    detail::LcsOptions options;
    options.method = method;
    int alphabet = 1;
    for (const int x : a)
        alphabet = std::max(alphabet, x + 1);
    for (const int x : b)
        alphabet = std::max(alphabet, x + 1);
    EXPECT_TRUE(detail::matchSequences(a, b, alphabet, match, options));
    return match;
}

// Bit rows read back the chain from the lengths alone; the reference fixes
// which chain that must be. Lengths around and past a machine word carry
// between words.
TEST(Lcs, BitRowsAndThresholdsAgreeWithTheReference)
{
    std::mt19937 rng(4711);
    for (int round = 0; round < 1500; ++round) {
        const int alphabet = 1 + int(rng() % 8);
        const size_t n = rng() % 200, m = rng() % 200;
        std::vector<int> a(n), b(m);
        for (int &x : a)
            x = int(rng() % alphabet);
        for (int &x : b)
            x = int(rng() % alphabet);
        if (round % 2 == 0) {
            // a re-wrapped paragraph: the same text with a few edits
            b = a;
            // An insertion or removal shifts everything behind it, unlike an overwrite. The test
            // for an empty b guards the modulo, as a may have no elements.
            for (int e = 0; e < 6 && !b.empty(); ++e) {
                const size_t at = rng() % b.size();
                if (e % 3 == 0)
                    b.erase(b.begin() + long(at));
                else if (e % 3 == 1)
                    b.insert(b.begin() + long(at), int(rng() % alphabet));
                else
                    b[at] = int(rng() % alphabet);
            }
        }
        const std::vector<int64_t> reference = referenceMatch(a, b);
        ASSERT_EQ(matchBy(a, b, detail::LcsOptions::Method::BitRows), reference) << "round " << round;
        ASSERT_EQ(matchBy(a, b, detail::LcsOptions::Method::Thresholds), reference) << "round " << round;
    }
    // Lengths just below, at and just above 64 and 128 test the word borders; 1000 leaves the last
    // 64-bit word partly filled. Making b three longer puts the two sides at different places
    // within a word.
    for (const size_t size : {63, 64, 65, 127, 128, 129, 1000}) {
        std::vector<int> a(size), b(size + 3);
        for (int &x : a)
            x = int(rng() % 3);
        for (int &x : b)
            x = int(rng() % 3);
        EXPECT_EQ(matchBy(a, b, detail::LcsOptions::Method::BitRows), referenceMatch(a, b)) << size;
    }
    // Text-like lines: mostly distinct, one very frequent (blank lines), with
    // edits; long enough for the thresholds' link compaction.
    for (int round = 0; round < 4; ++round) {
        std::vector<int> a(3000);
        int next = 1;
        // About one line in six is 0, a quarter of the others are repeats from 1 to 40, and the
        // rest get a fresh id above 100. The counter goes on into the insertions below, so an
        // inserted line can be one that a never holds.
        for (int &x : a)
            x = rng() % 6 == 0 ? 0 : (rng() % 4 == 0 ? int(rng() % 40) + 1 : 100 + next++);
        std::vector<int> b = a;
        for (int e = 0; e < 120; ++e) {
            const size_t at = rng() % b.size();
            if (e % 3 == 0)
                b.erase(b.begin() + long(at));
            else if (e % 3 == 1)
                b.insert(b.begin() + long(at), rng() % 2 ? 0 : 100 + next++);
            else
                b[at] = int(rng() % 40) + 1;
        }
        const std::vector<int64_t> reference = referenceMatch(a, b);
        EXPECT_EQ(matchBy(a, b, detail::LcsOptions::Method::Thresholds), reference) << "round " << round;
        EXPECT_EQ(matchBy(a, b, detail::LcsOptions::Method::BitRows), reference) << "round " << round;
    }
}

// Masks are made only for elements both sides hold: one side may hold
// thousands of elements that the other never has.
TEST(Lcs, BitRowsHoldMasksOnlyForSharedElements)
{
    std::mt19937 rng(9);
    std::vector<int> a(64), b(4096);
    for (int &x : a)
        x = int(rng() % 8);
    a[10] = 50;  // only in a
    // Every eighth place gets an id of its own, 100 + j, and the others share 0 to 7. The largest
    // id is 100 + 4088, within the alphabet of 100 + 4096 passed below.
    for (size_t j = 0; j < b.size(); ++j)
        b[j] = j % 8 == 0 ? 100 + int(j) : int(rng() % 8);  // 512 elements only in b
    std::vector<std::pair<int32_t, int32_t>> pairs;
    detail::BitRowMatcher matcher;
    std::vector<int32_t> a32(a.begin(), a.end()), b32(b.begin(), b.end());
    // The matcher is run directly because heldWords can be read only from the object itself. The
    // expected size is computed for 8 shared elements, so masks for id 50 or for the 512 one-sided
    // ids would break the equality.
    matcher.run(a32, b32, 100 + 4096, pairs, nullptr);
    EXPECT_EQ(matcher.heldWords(), size_t(detail::BitRowMatcher::storedWords(a.size(), b.size(), 8)));
    EXPECT_EQ(matchBy(a, b, detail::LcsOptions::Method::BitRows), referenceMatch(a, b));
}

// The automatic choice counts the masks in the bound of bit rows: a short
// side against a long one with many distinct elements stays within it, with
// bit rows (few shared elements) or thresholds (many).
TEST(Lcs, AutomaticChoiceKeepsRowsAndMasksWithinTheBound)
{
    for (const int shared : {4, 100}) {
        std::mt19937 rng{uint32_t(shared)};
        std::vector<int32_t> a(1000), b(128'000);
        for (int32_t &x : a)
            x = int32_t(rng() % uint32_t(shared));
        // Every 32nd place holds an id found only in b: 128,000 / 32 = 4,000 of them, numbered
        // from shared upwards. That makes shared + 4,000 the exact exclusive bound given to the
        // matcher.
        for (size_t j = 0; j < b.size(); ++j)
            b[j] = j % 32 == 0 ? int32_t(shared + j / 32) : int32_t(rng() % uint32_t(shared));
        detail::LcsWorkspace workspace;
        detail::LcsOptions options;
        // Lending a workspace lets the test look at the bit rows after the run and so see what the
        // automatic choice did.
        options.workspace = &workspace;
        std::vector<int64_t> match;
        ASSERT_TRUE(detail::matchSequences(a, b, int32_t(shared + b.size() / 32), match, options));
        EXPECT_LE(workspace.bitRows.heldWords(), size_t(detail::kMaxBitRowWords)) << shared;
        // Without this check the bound above could be met by holding no words at all.
        if (shared == 4) {
            EXPECT_GT(workspace.bitRows.heldWords(), 0u);  // bit rows were taken
        }
        std::vector<int64_t> byThresholds;
        options.method = detail::LcsOptions::Method::Thresholds;
        options.workspace = nullptr;
        ASSERT_TRUE(detail::matchSequences(a, b, int32_t(shared + b.size() / 32), byThresholds, options));
        EXPECT_EQ(match, byThresholds) << shared;
    }
}

TEST(Lcs, GivesUpOverTheWorkBudget)
{
    // The leftover 7 shows that giving up empties the output instead of leaving old content
    // behind.
    std::vector<int64_t> match{7};
    detail::LcsOptions options;
    options.maxWork = 3;
    EXPECT_FALSE(detail::matchSequences(ids("xaaaay"), ids("zaaaaw"), 256, match, options));
    EXPECT_TRUE(match.empty());
    // A budget of 0 means no limit. The four 'a's then match at 1 to 4, and the unmatched 'y' at
    // the end gets no entry.
    options.maxWork = 0;
    EXPECT_TRUE(detail::matchSequences(ids("xaaaay"), ids("zaaaaw"), 256, match, options));
    EXPECT_EQ(match, (std::vector<int64_t>{-1, 1, 2, 3, 4}));
}

TEST(Lcs, BothMethodsGiveUpOverTheWorkBudget)
{
    std::mt19937 rng(5);
    std::vector<int> a(300), b(300);
    for (int &x : a)
        x = int(rng() % 2);
    for (int &x : b)
        x = int(rng() % 2);
    for (const auto method : {detail::LcsOptions::Method::Thresholds, detail::LcsOptions::Method::BitRows}) {
        std::vector<int64_t> match{7};
        detail::LcsOptions options;
        options.method = method;
        options.maxWork = 3;
        EXPECT_FALSE(detail::matchSequences(a, b, 2, match, options)) << int(method);
        EXPECT_TRUE(match.empty());
        // The same vector and options are used again after giving up, so the second run must not
        // depend on what the first one left.
        options.maxWork = 0;
        EXPECT_TRUE(detail::matchSequences(a, b, 2, match, options)) << int(method);
        EXPECT_EQ(match, referenceMatch(a, b)) << int(method);
    }
}

TEST(FindDifferences, GivesOneRecordPerUnmatchedRun)
{
    // Difference takes left start, left end, right start, right end, with inclusive ends. An end
    // of -1 marks an empty side, whose start then tells where the block would stand: "ABC" against
    // "AC" gives (1, 1, 1, -1), left element 1 missing before right element 1.
    struct Row {
        const char *left, *right;
        std::vector<Difference> diffs;
    };
    const Row rows[] = {
        {"", "", {}},
        {"", "abc", {Difference(0, -1, 0, 2)}},
        {"abc", "", {Difference(0, 2, 0, -1)}},
        {"abc", "abc", {}},
        {"ABC", "AC", {Difference(1, 1, 1, -1)}},
        {"AC", "ABC", {Difference(1, -1, 1, 1)}},
        {"ABCD", "AXYD", {Difference(1, 2, 1, 2)}},
        {"XA", "A", {Difference(0, 0, 0, -1)}},
        {"AB", "AXY", {Difference(1, 1, 1, 2)}},
        {"ABC", "abc", {Difference(0, 2, 0, 2)}},
        {"AXBYC", "ABZC", {Difference(1, 1, 1, -1), Difference(3, 3, 2, 2)}},
    };
    for (const Row &r : rows)
        EXPECT_EQ(FindDifferences(seq(r.left), seq(r.right)).AllDiffs(), r.diffs) << r.left << " / " << r.right;
}

// Every element is in exactly one difference or one matched pair, differences
// ascend on both sides with a match between neighbours, and none is empty.
TEST(FindDifferences, CoversEveryElementOnce)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 2000; ++round) {
        std::string a, b;
        for (size_t k = rng() % 25; k > 0; --k)
            a.push_back(char('a' + rng() % 4));
        for (size_t k = rng() % 25; k > 0; --k)
            b.push_back(char('a' + rng() % 4));
        const Differences diffs = FindDifferences(seq(a), seq(b));
        std::vector<int> seenA(a.size(), 0), seenB(b.size(), 0);
        int64_t prevLeftEnd = -1, prevRightEnd = -1;
        for (const Difference &d : diffs.AllDiffs()) {
            ASSERT_TRUE(d.LeftCount() > 0 || d.RightCount() > 0);
            ASSERT_GT(d.LeftStart(), prevLeftEnd);
            ASSERT_GT(d.RightStart(), prevRightEnd);
            for (int64_t i = d.LeftStart(); i <= d.LeftEnd(); ++i)
                ++seenA[size_t(i)];
            for (int64_t j = d.RightStart(); j <= d.RightEnd(); ++j)
                ++seenB[size_t(j)];
            // The end is worked out from start and count because LeftEnd is -1 for an empty side.
            // An empty block at 1 would give 0 this way; the lines below raise it to 1, the index
            // of the matched element that follows.
            prevLeftEnd = d.LeftStart() + d.LeftCount() - 1;
            prevRightEnd = d.RightStart() + d.RightCount() - 1;
            if (d.LeftCount() == 0)
                prevLeftEnd = d.LeftStart();  // the next block lies after a match
            if (d.RightCount() == 0)
                prevRightEnd = d.RightStart();
        }
        // What no difference holds is matched, and the matched parts are equal.
        std::string restA, restB;
        for (size_t i = 0; i < a.size(); ++i)
            if (!seenA[i])
                restA.push_back(a[i]);
        for (size_t j = 0; j < b.size(); ++j)
            if (!seenB[j])
                restB.push_back(b[j]);
        ASSERT_EQ(restA, restB);
        // Equal remainders alone would also hold if everything were reported as different; the
        // length shows that no more than necessary is reported.
        ASSERT_EQ(int64_t(restA.size()), lcsLength(ids(a), ids(b)));
        for (int s : seenA)
            ASSERT_LE(s, 1);
        for (int s : seenB)
            ASSERT_LE(s, 1);
    }
}

TEST(FindDifferences, ReadsThroughAnAccessor)
{
    const std::vector<std::u32string> left{U"one", U"two", U"three"};
    const std::vector<std::u32string> right{U"one", U"Two", U"three"};
    const StringArray l(left), r(right);
    EXPECT_EQ(l.Ubound(), 2);
    // Comparison is exact, so "two" and "Two" differ while their neighbours match. Ubound is the
    // last index, not the count.
    EXPECT_EQ(LCSAlgorithm(l, r).Calculate().AllDiffs(), std::vector{Difference(1, 1, 1, 1)});
}
