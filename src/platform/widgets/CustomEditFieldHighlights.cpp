/*
 * Keeps highlighted character ranges and cuts them into pieces per row for the painter.
 * mHighlights is the source and mPieces an index built from it, with mPiecesValid telling whether
 * the two agree. A lookup rebuilds a stale index first, while a range added to a valid one is
 * indexed at once.
 */
#include "platform/widgets/CustomEditField.h"

#include "platform/widgets/CustomEditFieldParts.h"

#include <algorithm>

void CustomEditField::highlightCharacterRange(int64_t start, int64_t length, const QColor &color, bool rounded)
{
    if (length <= 0 || start >= mMap.length())
        return;
    mHighlights.push_back({start, length, color, rounded});
    if (mPiecesValid)
        indexHighlight(mHighlights.back());
}

void CustomEditField::clearHighlightedCharacterRanges()
{
    mHighlights.clear();
    mPieces.clear();
    // An empty index matches an empty list, so no rebuild is needed.
    mPiecesValid = true;
    viewport()->update();
}

void CustomEditField::indexHighlight(const Highlight &h)
{
    const int64_t length = mMap.length();
    // Clipping the start leaves the end in place: start -3 with length 5 covers offsets 0 and 1.
    const int64_t start = std::max<int64_t>(0, h.start);
    const int64_t end = std::min(h.start + h.length, length);
    if (end <= start)
        return;
    const int64_t first = mMap.lineOfOffset(start);
    const int64_t last = mMap.lineOfOffset(end - 1);
    for (int64_t l = first; l <= last; ++l) {
        const int64_t ls = mMap.lineStart(l);
        const int64_t ll = mMap.lineLength(l);
        // Columns count from the line's start, and b may run past the text into the separator. For
        // a line at offset 10 with 5 characters and a separator of 1, the range 12 to 20 gives a =
        // 2 and b = 6, and 6 > 5 marks the line's end.
        const int64_t a = std::min(std::max(start, ls) - ls, ll);
        const int64_t b = std::min(end, ls + ll + mMap.separatorLength()) - ls;
        // Each row of the line the range reaches gets its part.
        const int64_t lastRow = mMap.firstRowOf(l + 1) - 1;
        for (int64_t r = mMap.rowOfColumn(l, a), endRow = mMap.rowOfColumn(l, std::min(b, ll)); r <= endRow; ++r) {
            Piece p;
            p.from = mMap.unitColumn(r, a);
            p.to = mMap.unitColumn(r, std::min(b, ll));
            p.lineEnd = b > ll && r == lastRow;
            p.color = h.color;
            p.rounded = h.rounded;
            if (p.to > p.from || p.lineEnd)
                mPieces[r].push_back(p);
        }
    }
}

const std::vector<CustomEditField::Piece> *CustomEditField::piecesOf(int64_t row)
{
    if (!mPiecesValid) {
        mPieces.clear();
        for (const Highlight &h : mHighlights)
            indexHighlight(h);
        mPiecesValid = true;
    }
    const auto found = mPieces.find(row);
    // The result points into mPieces, so it must not be kept across a change of the highlights.
    return found == mPieces.end() ? nullptr : &found->second;
}

void CustomEditField::invalidateAllLines()
{
    viewport()->update();
    mGutter->update();
}

void CustomEditField::redraw()
{
    viewport()->repaint();
    mGutter->repaint();
}
