#include "engine/coordinator/CheckPairInputs.h"

#include "foundation/QueuedCall.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/rawbitmap/ThreadName.h"

#include <exception>
#include <thread>
#include <utility>

namespace {

// What a page is drawn from, read afresh from the calling thread's document of its
// file: the content's length (pages whose lengths differ differ), or the digest of
// everything. Objects read for one are not read again for the other while the
// document keeps its layers.
enum class Look { ContentBytes, Digest };
struct Read {
    std::optional<int64_t> contentBytes;
    std::optional<pdflib::PageInputDigest> digest;
};

Read readPage(const CheckPairInputs::Page &p, Look look)
{
    RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
    pdflib::Document &doc = cache.document(p.path, p.layers, p.stamp);
    if (p.page < 1 || p.page > doc.pageCount())
        return {};
    pdflib::PageInputDigests &inputs = cache.pageInputs(doc, p.layers);
    const int index = int(p.page - 1);
    Read r;
    if (look == Look::ContentBytes)
        r.contentBytes = inputs.contentBytes(index);
    else
        r.digest = inputs.page(index);
    return r;
}

// What the reader's documents held as they were opened, and the opens that was after.
struct OpenedHold {
    int64_t kept = 0;
    uint64_t opens = 0;
};

// Between questions. The documents are given back when another open wants the room, and
// once what their pages left since they were opened has grown past a thread's share: a
// page tree of a million entries is past the share by itself, and judged by what it
// holds in all, both documents would be opened again for every pair.
void giveBackBetweenQuestions(RenderDocumentCache &cache, OpenedHold &opened)
{
    if (cache.opens() != opened.opens)
        opened = OpenedHold{pdflib::threadDocumentsKept(), cache.opens()};
    if (!pdflib::documentRoomWanted() &&
        pdflib::threadDocumentsKept() - opened.kept <= RenderDocumentCache::keptShareBytes()) {
        cache.dropUnsure();
        return;
    }
    cache.giveBackIfWanted();
    opened = OpenedHold{pdflib::threadDocumentsKept(), cache.opens()};
}

}  // namespace

CheckPairInputs::CheckPairInputs(QObject *target, Answer answer)
    : mShared(std::make_shared<Shared>(target, std::move(answer))), mReading(mShared, reader(mShared))
{
}

ReadingThread::Reader CheckPairInputs::reader(const std::shared_ptr<Shared> &shared)
{
    Shared *const s = shared.get();  // the hooks live in mReading, which holds `shared` too
    return ReadingThread::Reader{
        "CheckPairInputs",
        [shared](std::shared_ptr<modWrittenOffWork::ThreadMark> mark) { return std::thread(run, shared, std::move(mark)); },
        [s] { return s->inHand.has_value() || !s->questions.empty(); },
        [s] { return !s->questions.empty(); },
        [s](modWrittenOffWork::Cause) {
            // Its page is drawn, which tells its own failure; the next questions go to a new thread.
            if (const auto asked = std::exchange(s->inHand, std::nullopt))
                qv::postQueued(s->target, [answer = s->answer, asked] { answer(asked->first, asked->second, false); });
        },
        [s] {
            // No reader any more: every pair asked is drawn in full.
            for (const Question &q : std::exchange(s->questions, {}))
                qv::postQueued(s->target, [answer = s->answer, round = q.round, pair = q.pair] {
                    answer(round, pair, false);
                });
        },
        [s] { s->questions.clear(); },
    };
}

void CheckPairInputs::ask(qint64 round, qint64 pair, Page page1, Page page2)
{
    bool wasIdle = false;
    {
        const std::lock_guard<std::mutex> l(mShared->lock);
        if (!mReading.reads()) {
            // The reader could not be replaced: the pair is drawn in full.
            qv::postQueued(mShared->target, [answer = mShared->answer, round, pair] { answer(round, pair, false); });
            return;
        }
        wasIdle = !mShared->inHand && mShared->questions.empty();
        mShared->questions.push_back(Question{round, pair, std::move(page1), std::move(page2)});
    }
    mShared->wake.notify_one();
    // A lookout that saw the reader at work looks again by itself; told of every question
    // of a check of a million pairs, it looked a million times.
    if (wasIdle)
        mReading.asked();
}

void CheckPairInputs::dropAsked()
{
    {
        const std::lock_guard<std::mutex> l(mShared->lock);
        mShared->questions.clear();
        mShared->letGo = true;
    }
    mShared->wake.notify_one();
}

bool CheckPairInputs::drawAlike(const Page &page1, const Page &page2)
{
    try {
        // Each page is read from its document afresh: both may be one file under
        // other layers, whose reading goes when the layers are set again. Both
        // contents' lengths come first: most pages that differ are told by them, before
        // anything of their resources is read.
        const Read bytes1 = readPage(page1, Look::ContentBytes);
        if (!bytes1.contentBytes)
            return false;
        const Read bytes2 = readPage(page2, Look::ContentBytes);
        if (!bytes2.contentBytes || *bytes2.contentBytes != *bytes1.contentBytes)
            return false;
        const Read second = readPage(page2, Look::Digest);
        if (!second.digest)
            return false;
        const Read first = readPage(page1, Look::Digest);
        return first.digest && *first.digest == *second.digest;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("CheckPairInputs.drawAlike - ") + QString::fromUtf8(e.what()));
        return false;
    }
}

void CheckPairInputs::run(const std::shared_ptr<Shared> &shared,
                          const std::shared_ptr<modWrittenOffWork::ThreadMark> &mark)
{
    mark->beginThread(shared->renderStop);
    qv::nameThisThread("qv-inputs");
    pdflib::RenderStop::setForThisThread(shared->renderStop.get());
    RenderDocumentCache &cache = RenderDocumentCache::forThisThread();
    cache.setGivesBackOnRequest(true);
    cache.setHandsOver(true);
    Shared &s = *shared;
    OpenedHold opened;
    std::unique_lock<std::mutex> l(s.lock);
    const auto woken = [&s] { return s.stop || s.letGo || !s.questions.empty(); };
    for (;;) {
        // Waiting with a large document open, it looks now and then whether another open
        // wants the room: the pages drawn meanwhile may wait for it.
        cache.waitGivingBack(s.wake, l, woken);
        if (s.stop)
            break;
        if (s.letGo) {
            // The round is over: its documents go until the next one asks, a copy that a
            // thumbnail run waits for to that run.
            s.letGo = false;
            l.unlock();
            cache.clearHandingOver();
            l.lock();
            continue;
        }
        const Question q = std::move(s.questions.front());
        s.questions.pop_front();
        s.inHand.emplace(q.round, q.pair);
        mark->enterWork();
        l.unlock();
        giveBackBetweenQuestions(cache, opened);
        const bool alike = drawAlike(q.page1, q.page2);
        if (!mark->leaveWork())
            return;  // written off: its question was answered, and the documents are this thread's
        l.lock();
        s.inHand.reset();
        qv::postQueued(s.target, [answer = s.answer, round = q.round, pair = q.pair, alike] { answer(round, pair, alike); });
    }
    l.unlock();
    cache.clear();  // the documents belong to this thread's library context
    mark->ended();
}
