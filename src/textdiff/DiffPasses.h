#pragma once
#include "textdiff/Difference.h"
#include "textdiff/LineSplit.h"
#include "textdiff/StopFlag.h"
#include "textdiff/Tokenizer.h"
#include <memory>
#include <string>

namespace WexDiff {

// The end-of-line marker appended to each line of a block before it is cut into
// tokens: the platform's line end, one character.
inline constexpr char32_t kEndOfLineMarker = U'\n';

// The most steps one match may take: the line match of two texts, or the
// token match of one changed block (the cost of either can grow with the
// product of the sizes when elements repeat a lot; see LcsOptions). A match
// that needs more is reported as one difference between its common first and
// last lines or tokens.
inline constexpr uint64_t kMaxWorkPerBlock = 200'000'000;

// The result of the line pass: both texts cut into lines and their line differences.
struct LinePass {
    SplitText left;
    SplitText right;
    std::shared_ptr<const Differences> lineDiffs;
};

// Compares two texts line by line (whole lines, letter case counting), within
// a work budget as the character pass's blocks.
LinePass runLinePass(const QString &left, const QString &right, const StopFlag *stop = nullptr,
                     uint64_t maxWork = kMaxWorkPerBlock);
LinePass runLinePass(std::u32string_view left, std::u32string_view right, const StopFlag *stop = nullptr,
                     uint64_t maxWork = kMaxWorkPerBlock);
LinePass runLinePass(SplitText left, SplitText right, const StopFlag *stop = nullptr,
                     uint64_t maxWork = kMaxWorkPerBlock);

// The most steps the token matches of all blocks of one character pass may take
// together, so that a text of many costly blocks is bounded too. Once it is spent,
// each block left is one difference between its common first and last tokens.
inline constexpr uint64_t kMaxWorkPerCharPass = 5 * kMaxWorkPerBlock;

// Turns every line difference into character differences (offsets into the
// whole texts, in code points): blocks with lines on both sides token by token,
// blocks with lines on one side one difference per line, covering the line and
// the first character of its separator. A budget of 0 is no limit.
std::shared_ptr<const Differences> runCharPass(const LinePass &lines, const LineTokenizer &tokenizer,
                                               const StopFlag *stop = nullptr,
                                               uint64_t maxWorkPerBlock = kMaxWorkPerBlock,
                                               uint64_t maxWorkInAll = kMaxWorkPerCharPass);

}  // namespace WexDiff
