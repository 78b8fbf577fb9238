#include "platform/widgets/CustomEditField.h"

#include "platform/widgets/CustomEditFieldParts.h"

#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <climits>
#include <memory>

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

namespace {

// Rows are inserted and given their layout objects this many at a time between
// looks at the stop.
constexpr int kRowsBetweenStops = 256;

bool stopped(const std::atomic<bool> *stop) { return stop && stop->load(std::memory_order_relaxed); }

}  // namespace

PreparedPaneText CustomEditField::prepareText(const QString &text, const PaneTextLooks &looks, QThread *home,
                                              const std::atomic<bool> *stop)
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
    PreparedPaneText prepared;
    prepared.map.setText(text);
    // The document cuts each insertion into blocks itself; a few rows at a time,
    // so a stop is heard soon whatever the text's size.
    const QString &display = prepared.map.displayText();
    QTextCursor end(document.get());
    for (qsizetype from = 0; from < display.size();) {
        if (stopped(stop))
            return {};
        qsizetype to = from;
        for (int rows = 0; rows < kRowsBetweenStops && to < display.size(); ++rows) {
            const qsizetype lf = display.indexOf(QLatin1Char('\n'), to);
            to = lf < 0 ? display.size() : lf + 1;
        }
        end.insertText(display.mid(from, to - from));
        from = to;
    }
    // Every block's layout object is made here rather than one by one as the
    // editor first touches each block.
    int rows = 0;
    for (QTextBlock b = document->begin(); b.isValid(); b = b.next()) {
        if (++rows % kRowsBetweenStops == 0 && stopped(stop))
            return {};
        b.layout();
    }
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
    const int64_t start = selStart();
    const int64_t from = mMap.unitOffsetOf(start);
    return mMap.text().mid(qsizetype(from), qsizetype(mMap.unitOffsetOf(start + length) - from));
}

QMimeData *CustomEditField::createMimeDataFromSelection() const
{
    // The page's own characters, whole: the document's would carry the rows' breaks
    // and the pictures that stand for control characters.
    auto data = std::make_unique<QMimeData>();
    data->setText(selText());
    return data.release();  // the caller's
}

void CustomEditField::setSelection(int64_t start, int64_t length)
{
    if (lineCount() == 0)
        return;
    auto docPos = [this](int64_t offset) {
        const int64_t line = clampedLine(mMap, offset);
        const int64_t column = std::clamp<int64_t>(offset - mMap.lineStart(line), 0, mMap.lineLength(line));
        const int64_t row = mMap.rowOfColumn(line, column);
        return document()->findBlockByNumber(int(row)).position() + mMap.unitColumn(row, column);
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
    return lineCount() == 0 ? 0 : mMap.lineOfRow(firstVisibleBlock().blockNumber());
}

int64_t CustomEditField::firstVisibleRow() const
{
    return lineCount() == 0 ? 0 : firstVisibleBlock().blockNumber();
}

void CustomEditField::setScrollPosition(int64_t line)
{
    ScrollBatch batch(*this);
    verticalScrollBar()->setValue(int(visibleIndex(mMap.firstRowOf(std::max<int64_t>(0, line)))));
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

int64_t CustomEditField::visibleIndex(int64_t row) const
{
    if (mFolds.empty())
        return row;
    // Hidden rows before the row, each fold counted once (an inner fold lies
    // within its outer one).
    int64_t hidden = 0;
    int64_t coveredTo = -1;
    for (const int64_t line : mFolds) {
        const int64_t start = mMap.firstRowOf(line);
        if (start >= row)
            break;
        const QTextBlock b = document()->findBlockByNumber(int(start));
        int64_t end = start;
        for (QTextBlock n = b.next(); n.isValid() && !n.isVisible(); n = n.next())
            end = n.blockNumber();
        const int64_t from = std::max(start + 1, coveredTo + 1);
        const int64_t to = std::min(end, row - 1);
        if (to >= from)
            hidden += to - from + 1;
        coveredTo = std::max(coveredTo, end);
    }
    return row - hidden;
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
        return (visibleIndex(mMap.rowCount()) - first) * h;
    // A line of several rows: from its first row's top to its last row's bottom.
    const int64_t row = top ? mMap.firstRowOf(line) : mMap.firstRowOf(line + 1) - 1;
    const int64_t rowTop = (visibleIndex(row) - first) * h;
    return top ? rowTop : rowTop + h - 1;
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
            return mMap.lineOfRow(b.blockNumber());
    }
    return -1;
}
