#pragma once
// A pane's text made ready away from the pane: the engine's line cut of it and
// its document (one block a row, with the pane's fixed-height layout, font and
// text options), built on any thread. Handed to the pane on the main thread it
// shows at once: the editor never re-reads or re-formats the text.
//
// PaneTextBuilder builds one on a worker thread of its own and hands it to its
// host through the event loop, so the host's thread never waits for a text
// whatever its size: it hears first of the text itself (so it can compare
// texts meanwhile), then of the text made ready.
#include "platform/widgets/PaneTextMap.h"

#include <QFont>
#include <QString>
#include <QTextDocument>
#include <QTextOption>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class CustomEditField;
class QObject;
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
    // Told on the field's thread, in this order, each once, while the builder lives.
    using Made = std::function<void(const QString &text)>;
    using Ready = std::function<void(PreparedPaneText prepared)>;

    // On the field's thread: reads the field's looks and starts the worker. A
    // source that throws ends the worker with nothing told (it is logged). The
    // field must outlive the builder.
    PaneTextBuilder(const CustomEditField &field, Source source, Made made, Ready ready);
    // Tells the worker to stop, which it hears within a few rows, and waits for
    // that: what it builds never outlives the builder unowned. Nothing more is told.
    ~PaneTextBuilder();
    PaneTextBuilder(const PaneTextBuilder &) = delete;
    PaneTextBuilder &operator=(const PaneTextBuilder &) = delete;

private:
    struct Handing;
    void work(Source source, PaneTextLooks looks, QThread *home);

    std::shared_ptr<Handing> mHanding;
    QObject *mTarget;
    std::atomic<bool> mStop{false};
    std::thread mWorker;
};
