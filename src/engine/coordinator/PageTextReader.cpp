#include "engine/coordinator/PageTextReader.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "pdf/TextExtraction.h"
#include "pdf/rendering/ReadingThreadEnd.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/rawbitmap/ThreadName.h"

#include <exception>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace {

PageTextReader::Text failed(const QString &reason)
{
    return PageTextReader::Text{nullptr, QStringLiteral("The text of this page could not be read: ") + reason};
}

}  // namespace

PageTextReader::PageTextReader(QObject *target, Answer answer)
    : mShared(std::make_shared<Shared>(target, std::move(answer)))
{
    mMark = std::make_shared<modWrittenOffWork::ThreadMark>();
    mThread = std::thread(run, mShared, mMark);
    try {
        mLookout = std::make_unique<modWrittenOffWork::Lookout>([this] { return look(); });
    } catch (const std::system_error &e) {
        // Without it only a reading past its stop is given up, at the end.
        modDebug::debug(QStringLiteral("PageTextReader - no lookout: ") + QString::fromUtf8(e.what()));
    }
}

PageTextReader::~PageTextReader()
{
    mLookout.reset();
    requestStop();
    modWrittenOffWork::joinOrLetGo(mThread, mMark.get(), *mShared->renderStop, "PageTextReader");
}

void PageTextReader::requestStop()
{
    {
        const std::lock_guard<std::mutex> l(mShared->lock);
        mShared->stop = true;
        mShared->waiting.reset();
    }
    mShared->renderStop->stop();
    mShared->wake.notify_all();
}

void PageTextReader::startThread()
{
    auto mark = std::make_shared<modWrittenOffWork::ThreadMark>();
    try {
        mThread = std::thread(run, mShared, mark);
        mMark = std::move(mark);
        return;
    } catch (const std::system_error &e) {
        modDebug::debug(QStringLiteral("PageTextReader - ") + QString::fromUtf8(e.what()));
    }
    mThread = std::thread();
    mMark.reset();
    if (const auto q = std::exchange(mShared->waiting, std::nullopt)) {
        const Text none = failed(QStringLiteral("no thread could be started to read it"));
        qv::postQueued(mShared->target, [answer = mShared->answer, asked = q->asked, none] { answer(asked, none, none); });
    }
}

bool PageTextReader::look()
{
    const std::lock_guard<std::mutex> l(mShared->lock);
    if (!mMark)
        return false;
    const std::optional<modWrittenOffWork::Cause> cause = mMark->overdue();
    if (!cause || !mMark->writeOff())
        return mShared->inHand.has_value() || mShared->waiting.has_value();
    if (const auto asked = std::exchange(mShared->inHand, std::nullopt)) {
        const Text none = failed(cause == modWrittenOffWork::Cause::PastTimeLimit
                                     ? QStringLiteral("it took too long")
                                     : QStringLiteral("the reading did not end when it was told to"));
        qv::postQueued(mShared->target, [answer = mShared->answer, asked = *asked, none] { answer(asked, none, none); });
    }
    modDebug::debug(QStringLiteral("PageTextReader - a reading was written off"));
    mThread.detach();
    if (!mShared->stop)
        startThread();
    return mShared->waiting.has_value();
}

void PageTextReader::ask(qint64 asked, Page page1, Page page2, bool limitToCrop)
{
    {
        const std::lock_guard<std::mutex> l(mShared->lock);
        if (!mMark) {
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
    if (mLookout)
        mLookout->wake();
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
