#pragma once
// A syntax definition for the text panes, read from XML:
//
//   <highlightDefinition version="1.2">
//     <name>QRVL</name>
//     <blockStartMarker indent="1">regex</blockStartMarker>   (any number)
//     <blockEndMarker>regex</blockEndMarker>                   (any number)
//     <symbols>...</symbols>                                    (read over)
//     <contexts defaultColor="#0" caseSensitive="yes">
//       <highlightContext name="Keywords" highlightColor="#881350"
//                         backgroundColor="#FFFFFF" bold="true" italic="false" underline="false">
//         <keywords><string>if</string>...</keywords>   or  <entryRegEx>regex</entryRegEx>
//                                                       or  <startRegEx>..</startRegEx><endRegEx>..</endRegEx>
//       </highlightContext>
//     </contexts>
//   </highlightDefinition>
//
// Colours are "#" and a hexadecimal number (so "#0" is black). Once loaded the
// definition is never changed: the panes colour with it on the main thread and
// the diff engine cuts lines with it on its worker, both through const calls only.
//
// How a line is cut: the contexts' patterns are searched from the start of the
// line; the earliest match wins (the first context on a tie). A match is a
// segment of its own; a stretch no match claims is a segment of its own. A
// context without keywords or pattern has the empty pattern, which matches the
// empty text anywhere: an empty match claims nothing, the search steps over one
// character and that character is a segment of its own. So under a definition
// whose contexts are all empty (the text differences window's) every character
// is a segment, and the diff compares changed lines character by character.
#include "textdiff/Tokenizer.h"

#include <QColor>
#include <QRegularExpression>
#include <QString>
#include <QStringView>
#include <vector>

class HighlightDefinition final : public WexDiff::HighlightDefinition {
public:
    struct Context {
        QString name;
        QColor color;
        QColor background;  // invalid: none
        bool bold = false;
        bool italic = false;
        bool underline = false;
        QRegularExpression pattern;  // keywords or entryRegEx, or the start of a span
        QRegularExpression end;      // the end of a span; empty pattern when not a span
        bool spans = false;
        bool empty = true;  // matches the empty text only
    };
    // A coloured stretch of a line, in UTF-16 units; context -1 is the default colour.
    struct Span {
        int start = 0;
        int length = 0;
        int context = -1;
    };

    HighlightDefinition() = default;

    // Reads a definition; false (and the definition stays as it was) when the
    // text is not a well-formed definition or holds a pattern that does not compile.
    bool LoadFromXml(const QString &xml);
    bool isLoaded() const { return mLoaded; }
    // At least one block-start and one block-end marker: lines can fold.
    bool SupportsCodeBlocks() const { return !mBlockStarts.empty() && !mBlockEnds.empty(); }

    QString Name() const override { return mName; }
    std::vector<WexDiff::TextSegment> Highlight(std::u32string_view text) const override;

    QColor defaultColor() const { return mDefaultColor; }
    bool caseSensitive() const { return mCaseSensitive; }
    const std::vector<Context> &contexts() const { return mContexts; }
    // No context can colour any text (none, or all empty): every line is drawn in the
    // default colour, with nothing to work out.
    bool coloursNothing() const { return mContexts.empty() || allEmpty(); }

    // The colouring of one line. state: the span context still open at the line's
    // start (-1: none); the result is the one open at its end.
    int colourLine(QStringView line, int state, std::vector<Span> &spans) const;
    bool isBlockStart(QStringView line) const;
    bool isBlockEnd(QStringView line) const;

private:
    // The segments of a line in UTF-16 units (no span state).
    void segments(QStringView line, std::vector<Span> &out) const;
    bool allEmpty() const;

    bool mLoaded = false;
    QString mName;
    QColor mDefaultColor{Qt::black};
    bool mCaseSensitive = true;
    std::vector<QRegularExpression> mBlockStarts;
    std::vector<QRegularExpression> mBlockEnds;
    std::vector<Context> mContexts;
};
