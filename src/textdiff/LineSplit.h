#pragma once
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace WexDiff {

// A text cut into lines at one separator chosen for the whole text. The text
// stays in UTF-16, shared with the caller's QString (no copy), since the line
// pass only hashes and compares whole lines and the character pass looks at few
// of them; positions are counted in characters (code points) all the same.
//
// offsets has one entry per line (where it begins, in characters) and one more:
// the length of the text. Lines do not include their separator. An unpaired
// surrogate counts as one replacement character (U+FFFD), and the stored text
// holds that character instead, so that equal lines are equal UTF-16 runs.
struct SplitText {
    QString source;
    std::vector<int64_t> offsets{0};
    std::vector<int64_t> lengths;
    // Where each line begins in source, in UTF-16 units; empty when the text
    // has no surrogate pairs, so that units and characters coincide.
    std::vector<int64_t> unitOffsets;
    int64_t separatorLength = 0;

    int64_t lineCount() const { return static_cast<int64_t>(lengths.size()); }
    // The length of the text, in characters.
    int64_t length() const { return offsets.back(); }
    std::u16string_view lineUnits(int64_t i) const;

    // Decoded copies, for callers that want code points.
    std::u32string text() const;
    std::u32string line(int64_t i) const;
};

// Calls f with each code point of a run of UTF-16 that holds no unpaired surrogate.
template <typename F>
void forEachCodePoint(std::u16string_view units, F &&f)
{
    const char16_t *p = units.data();
    const char16_t *const end = p + units.size();
    while (p < end) {
        const char32_t c = *p++;
        if ((c & 0xFC00) == 0xD800 && p < end)
            f(char32_t(0x10000 + ((c - 0xD800) << 10) + (char32_t(*p++) - 0xDC00)));
        else
            f(c);
    }
}

// The separator is CR LF when the text holds one, else LF when it holds one,
// else CR; the other kinds of line break stay inside their lines. A text of no
// characters has no lines. The code point form stores a value that is not a
// character (a surrogate, or past U+10FFFF) as one replacement character.
SplitText splitIntoLines(std::u32string_view text);
SplitText splitIntoLines(const QString &text);

}  // namespace WexDiff
