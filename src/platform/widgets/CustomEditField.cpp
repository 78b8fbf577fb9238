#include "platform/widgets/CustomEditField.h"

#include "foundation/modV4Alerts.h"
#include "foundation/modV4WindowPlacement.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <map>

namespace {

// More lines than this and a pane does not fold (finding blocks would cost too much).
constexpr int64_t kMaxFoldingLines = 15000;
constexpr int kFoldColumn = 12;
// How far a bracket's partner is looked for.
constexpr int kBracketReach = 20000;

QFont fontNamed(const QString &name)
{
    if (name.trimmed().isEmpty() || name == QLatin1String("System"))
        return modV4Globals::systemFont();
    if (name == QLatin1String("SmallSystem"))
        return modV4Globals::smallSystemFont();
    QFont f(name);
    return f;
}

// The key as the pane's KeyDown passes it: its text, or the control character
// that stands for a key without text.
QString keyString(const QKeyEvent *k)
{
    switch (k->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return QStringLiteral("\t");
    case Qt::Key_Left:
        return QString(QChar(28));
    case Qt::Key_Right:
        return QString(QChar(29));
    case Qt::Key_Up:
        return QString(QChar(30));
    case Qt::Key_Down:
        return QString(QChar(31));
    case Qt::Key_Home:
        return QString(QChar(1));
    case Qt::Key_End:
        return QString(QChar(4));
    case Qt::Key_PageUp:
        return QString(QChar(11));
    case Qt::Key_PageDown:
        return QString(QChar(12));
    case Qt::Key_Backspace:
        return QString(QChar(8));
    case Qt::Key_Delete:
        return QString(QChar(127));
    case Qt::Key_Return:
        return QString(QChar(13));
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        return k->text();
    }
}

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

// Fixed-height lines: every shown line is one line height high, whatever its
// characters' fonts would make it, so lines sit at whole multiples of it. It
// keeps its own numbers, since the document (and so the layout) outlives the
// field's members while the editor is taken down.
class CustomEditField::Layout : public QPlainTextDocumentLayout {
public:
    explicit Layout(QTextDocument *document) : QPlainTextDocumentLayout(document) {}

    int lineHeight = 1;
    int extraWidth = 0;  // the left margin and the room kept right of the longest line

    QRectF blockBoundingRect(const QTextBlock &block) const override
    {
        QRectF r = QPlainTextDocumentLayout::blockBoundingRect(block);
        r.setHeight(block.isVisible() ? lineHeight : 0);
        return r;
    }
    QSizeF documentSize() const override
    {
        QSizeF s = QPlainTextDocumentLayout::documentSize();
        s.setWidth(s.width() + extraWidth);
        return s;
    }
};

class CustomEditField::Gutter : public QWidget {
public:
    explicit Gutter(CustomEditField &field) : QWidget(&field), mField(field) { setCursor(Qt::ArrowCursor); }

protected:
    void paintEvent(QPaintEvent *e) override
    {
        mField.paintGutter(*this, e->rect());
    }
    void mousePressEvent(QMouseEvent *e) override { mField.gutterPressed(e->position().toPoint(), false, false); }
    void mouseDoubleClickEvent(QMouseEvent *e) override { mField.gutterPressed(e->position().toPoint(), true, false); }
    void mouseReleaseEvent(QMouseEvent *e) override { mField.gutterPressed(e->position().toPoint(), false, true); }
    void wheelEvent(QWheelEvent *e) override { QCoreApplication::sendEvent(mField.viewport(), e); }

private:
    CustomEditField &mField;
};

// Scroll changes made while one is alive are told when the last one ends, in
// the order horizontal, vertical, so one change of both is told as one.
class CustomEditField::ScrollBatch {
public:
    explicit ScrollBatch(CustomEditField &f) : mF(f) { ++mF.mBatch; }
    ~ScrollBatch()
    {
        if (--mF.mBatch == 0)
            mF.noticeScroll();
    }
    ScrollBatch(const ScrollBatch &) = delete;
    ScrollBatch &operator=(const ScrollBatch &) = delete;

private:
    CustomEditField &mF;
};

CustomEditField::CustomEditField(QWidget *parent) : QPlainTextEdit(parent)
{
    QTextDocument *doc = document();
    mLayout = new Layout(doc);
    doc->setDocumentLayout(mLayout);
    doc->setDocumentMargin(0);
    doc->setUndoRedoEnabled(false);
    mHighlighter = new DefinitionHighlighter(doc, this);  // outlives each document the field shows
    mHighlighter->onColoured = [this](int, int) { viewport()->update(); };
    mGutter = new Gutter(*this);

    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setAcceptDrops(false);
    setFocusPolicy(Qt::StrongFocus);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    viewport()->setMouseTracking(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setAutoFillBackground(false);
    setLineWidth(1);

    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollValueMoved(true); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrollValueMoved(false); });
    connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] { updateBracketMatch(); });

    mLayout->extraWidth = mLeftMargin + mRightScrollMargin;
    setBorder(true);
    setTextSelectionColor(mSelectionColor);
    applyFont();
}

CustomEditField::~CustomEditField()
{
    mHighlighter->onColoured = nullptr;
}

// ---- content ---------------------------------------------------------------

void CustomEditField::setText(const QString &text) { setText(prepareText(text, documentLooks(), thread())); }

void CustomEditField::setText(PreparedPaneText prepared)
{
    if (!prepared.document)
        return;
    ScrollBatch batch(*this);
    mFolds.clear();
    mMap = std::move(prepared.map);
    mPieces.clear();
    mPiecesValid = false;
    mBracketMatch.clear();
    installDocument(std::move(prepared.document));
    updateGutter();
    viewport()->update();
}

PaneTextLooks CustomEditField::documentLooks() const
{
    return {document()->defaultFont(), document()->defaultTextOption(), mLineHeight, mLeftMargin + mRightScrollMargin};
}

PreparedPaneText CustomEditField::prepareText(const QString &text, const PaneTextLooks &looks, QThread *home)
{
    return prepareText([&text]() -> std::optional<QString> { return text; }, looks, home);
}

PreparedPaneText CustomEditField::prepareText(const std::function<std::optional<QString>()> &text,
                                              const PaneTextLooks &looks, QThread *home)
{
    auto document = std::make_unique<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDocumentMargin(0);
    document->setDefaultFont(looks.font);
    document->setDefaultTextOption(looks.option);
    auto *layout = new Layout(document.get());
    layout->lineHeight = looks.lineHeight;
    layout->extraWidth = looks.extraWidth;
    document->setDocumentLayout(layout);
    const std::optional<QString> given = text();
    if (!given)
        return {};
    PreparedPaneText prepared;
    prepared.map.setText(*given);
    // One insertion of the whole text: the document cuts it into blocks itself.
    QTextCursor(document.get()).insertText(prepared.map.displayText());
    // Every block's layout object is made here rather than one by one as the
    // editor first touches each block.
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next())
        b.layout();
    document->moveToThread(home);
    prepared.document = std::move(document);
    return prepared;
}

void CustomEditField::installDocument(std::unique_ptr<QTextDocument> fresh)
{
    // The first document is the editor's own, which it deletes when replaced;
    // later ones are this field's.
    std::unique_ptr<QTextDocument> before;
    if (document()->parent() == this)
        before.reset(document());
    fresh->setParent(this);
    mLayout = static_cast<Layout *>(fresh->documentLayout());
    QTextDocument *const now = fresh.release();
    setDocument(now);
    // Gone before the highlighter moves, so it does not first strip the formats
    // of a document on its way out.
    before.reset();
    mHighlighter->setTarget(now);
}

namespace {

int64_t clampedLine(const PaneTextMap &map, int64_t offset)
{
    return std::max<int64_t>(0, map.lineOfOffset(std::max<int64_t>(0, offset)));
}

}  // namespace

int64_t CustomEditField::selStart() const
{
    if (lineCount() == 0)
        return 0;
    const int pos = textCursor().selectionStart();
    const QTextBlock b = document()->findBlock(pos);
    return mMap.offsetOf(b.blockNumber(), pos - b.position());
}

int64_t CustomEditField::selLength() const
{
    if (lineCount() == 0)
        return 0;
    const int pos = textCursor().selectionEnd();
    const QTextBlock b = document()->findBlock(pos);
    return mMap.offsetOf(b.blockNumber(), pos - b.position()) - selStart();
}

QString CustomEditField::selText() const
{
    const int64_t length = selLength();
    if (length <= 0)
        return {};
    const QList<uint> points = mMap.text().toUcs4();
    const int64_t start = std::min<int64_t>(selStart(), points.size());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + start,
                             qsizetype(std::min<int64_t>(length, points.size() - start)));
}

void CustomEditField::setSelection(int64_t start, int64_t length)
{
    if (lineCount() == 0)
        return;
    auto docPos = [this](int64_t offset) {
        const int64_t line = clampedLine(mMap, offset);
        const int64_t column = std::clamp<int64_t>(offset - mMap.lineStart(line), 0, mMap.lineLength(line));
        return document()->findBlockByNumber(int(line)).position() + mMap.unitColumn(line, column);
    };
    ScrollBatch batch(*this);
    QTextCursor c(document());
    c.setPosition(docPos(start));
    c.setPosition(docPos(start + std::max<int64_t>(0, length)), QTextCursor::KeepAnchor);
    setTextCursor(c);
}

int64_t CustomEditField::lineNumAtCharPos(int64_t offset) const
{
    return lineCount() == 0 ? 0 : clampedLine(mMap, offset);
}

// ---- scrolling ---------------------------------------------------------------

int64_t CustomEditField::scrollPosition() const
{
    return lineCount() == 0 ? 0 : firstVisibleBlock().blockNumber();
}

void CustomEditField::setScrollPosition(int64_t line)
{
    ScrollBatch batch(*this);
    verticalScrollBar()->setValue(int(visibleIndex(std::max<int64_t>(0, line))));
}

int64_t CustomEditField::scrollPositionX() const { return horizontalScrollBar()->value(); }

void CustomEditField::setScrollPositionX(int64_t x)
{
    ScrollBatch batch(*this);
    horizontalScrollBar()->setValue(int(std::clamp<int64_t>(x, INT_MIN, INT_MAX)));
}

void CustomEditField::scrollValueMoved(bool horizontal)
{
    if (!horizontal)
        mGutter->update();
    if (mBatch == 0)
        noticeScroll();
}

// The editor moves its scroll bars itself too, some of the time without a
// signal (keeping the caret in view): changes are found by comparing with the
// values told last.
void CustomEditField::noticeScroll()
{
    const int h = horizontalScrollBar()->value();
    const int v = verticalScrollBar()->value();
    const bool horizontal = h != mToldH;
    const bool vertical = v != mToldV;
    mToldH = h;
    mToldV = v;
    if (vertical)
        mGutter->update();
    if ((horizontal || vertical) && mHost)
        mHost->editFieldScrolled(horizontal, vertical);
}

int64_t CustomEditField::visibleIndex(int64_t line) const
{
    if (mFolds.empty())
        return line;
    // Hidden lines before the line, each fold counted once (an inner fold lies
    // within its outer one).
    int64_t hidden = 0;
    int64_t coveredTo = -1;
    for (const int64_t start : mFolds) {
        if (start >= line)
            break;
        const QTextBlock b = document()->findBlockByNumber(int(start));
        int64_t end = start;
        for (QTextBlock n = b.next(); n.isValid() && !n.isVisible(); n = n.next())
            end = n.blockNumber();
        const int64_t from = std::max(start + 1, coveredTo + 1);
        const int64_t to = std::min(end, line - 1);
        if (to >= from)
            hidden += to - from + 1;
        coveredTo = std::max(coveredTo, end);
    }
    return line - hidden;
}

int CustomEditField::areaTop() const { return viewport()->geometry().top(); }

int64_t CustomEditField::verticalOffsetInArea(int64_t line, bool top) const
{
    const int64_t count = lineCount();
    if (line < 0 || count <= 0)
        return 0;
    const int64_t h = mLineHeight;
    const int64_t first = verticalScrollBar()->value();
    if (line >= count)
        return (visibleIndex(count) - first) * h;
    const int64_t lineTop = (visibleIndex(line) - first) * h;
    return top ? lineTop : lineTop + h - 1;
}

int64_t CustomEditField::lineAtAreaY(int y) const
{
    if (lineCount() == 0 || y < 0)
        return -1;
    int64_t rows = y / std::max(1, mLineHeight);
    for (QTextBlock b = firstVisibleBlock(); b.isValid(); b = b.next()) {
        if (!b.isVisible())
            continue;
        if (rows-- == 0)
            return b.blockNumber();
    }
    return -1;
}

// ---- highlights ----------------------------------------------------------------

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
    mPiecesValid = true;
    viewport()->update();
}

void CustomEditField::indexHighlight(const Highlight &h)
{
    const int64_t length = mMap.length();
    const int64_t start = std::max<int64_t>(0, h.start);
    const int64_t end = std::min(h.start + h.length, length);
    if (end <= start)
        return;
    const int64_t first = mMap.lineOfOffset(start);
    const int64_t last = mMap.lineOfOffset(end - 1);
    for (int64_t l = first; l <= last; ++l) {
        const int64_t ls = mMap.lineStart(l);
        const int64_t ll = mMap.lineLength(l);
        const int64_t a = std::max(start, ls) - ls;
        const int64_t b = std::min(end, ls + ll + mMap.separatorLength()) - ls;
        Piece p;
        p.from = mMap.unitColumn(l, std::min(a, ll));
        p.to = mMap.unitColumn(l, std::min(b, ll));
        p.lineEnd = b > ll;
        p.color = h.color;
        p.rounded = h.rounded;
        if (p.to > p.from || p.lineEnd)
            mPieces[l].push_back(p);
    }
}

const std::vector<CustomEditField::Piece> *CustomEditField::piecesOf(int64_t line)
{
    if (!mPiecesValid) {
        mPieces.clear();
        for (const Highlight &h : mHighlights)
            indexHighlight(h);
        mPiecesValid = true;
    }
    const auto found = mPieces.find(line);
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

// ---- colouring and folding -----------------------------------------------------------

void CustomEditField::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    if (!definition || !definition->SupportsCodeBlocks())
        unfoldAll();
    mHighlighter->setDefinition(std::move(definition));
    updateGutter();
    viewport()->update();
}

void CustomEditField::setEnableLineFoldings(bool enable)
{
    mFoldingWanted = enable;
    if (!enable)
        unfoldAll();
    updateGutter();
}

bool CustomEditField::foldingActive() const
{
    const auto &d = mHighlighter->definition();
    return mFoldingWanted && d && d->SupportsCodeBlocks() && lineCount() <= kMaxFoldingLines;
}

int64_t CustomEditField::foldEnd(int64_t line) const
{
    const auto &d = mHighlighter->definition();
    int depth = 1;
    for (QTextBlock b = document()->findBlockByNumber(int(line)).next(); b.isValid(); b = b.next()) {
        const QString t = b.text();
        if (d->isBlockEnd(t) && --depth == 0)
            return b.blockNumber();
        if (d->isBlockStart(t))
            ++depth;
    }
    return -1;
}

bool CustomEditField::toggleFold(int64_t line)
{
    if (!foldingActive() || line < 0 || line >= lineCount())
        return false;
    const QTextBlock start = document()->findBlockByNumber(int(line));
    if (!mHighlighter->definition()->isBlockStart(start.text()))
        return false;
    const int64_t end = foldEnd(line);
    if (end <= line)
        return false;
    ScrollBatch batch(*this);
    const bool fold = !isFolded(line);
    QTextBlock b = start.next();
    for (; b.isValid() && b.blockNumber() <= end; b = b.next()) {
        b.setVisible(!fold);
        mFolds.erase(b.blockNumber());  // inner folds open with their outer one
    }
    if (fold)
        mFolds.insert(line);
    else
        mFolds.erase(line);
    const int from = start.next().position();
    document()->markContentsDirty(from, (b.isValid() ? b.position() : document()->characterCount()) - from);
    viewport()->update();
    mGutter->update();
    return true;
}

void CustomEditField::unfoldAll()
{
    if (mFolds.empty())
        return;
    ScrollBatch batch(*this);
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        b.setVisible(true);
    mFolds.clear();
    document()->markContentsDirty(0, document()->characterCount());
    viewport()->update();
}

// ---- looks -------------------------------------------------------------------

void CustomEditField::applyFont()
{
    QFont f = fontNamed(mTextFont);
    f.setPixelSize(std::max(1, mTextSize));
    const QFontMetrics fm(f);
    mAscent = fm.ascent();
    mLineHeight = mAskedLineHeight > 0 ? mAskedLineHeight : fm.height() + 1;
    mLayout->lineHeight = mLineHeight;
    setFont(f);
    document()->setDefaultFont(f);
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
    updateGutter();
}

void CustomEditField::setBorderColor(const QColor &c)
{
    mBorderColor = c;
    QPalette p = palette();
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
    const std::vector<int> before = mBracketMatch;
    mBracketMatch.clear();
    if (mMatchBrackets && !textCursor().hasSelection()) {
        const QTextDocument *doc = document();
        const int pos = textCursor().position();
        for (const int at : {pos, pos - 1}) {
            bool forward = true;
            const QChar c = at >= 0 ? doc->characterAt(at) : QChar();
            const QChar partner = partnerOf(c, forward);
            if (partner.isNull())
                continue;
            int depth = 0;
            const int last = doc->characterCount() - 1;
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
    for (int64_t n = std::max<int64_t>(1, lineCount()); n >= 10; n /= 10)
        ++digits;
    return QFontMetrics(f).horizontalAdvance(QLatin1Char('9')) * std::max(2, digits) + 9;
}

int CustomEditField::gutterWidth() const { return numberColumnWidth() + (foldingActive() ? kFoldColumn : 0); }

// ---- painting ------------------------------------------------------------------

void CustomEditField::paintPieces(QPainter &g, const QTextBlock &block, const QPointF &at,
                                  const std::vector<Piece> &pieces)
{
    mLayout->ensureBlockLayout(block);
    const QTextLine line = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0) : QTextLine();
    if (!line.isValid())
        return;
    const qreal space = QFontMetricsF(font()).horizontalAdvance(QLatin1Char(' '));
    g.setPen(Qt::NoPen);
    for (const Piece &p : pieces) {
        const qreal x1 = line.cursorToX(p.from);
        qreal x2 = line.cursorToX(p.to);
        if (p.lineEnd)
            x2 += space;
        const QRectF r(at.x() + std::min(x1, x2), at.y(), std::abs(x2 - x1), mLineHeight);
        g.setBrush(p.color);
        if (p.rounded) {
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
    const QColor selection = mSelectionColor == QColor(Qt::black) ? palette().color(QPalette::Highlight) : mSelectionColor;
    const QColor selectedText = palette().color(QPalette::HighlightedText);
    const QPointF origin = contentOffset();
    const qreal textX = origin.x() + mLeftMargin;
    qreal y = origin.y();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && y <= er.bottom(); block = block.next()) {
        if (!block.isVisible())
            continue;
        const qreal top = y;
        y += mLineHeight;
        if (y < er.top() || lineCount() == 0)
            continue;
        mLayout->ensureBlockLayout(block);
        const int64_t line = block.blockNumber();
        const QRect band(0, int(top), width, mLineHeight);
        QColor colour = mBackground;
        if (mHost && mHost->editFieldUseBackgroundColorForLine(line, colour))
            g.fillRect(band, colour);
        QTextLayout *layout = block.layout();
        const QTextLine first = layout->lineCount() > 0 ? layout->lineAt(0) : QTextLine();
        // A line whose characters came from a taller font keeps the common baseline.
        const qreal shift = first.isValid() ? mAscent - first.ascent() : 0;
        const QPointF at(textX, top + shift);
        if (const std::vector<Piece> *pieces = piecesOf(line))
            paintPieces(g, block, QPointF(textX, top), *pieces);
        if (!mBracketMatch.empty()) {
            std::vector<Piece> brackets;
            for (const int p : mBracketMatch) {
                if (block.contains(p))
                    brackets.push_back({p - block.position(), p - block.position() + 1, false, mBracketColor, false});
            }
            if (!brackets.empty())
                paintPieces(g, block, QPointF(textX, top), brackets);
        }
        QList<QTextLayout::FormatRange> selections;
        if (cursor.hasSelection()) {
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
        g.setPen(definition && mHighlighter->isLineColoured(block) ? definition->defaultColor() : ink);
        layout->draw(&g, at, selections, er);
        if (hasFocus() && block.contains(cursor.position()) && first.isValid()) {
            const qreal x = first.cursorToX(cursor.position() - block.position());
            g.fillRect(QRectF(textX + x, top, mThickCaret ? 2 : 1, mLineHeight), mCaretColor);
        }
        if (mHost) {
            g.save();
            mHost->editFieldPaintAboveLine(line, g, 0, int64_t(top), width - 1, mLineHeight);
            g.restore();
        }
    }
    if (mShowRightMargin && mRightMarginAt > 0) {
        g.setPen(QColor(0xCC, 0xCC, 0xCC));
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
    qreal y = contentOffset().y();
    const auto &definition = mHighlighter->definition();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && y <= region.bottom() && lineCount() > 0;
         block = block.next()) {
        if (!block.isVisible())
            continue;
        const int top = int(y);
        y += mLineHeight;
        if (numbers > 0) {
            g.setPen(mNumbersColor);
            // Numbers sit on the text's baseline.
            const int baseline = top + mAscent;
            const QString n = QString::number(block.blockNumber() + 1);
            g.drawText(numbers - 5 - fm.horizontalAdvance(n), baseline, n);
        }
        if (folding && definition->isBlockStart(block.text())) {
            const qreal cx = numbers + kFoldColumn / 2.0 - 0.5, cy = top + mLineHeight / 2.0;
            QPolygonF mark;
            if (isFolded(block.blockNumber()))
                mark << QPointF(cx - 2, cy - 4) << QPointF(cx + 3, cy) << QPointF(cx - 2, cy + 4);
            else
                mark << QPointF(cx - 4, cy - 2) << QPointF(cx + 4, cy - 2) << QPointF(cx, cy + 3);
            g.setPen(Qt::NoPen);
            g.setBrush(mNumbersColor);
            g.drawPolygon(mark);
        }
    }
    if (gutter.width() > 0) {
        g.setPen(mGutterLine);
        g.drawLine(gutter.width() - 1, region.top(), gutter.width() - 1, region.bottom());
    }
}

// ---- input --------------------------------------------------------------------

std::pair<int64_t, int64_t> CustomEditField::placeAt(const QPoint &areaPoint) const
{
    if (lineCount() == 0)
        return {-1, -1};
    const QTextCursor c = cursorForPosition(areaPoint - QPoint(mLeftMargin, 0));
    const QTextBlock b = c.block();
    if (!b.isValid())
        return {-1, -1};
    const int64_t line = b.blockNumber();
    return {mMap.offsetOf(line, c.position() - b.position()), line + 1};
}

void CustomEditField::gutterPressed(const QPoint &at, bool doubleClick, bool release)
{
    const int64_t line = lineAtAreaY(at.y());
    if (doubleClick) {
        mGutterDouble = true;
        return;
    }
    if (!release) {
        if (foldingActive() && at.x() >= numberColumnWidth() && line >= 0)
            toggleFold(line);
        return;
    }
    if (mGutterDouble && mHost && at.x() <= numberColumnWidth()) {
        mGutterDouble = false;
        const auto [offset, number] = line >= 0 ? placeAt(QPoint(-mLeftMargin, at.y())) : std::pair<int64_t, int64_t>{-1, -1};
        mHost->editFieldLineDoubleClicked(offset, number);
    }
    mGutterDouble = false;
}

bool CustomEditField::event(QEvent *e)
{
    // Before Qt's focus chain, which takes Tab before any key handler.
    if (e->type() == QEvent::KeyPress && mHost) {
        const QString key = keyString(static_cast<QKeyEvent *>(e));
        if (!key.isEmpty() && mHost->editFieldKeyDown(key)) {
            viewport()->update();
            e->accept();
            return true;
        }
    }
    return QPlainTextEdit::event(e);
}

QMouseEvent CustomEditField::shifted(const QMouseEvent *e) const
{
    return QMouseEvent(e->type(), e->position() - QPointF(mLeftMargin, 0), e->scenePosition(), e->globalPosition(),
                       e->button(), e->buttons(), e->modifiers(), e->pointingDevice());
}

void CustomEditField::keyPressEvent(QKeyEvent *e)
{
    ScrollBatch batch(*this);
    QPlainTextEdit::keyPressEvent(e);
}

void CustomEditField::mousePressEvent(QMouseEvent *e)
{
    ScrollBatch batch(*this);
    QMouseEvent s = shifted(e);
    QPlainTextEdit::mousePressEvent(&s);
    e->setAccepted(s.isAccepted());
}

void CustomEditField::mouseMoveEvent(QMouseEvent *e)
{
    if (mHost)
        mHost->editFieldMouseMove(int64_t(e->position().x()), int64_t(e->position().y()));
    ScrollBatch batch(*this);
    QMouseEvent s = shifted(e);
    QPlainTextEdit::mouseMoveEvent(&s);
    e->setAccepted(s.isAccepted());
}

void CustomEditField::mouseReleaseEvent(QMouseEvent *e)
{
    {
        ScrollBatch batch(*this);
        QMouseEvent s = shifted(e);
        QPlainTextEdit::mouseReleaseEvent(&s);
        e->setAccepted(s.isAccepted());
    }
    if (mAreaDouble && mHost) {
        mAreaDouble = false;
        const auto [offset, number] = placeAt(e->position().toPoint());
        mHost->editFieldLineDoubleClicked(offset, number);
    }
    mAreaDouble = false;
}

void CustomEditField::mouseDoubleClickEvent(QMouseEvent *e)
{
    // Only where the area's x lies within the line-number column: at its very
    // left edge while the column is hidden.
    mAreaDouble = gutterWidth() + e->position().x() <= numberColumnWidth();
    ScrollBatch batch(*this);
    QMouseEvent s = shifted(e);
    QPlainTextEdit::mouseDoubleClickEvent(&s);
    e->setAccepted(s.isAccepted());
}

void CustomEditField::wheelEvent(QWheelEvent *e)
{
    ScrollBatch batch(*this);
    QPlainTextEdit::wheelEvent(e);
}

void CustomEditField::resizeEvent(QResizeEvent *e)
{
    ScrollBatch batch(*this);
    QPlainTextEdit::resizeEvent(e);
    updateGutter();
}

void CustomEditField::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    if (!mHost)
        return;
    const QPoint at = e->reason() == QContextMenuEvent::Mouse
                          ? e->pos()
                          : cursorRect().center() + QPoint(mLeftMargin, 0);
    if (mHost->editFieldContextualMenu(e->globalPos()))
        return;
    const auto [offset, number] = placeAt(at);
    mHost->editFieldControlClickInLine(offset, number);
}

bool CustomEditField::viewportEvent(QEvent *e)
{
    if (mHost) {
        if (e->type() == QEvent::Enter && !mInside) {
            mInside = true;
            mHost->editFieldMouseEnter();
        } else if (e->type() == QEvent::Leave && mInside) {
            mInside = false;
            mHost->editFieldMouseExit();
        }
    }
    return QPlainTextEdit::viewportEvent(e);
}
