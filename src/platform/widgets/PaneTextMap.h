#pragma once
// A pane's text as the diff engine cuts it into lines, and the one place where
// the engine's positions (code points over the whole text, each line separator
// counted as it stands: CR LF is two) meet the document's (UTF-16 units, one
// per block end). Every character that would end or break a line on screen
// although the engine keeps it inside its line (a stray CR or LF, U+2028,
// U+2029, the document's frame marks), and the other control characters, is
// shown as a picture of itself, one unit for one unit.
//
// The document gets one block per row. An engine line is one row unless it holds
// more than kRowUnits units: then it is cut into rows of kRowUnits (one fewer
// where the cut would part a surrogate pair), so laying out what is on screen
// costs a bounded amount whatever the page holds. Without such lines row n is
// engine line n.
#include "textdiff/LineSplit.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PaneTextMap {
public:
    // The most units a row holds. A screen of rows is laid out in a few tens of
    // milliseconds at this length, and a line of ordinary text is never cut.
    static constexpr int64_t kRowUnits = 1000;

    void setText(const QString &text);

    const QString &text() const { return mText; }
    // The text to give the document: the rows joined by LF.
    const QString &displayText() const { return mDisplay; }

    int64_t lineCount() const { return mSplit.lineCount(); }
    int64_t length() const { return mSplit.length(); }
    int64_t lineStart(int64_t line) const { return mSplit.offsets[size_t(line)]; }
    int64_t lineLength(int64_t line) const { return mSplit.lengths[size_t(line)]; }
    int64_t separatorLength() const { return mSplit.separatorLength; }
    // The line an engine offset lies in; an offset within a separator belongs to
    // the line before it, one past the text to the last line. -1 before the text or without lines.
    int64_t lineOfOffset(int64_t offset) const;

    // Rows: 0 without lines.
    int64_t rowCount() const { return lineCount() == 0 ? 0 : lineCount() + int64_t(mCuts.size()); }
    // A line's first row; a line past the last: rowCount().
    int64_t firstRowOf(int64_t line) const;
    int64_t rowsOf(int64_t line) const;
    int64_t lineOfRow(int64_t row) const;
    bool startsLine(int64_t row) const;
    // Where a row begins within its line, in UTF-16 units.
    int64_t rowUnitStart(int64_t row) const;
    // The row of a line that holds code point `column` of it (its last row for its end).
    int64_t rowOfColumn(int64_t line, int64_t column) const;

    // Within a row: code point `column` of its line to the unit column in the row
    // (clamped to the row), and a unit column of the row to the engine offset (a
    // unit inside a pair belongs to its character).
    int unitColumn(int64_t row, int64_t column) const;
    int64_t offsetOf(int64_t row, int unitColumn) const;

    // Where an engine offset (0 to length()) lies in text(), in UTF-16 units.
    int64_t unitOffsetOf(int64_t offset) const;

private:
    // A row that begins inside its line, after `unit` units or `point` code points of it.
    struct Cut {
        int64_t row;
        int64_t line;
        int64_t unit;
        int64_t point;
    };
    const Cut *cutAt(int64_t row) const;
    int64_t rowPointStart(int64_t row) const;
    int64_t rowUnits(int64_t row) const;
    int64_t lineUnitStart(int64_t line) const;
    void cutLongLines();
    // Unit columns of the surrogate pairs of a row, made when first asked.
    const std::vector<int> &pairsOf(int64_t row) const;

    QString mText;
    QString mDisplay;
    WexDiff::SplitText mSplit;
    std::vector<Cut> mCuts;  // by row, and so by line
    mutable std::unordered_map<int64_t, std::vector<int>> mPairs;
};
