#pragma once
#include <QChar>
#include <QString>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace WexDiff {

// A stretch of a text found by a syntax definition, in characters (code points).
struct TextSegment {
    int64_t Offset = 0;
    int64_t Length = 0;
};

// What the character pass needs of a text pane's syntax definition: the
// segments of one line, in text order. The pass calls it on a worker thread,
// so an implementation must be immutable once handed over.
class HighlightDefinition {
public:
    virtual ~HighlightDefinition() = default;
    virtual QString Name() const = 0;
    virtual std::vector<TextSegment> Highlight(std::u32string_view text) const = 0;
};

// Cuts a line into the tokens that the character pass compares: single
// characters; or program-source tokens (words, runs of blanks, single other
// characters); or the segments of a syntax definition.
class LineTokenizer {
public:
    LineTokenizer() = default;
    LineTokenizer(bool isSource, std::shared_ptr<const HighlightDefinition> definition)
        : mIsSource(isSource), mDefinition(std::move(definition))
    {
    }

    bool byCharacter() const { return !mIsSource && !mDefinition; }
    // Calls f(offset, length) for each token of text in turn, covering it without
    // gaps. Handed over one by one, so a line of millions of tokens is not listed
    // whole beside what the caller keeps of them.
    template <typename F>
    void forEachToken(std::u32string_view text, F &&f) const;
    // Appends (offset, length) of each token of text, as above.
    void tokenize(std::u32string_view text, std::vector<std::pair<int64_t, int64_t>> &tokens) const
    {
        forEachToken(text, [&tokens](int64_t offset, int64_t length) { tokens.emplace_back(offset, length); });
    }

private:
    static bool isWordChar(char32_t c) { return c == U'_' || QChar::isLetterOrNumber(c); }
    static bool isBlank(char32_t c) { return c == U' ' || c == U'\t'; }

    bool mIsSource = false;
    std::shared_ptr<const HighlightDefinition> mDefinition;
};

template <typename F>
void LineTokenizer::forEachToken(std::u32string_view text, F &&f) const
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
                f(at, from - at);
            f(from, to - from);
            at = to;
        }
        if (at < size)
            f(at, size - at);
        return;
    }
    if (mIsSource) {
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
            f(int64_t(i), int64_t(j - i));
            i = j;
        }
        return;
    }
    for (int64_t i = 0; i < size; ++i)
        f(i, 1);
}

}  // namespace WexDiff
