#pragma once
// A question about the shown page pair, read on a thread of its own from documents of
// its own (RenderDocumentCache), so that no page holds the main thread up: a page of a
// few kilobytes can keep the library busy until its time limit. Asked on the main
// thread; the answer comes back to `answer` on the target's thread, from its event
// loop, as one call; none once the object is destroyed, which the target must outlive.
// Its owners (PageTextReader, PageLayersReader) say what a question holds, how it is
// read and what stands for an answer that cannot be read.
//
// Only the newest question is of use: one asked while another waits takes its place,
// and the reading under way is stopped. A reading whose library work runs past its
// page's processor time where the work watch never looks, or past a grace after its
// stop, is written off (pdf/rendering/WrittenOffWork.h): its question is answered with
// the reason, and a new thread reads the next ones.
#include "engine/coordinator/ReadingThread.h"
#include "foundation/QueuedCall.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/rawbitmap/ThreadName.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

template <class Question, class Result>
class PagePairReader {
public:
    struct Work {
        const char *name;        // the owner's, in the log
        const char *threadName;  // the reading thread's
        // On the reading thread, under the question's own stop; never throws.
        std::function<Result(const Question &)> read;
        // What answers a question that could not be read, and why, in words for the user.
        std::function<Result(const QString &reason)> failed;
    };
    using Answer = std::function<void(qint64 asked, const Result &result)>;

    PagePairReader(QObject *target, Work work, Answer answer)
        : mShared(std::make_shared<Shared>(target, std::move(work), std::move(answer))),
          mReading(mShared, reader(mShared))
    {
    }
    // Stops the thread and waits for it a grace counted from its stop; a reading still
    // in the library then is written off.
    ~PagePairReader() = default;
    PagePairReader(const PagePairReader &) = delete;
    PagePairReader &operator=(const PagePairReader &) = delete;

    // `asked` names the question in its answer.
    void ask(qint64 asked, Question question)
    {
        {
            const std::lock_guard<std::mutex> l(mShared->lock);
            if (!mReading.reads()) {
                answerUnread(*mShared, asked, noThread());
                return;
            }
            mShared->waiting = Waiting{asked, std::move(question)};
            // The page pair being read is no longer the one shown.
            if (mShared->inHandStop)
                mShared->inHandStop->stop();
        }
        mShared->wake.notify_one();
        mReading.asked();
    }
    // Tells the thread to stop without waiting for it (the destructor waits).
    void requestStop() { mReading.requestStop(); }

private:
    struct Waiting {
        qint64 asked = 0;
        Question question;
    };
    // What the reading thread touches: it outlives the object when it is written off.
    struct Shared : ReadingThread::Shared {
        Shared(QObject *t, Work w, Answer a) : target(t), work(std::move(w)), answer(std::move(a)) {}
        QObject *const target;
        const Work work;
        const Answer answer;
        std::optional<Waiting> waiting;
        std::optional<qint64> inHand;                    // the question being read
        std::shared_ptr<pdflib::RenderStop> inHandStop;  // its own stop: a newer question ends it
    };

    static QString noThread() { return QStringLiteral("no thread could be started to read it"); }

    static void answerUnread(const Shared &s, qint64 asked, const QString &reason)
    {
        qv::postQueued(s.target, [answer = s.answer, asked, none = s.work.failed(reason)] { answer(asked, none); });
    }

    // This reader's part of its thread: a question that cannot be read is answered with why.
    static ReadingThread::Reader reader(const std::shared_ptr<Shared> &shared)
    {
        Shared *const s = shared.get();  // the hooks live in mReading, which holds `shared` too
        return ReadingThread::Reader{
            s->work.name,
            [shared](std::shared_ptr<modWrittenOffWork::ThreadMark> mark) {
                return std::thread(run, shared, std::move(mark));
            },
            [s] { return s->inHand.has_value() || s->waiting.has_value(); },
            [s] { return s->waiting.has_value(); },
            [s](modWrittenOffWork::Cause cause) {
                if (const auto asked = std::exchange(s->inHand, std::nullopt))
                    answerUnread(*s, *asked,
                                 cause == modWrittenOffWork::Cause::PastTimeLimit
                                     ? QStringLiteral("it took too long")
                                     : QStringLiteral("the reading did not end when it was told to"));
            },
            [s] {
                if (const auto w = std::exchange(s->waiting, std::nullopt))
                    answerUnread(*s, w->asked, noThread());
            },
            [s] { s->waiting.reset(); },
        };
    }

    static void run(const std::shared_ptr<Shared> &shared, const std::shared_ptr<modWrittenOffWork::ThreadMark> &mark)
    {
        mark->beginThread(shared->renderStop);
        qv::nameThisThread(shared->work.threadName);
        pdflib::RenderStop::setForThisThread(shared->renderStop.get());
        RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
        cache.setGivesBackOnRequest(true);
        Shared &s = *shared;
        std::unique_lock<std::mutex> l(s.lock);
        const auto woken = [&s] { return s.stop || s.waiting.has_value(); };
        for (;;) {
            cache.waitGivingBack(s.wake, l, woken);
            if (s.stop)
                break;
            const Waiting w = std::move(*s.waiting);
            s.waiting.reset();
            s.inHand = w.asked;
            const auto stop = std::make_shared<pdflib::RenderStop>();
            s.inHandStop = stop;
            mark->enterWork(stop);
            l.unlock();
            cache.giveBackIfWanted();
            std::optional<Result> result;
            {
                const pdflib::RenderStop::JobScope job(stop.get());
                result.emplace(s.work.read(w.question));
            }
            if (!mark->leaveWork())
                return;  // written off: its question was answered, and the documents are this thread's
            l.lock();
            s.inHand.reset();
            s.inHandStop.reset();
            // A reading stopped for a newer question tells nothing: the newer one answers.
            if (!stop->stopped())
                qv::postQueued(s.target,
                               [answer = s.answer, asked = w.asked, r = std::move(*result)] { answer(asked, r); });
        }
        l.unlock();
        cache.clear();  // the documents belong to this thread's library context
        mark->ended();
    }

    const std::shared_ptr<Shared> mShared;
    ReadingThread mReading;  // after mShared, which it uses until it is gone
};
