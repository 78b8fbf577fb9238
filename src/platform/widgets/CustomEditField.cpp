#include "platform/widgets/CustomEditField.h"

#include "platform/widgets/CustomEditFieldParts.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QThread>
#include <algorithm>
#include <climits>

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
