#pragma once
// Whether the two pages of a report's pair draw alike, read on a thread of its own from
// what each page is drawn from (pdflib::PageInputDigests), so that such a pair's page
// is drawn once without holding the coordinator up: reading both pages' inputs there
// took about a millisecond a pair, which at 72 ppi cost the report more than the
// drawing it saved. The thread reads the files from documents of its own
// (RenderDocumentCache), given back when another open wants the memory.
//
// The answer of each question comes to `answer` on the target's thread, from its event
// loop, in the order asked; none once the object is destroyed, which the target must
// outlive.
#include "pdf/FileStamp.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QObject>
#include <QString>

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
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
    // Stops the thread once the question it reads (if any) is answered; the rest go unanswered.
    ~CheckPairInputs();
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
    void run();

    QObject *const mTarget;
    const Answer mAnswer;
    std::mutex mLock;
    std::condition_variable mWake;
    std::deque<Question> mQuestions;
    bool mStop = false;
    bool mLetGo = false;  // close the documents
    pdflib::RenderStop mRenderStop;  // ends an open waiting for memory when the object goes
    std::thread mThread;  // last: started once the rest is in place
};
