/*
 * Routes key, mouse, wheel and menu events between the host, if there is one, and QPlainTextEdit.
 * The text is painted mLeftMargin to the right of where the base class believes it to be, so mouse
 * positions are shifted left before they reach it. Input that may scroll runs inside a
 * ScrollBatch. Double clicks by the line numbers are only noted in a flag and reported to the host
 * at the release that follows.
 */
#include "platform/widgets/CustomEditField.h"

#include "platform/widgets/CustomEditFieldParts.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextBlock>
#include <QTextCursor>

namespace {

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
    // The keypad's Enter stays distinct from Return: 3 against 13.
    case Qt::Key_Enter:
        return QString(QChar(3));
    case Qt::Key_Escape:
        return QString(QChar(27));
    default:
        // This may be empty, as for a modifier pressed alone; event() then does not ask the host.
        return k->text();
    }
}

}  // namespace

std::pair<int64_t, int64_t> CustomEditField::placeAt(const QPoint &areaPoint) const
{
    if (lineCount() == 0)
        return {-1, -1};
    const QTextCursor c = cursorForPosition(areaPoint - QPoint(mLeftMargin, 0));
    const QTextBlock b = c.block();
    if (!b.isValid())
        return {-1, -1};
    const int64_t row = b.blockNumber();
    // The offset belongs to the whole text, and the line number counts from 1, so line index 0 is
    // reported as 1.
    return {mMap.offsetOf(row, c.position() - b.position()), mMap.lineOfRow(row) + 1};
}

void CustomEditField::gutterPressed(const QPoint &at, bool doubleClick, bool release)
{
    const int64_t line = lineAtAreaY(at.y());
    // Qt sends a double click in place of the second press, and its release comes afterwards. The
    // flag carries the double click over to that release.
    if (doubleClick) {
        mGutterDouble = true;
        return;
    }
    if (!release) {
        // Folding reacts to the press, and only to the right of the number column.
        if (foldingActive() && at.x() >= numberColumnWidth() && line >= 0)
            toggleFold(line);
        return;
    }
    if (mGutterDouble && mHost && at.x() <= numberColumnWidth()) {
        mGutterDouble = false;
        // The x lies left of the text, so the height alone picks the row. Where there is no line,
        // the host gets -1 for both values.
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
        // A key the host takes ends here: the base class never sees it, so it neither types nor
        // moves the caret.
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
    // Only the local position moves; scene and global positions still describe the real pointer.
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
    // The base class answered on the shifted copy, so its acceptance has to be carried back to the
    // real event.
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
        // The inner scope closes the batch before the host is called below.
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
    // The gutter is placed by hand from contentsRect(), so it must follow each new size.
    updateGutter();
}

void CustomEditField::contextMenuEvent(QContextMenuEvent *e)
{
    e->accept();
    if (!mHost)
        return;
    // A menu opened by key has no useful pointer position, so the caret's is used. The margin is
    // added because placeAt() subtracts it again.
    const QPoint at = e->reason() == QContextMenuEvent::Mouse
                          ? e->pos()
                          : cursorRect().center() + QPoint(mLeftMargin, 0);
    // The host is asked for a menu first; only if it declines is the place reported as a control
    // click.
    if (mHost->editFieldContextualMenu(e->globalPos()))
        return;
    const auto [offset, number] = placeAt(at);
    mHost->editFieldControlClickInLine(offset, number);
}

bool CustomEditField::viewportEvent(QEvent *e)
{
    if (mHost) {
        // mInside pairs the calls: a repeated Enter, or a Leave without an Enter, does not reach
        // the host.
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
