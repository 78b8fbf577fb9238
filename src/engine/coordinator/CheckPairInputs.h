#pragma once
// Whether the two pages of a check's pair draw alike, read on a thread of its own from
// what each page is drawn from (pdflib::PageInputDigests), never on the coordinator's:
// a page's inputs grow with the file (a report's pair then has its page drawn once, a
// pair without a report is not drawn at all). Reading both pages' inputs on the
// coordinator's thread took about a millisecond a pair, which at 72 ppi cost the report
// more than the drawing it saved. The thread reads the files from documents of its own
// (RenderDocumentCache), given back when another open wants the memory or once the
// pages read have left more than a thread's share past what the opens took.
//
// The answer of each question comes to `answer` on the target's thread, from its event
// loop, in the order asked; none once the object is destroyed, which the target must
// outlive. A reading whose library work runs past its page's processor time where the
// work watch never looks, or past a grace after the object is stopped, is written off
// (pdf/rendering/WrittenOffWork.h): its question is answered "not alike" (PDF 2's page
// is then drawn, and tells its own failure), and a new thread reads the next ones.
#include "engine/coordinator/ReadingThread.h"
#include "pdf/FileStamp.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class CheckPairInputs {
public:
    struct Page {
        QString path;
        std::optional<FileStamp> stamp;  // the version the check read; another is never taken as it
        qint64 page = 0;                 // in the file, from 1
        std::vector<bool> layers;        // the visibilities its render applies
    };
    // `round` and `pair` as asked; alike: both pages are drawn from the same inputs.
    using Answer = std::function<void(qint64 round, qint64 pair, bool alike)>;

    CheckPairInputs(QObject *target, Answer answer);
    // Stops the thread once the question it reads (if any) is answered, within a grace
    // counted from its stop; the rest go unanswered.
    ~CheckPairInputs() = default;
    // Tells the thread to stop without waiting for it (the destructor waits).
    void requestStop() { mReading.requestStop(); }
    CheckPairInputs(const CheckPairInputs &) = delete;
    CheckPairInputs &operator=(const CheckPairInputs &) = delete;

    void ask(qint64 round, qint64 pair, Page page1, Page page2);
    // Questions not read yet are dropped and the thread closes its documents (the round
    // is over).
    void dropAsked();

    // Whether the pages draw alike, read on the calling thread from its own documents;
    // false whenever that cannot be known in full. Never throws.
    static bool drawAlike(const Page &page1, const Page &page2);

private:
    struct Question {
        qint64 round = 0, pair = 0;
        Page page1, page2;
    };
    // What the reading thread touches: it outlives the object when it is written off.
    struct Shared : ReadingThread::Shared {
        Shared(QObject *t, Answer a) : target(t), answer(std::move(a)) {}
        QObject *const target;
        const Answer answer;
        std::deque<Question> questions;
        std::optional<std::pair<qint64, qint64>> inHand;  // the question being read (round, pair)
        bool letGo = false;  // close the documents
    };
    // The reading thread's whole life; it leaves `shared` alone once written off.
    static void run(const std::shared_ptr<Shared> &shared, const std::shared_ptr<modWrittenOffWork::ThreadMark> &mark);
    // This reader's part of its thread: without a thread, the questions are answered
    // "not alike".
    static ReadingThread::Reader reader(const std::shared_ptr<Shared> &shared);

    const std::shared_ptr<Shared> mShared;
    ReadingThread mReading;  // after mShared, which it uses until it is gone
};
