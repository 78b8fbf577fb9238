#pragma once
#include "textdiff/LcsBitRows.h"
#include "textdiff/StopFlag.h"
#include <cstdint>
#include <span>
#include <vector>

namespace WexDiff::detail {

// A common subsequence as the match finds it: the first `prefix` elements of both
// sequences, the pairs matched between what lies past them and before the last
// `suffix` elements of both (positions counted from the end of the prefix, the
// last pair first), and those last elements. What it takes is the pairs of the
// middles only, however long the sequences: a line of millions of tokens beside
// a short one is a few pairs.
struct CommonRuns {
    int64_t prefix = 0;
    int64_t suffix = 0;
    std::vector<std::pair<int32_t, int32_t>> middle;
};

// Storage that a caller's matches can share, so that many small matches in a
// row (the blocks of the character pass) do not allocate each time.
struct LcsWorkspace {
    BitRowMatcher bitRows;
    std::vector<int32_t> counts;
    CommonRuns runs;
};

// The most words of rows and masks that the automatic choice lets bit rows
// hold (16 MiB); beyond, thresholds are taken.
inline constexpr int64_t kMaxBitRowWords = int64_t(1) << 21;

struct LcsOptions {
    const StopFlag *stop = nullptr;
    // A budget of steps (free positions visited, search steps, links made; for
    // bit rows the words written and read); a match that needs more is given up
    // (0: no limit). The cost of a match can grow with the product of the
    // lengths when elements repeat a lot.
    uint64_t maxWork = 0;
    // When set, the steps taken are added to it, those of a match given up too.
    uint64_t *spent = nullptr;
    // How a row finds its candidates: automatically from those of the element's
    // positions that are not thresholds yet; or, kept for testing, from all the
    // element's positions, or from all positions that are not thresholds yet.
    // All give the same match.
    enum class CandidateSearch { Automatic, ByElement, ByFreePosition };
    CandidateSearch search = CandidateSearch::Automatic;
    // Thresholds as above, or bit rows (see LcsBitRows.h); both give the same
    // match. The automatic choice takes bit rows for small middles with many
    // equal elements, and only while the candidate search is automatic too.
    enum class Method { Automatic, Thresholds, BitRows };
    Method method = Method::Automatic;
    LcsWorkspace *workspace = nullptr;  // none: the match uses its own
};

// One longest common subsequence of two sequences of element ids (dense, in
// 0..alphabet-1), by the threshold method of Hunt and Szymanski: common prefix
// and suffix first, then the middles. Among equally long subsequences it keeps
// the chain that the classic threshold/link formulation reads back (the link
// stored last for the greatest threshold), so results are stable whatever
// search tricks are used inside.
//
// match receives one entry per position of a up to the last matched one: the
// matched position of b, or -1. Returns false, with match empty, when the
// work budget of options runs out.
bool matchSequences(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet,
                    std::vector<int64_t> &match, const LcsOptions &options = {});

// The same subsequence as runs. Returns false, with runs of no meaning, when the
// work budget of options runs out.
bool matchRuns(std::span<const int32_t> a, std::span<const int32_t> b, int32_t alphabet, CommonRuns &runs,
               const LcsOptions &options = {});

}  // namespace WexDiff::detail
