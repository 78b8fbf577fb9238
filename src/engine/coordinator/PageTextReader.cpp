#include "engine/coordinator/PageTextReader.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "pdf/TextExtraction.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/rawbitmap/ThreadName.h"

#include <exception>
#include <stdexcept>
#include <thread>
#include <utility>

namespace {

PageTextReader::Text failed(const QString &reason)
{
    return PageTextReader::Text{nullptr, QStringLiteral("The text of this page could not be read: ") + reason};
}

}  // namespace

PageTextReader::PageTextReader(QObject *target, Answer answer)
    : mShared(std::make_shared<Shared>(target, std::move(answer))), mReading(mShared, reader(mShared))
{
}

ReadingThread::Reader PageTextReader::reader(const std::shared_ptr<Shared> &shared)
{
    Shared *const s = shared.get();  // the hooks live in mReading, which holds `shared` too
    return ReadingThread::Reader{
        "PageTextReader",
        [shared](std::shared_ptr<modWrittenOffWork::ThreadMark> mark) { return std::thread(run, shared, std::move(mark)); },
        [s] { return s->inHand.has_value() || s->waiting.has_value(); },
        [s] { return s->waiting.has_value(); },
        [s](modWrittenOffWork::Cause cause) {
            if (const auto asked = std::exchange(s->inHand, std::nullopt)) {
                const Text none = failed(cause == modWrittenOffWork::Cause::PastTimeLimit
                                             ? QStringLiteral("it took too long")
                                             : QStringLiteral("the reading did not end when it was told to"));
                qv::postQueued(s->target, [answer = s->answer, asked = *asked, none] { answer(asked, none, none); });
            }
        },
        [s] {
            if (const auto q = std::exchange(s->waiting, std::nullopt)) {
                const Text none = failed(QStringLiteral("no thread could be started to read it"));
                qv::postQueued(s->target, [answer = s->answer, asked = q->asked, none] { answer(asked, none, none); });
            }
        },
        [s] { s->waiting.reset(); },
    };
}

void PageTextReader::ask(qint64 asked, Page page1, Page page2, bool limitToCrop)
{
    {
        const std::lock_guard<std::mutex> l(mShared->lock);
        if (!mReading.reads()) {
            const Text none = failed(QStringLiteral("no thread could be started to read it"));
            qv::postQueued(mShared->target, [answer = mShared->answer, asked, none] { answer(asked, none, none); });
            return;
        }
        mShared->waiting = Question{asked, std::move(page1), std::move(page2), limitToCrop};
        // The page pair being read is no longer the one shown.
        if (mShared->inHandStop)
            mShared->inHandStop->stop();
    }
    mShared->wake.notify_one();
    mReading.asked();
}

PageTextReader::Text PageTextReader::read(const Page &p, bool limitToCrop)
{
    try {
        RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
        pdflib::Document &doc = cache.document(p.path, p.layers, p.stamp);
        if (p.page < 1 || p.page > doc.pageCount())
            throw std::out_of_range("the file has no page " + std::to_string(p.page));
        const int index = int(p.page - 1);
        const std::optional<PdfRect> crop = limitToCrop ? doc.pageBoxes(index).BBox(kBoxCrop) : std::nullopt;
        TextExtraction extraction(doc.textRecords(index), crop);
        extraction.ParsePage();
        return Text{extraction.getPageText(), QString()};
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("PageTextReader.read - ") + QString::fromUtf8(e.what()));
        return failed(QString::fromUtf8(e.what()));
    }
}

void PageTextReader::run(const std::shared_ptr<Shared> &shared,
                         const std::shared_ptr<modWrittenOffWork::ThreadMark> &mark)
{
    mark->beginThread(shared->renderStop);
    qv::nameThisThread("qv-pagetext");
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
        const Question q = std::move(*s.waiting);
        s.waiting.reset();
        s.inHand = q.asked;
        const auto stop = std::make_shared<pdflib::RenderStop>();
        s.inHandStop = stop;
        mark->enterWork(stop);
        l.unlock();
        cache.giveBackIfWanted();
        Text text1, text2;
        {
            const pdflib::RenderStop::JobScope job(stop.get());
            text1 = read(q.page1, q.limitToCrop);
            text2 = read(q.page2, q.limitToCrop);
        }
        if (!mark->leaveWork())
            return;  // written off: its question was answered, and the documents are this thread's
        l.lock();
        s.inHand.reset();
        s.inHandStop.reset();
        // A reading stopped for a newer question tells nothing: the newer one answers.
        if (!stop->stopped())
            qv::postQueued(s.target, [answer = s.answer, asked = q.asked, text1, text2] { answer(asked, text1, text2); });
    }
    l.unlock();
    cache.clear();  // the documents belong to this thread's library context
    mark->ended();
}
