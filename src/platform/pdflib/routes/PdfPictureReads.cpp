#include "platform/pdflib/routes/PdfPictureReads.h"

#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/context/PdfPageBudget.h"
#include "platform/pdflib/context/PdfProcessBudget.h"
#include "platform/pdflib/context/PdfWorkWatch.h"
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/routes/PdfSharedBytes.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace pdflib::detail {

namespace {

thread_local int tPicturesUnread = 0;

// Smaller pictures are left to each context: a kept one takes whole pages, and its
// read is over in moments.
constexpr size_t kSmallestShared = size_t(1) << 20;
// A stop is looked at this often while a load waits for another's read: nothing wakes
// it for a stop.
constexpr std::chrono::milliseconds kStopLook{20};

std::atomic<uint64_t> gRead{0}, gTaken{0};
std::atomic<int> gWaiting{0};  // loads waiting for another's read now

// A picture's stored bytes as every document of one file version reads them: the file
// version, the stream's object and where its bytes lie, and whether the document was
// repaired (a repair may find other objects at the same numbers).
using PictureKey = StreamPlace;

struct KeptPicture {
    unsigned char *data = nullptr;
    size_t bytes = 0;
    fz_compression_params params{};
};

class FileVersions {
public:
    static FileVersions &instance()
    {
        // Never destroyed: documents may be let go on any thread during exit.
        static FileVersions *versions = new FileVersions();
        return *versions;
    }

    void name(const pdf_document *doc, const std::string &identity)
    {
        const std::lock_guard<std::mutex> l(mLock);
        mNames[doc] = identity;
    }

    void forget(const pdf_document *doc)
    {
        const std::lock_guard<std::mutex> l(mLock);
        mNames.erase(doc);
    }

    // The key of object `num` of `doc` stored at `ofs`; false for a document of no file version.
    bool key(const pdf_document *doc, const char *kind, int num, int gen, int64_t ofs, int64_t stmOfs, int repaired,
             PictureKey *key)
    {
        const std::lock_guard<std::mutex> l(mLock);
        const auto it = mNames.find(doc);
        if (it == mNames.end() || it->second.empty())
            return false;
        const int n = std::snprintf(key->text, sizeof key->text, "%s:%s:%d:%d:%lld:%lld:%d", kind, it->second.c_str(),
                                    num, gen, static_cast<long long>(ofs), static_cast<long long>(stmOfs), repaired);
        return n > 0 && size_t(n) < sizeof key->text;
    }

private:
    std::mutex mLock;
    std::unordered_map<const pdf_document *, std::string> mNames;
};

// A load that waits for another's read, counted among the waiting loads from its first
// wait on; a page under way stands by meanwhile, until it reads or takes it.
class WaitingForRead {
public:
    WaitingForRead() = default;
    ~WaitingForRead()
    {
        if (mWaiting)
            gWaiting.fetch_sub(1, std::memory_order_relaxed);
        if (mStandingBy)
            endStandingBy();
    }
    WaitingForRead(const WaitingForRead &) = delete;
    WaitingForRead &operator=(const WaitingForRead &) = delete;
    void begin(bool page)
    {
        if (!mWaiting)
            gWaiting.fetch_add(1, std::memory_order_relaxed);
        mWaiting = true;
        if (page && !mStandingBy)
            beginStandingBy();
        mStandingBy = mStandingBy || page;
    }

private:
    bool mWaiting = false, mStandingBy = false;
};

// The work under way on this thread was told to end (its stop, or its time): the stop
// and the watch both tell the work's cookie at once. workMayAllocate alone would leave
// a stopped work thousands of looks more to end by the cookie, each of them here a
// wait of kStopLook.
bool workEnding()
{
    const fz_cookie *cookie = WorkWatch::cookie();
    const bool told =
        cookie && std::atomic_ref<int>(const_cast<int &>(cookie->abort)).load(std::memory_order_relaxed) != 0;
    return told || !workMayAllocate();
}

// The reads under way, by key: a load of a picture being read waits for that read.
class Turns {
public:
    static Turns &instance()
    {
        static Turns *turns = new Turns();
        return *turns;
    }

    ReadTurn await(fz_context *ctx, const StreamPlace &place, TakeKeptRead take, void *kept) noexcept
    {
        WaitingForRead waiting;
        try {
            const std::string name = place.text;
            std::unique_lock<std::mutex> l(mLock);
            for (;;) {
                const KeptRead found = take(place, kept);
                if (found == KeptRead::Taken)
                    return ReadTurn::Kept;
                if (found == KeptRead::LeftToEach)
                    return ReadTurn::Alone;
                const auto it = mReaders.find(name);
                if (it != mReaders.end() && it->second.get() == &thisThreadWork())
                    return ReadTurn::Alone;  // its own read, left by a long jump it never saw
                // A reader written off may never come back: its turn is taken over.
                if (it == mReaders.end() || it->second->writtenOff()) {
                    mReaders[name] = ThreadWork::forThisThread();
                    return ReadTurn::Mine;
                }
                if (workEnding())
                    return ReadTurn::Ended;
                waiting.begin(pageCountOf(ctx) != nullptr);
                mEnded.wait_for(l, kStopLook);
            }
        } catch (...) {
            return ReadTurn::Alone;
        }
    }

    void end(const StreamPlace &place) noexcept
    {
        try {
            {
                const std::string name = place.text;
                const std::lock_guard<std::mutex> l(mLock);
                // Past a thread written off in its read, the turn may be another's by now.
                const auto it = mReaders.find(name);
                if (it != mReaders.end() && it->second.get() == &thisThreadWork())
                    mReaders.erase(it);
            }
            mEnded.notify_all();
        } catch (...) {
            mEnded.notify_all();
        }
    }

private:
    std::mutex mLock;
    std::condition_variable mEnded;
    std::unordered_map<std::string, std::shared_ptr<ThreadWork>> mReaders;
};

// A large picture's stored bytes and how to decode them, as another's read kept them.
KeptRead takeKeptPicture(const StreamPlace &key, void *into) noexcept
{
    KeptPicture *kept = static_cast<KeptPicture *>(into);
    try {
        std::string note;
        kept->data = takeSharedBytes(key.text, &kept->bytes, &note);
        if (!kept->data)
            return KeptRead::None;
        if (note.size() != sizeof kept->params) {
            releaseSharedBytes(kept->data);
            kept->data = nullptr;
            return KeptRead::None;
        }
        std::memcpy(&kept->params, note.data(), sizeof kept->params);
        return KeptRead::Taken;
    } catch (...) {
        return KeptRead::None;
    }
}

// Where the stored bytes of object `num` lie; false when they are not the file's own
// (an object made or changed in memory) or cannot be told. Library calls only.
[[gnu::noinline]] bool placeOf(fz_context *ctx, pdf_document *doc, int num, const char *kind, PictureKey *key) noexcept
{
    int gen = 0, repaired = 0;
    int64_t ofs = 0, stmOfs = 0;
    bool found = false;
    fz_var(gen);
    fz_var(repaired);
    fz_var(ofs);
    fz_var(stmOfs);
    fz_var(found);
    fz_try(ctx)
    {
        if (num > 0 && num < pdf_xref_len(ctx, doc)) {
            const pdf_xref_entry *entry = pdf_get_xref_entry(ctx, doc, num);
            if (entry && entry->type == 'n' && !entry->stm_buf && entry->ofs > 0 && entry->stm_ofs > 0) {
                gen = entry->gen;
                ofs = entry->ofs;
                stmOfs = entry->stm_ofs;
                repaired = pdf_was_repaired(ctx, doc);
                found = true;
            }
        }
    }
    fz_catch(ctx) { found = false; }
    try {
        return found && FileVersions::instance().key(doc, kind, num, gen, ofs, stmOfs, repaired, key);
    } catch (...) {
        return false;
    }
}

bool keyOf(fz_context *ctx, pdf_document *doc, int num, PictureKey *key)
{
    return placeOf(ctx, doc, num, "picture", key);
}

// A test's gate, if one is in place: no exception leaves it into the library's frames.
[[gnu::noinline]] void passGate() noexcept
{
    try {
        WorkGate::pass(GatedWork::PictureRead);
    } catch (...) {
    }
}

[[gnu::noinline]] ReadTurn awaitTurn(fz_context *ctx, const PictureKey &key, KeptPicture *kept) noexcept
{
    const ReadTurn turn = Turns::instance().await(ctx, key, takeKeptPicture, kept);
    if (turn == ReadTurn::Kept)
        gTaken.fetch_add(1, std::memory_order_relaxed);
    else if (turn == ReadTurn::Mine)
        gRead.fetch_add(1, std::memory_order_relaxed);
    return turn;
}

[[gnu::noinline]] void endTurn(const PictureKey &key) noexcept { Turns::instance().end(key); }

[[gnu::noinline]] unsigned char *keep(const PictureKey &key, const fz_buffer *buf,
                                       const fz_compression_params &params) noexcept
{
    try {
        const std::string note(reinterpret_cast<const char *>(&params), sizeof params);
        return shareBytes(SharedKind::Picture, key.text, buf->data, buf->len, note);
    } catch (...) {
        return nullptr;
    }
}

// A buffer that only the picture holds and that owns its bytes.
bool ownBuffer(const fz_buffer *buf) { return buf && buf->refs == 1 && !buf->shared; }

void trim(fz_context *ctx, fz_buffer *buf)
{
    if (ownBuffer(buf) && buf->cap > buf->len + (buf->len >> 4)) {
        fz_try(ctx) { fz_trim_buffer(ctx, buf); }
        fz_catch(ctx) {}  // the buffer stays as it was, whole
    }
}

fz_compressed_buffer *readTrimmed(fz_context *ctx, pdf_document *doc, int num, size_t worst_case)
{
    fz_compressed_buffer *bc = __real_pdf_load_compressed_stream(ctx, doc, num, worst_case);
    // A buffer the document also holds (an edited stream) or one over memory it does
    // not own is left as it is.
    trim(ctx, bc->buffer);
    return bc;
}

// The buffer read holds the kept copy of its bytes from now on, where they can be kept.
void keepForAll(fz_context *ctx, fz_compressed_buffer *bc, const PictureKey &key)
{
    fz_buffer *buf = bc->buffer;
    // JBIG2's globals belong to the context that read them.
    if (!ownBuffer(buf) || buf->len < kSmallestShared || bc->params.type == FZ_IMAGE_JBIG2) {
        trim(ctx, buf);
        return;
    }
    unsigned char *kept = keep(key, buf, bc->params);
    if (!kept) {
        trim(ctx, buf);
        return;
    }
    // Freed with fz_free when the picture goes: the allocator hands kept memory back.
    fz_free(ctx, buf->data);
    buf->data = kept;
    buf->cap = buf->len;
}

// The picture's stored bytes over another context's kept read.
fz_compressed_buffer *overKept(fz_context *ctx, const KeptPicture &kept)
{
    fz_compressed_buffer *bc = nullptr;
    fz_var(bc);
    fz_try(ctx) { bc = fz_malloc_struct(ctx, fz_compressed_buffer); }
    fz_catch(ctx)
    {
        releaseSharedBytes(kept.data);
        fz_rethrow(ctx);
    }
    bc->params = kept.params;
    // On failure the library frees the bytes given, which hands them back.
    fz_try(ctx) { bc->buffer = fz_new_buffer_from_data(ctx, kept.data, kept.bytes); }
    fz_catch(ctx)
    {
        fz_free(ctx, bc);
        fz_rethrow(ctx);
    }
    return bc;
}

}  // namespace

PicturesUnread::PicturesUnread() { ++tPicturesUnread; }

PicturesUnread::~PicturesUnread() { --tPicturesUnread; }

fz_image *loadImageUnlessUnread(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
{
    if (tPicturesUnread)
        return nullptr;
    return __real_pdf_load_image(ctx, doc, obj);
}

// No object with a destructor is alive across the library's calls, which leave by a
// long jump when they fail.
fz_compressed_buffer *loadCompressedStreamTrimmed(fz_context *ctx, pdf_document *doc, int num, size_t worst_case)
{
    PictureKey key;
    // What decoding the picture takes bounds its stored bytes but for a bomb.
    if (worst_case < kSmallestShared || !keyOf(ctx, doc, num, &key))
        return readTrimmed(ctx, doc, num, worst_case);
    KeptPicture kept;
    const ReadTurn turn = awaitTurn(ctx, key, &kept);
    if (turn == ReadTurn::Kept)
        return overKept(ctx, kept);
    if (turn == ReadTurn::Ended)
        leaveIfWorkEnded();  // a long jump to the library's innermost try
    if (turn != ReadTurn::Mine)
        return readTrimmed(ctx, doc, num, worst_case);
    passGate();
    fz_compressed_buffer *bc = nullptr;
    fz_var(bc);
    fz_try(ctx) { bc = __real_pdf_load_compressed_stream(ctx, doc, num, worst_case); }
    fz_catch(ctx)
    {
        endTurn(key);
        fz_rethrow(ctx);
    }
    keepForAll(ctx, bc, key);
    endTurn(key);
    return bc;
}

bool streamPlaceOf(fz_context *ctx, pdf_document *doc, int num, const char *kind, StreamPlace *place) noexcept
{
    return placeOf(ctx, doc, num, kind, place);
}

ReadTurn awaitReadTurn(fz_context *ctx, const StreamPlace &place, TakeKeptRead take, void *kept) noexcept
{
    return Turns::instance().await(ctx, place, take, kept);
}

void endReadTurn(const StreamPlace &place) noexcept { Turns::instance().end(place); }

void nameFileVersion(const pdf_document *doc, const std::string &identity)
{
    FileVersions::instance().name(doc, identity);
}

void forgetFileVersion(const pdf_document *doc) { FileVersions::instance().forget(doc); }

LargePictureReads largePictureReads()
{
    return {gRead.load(std::memory_order_relaxed), gTaken.load(std::memory_order_relaxed),
            gWaiting.load(std::memory_order_relaxed)};
}

}  // namespace pdflib::detail
