/*
 * Folds code blocks by hiding the rows between a start line and its end, as judged by the current
 * syntax definition. mFolds holds the folded start lines and must agree with the visibility of the
 * text blocks, so the two change together. Block ends are not stored: toggleFold() searches for
 * them again in the text. mMap translates between lines and rows, because one line may fill
 * several rows.
 */
#include "platform/widgets/CustomEditField.h"

#include "platform/widgets/CustomEditFieldParts.h"

#include <QTextBlock>

namespace {

// More lines than this and a pane does not fold (finding blocks would cost too much).
constexpr int64_t kMaxFoldingLines = 15000;

}  // namespace

void CustomEditField::setSyntaxDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    // Folds must open before the change: without code blocks foldingActive() is false, and
    // toggleFold() would refuse to open them.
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

QString CustomEditField::foldMarkText(int64_t line) const
{
    // A line cut into rows is no code block's edge: judging it would cost its
    // whole length at every paint.
    if (line < 0 || line >= lineCount() || mMap.rowsOf(line) != 1)
        return {};
    return document()->findBlockByNumber(int(mMap.firstRowOf(line))).text();
}

bool CustomEditField::startsFold(int64_t line) const
{
    const auto &d = mHighlighter->definition();
    const QString t = foldMarkText(line);
    return d && !t.isEmpty() && d->isBlockStart(t);
}

int64_t CustomEditField::foldEnd(int64_t line) const
{
    // The starting line counts as depth 1. An end is tested before a start, so a line that is both
    // closes the fold at depth 1, while at depth 2 it drops to 1 and rises to 2 again.
    const auto &d = mHighlighter->definition();
    int depth = 1;
    for (int64_t l = line + 1; l < lineCount(); ++l) {
        const QString t = foldMarkText(l);
        if (t.isEmpty())
            continue;
        if (d->isBlockEnd(t) && --depth == 0)
            return l;
        if (d->isBlockStart(t))
            ++depth;
    }
    return -1;
}

bool CustomEditField::toggleFold(int64_t line)
{
    if (!foldingActive() || line < 0 || line >= lineCount() || !startsFold(line))
        return false;
    const int64_t end = foldEnd(line);
    if (end <= line)
        return false;
    ScrollBatch batch(*this);
    const bool fold = !isFolded(line);
    const QTextBlock start = document()->findBlockByNumber(int(mMap.firstRowOf(line)));
    // The end line is hidden too, with its rows. When it is the last line, firstRowOf() is asked
    // for the line count itself.
    const int64_t lastRow = mMap.firstRowOf(end + 1) - 1;
    QTextBlock b = start.next();
    for (; b.isValid() && b.blockNumber() <= lastRow; b = b.next()) {
        b.setVisible(!fold);
        if (mMap.startsLine(b.blockNumber()))
            mFolds.erase(mMap.lineOfRow(b.blockNumber()));  // inner folds open with their outer one
    }
    if (fold)
        mFolds.insert(line);
    else
        mFolds.erase(line);
    // Changing visibility does not lay the text out again, so the changed stretch is marked dirty,
    // up to the next untouched block or the document's end.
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
