#include "textdiff/DiffPasses.h"
#include "textdiff/LCSAlgorithm.h"
#include "textdiff/LcsCore.h"
#include "foundation/modDebug.h"
#include "textdiff/Interner.h"
#include <algorithm>
#include <iterator>
#include <stdexcept>

namespace WexDiff {
namespace {

// The tokens of one side of a block: their ids, their lengths and the offset of
// each in the whole text, plus the offset just after the last one. Kept between
// blocks so their storage is reused. When every token is one character, the
// offsets follow from where each line's tokens begin, and only that is kept.
struct BlockSide {
    std::u32string buf;  // the lines with their markers, when tokens are strings
    std::vector<int32_t> ids;
    std::vector<int64_t> lengths;
    std::vector<int64_t> positions;
    std::vector<std::pair<int64_t, int64_t>> lineStarts;  // (first token, its offset), for characters

    bool singleCharacters() const { return !lineStarts.empty(); }
    int64_t position(int64_t token) const
    {
        if (!singleCharacters())
            return positions.at(size_t(token));
        const auto line = std::upper_bound(lineStarts.begin(), lineStarts.end(), token,
                                           [](int64_t t, const std::pair<int64_t, int64_t> &s) { return t < s.first; });
        return std::prev(line)->second + (token - std::prev(line)->first);
    }
    int64_t length(int64_t token) const { return singleCharacters() ? 1 : lengths.at(size_t(token)); }

    void clear()
    {
        buf.clear();
        ids.clear();
        lengths.clear();
        positions.clear();
        lineStarts.clear();
    }
};

// Ids of the tokens of both sides of one block.
struct BlockWork {
    BlockSide left;
    BlockSide right;
    detail::CharInterner chars;  // shared by all blocks when tokens are characters
    detail::LcsWorkspace matching;
    std::vector<std::pair<int64_t, int64_t>> lineTokens;
};

void collectCharacters(const SplitText &text, int64_t first, int64_t last, BlockSide &side,
                       detail::CharInterner &chars, const StopFlag *stop)
{
    size_t count = 0;
    for (int64_t b = first; b <= last; ++b)
        count += size_t(text.lengths.at(size_t(b))) + 1;
    side.ids.resize(count);
    int32_t *id = side.ids.data();
    const int32_t marker = chars.intern(kEndOfLineMarker);
    for (int64_t b = first; b <= last; ++b) {
        yieldPoint(stop);
        side.lineStarts.emplace_back(id - side.ids.data(), text.offsets.at(size_t(b)));
        forEachCodePoint(text.lineUnits(b), [&](char32_t c) { *id++ = chars.intern(c); });
        *id++ = marker;
    }
}

// Room for `extra` more elements at once: a line of millions of tokens is held once,
// not grown into twice its size; many short lines still grow the vector by doubling.
template <class T>
void makeRoom(std::vector<T> &v, size_t extra)
{
    if (v.size() + extra > v.capacity())
        v.reserve(std::max(v.size() + extra, 2 * v.capacity()));
}

// Tokens cut by the tokenizer, each interned as it is cut: the block's lines are copied
// into buf once, at the size they take, so the interner's views into it stay valid and
// no list of the tokens' places is kept beside their ids.
void collectTokens(const SplitText &text, int64_t first, int64_t last, const LineTokenizer &tokenizer,
                   BlockSide &side, std::vector<std::pair<int64_t, int64_t>> &lineTokens,
                   detail::StringInterner &strings, const StopFlag *stop)
{
    size_t count = 0;
    for (int64_t b = first; b <= last; ++b)
        count += size_t(text.lengths.at(size_t(b))) + 1;
    side.buf.reserve(count);
    const char32_t *const held = side.buf.data();
    int64_t p = 0;
    for (int64_t b = first; b <= last; ++b) {
        yieldPoint(stop);
        p = text.offsets.at(size_t(b));
        const int64_t base = static_cast<int64_t>(side.buf.size());
        forEachCodePoint(text.lineUnits(b), [&](char32_t c) { side.buf.push_back(c); });
        side.buf.push_back(kEndOfLineMarker);
        if (side.buf.data() != held)
            throw std::logic_error("TextDiffProcessor.calculateInterlineDiffs - a block's lines outgrew their room");
        lineTokens.clear();
        const std::u32string_view line = std::u32string_view(side.buf).substr(size_t(base));
        tokenizer.tokenize(line, lineTokens);
        makeRoom(side.ids, lineTokens.size());
        makeRoom(side.lengths, lineTokens.size());
        makeRoom(side.positions, lineTokens.size() + 1);
        for (const auto &[offset, length] : lineTokens) {
            side.ids.push_back(strings.intern(line.substr(size_t(offset), size_t(length))));
            side.lengths.push_back(length);
            side.positions.push_back(p);
            p += length;
        }
    }
    side.positions.push_back(p);
}

void compareBlock(const LinePass &lines, const Difference &block, const LineTokenizer &tokenizer, BlockWork &work,
                  Differences &out, const StopFlag *stop, uint64_t maxWork, uint64_t &spent)
{
    BlockSide &left = work.left;
    BlockSide &right = work.right;
    left.clear();
    right.clear();
    int32_t alphabet = 0;
    if (tokenizer.byCharacter()) {
        collectCharacters(lines.left, block.LeftStart(), block.LeftEnd(), left, work.chars, stop);
        collectCharacters(lines.right, block.RightStart(), block.RightEnd(), right, work.chars, stop);
        alphabet = work.chars.size();
    } else {
        // Sized by the distinct tokens as they come: a line of millions of tokens holds a
        // few dozen words.
        detail::StringInterner strings;
        collectTokens(lines.left, block.LeftStart(), block.LeftEnd(), tokenizer, left, work.lineTokens, strings,
                      stop);
        collectTokens(lines.right, block.RightStart(), block.RightEnd(), tokenizer, right, work.lineTokens, strings,
                      stop);
        alphabet = strings.size();
    }

    detail::LcsOptions options;
    options.stop = stop;
    options.maxWork = maxWork;
    options.spent = &spent;
    options.workspace = &work.matching;
    auto range = [](const BlockSide &side, int64_t start, int64_t end) {
        const int64_t from = side.position(start);
        const int64_t length = end < 0 ? 0 : side.position(end) + side.length(end) - from;
        return std::pair{from, length};
    };
    const BudgetedDifferences tokenDiffs = FindDifferencesWithin(left.ids, right.ids, alphabet, options);
    if (tokenDiffs.overBudget)
        modDebug::debug(QStringLiteral("TextDiffProcessor.calculateInterlineDiffs - block too costly to match, "
                                       "marked whole"));
    for (const Difference &w : tokenDiffs.diffs.AllDiffs()) {
        const auto [leftFrom, leftLength] = range(left, w.LeftStart(), w.LeftEnd());
        const auto [rightFrom, rightLength] = range(right, w.RightStart(), w.RightEnd());
        out.Append(Difference(leftFrom, leftFrom + leftLength - 1, rightFrom, rightFrom + rightLength - 1));
    }
}

std::vector<int32_t> internLines(const SplitText &text, detail::LineInterner &ids)
{
    std::vector<int32_t> out;
    out.reserve(size_t(text.lineCount()));
    for (int64_t i = 0; i < text.lineCount(); ++i)
        out.push_back(ids.intern(text.lineUnits(i)));
    return out;
}

}  // namespace

LinePass runLinePass(SplitText left, SplitText right, const StopFlag *stop, uint64_t maxWork)
{
    LinePass pass;
    pass.left = std::move(left);
    pass.right = std::move(right);
    yieldPoint(stop);
    detail::LineInterner ids(size_t(pass.left.lineCount() + pass.right.lineCount()));
    const std::vector<int32_t> a = internLines(pass.left, ids);
    const std::vector<int32_t> b = internLines(pass.right, ids);
    yieldPoint(stop);
    detail::LcsOptions options;
    options.stop = stop;
    options.maxWork = maxWork;
    BudgetedDifferences lineDiffs = FindDifferencesWithin(a, b, ids.size(), options);
    if (lineDiffs.overBudget)
        modDebug::debug(QStringLiteral("TextDiffProcessor.calculateLineDiffs - texts too costly to match line by "
                                       "line, marked whole between their common first and last lines"));
    pass.lineDiffs = std::make_shared<const Differences>(std::move(lineDiffs.diffs));
    return pass;
}

LinePass runLinePass(std::u32string_view left, std::u32string_view right, const StopFlag *stop, uint64_t maxWork)
{
    return runLinePass(splitIntoLines(left), splitIntoLines(right), stop, maxWork);
}

LinePass runLinePass(const QString &left, const QString &right, const StopFlag *stop, uint64_t maxWork)
{
    SplitText l = splitIntoLines(left);
    yieldPoint(stop);
    return runLinePass(std::move(l), splitIntoLines(right), stop, maxWork);
}

std::shared_ptr<const Differences> runCharPass(const LinePass &lines, const LineTokenizer &tokenizer,
                                               const StopFlag *stop, uint64_t maxWorkPerBlock,
                                               uint64_t maxWorkInAll)
{
    auto out = std::make_shared<Differences>();
    if (!lines.lineDiffs)
        return out;
    const std::vector<int64_t> &offL = lines.left.offsets;
    const std::vector<int64_t> &offR = lines.right.offsets;
    BlockWork work;
    uint64_t spent = 0;
    for (const Difference &d : lines.lineDiffs->AllDiffs()) {
        yieldPoint(stop);
        if (d.LeftCount() > 0 && d.RightCount() > 0) {
            // The block's budget, cut to what the pass has left (a spent pass leaves one
            // step, so that a block gives up at once).
            uint64_t budget = maxWorkPerBlock;
            if (maxWorkInAll != 0) {
                const uint64_t left = spent < maxWorkInAll ? maxWorkInAll - spent : 1;
                budget = budget == 0 ? left : std::min(budget, left);
            }
            compareBlock(lines, d, tokenizer, work, *out, stop, budget, spent);
            continue;
        }
        for (int64_t j = d.LeftStart(); j <= d.LeftEnd(); ++j) {
            const int64_t start = offL.at(size_t(j));
            out->Append(Difference(start, start + lines.left.lengths.at(size_t(j)), offR.at(size_t(d.RightStart())), -1));
        }
        for (int64_t k = d.RightStart(); k <= d.RightEnd(); ++k) {
            const int64_t start = offR.at(size_t(k));
            out->Append(Difference(offL.at(size_t(d.LeftStart())), -1, start, start + lines.right.lengths.at(size_t(k))));
        }
    }
    return out;
}

}  // namespace WexDiff
