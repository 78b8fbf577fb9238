#include "engine/coordinator/CheckPairInputs.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/rawbitmap/ThreadName.h"

#include <exception>

namespace {

// What a page is drawn from, read afresh from the calling thread's document of its
// file: the content's length first (pages whose lengths differ differ), the digest
// of everything only when asked.
struct Read {
    std::optional<int64_t> contentBytes;
    std::optional<pdflib::PageInputDigest> digest;
};

Read readPage(const CheckPairInputs::Page &p, bool digest)
{
    RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
    pdflib::Document &doc = cache.document(p.path, p.layers, p.stamp);
    if (p.page < 1 || p.page > doc.pageCount())
        return {};
    pdflib::PageInputDigests &inputs = cache.pageInputs(doc, p.layers);
    const int index = int(p.page - 1);
    Read r;
    r.contentBytes = inputs.contentBytes(index);
    if (digest && r.contentBytes)
        r.digest = inputs.page(index);
    return r;
}

}  // namespace

CheckPairInputs::CheckPairInputs(QObject *target, Answer answer)
    : mTarget(target), mAnswer(std::move(answer)), mThread([this] { run(); })
{
}

CheckPairInputs::~CheckPairInputs()
{
    {
        const std::lock_guard<std::mutex> l(mLock);
        mStop = true;
        mQuestions.clear();
    }
    mRenderStop.stop();
    mWake.notify_all();
    mThread.join();
}

void CheckPairInputs::ask(qint64 round, qint64 pair, Page page1, Page page2)
{
    {
        const std::lock_guard<std::mutex> l(mLock);
        mQuestions.push_back(Question{round, pair, std::move(page1), std::move(page2)});
    }
    mWake.notify_one();
}

void CheckPairInputs::dropAsked()
{
    {
        const std::lock_guard<std::mutex> l(mLock);
        mQuestions.clear();
        mLetGo = true;
    }
    mWake.notify_one();
}

bool CheckPairInputs::drawAlike(const Page &page1, const Page &page2)
{
    try {
        // Each page is read from its document afresh: both may be one file under
        // other layers, whose reading goes when the layers are set again.
        const Read first = readPage(page1, false);
        if (!first.contentBytes)
            return false;
        const Read second = readPage(page2, true);
        if (!second.digest || *second.contentBytes != *first.contentBytes)
            return false;
        const Read again = readPage(page1, true);
        return again.digest && *again.digest == *second.digest;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("CheckPairInputs.drawAlike - ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void CheckPairInputs::run()
{
    qv::nameThisThread("qv-inputs");
    pdflib::RenderStop::setForThisThread(&mRenderStop);
    RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
    cache.setGivesBackOnRequest(true);
    std::unique_lock<std::mutex> l(mLock);
    const auto woken = [this] { return mStop || mLetGo || !mQuestions.empty(); };
    for (;;) {
        // Waiting with a large document open, it looks now and then whether another open
        // wants the room: the pages drawn meanwhile may wait for it.
        cache.waitGivingBack(mWake, l, woken);
        if (mStop)
            break;
        if (mLetGo) {
            // The round is over: its documents go until the next one asks.
            mLetGo = false;
            l.unlock();
            cache.clear();
            l.lock();
            continue;
        }
        const Question q = std::move(mQuestions.front());
        mQuestions.pop_front();
        l.unlock();
        cache.giveBackIfWanted();
        const bool alike = drawAlike(q.page1, q.page2);
        qv::postQueued(mTarget, [answer = mAnswer, round = q.round, pair = q.pair, alike] { answer(round, pair, alike); });
        l.lock();
    }
    l.unlock();
    cache.clear();  // the documents belong to this thread's library context
}
