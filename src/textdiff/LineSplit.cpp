/*
 * Finds line breaks in UTF-16 text and records where each line starts and how long it is, counted
 * in code points. A scan collects the LF positions and reports surrogates; only when it reports
 * some is the stored text repaired and checked for pairs. The cut then picks one separator and, if
 * pairs exist, keeps the unit offsets and derives character offsets from them. The accessors read
 * that result back, and the UTF-32 form encodes to UTF-16 and takes the same path.
 */
#include "textdiff/LineSplit.h"
#include <bit>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace WexDiff {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool isSurrogate(char16_t c)
{
    // The mask keeps the top five bits, which are the same for D800 to DFFF: 0xDC12 gives 0xD800.
    return (c & 0xF800) == 0xD800;
}

// Notes where `wanted` occurs; tells whether any unit is a surrogate. Texts are
// whole documents, so this looks at 32 units at a time.
bool findUnits(const char16_t *s, size_t n, char16_t wanted, std::vector<size_t> &at)
{
    size_t i = 0;
    bool surrogates = false;
#ifdef __SSE2__
    const __m128i top = _mm_set1_epi16(static_cast<short>(0xF800));
    const __m128i range = _mm_set1_epi16(static_cast<short>(0xD800));
    __m128i seen = _mm_setzero_si128();
    // Hits gather in one register that is tested once after the loop, so there is no branch per
    // block.
    for (size_t k = 0; k + 8 <= n; k += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(s + k));
        seen = _mm_or_si128(seen, _mm_cmpeq_epi16(_mm_and_si128(v, top), range));
    }
    surrogates = _mm_movemask_epi8(seen) != 0;

    const __m128i match = _mm_set1_epi16(static_cast<short>(wanted));
    auto hits = [&](size_t k) {
        return _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i *>(s + k)), match);
    };
    for (; i + 32 <= n; i += 32) {
        const __m128i h0 = hits(i), h1 = hits(i + 8), h2 = hits(i + 16), h3 = hits(i + 24);
        if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(h0, h1), _mm_or_si128(h2, h3))) == 0)
            continue;
        const __m128i parts[] = {h0, h1, h2, h3};
        for (size_t q = 0; q < 4; ++q) {
            // two mask bits per unit
            for (unsigned mask = unsigned(_mm_movemask_epi8(parts[q])); mask != 0; mask &= mask - 1) {
                // A match at unit 3 of a register sets bits 6 and 7: 6 / 2 gives 3. The line below
                // clears bit 6 and the loop step bit 7, so each unit is stored once, in ascending
                // order.
                at.push_back(i + 8 * q + size_t(std::countr_zero(mask)) / 2);
                mask &= mask - 1;
            }
        }
    }
    for (size_t k = n - n % 8; k < n; ++k)
        surrogates = surrogates || isSurrogate(s[k]);
#else
    for (size_t k = 0; k < n; ++k)
        surrogates = surrogates || isSurrogate(s[k]);
#endif
    // Takes what the block loop left, fewer than 32 units, or the whole text without SSE2.
    for (; i < n; ++i) {
        if (s[i] == wanted)
            at.push_back(i);
    }
    return surrogates;
}

// Replaces unpaired surrogates; tells whether paired ones remain.
bool repairSurrogates(QString &text)
{
    const char16_t *s = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    bool pairs = false;
    for (qsizetype i = 0; i < n; ++i) {
        if (!isSurrogate(s[i]))
            continue;
        if (s[i] <= 0xDBFF && i + 1 < n && (s[i + 1] & 0xFC00) == 0xDC00) {
            pairs = true;
            // Steps over the low half, which would otherwise be taken for an unpaired one on the
            // next turn.
            ++i;
            continue;
        }
        text[i] = QChar(kReplacement);  // detaches from the caller's copy once
        // The write may have moved the text to a new buffer, so the pointer is fetched again.
        s = reinterpret_cast<const char16_t *>(text.utf16());
    }
    return pairs;
}

// Cuts at the separator; lfs holds the position of every LF.
void cut(SplitText &out, const std::vector<size_t> &lfs, bool hasPairs)
{
    const char16_t *const s = reinterpret_cast<const char16_t *>(out.source.utf16());
    const size_t size = size_t(out.source.size());
    // Cutting counts in units. Without pairs these are already characters and go straight into
    // offsets; unitOffsets then stays empty, which lineUnits tests.
    std::vector<int64_t> &starts = hasPairs ? out.unitOffsets : out.offsets;
    starts.clear();
    out.lengths.clear();
    size_t start = 0;
    auto addLine = [&](size_t end, size_t next) {
        starts.push_back(static_cast<int64_t>(start));
        out.lengths.push_back(static_cast<int64_t>(end - start));
        start = next;
    };
    bool hasCrLf = false;
    for (const size_t i : lfs)
        hasCrLf = hasCrLf || (i > 0 && s[i - 1] == u'\r');
    // One CR LF decides for the whole text: "a\r\nb\nc" gives the lines "a" and "b\nc", with
    // starts 0, 3 and the end 6.
    if (hasCrLf) {
        out.separatorLength = 2;
        for (const size_t i : lfs)
            if (i > 0 && s[i - 1] == u'\r')
                addLine(i - 1, i + 1);
    } else if (!lfs.empty()) {
        out.separatorLength = 1;
        for (const size_t i : lfs)
            addLine(i, i + 1);
    } else {
        out.separatorLength = 1;
        std::vector<size_t> crs;
        findUnits(s, size, u'\r', crs);
        for (const size_t i : crs)
            addLine(i, i + 1);
    }
    // The last line has no separator after it; a text that ends in one gets an empty last line, so
    // "a\n" has lengths 1 and 0.
    addLine(size, size);
    starts.push_back(static_cast<int64_t>(size));
    if (!hasPairs)
        return;

    // Characters from units: a pair is one character.
    out.offsets.clear();
    // For U+1F600, LF, "b" the unit offsets 0, 3, 4 become 0, 2, 3, and the first length drops
    // from 2 to 1.
    int64_t at = 0;
    for (size_t l = 0; l < out.lengths.size(); ++l) {
        const char16_t *p = s + out.unitOffsets[l];
        int64_t highs = 0;
        for (int64_t u = 0; u < out.lengths[l]; ++u)
            highs += (p[u] & 0xFC00) == 0xD800 ? 1 : 0;
        out.offsets.push_back(at);
        // Until here the length is in units, as the count above needs; from here on it is in
        // characters.
        out.lengths[l] -= highs;
        at += out.lengths[l] + out.separatorLength;
    }
    // The loop added a separator after the last line too, which is taken off again.
    out.offsets.push_back(at - out.separatorLength);
}

}  // namespace

// The view points into source, so it lasts only while that text is neither changed nor destroyed.
// The index must be in 0..lineCount()-1; it is not checked.
std::u16string_view SplitText::lineUnits(int64_t i) const
{
    const char16_t *const s = reinterpret_cast<const char16_t *>(source.utf16());
    if (unitOffsets.empty())
        return std::u16string_view(s + offsets[size_t(i)], size_t(lengths[size_t(i)]));
    const int64_t start = unitOffsets[size_t(i)];
    // With pairs, lengths holds characters, so the end in units comes from the next line's start
    // less the separator, or from the end of the text for the last line.
    const int64_t end = i + 1 < lineCount() ? unitOffsets[size_t(i) + 1] - separatorLength : source.size();
    return std::u16string_view(s + start, size_t(end - start));
}

std::u32string SplitText::text() const
{
    std::u32string out;
    out.reserve(size_t(length()));
    forEachCodePoint(std::u16string_view(reinterpret_cast<const char16_t *>(source.utf16()), size_t(source.size())),
                     [&](char32_t c) { out.push_back(c); });
    return out;
}

std::u32string SplitText::line(int64_t i) const
{
    std::u32string out;
    out.reserve(size_t(lengths[size_t(i)]));
    forEachCodePoint(lineUnits(i), [&](char32_t c) { out.push_back(c); });
    return out;
}

SplitText splitIntoLines(const QString &text)
{
    SplitText out;
    if (text.isEmpty())
        return out;
    out.source = text;
    std::vector<size_t> lfs;
    lfs.reserve(size_t(text.size()) / 32);  // a guess at the line count that spares most regrowth
    bool hasPairs = false;
    // The LF positions are taken before the repair and stay valid after it, since it swaps one
    // unit for one unit.
    if (findUnits(reinterpret_cast<const char16_t *>(text.utf16()), size_t(text.size()), u'\n', lfs))
        hasPairs = repairSurrogates(out.source);
    cut(out, lfs, hasPairs);
    return out;
}

SplitText splitIntoLines(std::u32string_view text)
{
    QString units;
    units.reserve(qsizetype(text.size()));
    for (const char32_t c : text) {
        if (c >= 0x10000 && c <= 0x10FFFF) {
            // U+1F600 less 0x10000 is 0xF600: its upper bits 0x3D give D83D, its low ten bits
            // 0x200 give DE00.
            units.append(QChar(char16_t(0xD800 + ((c - 0x10000) >> 10))));
            units.append(QChar(char16_t(0xDC00 + ((c - 0x10000) & 0x3FF))));
        } else {
            units.append(QChar(c < 0x10000 && !isSurrogate(char16_t(c)) ? char16_t(c) : kReplacement));
        }
    }
    return splitIntoLines(units);
}

}  // namespace WexDiff
