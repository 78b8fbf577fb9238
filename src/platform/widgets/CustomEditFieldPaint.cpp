/*
 * Paints the text area and the gutter beside it. Both walk the blocks from the first visible one,
 * skip hidden blocks and step by the fixed mLineHeight, which keeps numbers and fold marks level
 * with their rows. In the text area the order makes the layers: background, the host's line
 * colour, highlights, brackets, text with selection, caret, and the host's own drawing on top.
 * mMap tells which line a row belongs to and whether it is the line's first.
 */
#include "platform/widgets/CustomEditField.h"

#include "foundation/modV4Alerts.h"
#include "platform/widgets/CustomEditFieldParts.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>
#include <algorithm>

using editfield::fontNamed;
using editfield::kFoldColumn;

void CustomEditField::paintPieces(QPainter &g, const QTextBlock &block, const QPointF &at,
                                  const std::vector<Piece> &pieces)
{
    // A block that has not been laid out yet has no lines to measure.
    mLayout->ensureBlockLayout(block);
    // Columns are measured on the first layout line only, so this relies on a row not being
    // wrapped.
    const QTextLine line = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0) : QTextLine();
    if (!line.isValid())
        return;
    const qreal space = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    g.setPen(Qt::NoPen);
    for (const Piece &p : pieces) {
        const qreal x1 = line.cursorToX(p.from);
        qreal x2 = line.cursorToX(p.to);
        // The line's end shows as one extra space. An empty line, with from and to both 0, thus
        // still gets a visible mark.
        if (p.lineEnd)
            x2 += space;
        // In right-to-left text x falls as the column rises, hence the smaller x and the absolute
        // width.
        const QRectF r(at.x() + std::min(x1, x2), at.y(), std::abs(x2 - x1), mLineHeight);
        g.setBrush(p.color);
        if (p.rounded) {
            // Smoothing is on for the rounded shape alone; plain rectangles keep sharp edges.
            g.setRenderHint(QPainter::Antialiasing, true);
            g.drawRoundedRect(r, 3, 3);
            g.setRenderHint(QPainter::Antialiasing, false);
        } else {
            g.fillRect(r, p.color);
        }
    }
}

void CustomEditField::paintEvent(QPaintEvent *e)
{
    // The scroll bars moved outside a batch. The notice waits for the event loop, so it does not
    // run in the middle of painting, and mBatch is tested again because a batch may be open by
    // then. Tying the timer to this drops the call if the pane is gone.
    if (mBatch == 0 && (horizontalScrollBar()->value() != mToldH || verticalScrollBar()->value() != mToldV))
        QTimer::singleShot(0, this, [this] {
            if (mBatch == 0)
                noticeScroll();
        });
    QPainter g(viewport());
    const QRect er = e->rect();
    g.fillRect(er, mBackground);
    const QColor ink = modV4Globals::getRedColor();
    const std::shared_ptr<const HighlightDefinition> &definition = mHighlighter->definition();
    const int width = viewport()->width();
    const QTextCursor cursor = textCursor();
    // Plain black counts as no colour chosen, and the palette's highlight takes its place.
    const QColor selection = mSelectionColor == QColor(Qt::black) ? palette().color(QPalette::Highlight) : mSelectionColor;
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    const QPointF origin = contentOffset();
    const qreal textX = origin.x() + mLeftMargin;
    qreal y = origin.y();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && y <= er.bottom(); block = block.next()) {
        // A hidden block takes no height, so y must not advance for it.
        if (!block.isVisible())
            continue;
        const qreal top = y;
        y += mLineHeight;
        // y is already the row's bottom here, so rows above the region are passed over. A document
        // without lines still has one block, which must not be looked up in mMap.
        if (y < er.top() || lineCount() == 0)
            continue;
        mLayout->ensureBlockLayout(block);
        const int64_t row = block.blockNumber();
        const int64_t line = mMap.lineOfRow(row);
        const QRect band(0, int(top), width, mLineHeight);
        // The host starts from the background colour, and the band is filled only if it returns
        // true.
        QColor colour = mBackground;
        if (mHost && mHost->editFieldUseBackgroundColorForLine(line, colour))
            g.fillRect(band, colour);
        QTextLayout *layout = block.layout();
        const QTextLine first = layout->lineCount() > 0 ? layout->lineAt(0) : QTextLine();
        // A line whose characters came from a taller font keeps the common baseline.
        const qreal shift = first.isValid() ? mAscent - first.ascent() : 0;
        // With mAscent 12 and a line ascent of 15 the shift is -3: the text starts 3 pixels higher
        // and its baseline stays at top + 12.
        const QPointF at(textX, top + shift);
        // Pieces fill the full row height, so they take top without the baseline shift.
        if (const std::vector<Piece> *pieces = piecesOf(row))
            paintPieces(g, block, QPointF(textX, top), *pieces);
        if (!mBracketMatch.empty()) {
            std::vector<Piece> brackets;
            // Matches are document positions and become columns of this block, each one character
            // wide.
            for (const int p : mBracketMatch) {
                if (block.contains(p))
                    brackets.push_back({p - block.position(), p - block.position() + 1, false, mBracketColor, false});
            }
            if (!brackets.empty())
                paintPieces(g, block, QPointF(textX, top), brackets);
        }
        QList<QTextLayout::FormatRange> selections;
        if (cursor.hasSelection()) {
            // Both ends are relative to the block and may lie outside it. For a block at 100, a
            // selection from 95 to 105 gives s = -5 and t = 5, clamped to start 0 and length 5.
            const int s = cursor.selectionStart() - block.position();
            const int t = cursor.selectionEnd() - block.position();
            if (s < block.length() && t > 0) {
                QTextLayout::FormatRange r;
                r.start = std::max(0, s);
                r.length = std::min(t, block.length()) - r.start;
                r.format.setBackground(selection);
                r.format.setForeground(selectedText);
                selections.append(r);
            }
        }
        // The pen colours the characters that have no format of their own.
        g.setPen(definition && mHighlighter->isLineColoured(block) ? definition->defaultColor() : ink);
        layout->draw(&g, at, selections, er);
        // The base class's paintEvent() is not called, so the caret has to be drawn here.
        if (hasFocus() && block.contains(cursor.position()) && first.isValid()) {
            const qreal x = first.cursorToX(cursor.position() - block.position());
            g.fillRect(QRectF(textX + x, top, mThickCaret ? 2 : 1, mLineHeight), mCaretColor);
        }
        // Above a line, not above each of its rows.
        if (mHost && mMap.startsLine(row)) {
            // Saving the painter keeps the host's pen, brush or clip from leaking into the rows
            // that follow.
            g.save();
            mHost->editFieldPaintAboveLine(line, g, 0, int64_t(top), width - 1, mLineHeight * mMap.rowsOf(line));
            g.restore();
        }
    }
    if (mShowRightMargin && mRightMarginAt > 0) {
        g.setPen(QColor(0xCC, 0xCC, 0xCC));
        // Measured from the start of the text, so the margin line scrolls sideways with it.
        const qreal x = textX + mRightMarginAt;
        g.drawLine(QPointF(x, er.top()), QPointF(x, er.bottom()));
    }
}

void CustomEditField::paintGutter(QWidget &gutter, const QRect &region)
{
    QPainter g(&gutter);
    g.fillRect(region, mGutterBackground);
    const int numbers = numberColumnWidth();
    const bool folding = foldingActive();
    QFont f = fontNamed(mNumbersFont);
    f.setPixelSize(mNumbersSize);
    g.setFont(f);
    const QFontMetrics fm(f);
    // The gutter's top is level with the viewport's, so the same offset gives the same rows as in
    // paintEvent().
    qreal y = contentOffset().y();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && y <= region.bottom() && lineCount() > 0;
         block = block.next()) {
        if (!block.isVisible())
            continue;
        const int top = int(y);
        y += mLineHeight;
        // A line's number and fold mark stand beside its first row only.
        const int64_t row = block.blockNumber();
        // y has already moved on, so a continuation row keeps its height here though nothing is
        // drawn for it.
        if (!mMap.startsLine(row))
            continue;
        const int64_t line = mMap.lineOfRow(row);
        if (numbers > 0) {
            g.setPen(mNumbersColor);
            // Numbers sit on the text's baseline.
            const int baseline = top + mAscent;
            const QString n = QString::number(line + 1);
            // Numbers are right-aligned, 5 pixels short of the column's edge: a column of 40 and a
            // text 16 wide give x = 19.
            g.drawText(numbers - 5 - fm.horizontalAdvance(n), baseline, n);
        }
        if (folding && startsFold(line)) {
            const qreal cx = numbers + kFoldColumn / 2.0 - 0.5, cy = top + mLineHeight / 2.0;
            QPolygonF mark;
            // The triangle points right for a folded block and down for an open one.
            if (isFolded(line))
                mark << QPointF(cx - 2, cy - 4) << QPointF(cx + 3, cy) << QPointF(cx - 2, cy + 4);
            else
                mark << QPointF(cx - 4, cy - 2) << QPointF(cx + 4, cy - 2) << QPointF(cx, cy + 3);
            g.setPen(Qt::NoPen);
            g.setBrush(mNumbersColor);
            g.drawPolygon(mark);
        }
    }
    // With no width the line would land at x = -1.
    if (gutter.width() > 0) {
        g.setPen(mGutterLine);
        g.drawLine(gutter.width() - 1, region.top(), gutter.width() - 1, region.bottom());
    }
}
