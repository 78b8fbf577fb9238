#pragma once
// A pane's text made ready away from the pane: the engine's line cut of it and
// its document (one block a line, with the pane's fixed-height layout, font and
// text options), built on any thread. Handed to the pane on the main thread it
// shows at once: the editor never re-reads or re-formats the text.
//
// PaneTextBuilder builds one on a worker thread of its own, so a host can fetch
// the next text (and compare texts) meanwhile: made before the text is known, the
// worker starts and sets its document up while the host fetches it; the text
// itself can be made on the worker too.
#include "platform/widgets/PaneTextMap.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <functional>
#include <future>
#include <memory>
#include <optional>

class CustomEditField;
class QThread;

// What a pane's document takes from its pane, read on the main thread.
struct PaneTextLooks {
    QFont font;
    QTextOption option;
    int lineHeight = 1;
    int extraWidth = 0;
};

struct PreparedPaneText {
    PaneTextMap map;
    // Lives on the pane's thread once built; none only after it was handed over.
    std::unique_ptr<QTextDocument> document;
};

class PaneTextBuilder {
public:
    // Makes the text; called once, on the worker.
    using Source = std::function<QString()>;

    // On the main thread: reads the pane's looks and starts the worker, which sets
    // the document up and then builds the text given now or later to build().
    explicit PaneTextBuilder(const CustomEditField &field);
    PaneTextBuilder(const CustomEditField &field, const QString &text);
    // Waits for the worker (a text never given ends it at once): what it builds
    // never outlives the builder unowned.
    ~PaneTextBuilder();
    PaneTextBuilder(const PaneTextBuilder &) = delete;
    PaneTextBuilder &operator=(const PaneTextBuilder &) = delete;

    // The text to build, when the constructor had none; the first given counts.
    void build(Source source);
    void build(const QString &text);
    // Waits for the text the worker made; empty when none was given.
    QString text();
    // Waits for the text made ready; once only. Without a text given: one
    // without a document, which a pane leaves alone.
    PreparedPaneText take();

private:
    std::promise<Source> mSource;
    bool mSourceGiven = false;
    std::shared_future<QString> mText;
    std::future<PreparedPaneText> mResult;
};
