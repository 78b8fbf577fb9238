#include "textdiff/DiffPasses.h"
#include "textdiff/LCSAlgorithm.h"
#include "textdiff/LcsCore.h"
#include "foundation/modDebug.h"
#include <unordered_map>

namespace WexDiff {
namespace {

// The tokens of one side of a block: their text (in buf), their ids and the
// offset of each in the whole text, plus the offset just after the last one.
struct BlockSide {
    std::u32string buf;
    std::vector<std::pair<int64_t, int64_t>> tokens;  // (start in buf, length)
    std::vector<int64_t> positions;
    std::vector<int32_t> ids;
};

void collectTokens(const SplitText &text, int64_t first, int64_t last, const LineTokenizer &tokenizer,
                   BlockSide &side, const StopFlag *stop)
{
    int64_t p = 0;
    std::vector<std::pair<int64_t, int64_t>> lineTokens;
    for (int64_t b = first; b <= last; ++b) {
        yieldPoint(stop);
        p = text.offsets.at(size_t(b));
        const int64_t base = static_cast<int64_t>(side.buf.size());
        side.buf.append(text.line(b));
        side.buf.push_back(kEndOfLineMarker);
        lineTokens.clear();
        tokenizer.tokenize(std::u32string_view(side.buf).substr(size_t(base)), lineTokens);
        for (const auto &[offset, length] : lineTokens) {
            side.tokens.emplace_back(base + offset, length);
            side.positions.push_back(p);
            p += length;
        }
    }
    side.positions.push_back(p);
}

class TokenInterner {
public:
    void intern(BlockSide &side)
    {
        side.ids.reserve(side.tokens.size());
        const std::u32string_view buf(side.buf);
        for (const auto &[start, length] : side.tokens) {
            const std::u32string_view token = buf.substr(size_t(start), size_t(length));
            if (token.size() == 1) {
                const auto [it, added] = mChars.try_emplace(token[0], mCount);
                mCount += added ? 1 : 0;
                side.ids.push_back(it->second);
            } else {
                const auto [it, added] = mStrings.try_emplace(token, mCount);
                mCount += added ? 1 : 0;
                side.ids.push_back(it->second);
            }
        }
    }
    int32_t alphabet() const { return mCount; }

private:
    std::unordered_map<char32_t, int32_t> mChars;
    std::unordered_map<std::u32string_view, int32_t> mStrings;
    int32_t mCount = 0;
};

void compareBlock(const LinePass &lines, const Difference &block, const LineTokenizer &tokenizer, Differences &out,
                  const StopFlag *stop, uint64_t maxWork)
{
    BlockSide left;
    BlockSide right;
    collectTokens(lines.left, block.LeftStart(), block.LeftEnd(), tokenizer, left, stop);
    collectTokens(lines.right, block.RightStart(), block.RightEnd(), tokenizer, right, stop);
    TokenInterner interner;
    interner.intern(left);
    interner.intern(right);

    std::vector<int64_t> match;
    detail::LcsOptions options;
    options.stop = stop;
    options.maxWork = maxWork;
    auto range = [](const BlockSide &side, int64_t start, int64_t end) {
        const int64_t from = side.positions.at(size_t(start));
        const int64_t length =
            end < 0 ? 0 : side.positions.at(size_t(end)) + side.tokens.at(size_t(end)).second - from;
        return std::pair{from, length};
    };
    Differences tokenDiffs;
    if (detail::matchSequences(left.ids, right.ids, interner.alphabet(), match, options)) {
        tokenDiffs = differencesFromMatch(match, static_cast<int64_t>(left.ids.size()),
                                          static_cast<int64_t>(right.ids.size()));
    } else {
        modDebug::debug(QStringLiteral("TextDiffProcessor.calculateInterlineDiffs - block too costly to match, "
                                       "marked whole"));
        const size_t nl = left.ids.size(), nr = right.ids.size();
        size_t p = 0;
        while (p < nl && p < nr && left.ids[p] == right.ids[p])
            ++p;
        size_t s = 0;
        while (s < nl - p && s < nr - p && left.ids[nl - 1 - s] == right.ids[nr - 1 - s])
            ++s;
        tokenDiffs.Append(Difference(int64_t(p), int64_t(nl - s) - 1, int64_t(p), int64_t(nr - s) - 1));
    }
    for (const Difference &w : tokenDiffs.AllDiffs()) {
        const auto [leftFrom, leftLength] = range(left, w.LeftStart(), w.LeftEnd());
        const auto [rightFrom, rightLength] = range(right, w.RightStart(), w.RightEnd());
        out.Append(Difference(leftFrom, leftFrom + leftLength - 1, rightFrom, rightFrom + rightLength - 1));
    }
}

std::vector<int32_t> internLines(const SplitText &text, std::unordered_map<std::u32string_view, int32_t> &ids)
{
    std::vector<int32_t> out;
    out.reserve(size_t(text.lineCount()));
    for (int64_t i = 0; i < text.lineCount(); ++i) {
        const auto [it, added] = ids.try_emplace(text.line(i), static_cast<int32_t>(ids.size()));
        out.push_back(it->second);
    }
    return out;
}

}  // namespace

LinePass runLinePass(std::u32string left, std::u32string right, const StopFlag *stop)
{
    LinePass pass;
    pass.left = splitIntoLines(std::move(left));
    pass.right = splitIntoLines(std::move(right));
    yieldPoint(stop);
    std::unordered_map<std::u32string_view, int32_t> ids;
    ids.reserve(size_t(pass.left.lineCount() + pass.right.lineCount()));
    const std::vector<int32_t> a = internLines(pass.left, ids);
    const std::vector<int32_t> b = internLines(pass.right, ids);
    yieldPoint(stop);
    pass.lineDiffs = std::make_shared<const Differences>(
        FindDifferencesOfIds(a, b, static_cast<int32_t>(ids.size()), stop));
    return pass;
}

std::shared_ptr<const Differences> runCharPass(const LinePass &lines, const LineTokenizer &tokenizer,
                                               const StopFlag *stop, uint64_t maxWorkPerBlock)
{
    auto out = std::make_shared<Differences>();
    if (!lines.lineDiffs)
        return out;
    const std::vector<int64_t> &offL = lines.left.offsets;
    const std::vector<int64_t> &offR = lines.right.offsets;
    for (const Difference &d : lines.lineDiffs->AllDiffs()) {
        yieldPoint(stop);
        if (d.LeftCount() > 0 && d.RightCount() > 0) {
            compareBlock(lines, d, tokenizer, *out, stop, maxWorkPerBlock);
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
