#include "textdiff/LineSplit.h"

namespace WexDiff {

SplitText splitIntoLines(std::u32string text)
{
    SplitText out;
    out.text = std::move(text);
    const std::u32string_view all(out.text);
    if (all.empty())
        return out;

    std::u32string_view separator = U"\r";
    if (all.find(U"\r\n") != std::u32string_view::npos)
        separator = U"\r\n";
    else if (all.find(U'\n') != std::u32string_view::npos)
        separator = U"\n";
    out.separatorLength = static_cast<int64_t>(separator.size());

    out.offsets.clear();
    size_t start = 0;
    for (;;) {
        const size_t at = all.find(separator, start);
        out.offsets.push_back(static_cast<int64_t>(start));
        if (at == std::u32string_view::npos) {
            out.lengths.push_back(static_cast<int64_t>(all.size() - start));
            break;
        }
        out.lengths.push_back(static_cast<int64_t>(at - start));
        start = at + separator.size();
    }
    out.offsets.push_back(static_cast<int64_t>(all.size()));
    return out;
}

}  // namespace WexDiff
