#include "platform/widgets/DefinitionHighlighter.h"

#include <QElapsedTimer>
#include <QTextBlock>
#include <QTextDocument>

namespace {

// A slice is short enough that scrolling and typing stay smooth meanwhile.
constexpr qint64 kSliceMs = 6;

QTextCharFormat formatOf(const HighlightDefinition::Context &c)
{
    QTextCharFormat f;
    f.setForeground(c.color);
    if (c.background.isValid())
        f.setBackground(c.background);
    if (c.bold)
        f.setFontWeight(QFont::Bold);
    if (c.italic)
        f.setFontItalic(true);
    if (c.underline)
        f.setFontUnderline(true);
    return f;
}

}  // namespace

DefinitionHighlighter::DefinitionHighlighter(QTextDocument *document, QObject *parent)
    : QSyntaxHighlighter(parent), mTarget(document)
{
    mTimer.setSingleShot(true);
    mTimer.setInterval(0);
    QObject::connect(&mTimer, &QTimer::timeout, this, [this] { slice(); });
}

void DefinitionHighlighter::setTarget(QTextDocument *document)
{
    mTarget = document;
    attach();
    restart();
}

void DefinitionHighlighter::attach()
{
    QTextDocument *const wanted = mDefinition && !mColoursNothing ? mTarget.data() : nullptr;
    // Leaving a document takes every format it was given away.
    if (document() != wanted)
        setDocument(wanted);
}

void DefinitionHighlighter::setDefinition(std::shared_ptr<const HighlightDefinition> definition)
{
    mDefinition = std::move(definition);
    mColoursNothing = mDefinition && mDefinition->coloursNothing();
    mFormats.clear();
    if (mDefinition) {
        for (const HighlightDefinition::Context &c : mDefinition->contexts())
            mFormats.push_back(formatOf(c));
    }
    attach();
    restart();
}

void DefinitionHighlighter::restart()
{
    mReleased = 0;
    if (mColoursNothing && mTarget) {
        // Nothing to work out: no slices, so nothing queues behind them on the event loop.
        mReleased = mTarget->blockCount();
        mTimer.stop();
    } else if (mDefinition && mTarget)
        mTimer.start();
    else
        mTimer.stop();
}

bool DefinitionHighlighter::finished() const
{
    return !mDefinition || mColoursNothing || !mTarget || mReleased >= mTarget->blockCount();
}

void DefinitionHighlighter::finishNow()
{
    while (!finished())
        slice();
}

void DefinitionHighlighter::slice()
{
    QTextDocument *doc = document();
    if (!mDefinition || !doc)
        return;
    QElapsedTimer clock;
    clock.start();
    const int first = mReleased;
    QTextBlock block = doc->findBlockByNumber(mReleased);
    while (block.isValid() && clock.elapsed() < kSliceMs) {
        // Lines are taken a few at a time between looks at the clock.
        for (int i = 0; i < 16 && block.isValid(); ++i) {
            mReleased = block.blockNumber() + 1;
            rehighlightBlock(block);
            block = block.next();
        }
    }
    if (!block.isValid())
        mReleased = doc->blockCount();
    else
        mTimer.start();
    if (onColoured)
        onColoured(first, mReleased);
}

bool DefinitionHighlighter::isColoured(const QTextBlock &block)
{
    return block.userState() >= 1;
}

void DefinitionHighlighter::highlightBlock(const QString &text)
{
    const QTextBlock block = currentBlock();
    if (!mDefinition) {
        setCurrentBlockState(-1);
        return;
    }
    if (mColoursNothing || block.blockNumber() >= mReleased)
        return;  // not reached yet: its state stays, so nothing after it is redone
    // The state is the open span context + 2, so that every coloured line has one
    // of at least 1. Text no context claims takes no format: the pane draws a
    // coloured line in the definition's default colour.
    const int previous = previousBlockState();
    const int end = mDefinition->colourLine(text, previous >= 1 ? previous - 2 : -1, mSpans);
    for (const HighlightDefinition::Span &s : mSpans) {
        if (s.context >= 0)
            setFormat(s.start, s.length, mFormats[size_t(s.context)]);
    }
    setCurrentBlockState(end + 2);
}
