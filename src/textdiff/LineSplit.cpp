#include "textdiff/LineSplit.h"
#include <cstring>

namespace WexDiff {
namespace {

// Cuts the code points in out.chars; lfs holds the position of every LF.
void cut(SplitText &out, bool hasCrLf, const std::vector<size_t> &lfs)
{
    const char32_t *const chars = out.chars.get();
    const size_t size = out.size;
    out.offsets.clear();
    size_t start = 0;
    auto addLine = [&](size_t end, size_t next) {
        out.offsets.push_back(static_cast<int64_t>(start));
        out.lengths.push_back(static_cast<int64_t>(end - start));
        start = next;
    };
    if (hasCrLf) {
        out.separatorLength = 2;
        for (const size_t i : lfs)
            if (i > 0 && chars[i - 1] == U'\r')
                addLine(i - 1, i + 1);
    } else if (!lfs.empty()) {
        out.separatorLength = 1;
        for (const size_t i : lfs)
            addLine(i, i + 1);
    } else {
        out.separatorLength = 1;
        for (size_t i = 0; i < size; ++i)
            if (chars[i] == U'\r')
                addLine(i, i + 1);
    }
    addLine(size, size);
    out.offsets.push_back(static_cast<int64_t>(size));
}

}  // namespace

SplitText splitIntoLines(std::u32string_view text)
{
    SplitText out;
    if (text.empty())
        return out;
    out.size = text.size();
    out.chars = std::make_shared_for_overwrite<char32_t[]>(text.size());
    std::memcpy(out.chars.get(), text.data(), text.size() * sizeof(char32_t));
    std::vector<size_t> lfs;
    bool hasCrLf = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == U'\n') {
            lfs.push_back(i);
            hasCrLf = hasCrLf || (i > 0 && text[i - 1] == U'\r');
        }
    }
    cut(out, hasCrLf, lfs);
    return out;
}

// One walk converts to code points and notes the line feeds.
SplitText splitIntoLines(const QString &text)
{
    SplitText out;
    const qsizetype units = text.size();
    if (units == 0)
        return out;
    out.chars = std::make_shared_for_overwrite<char32_t[]>(size_t(units));
    char32_t *const dst = out.chars.get();
    const char16_t *const src = reinterpret_cast<const char16_t *>(text.utf16());
    std::vector<size_t> lfs;
    bool hasCrLf = false;
    size_t n = 0;
    char32_t previous = 0;
    for (qsizetype i = 0; i < units; ++i) {
        char32_t c = src[i];
        if (c >= 0xD800 && c <= 0xDFFF) {
            if (c <= 0xDBFF && i + 1 < units && src[i + 1] >= 0xDC00 && src[i + 1] <= 0xDFFF) {
                c = 0x10000 + ((c - 0xD800) << 10) + (char32_t(src[i + 1]) - 0xDC00);
                ++i;
            } else {
                c = 0xFFFD;
            }
        } else if (c == U'\n') {
            lfs.push_back(n);
            hasCrLf = hasCrLf || previous == U'\r';
        }
        dst[n++] = c;
        previous = c;
    }
    out.size = n;
    cut(out, hasCrLf, lfs);
    return out;
}

}  // namespace WexDiff
