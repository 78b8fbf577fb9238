#pragma once
// A text pane: a container holding its editor area (CustomEditField) with the
// area's own scroll bars. Settings are handed on to the area at once; the
// area's events come out as the pane's, each with the pane first. Each event
// has at most one handler; an event without one does nothing (and answers
// false where it answers).
//
// Positions: drawing events pass line indexes from 0; the click events a line
// number from 1 and a character offset from 0 (-1 and -1 over no character);
// character offsets and ranges are code points of Text, counted as the diff
// engine counts them (so a CR LF between lines is two).
//
// The container takes no focus and draws nothing of its own; its area does both.
#include "platform/widgets/CustomEditField.h"
#include "textdiff/DiffPaneGeometry.h"

#include <QWidget>
#include <functional>

class CustomScrollableEditField : public QWidget, public WexDiff::ifDiffPaneGeometry, private ifEditFieldHost {
public:
    using Pane = CustomScrollableEditField;

    // Events, in the order a window binds them.
    std::function<void(Pane &)> TextChanged;
    std::function<bool(Pane &, int64_t line, QColor &color)> UseBackgroundColorForLine;
    std::function<void(Pane &)> ScrollValuesChanged;
    std::function<bool(Pane &, const QString &key)> KeyDown;
    std::function<void(Pane &)> VerticalScrollValueChanged;
    std::function<void(Pane &, int64_t line, QPainter &g, int64_t x, int64_t y, int64_t w, int64_t h)> PaintAboveLine;
    std::function<void(Pane &)> HorizontalScrollValueChanged;
    std::function<void(Pane &)> MouseEnter;
    std::function<void(Pane &, int64_t x, int64_t y)> MouseMove;
    std::function<void(Pane &)> MouseExit;
    // The pane's own contextual-menu event: true takes the click (no controlClickInLine follows).
    std::function<bool(Pane &, const QPoint &globalPos)> ConstructContextualMenu;
    std::function<void(Pane &, int64_t offset, int64_t lineNumber)> controlClickInLine;
    std::function<void(Pane &, int64_t offset, int64_t lineNumber)> lineDoubleClicked;
    // Declared for a font per line; the pane never asks it (every line is drawn
    // in TextFont).
    std::function<QString(Pane &, int64_t line)> getFontForLineNum;

    explicit CustomScrollableEditField(QWidget *parent = nullptr);

    CustomEditField &EditField() { return *mField; }
    const CustomEditField &EditField() const { return *mField; }

    // Content.
    QString Text() const { return mField->text(); }
    // Replaces the whole text: resets the selection, raises TextChanged, colours anew.
    void setText(const QString &text);
    // The same with a text made ready for this pane's area (PaneTextBuilder).
    void setText(PreparedPaneText prepared);
    int64_t SelStart() const { return mField->selStart(); }
    int64_t SelLength() const { return mField->selLength(); }
    QString SelText() const { return mField->selText(); }
    void setSelection(int64_t start, int64_t length) { mField->setSelection(start, length); }
    int64_t CaretPos() const { return mField->caretPos(); }
    int64_t LineNumAtCharPos(int64_t offset) const { return mField->lineNumAtCharPos(offset); }

    // Looks.
    void setTextFont(const QString &name) { mField->setTextFont(name); }
    QString TextFont() const { return mField->textFont(); }
    void setTextSize(int size) { mField->setTextSize(size); }
    int TextSize() const { return mField->textSize(); }
    void setTextHeight(int height) { mField->setTextHeight(height); }
    int TextHeight() const { return mField->textHeight(); }
    void setLineNumbersTextSize(int size) { mField->setLineNumbersTextSize(size); }
    int LineNumbersTextSize() const { return mField->lineNumbersTextSize(); }
    void setLineNumbersTextFont(const QString &name) { mField->setLineNumbersTextFont(name); }
    QString LineNumbersTextFont() const { return mField->lineNumbersTextFont(); }
    void setDisplayLineNumbers(bool show) { mField->setDisplayLineNumbers(show); }
    bool DisplayLineNumbers() const { return mField->displayLineNumbers(); }

    // Syntax colouring and folding. The definition is shared, never changed.
    void setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition);
    std::shared_ptr<const HighlightDefinition> SyntaxDefinition() const { return mField->syntaxDefinition(); }
    void setEnableLineFoldings(bool enable) { mField->setEnableLineFoldings(enable); }
    // False while the text has more lines than folding allows.
    bool EnableLineFoldings() const { return mField->foldingActive(); }
    void setClearHighlightedRangesOnTextChange(bool clear) { mClearOnEdit = clear; }
    bool ClearHighlightedRangesOnTextChange() const { return mClearOnEdit; }

    // Marks.
    void InvalidateAllLines() { mField->invalidateAllLines(); }
    void ClearHighlightedCharacterRanges() { mField->clearHighlightedCharacterRanges(); }
    // A range of no characters, or one starting at or past the end, adds nothing;
    // one running past the end is cut there.
    void HighlightCharacterRange(int64_t start, int64_t length, const QColor &color, bool rounded)
    {
        mField->highlightCharacterRange(start, length, color, rounded);
    }
    void Redraw() { mField->redraw(); }

    // Focus and scrolling.
    void SetFocus() { mField->setFocus(Qt::OtherFocusReason); }
    int64_t getHScroll() const { return mField->scrollPositionX(); }
    void setHScroll(int64_t x) { mField->setScrollPositionX(x); }
    int64_t ScrollPosition() const { return mField->scrollPosition(); }
    void setScrollPosition(int64_t line) { mField->setScrollPosition(line); }
    int64_t ScrollPositionX() const { return getHScroll(); }
    void setScrollPositionX(int64_t x) { setHScroll(x); }

    // A line's top edge (top true) or last pixel row (of its last row), in this pane's pixels from
    // its top edge at the current scroll position; past the last line: the row
    // just below it; a negative line or no lines: 0.
    int64_t VerticalOffset(int64_t line, bool top) const;

    // What the connector canvas asks of a pane.
    int64_t lineCount() const override { return mField->lineCount(); }
    int64_t firstVisibleLine() const override { return mField->scrollPosition(); }
    int64_t lineHeight() const override { return mField->textHeight(); }
    int64_t topOffset() const override;
    int64_t firstRowOf(int64_t line) const override { return mField->textMap().firstRowOf(line); }
    int64_t firstVisibleRow() const override { return mField->firstVisibleRow(); }

private:
    bool editFieldUseBackgroundColorForLine(int64_t line, QColor &color) override;
    void editFieldPaintAboveLine(int64_t line, QPainter &g, int64_t x, int64_t y, int64_t w, int64_t h) override;
    bool editFieldKeyDown(const QString &key) override;
    void editFieldScrolled(bool horizontal, bool vertical) override;
    void editFieldMouseEnter() override;
    void editFieldMouseMove(int64_t x, int64_t y) override;
    void editFieldMouseExit() override;
    bool editFieldContextualMenu(const QPoint &at) override;
    void editFieldControlClickInLine(int64_t offset, int64_t lineNumber) override;
    void editFieldLineDoubleClicked(int64_t offset, int64_t lineNumber) override;

    CustomEditField *mField;
    bool mClearOnEdit = true;
};
