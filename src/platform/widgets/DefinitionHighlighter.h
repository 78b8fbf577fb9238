#pragma once
// Colours a pane's lines by its syntax definition, in the background: after each
// change of text or definition it works down the document in short slices on
// the event loop, so putting a text in costs nothing and the pane stays live.
// A line not reached yet has no formats and is drawn in the pane's default colour.
// It stays off its document while its definition colours nothing, so a text
// put in then costs no pass over its lines at all.
#include "platform/widgets/HighlightDefinition.h"

#include <QPointer>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTimer>
#include <functional>
#include <memory>

class DefinitionHighlighter : public QSyntaxHighlighter {
public:
    DefinitionHighlighter(QTextDocument *document, QObject *parent);

    // The document coloured (a pane gets a new one with each text); starts again
    // from its first line.
    void setTarget(QTextDocument *document);
    QTextDocument *target() const { return mTarget; }

    void setDefinition(std::shared_ptr<const HighlightDefinition> definition);
    const std::shared_ptr<const HighlightDefinition> &definition() const { return mDefinition; }

    // Starts again from the first line (the text was replaced).
    void restart();
    // Lines coloured so far (all lines before this one).
    int colouredLines() const { return mReleased; }
    bool finished() const;
    // Colours every line now (tests, benchmarks).
    void finishNow();

    // Whether the line has been coloured (its uncoloured text then takes the
    // definition's default colour).
    static bool isColoured(const QTextBlock &block);
    // The same, where a definition that colours nothing has every line done at once.
    bool isLineColoured(const QTextBlock &block) const { return mColoursNothing || isColoured(block); }

    // Told after each slice, with the first and one past the last line coloured.
    std::function<void(int, int)> onColoured;

protected:
    void highlightBlock(const QString &text) override;

private:
    void slice();
    // On the target while the definition colours something, off any document otherwise.
    void attach();

    std::shared_ptr<const HighlightDefinition> mDefinition;
    QPointer<QTextDocument> mTarget;
    std::vector<QTextCharFormat> mFormats;  // per context
    std::vector<HighlightDefinition::Span> mSpans;
    int mReleased = 0;
    bool mColoursNothing = false;
    QTimer mTimer;
};
