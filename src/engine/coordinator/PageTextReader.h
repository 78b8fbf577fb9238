#pragma once
// The text of a page pair for the text comparison, read on a thread of its own
// (PagePairReader.h, "qv-pagetext"): both pages' texts come back together to `answer`
// as one call. Only the newest question is answered; one that cannot be read is
// answered with the reason.
#include "engine/coordinator/PagePairReader.h"
#include "pdf/FileStamp.h"
#include "pdf/clsPageText.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

class PageTextReader {
public:
    struct Page {
        QString path;
        std::optional<FileStamp> stamp;  // the version on display; another is never read as it
        qint64 page = 0;                 // in the file, from 1
        std::vector<bool> layers;        // the visibilities its pictures apply
    };
    // A page's text, or (text null) why there is none, in words for the pane.
    struct Text {
        clsPageTextPtr text;
        QString failure;
    };
    using Answer = std::function<void(qint64 asked, const Text &text1, const Text &text2)>;

    PageTextReader(QObject *target, Answer answer);

    // `asked` names the question in its answer; only text inside each page's crop box
    // when `limitToCrop`.
    void ask(qint64 asked, Page page1, Page page2, bool limitToCrop);
    // Tells the thread to stop without waiting for it (the destructor waits).
    void requestStop() { mReading.requestStop(); }

    // A page's text, read on the calling thread from its own documents. Never throws.
    static Text read(const Page &page, bool limitToCrop);

private:
    struct Question {
        Page page1, page2;
        bool limitToCrop = true;
    };
    struct Texts {
        Text text1, text2;
    };
    PagePairReader<Question, Texts> mReading;
};
