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

// The tokens of one side of a block: their ids, and where each lies in the whole
// text. A line whose tokens are all one character long (every line, when the pass
// goes by characters) keeps only where it begins; any other keeps where each of
// its tokens begins in it, and where its last one ends. Kept between blocks so
// their storage is reused.
struct BlockSide {
    struct Line {
        int64_t firstToken;
        int64_t offset;          // in the whole text
        int64_t firstStart = -1;  // in starts; -1: tokens of one character
    };
    std::u32string buf;  // the lines with their markers, while tokens are strings being interned
    std::vector<int32_t> ids;
    std::vector<Line> lines;
    std::vector<int64_t> starts;

    const Line &lineOf(int64_t token) const
    {
        const auto line = std::upper_bound(lines.begin(), lines.end(), token,
                                           [](int64_t t, const Line &l) { return t < l.firstToken; });
        if (line == lines.begin())
            throw std::out_of_range("TextDiffProcessor.calculateInterlineDiffs - a token before the block");
        return *std::prev(line);
    }
    // Where the token begins; for the count of tokens, where the last one ends.
    int64_t position(int64_t token) const
    {
        const Line &line = lineOf(token);
        const int64_t k = token - line.firstToken;
        return line.offset + (line.firstStart < 0 ? k : starts.at(size_t(line.firstStart + k)));
    }
    int64_t length(int64_t token) const
    {
        const Line &line = lineOf(token);
        if (line.firstStart < 0)
            return 1;
        const size_t at = size_t(line.firstStart + token - line.firstToken);
        return starts.at(at + 1) - starts.at(at);
    }

    void clear()
    {
        buf.clear();
        ids.clear();
        lines.clear();
        starts.clear();
    }
    // A block of many characters lets its copy go once its tokens are interned,
    // rather than hold it through the match; small ones keep it for the next block.
    void releaseCopy()
    {
        if (buf.capacity() > kKeptChars)
            std::u32string().swap(buf);
    }
    static constexpr size_t kKeptChars = size_t(1) << 16;
};

// Ids of the tokens of both sides of one block.
struct BlockWork {
    BlockSide left;
    BlockSide right;
    detail::CharInterner chars;  // shared by all blocks when tokens are characters
    detail::LcsWorkspace matching;
};

// The characters of the block's lines with their markers: an upper bound on its tokens.
size_t blockCharacters(const SplitText &text, int64_t first, int64_t last)
{
    size_t count = 0;
    for (int64_t b = first; b <= last; ++b)
        count += size_t(text.lengths.at(size_t(b))) + 1;
    return count;
}

void collectCharacters(const SplitText &text, int64_t first, int64_t last, BlockSide &side,
                       detail::CharInterner &chars, const StopFlag *stop)
{
    side.ids.resize(blockCharacters(text, first, last));
    int32_t *id = side.ids.data();
    const int32_t marker = chars.intern(kEndOfLineMarker);
    for (int64_t b = first; b <= last; ++b) {
        yieldPoint(stop);
        side.lines.push_back({id - side.ids.data(), text.offsets.at(size_t(b))});
        forEachCodePoint(text.lineUnits(b), [&](char32_t c) { *id++ = chars.intern(c); });
        *id++ = marker;
    }
}

// Tokens cut by the tokenizer, each interned as it is cut: the block's lines are copied
// into buf once, at the size they take, so the interner's views into it stay valid, and
// the ids are reserved for as many tokens as there are characters, the most there can be.
void collectTokens(const SplitText &text, int64_t first, int64_t last, const LineTokenizer &tokenizer,
                   BlockSide &side, detail::StringInterner &strings, const StopFlag *stop)
{
    const size_t count = blockCharacters(text, first, last);
    side.buf.reserve(count);
    side.ids.reserve(count);
    const char32_t *const held = side.buf.data();
    for (int64_t b = first; b <= last; ++b) {
        yieldPoint(stop);
        const int64_t base = static_cast<int64_t>(side.buf.size());
        forEachCodePoint(text.lineUnits(b), [&](char32_t c) { side.buf.push_back(c); });
        side.buf.push_back(kEndOfLineMarker);
        if (side.buf.data() != held)
            throw std::logic_error("TextDiffProcessor.calculateInterlineDiffs - a block's lines outgrew their room");
        const std::u32string_view line = std::u32string_view(side.buf).substr(size_t(base));
        BlockSide::Line &entry =
            side.lines.emplace_back(BlockSide::Line{int64_t(side.ids.size()), text.offsets.at(size_t(b))});
        int64_t k = 0;
        tokenizer.forEachToken(line, [&](int64_t offset, int64_t length) {
            side.ids.push_back(strings.intern(line.substr(size_t(offset), size_t(length))));
            if (entry.firstStart < 0 && (length != 1 || offset != k)) {
                // The first token longer than a character: the line's starts are kept from here.
                entry.firstStart = static_cast<int64_t>(side.starts.size());
                for (int64_t t = 0; t < k; ++t)
                    side.starts.push_back(t);
            }
            if (entry.firstStart >= 0)
                side.starts.push_back(offset);
            ++k;
        });
        if (entry.firstStart >= 0)
            side.starts.push_back(static_cast<int64_t>(line.size()));
    }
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
        collectTokens(lines.left, block.LeftStart(), block.LeftEnd(), tokenizer, left, strings, stop);
        collectTokens(lines.right, block.RightStart(), block.RightEnd(), tokenizer, right, strings, stop);
        alphabet = strings.size();
        left.releaseCopy();
        right.releaseCopy();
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
