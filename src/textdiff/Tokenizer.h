#pragma once
#include <QString>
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
    // Appends (offset, length) of each token of text, covering it without gaps.
    void tokenize(std::u32string_view text, std::vector<std::pair<int64_t, int64_t>> &tokens) const;

private:
    bool mIsSource = false;
    std::shared_ptr<const HighlightDefinition> mDefinition;
};

}  // namespace WexDiff
