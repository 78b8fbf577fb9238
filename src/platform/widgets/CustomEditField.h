#pragma once
// The editor area of a text pane: read-only text on a QPlainTextEdit with a
// line-number column, fixed-height rows (a block per row, an engine line one row
// or, when very long, several: see PaneTextMap), per-line tints and marks asked of
// its host while it paints,
// character highlights kept per line, colouring by a syntax definition in the
// background and folding of the definition's code blocks.
//
// Every line is painted in this order: the host's background colour for it
// (or the pane's), the highlighted character ranges, the selection, the text
// (uncoloured text in the program's red, read at each paint), the caret, then
// the host's drawing above the line (once a line, at its first row, h the height of
// all its rows).
//
// The parts lie in files of their own: CustomEditField.cpp (content, selection,
// scrolling), CustomEditFieldHighlights, -Folding, -Looks, -Paint and -Input;
// CustomEditFieldParts.h holds what several of them reach.
#include "platform/widgets/CustomEditFieldText.h"
#include "platform/widgets/DefinitionHighlighter.h"
#include "platform/widgets/HighlightDefinition.h"
#include "platform/widgets/PaneTextMap.h"

#include <QColor>
#include <QPlainTextEdit>
#include <atomic>
#include <cstdint>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

class CustomEditField;

// What the editor area tells its pane; positions as the pane's events pass them.
class ifEditFieldHost {
public:
    virtual ~ifEditFieldHost() = default;
    virtual bool editFieldUseBackgroundColorForLine(int64_t line, QColor &color) = 0;
    virtual void editFieldPaintAboveLine(int64_t line, QPainter &g, int64_t x, int64_t y, int64_t w, int64_t h) = 0;
    virtual bool editFieldKeyDown(const QString &key) = 0;
    virtual void editFieldScrolled(bool horizontal, bool vertical) = 0;
    virtual void editFieldMouseEnter() = 0;
    virtual void editFieldMouseMove(int64_t x, int64_t y) = 0;
    virtual void editFieldMouseExit() = 0;
    virtual bool editFieldContextualMenu(const QPoint &at) = 0;
    virtual void editFieldControlClickInLine(int64_t offset, int64_t lineNumber) = 0;
    virtual void editFieldLineDoubleClicked(int64_t offset, int64_t lineNumber) = 0;
};

class CustomEditField : public QPlainTextEdit {
public:
    explicit CustomEditField(QWidget *parent = nullptr);
    ~CustomEditField() override;

    void setHost(ifEditFieldHost *host) { mHost = host; }

    // Content. Setting the text replaces it whole, in spite of the read-only state.
    void setText(const QString &text);
    // The same with a text made ready for this pane (see PaneTextBuilder).
    void setText(PreparedPaneText prepared);
    // Builds a text on the calling thread for a pane with these looks living on home;
    // none (and nothing built) once `stop` is set, which is looked at every few rows.
    static PreparedPaneText prepareText(const QString &text, const PaneTextLooks &looks, QThread *home,
                                        const std::atomic<bool> *stop = nullptr);
    PaneTextLooks documentLooks() const;
    const QString &text() const { return mMap.text(); }
    const PaneTextMap &textMap() const { return mMap; }
    int64_t lineCount() const { return mMap.lineCount(); }

    // Selection and caret, as engine offsets.
    int64_t selStart() const;
    int64_t selLength() const;
    QString selText() const;
    void setSelection(int64_t start, int64_t length);
    int64_t caretPos() const { return selStart() + (textCursor().position() > textCursor().anchor() ? selLength() : 0); }
    int64_t lineNumAtCharPos(int64_t offset) const;

    // Scrolling: the first shown line (its first row shown or not) and row, and the
    // horizontal position in pixels.
    int64_t scrollPosition() const;
    int64_t firstVisibleRow() const;
    void setScrollPosition(int64_t line);
    int64_t scrollPositionX() const;
    void setScrollPositionX(int64_t x);

    // Where a line's top edge (top true) or last pixel row lies, in the area's
    // pixels from its top edge; a line past the last: just below the last line;
    // a negative line or no lines: 0.
    int64_t verticalOffsetInArea(int64_t line, bool top) const;
    // The area's (viewport's) top edge in this widget, frame included.
    int areaTop() const;

    // Character highlights: start and length in engine offsets.
    void highlightCharacterRange(int64_t start, int64_t length, const QColor &color, bool rounded);
    void clearHighlightedCharacterRanges();
    int64_t highlightCount() const { return int64_t(mHighlights.size()); }
    void invalidateAllLines();
    void redraw();

    // Syntax colouring.
    void setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition);
    const std::shared_ptr<const HighlightDefinition> &syntaxDefinition() const { return mHighlighter->definition(); }
    DefinitionHighlighter &highlighter() { return *mHighlighter; }

    // Folding.
    void setEnableLineFoldings(bool enable);
    bool enableLineFoldings() const { return mFoldingWanted; }
    bool foldingActive() const;
    // Folds or unfolds the block that starts at the line; false when none starts there.
    bool toggleFold(int64_t line);
    bool isFolded(int64_t line) const { return mFolds.count(line) != 0; }

    // Looks.
    void setTextFont(const QString &name);
    QString textFont() const { return mTextFont; }
    void setTextSize(int size);
    int textSize() const { return mTextSize; }
    void setTextHeight(int height);  // 0: measured
    int textHeight() const { return mLineHeight; }
    void setLineNumbersTextFont(const QString &name);
    QString lineNumbersTextFont() const { return mNumbersFont; }
    void setLineNumbersTextSize(int size);
    int lineNumbersTextSize() const { return mNumbersSize; }
    void setDisplayLineNumbers(bool show);
    bool displayLineNumbers() const { return mShowNumbers; }
    void setLeftMarginOffset(int pixels);
    int leftMarginOffset() const { return mLeftMargin; }
    void setTabWidth(int spaces);
    int tabWidth() const { return mTabWidth; }
    void setBorder(bool border);
    bool border() const { return mBorder; }
    void setBorderColor(const QColor &c);
    QColor borderColor() const { return mBorderColor; }
    void setBackgroundColor(const QColor &c);
    QColor backgroundColor() const { return mBackground; }
    void setTextSelectionColor(const QColor &c);  // black: the system's highlight colour
    QColor textSelectionColor() const { return mSelectionColor; }
    void setCaretColor(const QColor &c) { mCaretColor = c; viewport()->update(); }
    QColor caretColor() const { return mCaretColor; }
    void setThickInsertionPoint(bool thick) { mThickCaret = thick; viewport()->update(); }
    bool thickInsertionPoint() const { return mThickCaret; }
    void setLineNumbersColor(const QColor &c);
    QColor lineNumbersColor() const { return mNumbersColor; }
    void setGutterBackgroundColor(const QColor &c);
    QColor gutterBackgroundColor() const { return mGutterBackground; }
    void setGutterSeparationLineColor(const QColor &c);
    QColor gutterSeparationLineColor() const { return mGutterLine; }
    void setDisplayInvisibleCharacters(bool show);
    bool displayInvisibleCharacters() const { return mShowInvisibles; }
    void setRightMargin(bool show, int atPixel);
    bool displayRightMarginMarker() const { return mShowRightMargin; }
    int rightMarginAtPixel() const { return mRightMarginAt; }
    void setRightScrollMargin(int pixels);
    int rightScrollMargin() const { return mRightScrollMargin; }
    void setHighlightMatchingBrackets(bool on, int mode, const QColor &color);
    bool highlightMatchingBrackets() const { return mMatchBrackets; }

    // The line-number column's width (0 while hidden), and the whole gutter's.
    int numberColumnWidth() const;
    int gutterWidth() const;
    // The line one of whose rows holds the area's y (-1: none).
    int64_t lineAtAreaY(int y) const;

    // The gutter paints through these.
    void paintGutter(QWidget &gutter, const QRect &region);
    void gutterPressed(const QPoint &at, bool doubleClick, bool release);

protected:
    bool event(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void mouseDoubleClickEvent(QMouseEvent *e) override;
    void wheelEvent(QWheelEvent *e) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    bool viewportEvent(QEvent *e) override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *) override {}
    bool canInsertFromMimeData(const QMimeData *) const override { return false; }

private:
    struct Piece {
        int from = 0;  // unit columns
        int to = 0;
        bool lineEnd = false;  // also covers the line's separator
        QColor color;
        bool rounded = false;
    };
    struct Highlight {
        int64_t start;
        int64_t length;
        QColor color;
        bool rounded;
    };
    class Gutter;
    class ScrollBatch;
    class Layout;

    void applyFont();
    void installDocument(std::unique_ptr<QTextDocument> document);
    void updateGutter();
    void indexHighlight(const Highlight &h);
    const std::vector<Piece> *piecesOf(int64_t row);
    void paintPieces(QPainter &g, const QTextBlock &block, const QPointF &at, const std::vector<Piece> &pieces);
    void updateBracketMatch();
    // The text a line's fold marks are judged on: none for a line of several rows.
    QString foldMarkText(int64_t line) const;
    bool startsFold(int64_t line) const;
    int64_t foldEnd(int64_t line) const;
    void unfoldAll();
    // A row's place among the rows folds leave shown.
    int64_t visibleIndex(int64_t row) const;
    QMouseEvent shifted(const QMouseEvent *e) const;
    // Engine offset and line number of an area point; -1, -1 over no character.
    std::pair<int64_t, int64_t> placeAt(const QPoint &areaPoint) const;
    void scrollValueMoved(bool horizontal);
    void noticeScroll();

    ifEditFieldHost *mHost = nullptr;
    PaneTextMap mMap;
    DefinitionHighlighter *mHighlighter = nullptr;
    Layout *mLayout = nullptr;
    Gutter *mGutter = nullptr;

    std::vector<Highlight> mHighlights;
    std::unordered_map<int64_t, std::vector<Piece>> mPieces;  // by row
    bool mPiecesValid = true;
    std::vector<int> mBracketMatch;  // document positions of the matched pair

    QString mTextFont = QStringLiteral("System");
    int mTextSize = 12;
    int mLineHeight = 0;
    int mAskedLineHeight = 0;
    int mAscent = 0;
    QString mNumbersFont = QStringLiteral("System");
    int mNumbersSize = 9;
    bool mShowNumbers = true;
    int mLeftMargin = 4;
    int mTabWidth = 1;
    bool mBorder = true;
    QColor mBorderColor{0x88, 0x88, 0x88};
    QColor mBackground{Qt::white};
    QColor mSelectionColor{Qt::black};
    QColor mCaretColor{Qt::black};
    bool mThickCaret = true;
    QColor mNumbersColor{0x88, 0x88, 0x88};
    QColor mGutterBackground{0xEE, 0xEE, 0xEE};
    QColor mGutterLine{0x88, 0x88, 0x88};
    bool mShowInvisibles = false;
    bool mShowRightMargin = false;
    int mRightMarginAt = 0;
    int mRightScrollMargin = 0;
    bool mMatchBrackets = true;
    QColor mBracketColor{0xFF, 0xFF, 0x00};

    bool mFoldingWanted = false;
    std::set<int64_t> mFolds;  // folded block-start lines

    int mBatch = 0;
    int mToldH = 0;
    int mToldV = 0;
    bool mGutterDouble = false;
    bool mAreaDouble = false;
    bool mInside = false;
};
