/*
 * Converts positions in one text between code points over the whole text, lines with their rows,
 * and UTF-16 units inside a row. setText splits the text, records where long lines are cut and
 * builds the display text, and the queries then work from that result. Row arithmetic rests on
 * mCuts, which holds one entry per row that begins inside a line, sorted by row and by line alike,
 * so binary search works in both directions. Surrogate pairs are listed per row on first request
 * and kept until the next setText.
 */
#include "platform/widgets/PaneTextMap.h"

#include <algorithm>

namespace {

// The picture a unit is shown as, or 0 when it shows as it is.
char16_t pictureOf(char16_t c)
{
    // Adding the code to 0x2400 gives its picture: CR, 0x0D, becomes 0x240D. A tab keeps its own
    // width on screen, so it stays.
    if (c < 0x20)
        return c == u'\t' ? 0 : char16_t(0x2400 + c);  // the control pictures
    switch (c) {
    case 0x7F:
        return 0x2421;
    case 0x2028:
        return 0x2424;
    case 0x2029:
        return 0x00B6;
    case 0xFDD0:
    case 0xFDD1:
        return 0xFFFD;
    default:
        return 0;
    }
}

bool isHigh(char16_t c) { return (c & 0xFC00) == 0xD800; }
bool isLow(char16_t c) { return (c & 0xFC00) == 0xDC00; }

}  // namespace

void PaneTextMap::setText(const QString &text)
{
    mText = text;
    mSplit = WexDiff::splitIntoLines(text);
    // The cached pairs are keyed by row number, which means something else in the new text. The
    // cuts must be made before the test for a plain text below, which asks whether there are any.
    mPairs.clear();
    cutLongLines();

    // Most page texts need nothing shown differently: share the engine's copy then.
    // A CR, alone or before an LF, always needs the document's text rebuilt, and so
    // does a line cut into rows.
    const QString &source = mSplit.source;
    const char16_t *s = reinterpret_cast<const char16_t *>(source.utf16());
    const qsizetype n = source.size();
    bool plain = mSplit.separatorLength == 1 && mCuts.empty();
    // LF is let through here because it is the separator between lines; pictureOf alone would turn
    // it into 0x240A.
    for (qsizetype i = 0; plain && i < n; ++i)
        plain = s[i] == u'\n' || pictureOf(s[i]) == 0;
    if (plain) {
        mDisplay = source;
        return;
    }
    mDisplay.clear();
    mDisplay.reserve(n + qsizetype(mCuts.size()));
    for (int64_t r = 0; r < rowCount(); ++r) {
        if (r > 0)
            mDisplay.append(QChar(u'\n'));
        const std::u16string_view row =
            mSplit.lineUnits(lineOfRow(r)).substr(size_t(rowUnitStart(r)), size_t(rowUnits(r)));
        // One unit replaces one unit, so a unit column counted in the engine's line is also right
        // in the displayed block.
        for (const char16_t c : row) {
            const char16_t p = pictureOf(c);
            mDisplay.append(QChar(p ? p : c));
        }
    }
}

void PaneTextMap::cutLongLines()
{
    mCuts.clear();
    int64_t row = 0;
    for (int64_t l = 0; l < lineCount(); ++l, ++row) {
        const std::u16string_view u = mSplit.lineUnits(l);
        const int64_t units = int64_t(u.size());
        int64_t unit = 0, point = 0;
        // A line of exactly kRowUnits stays whole. The strict test also guarantees that u[cut]
        // below exists.
        while (units - unit > kRowUnits) {
            int64_t cut = unit + kRowUnits;
            if (isHigh(u[size_t(cut - 1)]) && isLow(u[size_t(cut)]))
                --cut;
            // The high half of a pair counts 0 and its low half 1, so a pair is one code point; a
            // lone surrogate counts 1 by itself.
            for (int64_t i = unit; i < cut; ++i)
                point += isHigh(u[size_t(i)]) && i + 1 < cut && isLow(u[size_t(i + 1)]) ? 0 : 1;
            unit = cut;
            mCuts.push_back({++row, l, unit, point});
        }
    }
}

int64_t PaneTextMap::lineOfOffset(int64_t offset) const
{
    if (offset < 0 || lineCount() == 0)
        return -1;
    const auto &starts = mSplit.offsets;
    const auto it = std::upper_bound(starts.begin(), starts.begin() + lineCount(), offset);
    return int64_t(it - starts.begin()) - 1;
}

int64_t PaneTextMap::firstRowOf(int64_t line) const
{
    if (line >= lineCount())
        return rowCount();
    const auto before = std::lower_bound(mCuts.begin(), mCuts.end(), line,
                                         [](const Cut &c, int64_t l) { return c.line < l; });
    // Each cut in an earlier line has pushed this line down by one row.
    return line + int64_t(before - mCuts.begin());
}

int64_t PaneTextMap::rowsOf(int64_t line) const
{
    const auto [from, to] = std::equal_range(mCuts.begin(), mCuts.end(), Cut{0, line, 0, 0},
                                             [](const Cut &a, const Cut &b) { return a.line < b.line; });
    return 1 + int64_t(to - from);
}

int64_t PaneTextMap::lineOfRow(int64_t row) const
{
    const auto after = std::upper_bound(mCuts.begin(), mCuts.end(), row,
                                        [](int64_t r, const Cut &c) { return r < c.row; });
    if (after == mCuts.begin())
        return row;
    // Rows after the last cut before this one each start a line of their own.
    const Cut &last = *(after - 1);
    return last.line + (row - last.row);
}

// Null means that the row starts its line. The pointer goes into mCuts and holds only until the
// next setText.
const PaneTextMap::Cut *PaneTextMap::cutAt(int64_t row) const
{
    const auto at = std::lower_bound(mCuts.begin(), mCuts.end(), row,
                                     [](const Cut &c, int64_t r) { return c.row < r; });
    return at != mCuts.end() && at->row == row ? &*at : nullptr;
}

bool PaneTextMap::startsLine(int64_t row) const { return cutAt(row) == nullptr; }

int64_t PaneTextMap::rowUnitStart(int64_t row) const
{
    const Cut *c = cutAt(row);
    return c ? c->unit : 0;
}

int64_t PaneTextMap::rowPointStart(int64_t row) const
{
    const Cut *c = cutAt(row);
    return c ? c->point : 0;
}

// A row ends where the next one cuts the same line, or else at the end of the line.
int64_t PaneTextMap::rowUnits(int64_t row) const
{
    const int64_t line = lineOfRow(row);
    const Cut *next = cutAt(row + 1);
    const int64_t end = next && next->line == line ? next->unit : int64_t(mSplit.lineUnits(line).size());
    return end - rowUnitStart(row);
}

int64_t PaneTextMap::lineUnitStart(int64_t line) const
{
    // Without unitOffsets, code point offsets serve as unit offsets too; pairsOf relies on the
    // same rule and reports no pairs.
    return mSplit.unitOffsets.empty() ? mSplit.offsets[size_t(line)] : mSplit.unitOffsets[size_t(line)];
}

int64_t PaneTextMap::rowOfColumn(int64_t line, int64_t column) const
{
    const int64_t first = firstRowOf(line);
    const auto [from, to] = std::equal_range(mCuts.begin(), mCuts.end(), Cut{0, line, 0, 0},
                                             [](const Cut &a, const Cut &b) { return a.line < b.line; });
    // A column exactly on a cut belongs to the later row: with a cut at point 1000, column 999 is
    // in the first row and column 1000 in the second.
    const auto within = std::upper_bound(from, to, column, [](int64_t p, const Cut &c) { return p < c.point; });
    return first + int64_t(within - from);
}

const std::vector<int> &PaneTextMap::pairsOf(int64_t row) const
{
    static const std::vector<int> none;
    if (mSplit.unitOffsets.empty())
        return none;
    auto found = mPairs.find(row);
    if (found == mPairs.end()) {
        std::vector<int> pairs;
        const std::u16string_view u =
            mSplit.lineUnits(lineOfRow(row)).substr(size_t(rowUnitStart(row)), size_t(rowUnits(row)));
        for (size_t i = 0; i + 1 < u.size(); ++i) {
            // Stores the unit of the high half, then steps over the low half so that it is not
            // tested as a start.
            if (isHigh(u[i]) && isLow(u[i + 1]))
                pairs.push_back(int(i++));
        }
        // References to elements of an unordered_map survive later insertions, so a returned list
        // stays usable until setText clears the map.
        found = mPairs.emplace(row, std::move(pairs)).first;
    }
    return found->second;
}

int PaneTextMap::unitColumn(int64_t row, int64_t column) const
{
    const int64_t units = rowUnits(row);
    const int64_t inRow = std::max<int64_t>(0, column - rowPointStart(row));
    const std::vector<int> &pairs = pairsOf(row);
    // The k-th pair starts at unit pairs[k], which is code point pairs[k] - k.
    int64_t before = 0;
    // Counts the pairs that start before the wanted code point, each of which adds one unit. For a
    // row of "a", a pair and "b", pairs is {1}: column 1 stays unit 1, and column 2 becomes unit
    // 3.
    for (size_t lo = 0, hi = pairs.size(); lo < hi;) {
        const size_t mid = (lo + hi) / 2;
        if (pairs[mid] - int64_t(mid) < inRow) {
            before = int64_t(mid) + 1;
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return int(std::min(inRow + before, units));
}

int64_t PaneTextMap::offsetOf(int64_t row, int unitColumn) const
{
    const std::vector<int> &pairs = pairsOf(row);
    // The reverse of unitColumn. In the same row, unit 3 has one pair before it and gives code
    // point 2; unit 2, the low half, gives 1, the pair's own character.
    const int64_t before = std::lower_bound(pairs.begin(), pairs.end(), unitColumn) - pairs.begin();
    return lineStart(lineOfRow(row)) + rowPointStart(row) + unitColumn - before;
}

int64_t PaneTextMap::unitOffsetOf(int64_t offset) const
{
    if (lineCount() == 0 || offset <= 0)
        return 0;
    const int64_t line = lineOfOffset(std::min(offset, length()));
    const int64_t column = std::min(offset, length()) - lineStart(line);
    // No row holds the separator, so the units past the line's text are added directly. With CR LF
    // after 5 characters, column 6 is the LF, one unit past the end of the text.
    if (column > lineLength(line))  // inside the separator after it
        return lineUnitStart(line) + int64_t(mSplit.lineUnits(line).size()) + column - lineLength(line);
    const int64_t row = rowOfColumn(line, column);
    return lineUnitStart(line) + rowUnitStart(row) + unitColumn(row, column);
}
