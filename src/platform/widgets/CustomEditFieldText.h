#pragma once
// A pane's text made ready away from the pane: the engine's line cut of it and
// its document (one block a line, with the pane's fixed-height layout, font and
// text options), built on any thread. Handed to the pane on the main thread it
// shows at once: the editor never re-reads or re-formats the text.
//
// PaneTextBuilder builds one on a worker thread of its own, so a host can fetch
// the text (and compare texts) meanwhile: made before the text is known, the
// worker starts and sets up the document while the host fetches it.
#include "platform/widgets/PaneTextMap.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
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
    // On the main thread: reads the pane's looks and starts the worker, which
    // builds the text given now or, without one, the one given to build().
    explicit PaneTextBuilder(const CustomEditField &field, std::optional<QString> text = std::nullopt);
    // Waits for the worker (a text never given ends it at once): what it builds
    // never outlives the builder unowned.
    ~PaneTextBuilder();
    PaneTextBuilder(const PaneTextBuilder &) = delete;
    PaneTextBuilder &operator=(const PaneTextBuilder &) = delete;

    // The text to build, when the constructor had none; once only.
    void build(const QString &text);
    // Waits for the text; once only. Without a text given: one without a
    // document, which a pane leaves alone.
    PreparedPaneText take();

private:
    std::promise<std::optional<QString>> mText;
    bool mTextGiven = false;
    std::future<PreparedPaneText> mResult;
};
