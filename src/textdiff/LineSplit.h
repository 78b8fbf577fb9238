#pragma once
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace WexDiff {

// A text cut into lines at one separator chosen for the whole text, held as
// code points. offsets has one entry per line (where it begins, in characters)
// and one more: the length of the text. Lines do not include their separator.
struct SplitText {
    std::shared_ptr<char32_t[]> chars;
    size_t size = 0;
    std::vector<int64_t> offsets{0};
    std::vector<int64_t> lengths;
    int64_t separatorLength = 0;

    std::u32string_view text() const { return std::u32string_view(chars.get(), size); }
    int64_t lineCount() const { return static_cast<int64_t>(lengths.size()); }
    std::u32string_view line(int64_t i) const
    {
        return text().substr(size_t(offsets[size_t(i)]), size_t(lengths[size_t(i)]));
    }
};

// The separator is CR LF when the text holds one, else LF when it holds one,
// else CR; the other kinds of line break stay inside their lines. A text of no
// characters has no lines. The QString form counts a surrogate pair as one
// character and an unpaired surrogate as one replacement character.
SplitText splitIntoLines(std::u32string_view text);
SplitText splitIntoLines(const QString &text);

}  // namespace WexDiff
