#pragma once
// A pane's text as the diff engine cuts it into lines, and the one place where
// the engine's positions (code points over the whole text, each line separator
// counted as it stands: CR LF is two) meet the document's (UTF-16 units, one
// per block end). Pane line n is engine line n: the document gets one block per
// engine line, and every character that would end or break a line on screen
// although the engine keeps it inside its line (a stray CR or LF, U+2028,
// U+2029, the document's frame marks), and the other control characters, is
// shown as a picture of itself, one unit for one unit.
#include "textdiff/LineSplit.h"

#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PaneTextMap {
public:
    void setText(const QString &text);

    const QString &text() const { return mText; }
    // The text to give the document: the lines joined by LF.
    const QString &displayText() const { return mDisplay; }

    int64_t lineCount() const { return mSplit.lineCount(); }
    int64_t length() const { return mSplit.length(); }
    int64_t lineStart(int64_t line) const { return mSplit.offsets[size_t(line)]; }
    int64_t lineLength(int64_t line) const { return mSplit.lengths[size_t(line)]; }
    int64_t separatorLength() const { return mSplit.separatorLength; }
    // The line an engine offset lies in; an offset within a separator belongs to
    // the line before it, one past the text to the last line. -1 before the text or without lines.
    int64_t lineOfOffset(int64_t offset) const;

    // Within a line: code points to UTF-16 units and back (a unit inside a pair
    // belongs to its character).
    int unitColumn(int64_t line, int64_t column) const;
    int64_t pointColumn(int64_t line, int unitColumn) const;

    // Engine offset of a place given as line and unit column.
    int64_t offsetOf(int64_t line, int unitColumn) const { return lineStart(line) + pointColumn(line, unitColumn); }

private:
    const std::vector<int> &pairsOf(int64_t line) const;

    QString mText;
    QString mDisplay;
    WexDiff::SplitText mSplit;
    // Unit columns of the surrogate pairs of each line that has any, made when first asked.
    mutable std::unordered_map<int64_t, std::vector<int>> mPairs;
};
