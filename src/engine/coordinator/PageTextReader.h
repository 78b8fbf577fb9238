#pragma once
// The text of a page pair for the text comparison, read on a thread of its own from
// documents of its own (RenderDocumentCache), so that no page holds the main thread up:
// a page of a few kilobytes can keep the library busy until its time limit. Asked on
// the main thread; both pages' texts come back together to `answer` on the target's
// thread, from its event loop, as one call; none once the object is destroyed, which
// the target must outlive.
//
// Only the newest question is of use: one asked while another waits takes its place,
// and the reading under way is stopped. A reading whose library work runs past its
// page's processor time where the work watch never looks, or past a grace after its
// stop, is written off (pdf/rendering/WrittenOffWork.h): its question is answered with
// the reason, and a new thread reads the next ones.
#include "engine/coordinator/ReadingThread.h"
#include "pdf/FileStamp.h"
#include "pdf/clsPageText.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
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
    // Stops the thread and waits for it a grace counted from its stop; a reading still
    // in the library then is written off.
    ~PageTextReader() = default;
    PageTextReader(const PageTextReader &) = delete;
    PageTextReader &operator=(const PageTextReader &) = delete;

    // `asked` names the question in its answer; only text inside each page's crop box
    // when `limitToCrop`.
    void ask(qint64 asked, Page page1, Page page2, bool limitToCrop);
    // Tells the thread to stop without waiting for it (the destructor waits).
    void requestStop() { mReading.requestStop(); }

    // A page's text, read on the calling thread from its own documents. Never throws.
    static Text read(const Page &page, bool limitToCrop);

private:
    struct Question {
        qint64 asked = 0;
        Page page1, page2;
        bool limitToCrop = true;
    };
    // What the reading thread touches: it outlives the object when it is written off.
    struct Shared : ReadingThread::Shared {
        Shared(QObject *t, Answer a) : target(t), answer(std::move(a)) {}
        QObject *const target;
        const Answer answer;
        std::optional<Question> waiting;
        std::optional<qint64> inHand;  // the question being read
        std::shared_ptr<pdflib::RenderStop> inHandStop;  // its own stop: a newer question ends it
    };
    static void run(const std::shared_ptr<Shared> &shared, const std::shared_ptr<modWrittenOffWork::ThreadMark> &mark);
    // This reader's part of its thread: a question that cannot be read is answered with why.
    static ReadingThread::Reader reader(const std::shared_ptr<Shared> &shared);

    const std::shared_ptr<Shared> mShared;
    ReadingThread mReading;  // after mShared, which it uses until it is gone
};
