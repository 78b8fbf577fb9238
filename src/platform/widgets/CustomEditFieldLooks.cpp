/*
 * Stores the pane's look and turns it into fonts, row metrics, margins, palette and gutter size.
 * Setters tidy their value and then do what the change calls for, from a plain repaint to a new
 * layout of the whole document. Whatever alters the text's metrics goes through applyFont(), which
 * keeps the layout and the painter on the same row height. The bracket beside the caret is matched
 * here as well, for the painter to mark.
 */
#include "platform/widgets/CustomEditField.h"

#include "foundation/modV4WindowPlacement.h"
#include "platform/widgets/CustomEditFieldParts.h"

#include <QFontMetrics>
#include <QPalette>
#include <QTextDocument>
#include <algorithm>

using editfield::fontNamed;
using editfield::kFoldColumn;

QFont editfield::fontNamed(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String("System"))
        return modV4Globals::systemFont();
    if (name == QLatin1String("SmallSystem"))
        return modV4Globals::smallSystemFont();
    QFont f(name);
    return f;
}

namespace {

// How far a bracket's partner is looked for.
constexpr int kBracketReach = 20000;

// Returns the null character for anything but a bracket. The direction is set only for a bracket:
// forward from an opening one, backward from a closing one.
QChar partnerOf(QChar c, bool &forward)
{
    switch (c.unicode()) {
    case '(': forward = true; return QChar(')');
    case '[': forward = true; return QChar(']');
    case '{': forward = true; return QChar('}');
    case ')': forward = false; return QChar('(');
    case ']': forward = false; return QChar('[');
    case '}': forward = false; return QChar('{');
    default: return QChar();
    }
}

}  // namespace

void CustomEditField::applyFont()
{
    QFont f = fontNamed(mTextFont);
    // Qt accepts only pixel sizes above 0.
    f.setPixelSize(std::max(1, mTextSize));
    const QFontMetrics fm(f);
    mAscent = fm.ascent();
    // An asked height of 0 means the font's own height plus one pixel.
    mLineHeight = mAskedLineHeight > 0 ? mAskedLineHeight : fm.height() + 1;
    // The layout places rows by its own copy, while painting steps by mLineHeight. If the two
    // differed, painted rows would drift away from where clicks find them.
    mLayout->lineHeight = mLineHeight;
    setFont(f);
    document()->setDefaultFont(f);
    // The tab stop is measured in spaces of the current font, which is why setTabWidth() also runs
    // applyFont().
    setTabStopDistance(fm.horizontalAdvance(QLatin1Char(' ')) * std::max(1, mTabWidth));
    document()->markContentsDirty(0, document()->characterCount());
    updateGutter();
    viewport()->update();
}

void CustomEditField::setTextFont(const QString &name)
{
    mTextFont = name.trimmed().isEmpty() ? QStringLiteral("System") : name;
    applyFont();
}

void CustomEditField::setTextSize(int size)
{
    mTextSize = size > 0 ? size : 12;
    applyFont();
}

void CustomEditField::setTextHeight(int height)
{
    mAskedLineHeight = std::max(0, height);
    applyFont();
}

void CustomEditField::setLineNumbersTextFont(const QString &name)
{
    mNumbersFont = name.trimmed().isEmpty() ? QStringLiteral("System") : name;
    updateGutter();
}

void CustomEditField::setLineNumbersTextSize(int size)
{
    mNumbersSize = size > 0 ? size : 12;
    updateGutter();
}

void CustomEditField::setDisplayLineNumbers(bool show)
{
    mShowNumbers = show;
    updateGutter();
}

void CustomEditField::setLeftMarginOffset(int pixels)
{
    mLeftMargin = std::max(0, pixels);
    // Both margins share this one field, so each margin's setter writes the sum and not just its
    // own value.
    mLayout->extraWidth = mLeftMargin + mRightScrollMargin;
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

void CustomEditField::setTabWidth(int spaces)
{
    mTabWidth = std::max(1, spaces);
    applyFont();
}

void CustomEditField::setBorder(bool border)
{
    mBorder = border;
    setFrameStyle(border ? (QFrame::Box | QFrame::Plain) : QFrame::NoFrame);
    setBorderColor(mBorderColor);
    // The frame's width changes contentsRect(), from which the gutter takes its place.
    updateGutter();
}

void CustomEditField::setBorderColor(const QColor &c)
{
    mBorderColor = c;
    QPalette p = palette();
    // A plain frame is drawn in the palette's WindowText colour.
    p.setColor(QPalette::WindowText, c);
    setPalette(p);
    update();
}

void CustomEditField::setBackgroundColor(const QColor &c)
{
    mBackground = c;
    viewport()->update();
}

void CustomEditField::setTextSelectionColor(const QColor &c)
{
    mSelectionColor = c;
    viewport()->update();
}

void CustomEditField::setLineNumbersColor(const QColor &c)
{
    mNumbersColor = c;
    mGutter->update();
}

void CustomEditField::setGutterBackgroundColor(const QColor &c)
{
    mGutterBackground = c;
    mGutter->update();
}

void CustomEditField::setGutterSeparationLineColor(const QColor &c)
{
    mGutterLine = c;
    mGutter->update();
}

void CustomEditField::setDisplayInvisibleCharacters(bool show)
{
    mShowInvisibles = show;
    QTextOption o = document()->defaultTextOption();
    // Only the one flag changes; other options of the document are kept.
    o.setFlags(show ? (o.flags() | QTextOption::ShowTabsAndSpaces) : (o.flags() & ~QTextOption::ShowTabsAndSpaces));
    document()->setDefaultTextOption(o);
}

void CustomEditField::setRightMargin(bool show, int atPixel)
{
    mShowRightMargin = show;
    mRightMarginAt = atPixel;
    viewport()->update();
}

void CustomEditField::setRightScrollMargin(int pixels)
{
    mRightScrollMargin = std::max(0, pixels);
    mLayout->extraWidth = mLeftMargin + mRightScrollMargin;
    document()->markContentsDirty(0, document()->characterCount());
}

void CustomEditField::setHighlightMatchingBrackets(bool on, int, const QColor &color)
{
    mMatchBrackets = on;
    mBracketColor = color;
    updateBracketMatch();
}

void CustomEditField::updateBracketMatch()
{
    // The old match is kept for comparison, so a caret move that leaves the match alone causes no
    // repaint.
    const std::vector<int> before = mBracketMatch;
    mBracketMatch.clear();
    if (mMatchBrackets && !textCursor().hasSelection()) {
        const QTextDocument *doc = document();
        const int pos = textCursor().position();
        // The character after the caret is tried before the one in front of it, and the first
        // bracket found decides, even if it has no partner. With the caret between ( and ), the
        // search starts at the closing one.
        for (const int at : {pos, pos - 1}) {
            bool forward = true;
            const QChar c = at >= 0 ? doc->characterAt(at) : QChar();
            const QChar partner = partnerOf(c, forward);
            if (partner.isNull())
                continue;
            int depth = 0;
            const int last = doc->characterCount() - 1;
            // The scan starts on the bracket itself, which brings the depth to 1. In (a(b)) from
            // position 0 the depth goes 1, 2, 1, 0, and the partner is at 5. After kBracketReach
            // steps the search gives up without a match.
            for (int i = at, steps = 0; i >= 0 && i <= last && steps < kBracketReach; i += forward ? 1 : -1, ++steps) {
                const QChar x = doc->characterAt(i);
                if (x == c)
                    ++depth;
                else if (x == partner && --depth == 0) {
                    mBracketMatch = {at, i};
                    break;
                }
            }
            break;
        }
    }
    if (before != mBracketMatch)
        viewport()->update();
}

void CustomEditField::updateGutter()
{
    const int w = gutterWidth();
    setViewportMargins(w, 0, 0, 0);
    // The rectangle lies inside the frame but still includes the viewport's margins, so the gutter
    // fills exactly the strip freed above.
    const QRect r = contentsRect();
    mGutter->setGeometry(r.left(), r.top(), w, r.height());
    mGutter->setVisible(w > 0);
    mGutter->update();
}

int CustomEditField::numberColumnWidth() const
{
    if (!mShowNumbers)
        return 0;
    QFont f = fontNamed(mNumbersFont);
    f.setPixelSize(mNumbersSize);
    int digits = 1;
    // 1234 lines pass the loop three times and give 4 digits. At least two digits are reserved, so
    // the column keeps its width from 1 to 99 lines.
    for (int64_t n = std::max<int64_t>(1, lineCount()); n >= 10; n /= 10)
        ++digits;
    return QFontMetrics(f).horizontalAdvance(QLatin1Char('9')) * std::max(2, digits) + 9;
}

// The fold column comes and goes with foldingActive(), so a change of definition, folding switch
// or line count can alter the width and calls for updateGutter().
int CustomEditField::gutterWidth() const { return numberColumnWidth() + (foldingActive() ? kFoldColumn : 0); }
