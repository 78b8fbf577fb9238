#pragma once
// The layers the shown pages use, for the viewer's layer lists, read on a thread of its
// own (PagePairReader.h, "qv-pagelayers"): the layer marks of a page's content are found
// by reading all of it, which can keep the library busy until the page's time limit.
// Both pages come back together as one call; only the newest question is answered, and
// one that cannot be read is answered with the reason.
//
// The visibilities are not read here: they are the working documents' own, which the
// main thread changes as the user ticks the rows.
#include "engine/coordinator/PagePairReader.h"
#include "engine/coordinator/PageTextReader.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class PageLayersReader {
public:
    using Page = PageTextReader::Page;
    struct Layer {
        qint64 handle = 0;  // the layer's index in its document
        QString name;
    };
    // The layers a page's content uses, highest handle first, or (failure not empty)
    // why they could not be read, in words for the list.
    struct Layers {
        std::vector<Layer> used;
        QString failure;
    };
    using Answer = std::function<void(qint64 asked, const Layers &layers1, const Layers &layers2)>;

    PageLayersReader(QObject *target, Answer answer);

    // `asked` names the question in its answer; a page not given comes back without layers.
    void ask(qint64 asked, std::optional<Page> page1, std::optional<Page> page2);
    // Tells the thread to stop without waiting for it (the destructor waits).
    void requestStop() { mReading.requestStop(); }

    // A page's layers, read on the calling thread from its own documents. Never throws.
    static Layers read(const Page &page);

private:
    struct Question {
        std::optional<Page> page1, page2;
    };
    struct Pair {
        Layers layers1, layers2;
    };
    PagePairReader<Question, Pair> mReading;
};
