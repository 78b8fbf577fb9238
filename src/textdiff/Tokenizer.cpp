#include "textdiff/Tokenizer.h"
#include <QChar>

namespace WexDiff {
namespace {

bool isWordChar(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c);
}
bool isBlank(char32_t c)
{
    return c == U' ' || c == U'\t';
}

void sourceTokens(std::u32string_view text, std::vector<std::pair<int64_t, int64_t>> &tokens)
{
    size_t i = 0;
    while (i < text.size()) {
        size_t j = i + 1;
        if (isWordChar(text[i])) {
            while (j < text.size() && isWordChar(text[j]))
                ++j;
        } else if (isBlank(text[i])) {
            while (j < text.size() && isBlank(text[j]))
                ++j;
        }
        tokens.emplace_back(int64_t(i), int64_t(j - i));
        i = j;
    }
}

}  // namespace

void LineTokenizer::tokenize(std::u32string_view text, std::vector<std::pair<int64_t, int64_t>> &tokens) const
{
    const int64_t size = static_cast<int64_t>(text.size());
    if (mDefinition) {
        // Token positions become character offsets, so the segments must tile the
        // line: stretches a definition leaves out become one token each, and
        // segments that overlap or run past the end are cut back.
        int64_t at = 0;
        for (const TextSegment &s : mDefinition->Highlight(text)) {
            const int64_t from = std::max(s.Offset, at);
            const int64_t to = std::min(s.Offset + std::max<int64_t>(s.Length, 0), size);
            if (to <= from)
                continue;
            if (from > at)
                tokens.emplace_back(at, from - at);
            tokens.emplace_back(from, to - from);
            at = to;
        }
        if (at < size)
            tokens.emplace_back(at, size - at);
        return;
    }
    if (mIsSource) {
        sourceTokens(text, tokens);
        return;
    }
    for (int64_t i = 0; i < size; ++i)
        tokens.emplace_back(i, 1);
}

}  // namespace WexDiff
