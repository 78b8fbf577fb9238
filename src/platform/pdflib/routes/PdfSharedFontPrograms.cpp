#include "platform/pdflib/routes/PdfSharedFontPrograms.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/context/PdfWorkWatch.h"
#include "platform/pdflib/routes/PdfPictureReads.h"
#include "platform/pdflib/routes/PdfReadStop.h"
#include "platform/pdflib/routes/PdfSharedBytes.h"
#include "platform/pdflib/routes/PdfSharedFontProgramsRouted.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

namespace pdflib {

namespace {

// Smaller programs (a subset of a few glyphs) are left to each context: a kept one
// takes whole pages.
constexpr size_t kSmallestShared = 4096;

std::atomic<uint64_t> gFontsMade{0}, gProgramsRead{0}, gProgramsTaken{0};

// The key a program's bytes are kept under: their SHA-256 (which the glyphs kept for
// every context take for the program's, keptProgramDigest), so the documents of other
// files that embed the same program share it too.
bool contentKeyOf(const unsigned char *data, size_t bytes, std::string *key) noexcept
{
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data, bytes, digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != digest.size())
        return false;
    try {
        *key = "font:" + std::string(reinterpret_cast<const char *>(digest.data()), digest.size());
        return true;
    } catch (...) {
        return false;
    }
}

// The kept copy of the bytes (under their SHA-256), with one more user; nullptr when
// they cannot be kept. Not inlined into the font making, whose frame the library may
// leave by a long jump. `key`: where given, the key they are kept under.
[[gnu::noinline]] unsigned char *acquireProgram(const unsigned char *data, size_t bytes,
                                                std::string *key = nullptr) noexcept
{
    std::string own;
    std::string &k = key ? *key : own;
    return contentKeyOf(data, bytes, &k) ? detail::shareBytes(detail::SharedKind::FontProgram, k, data, bytes)
                                         : nullptr;
}

using detail::KeptRead;
using detail::ReadTurn;

struct KeptProgram {
    unsigned char *data = nullptr;
    size_t bytes = 0;
};

// The programs read from a file version, by their place in it (StreamPlace), and the key
// their bytes are kept under: a context that loads a program another read from the same
// file version takes the kept copy, neither reading nor inflating the stream again, nor
// hashing its bytes. An entry outlives its bytes until a load finds them gone.
class ProgramPlaces {
public:
    static ProgramPlaces &instance()
    {
        // Never destroyed: fonts may be let go on any thread during exit.
        static ProgramPlaces *places = new ProgramPlaces();
        return *places;
    }

    // The kept bytes read from `place`, one user more, into `kept`; whether the program
    // there is left to each context. Never throws.
    KeptRead take(const detail::StreamPlace &place, KeptProgram *kept) noexcept
    {
        try {
            const std::lock_guard<std::mutex> l(mLock);
            const auto it = mKeys.find(place.text);
            if (it == mKeys.end())
                return KeptRead::None;
            if (it->second.empty())
                return KeptRead::LeftToEach;
            kept->data = detail::takeSharedBytes(it->second, &kept->bytes);
            if (!kept->data)
                mKeys.erase(it);
            return kept->data ? KeptRead::Taken : KeptRead::None;
        } catch (...) {
            return KeptRead::None;
        }
    }

    // An empty key: the program read from `place` is left to each context.
    void remember(const detail::StreamPlace &place, const std::string &key) noexcept
    {
        try {
            const std::lock_guard<std::mutex> l(mLock);
            mKeys[place.text] = key;
        } catch (...) {
        }
    }

private:
    std::mutex mLock;
    std::unordered_map<std::string, std::string> mKeys;
};

// Whether `ref` is a font program's stream (a /FontFile's or /FontFile2's /Length1, a
// /FontFile3's /Subtype) of a document opened from a file version, and where it lies.
// Any other stream is read as the library reads it. Called outside the library's tries.
[[gnu::noinline]] bool programPlaceOf(fz_context *ctx, pdf_obj *ref, detail::StreamPlace *place) noexcept
{
    pdf_document *doc = nullptr;
    int num = 0;
    bool program = false;
    fz_var(doc);
    fz_var(num);
    fz_var(program);
    fz_try(ctx)
    {
        if (pdf_is_indirect(ctx, ref)) {
            doc = pdf_get_indirect_document(ctx, ref);
            num = pdf_to_num(ctx, ref);
            pdf_obj *subtype = pdf_dict_get(ctx, ref, PDF_NAME(Subtype));
            program = pdf_dict_get(ctx, ref, PDF_NAME(Length1)) || pdf_name_eq(ctx, subtype, PDF_NAME(Type1C)) ||
                      pdf_name_eq(ctx, subtype, PDF_NAME(CIDFontType0C)) ||
                      pdf_name_eq(ctx, subtype, PDF_NAME(OpenType));
        }
    }
    fz_catch(ctx) { program = false; }
    return program && doc && detail::streamPlaceOf(ctx, doc, num, "font", place);
}

// A program read in full, without a message from the library (a damaged stream, a
// stopped read, a buffer refused its memory: bytes that another context's read would
// not give) and large enough to share, is kept, the buffer over the copy kept, and its
// place remembered; one too small to share is remembered as left to each context, so
// that the loads waiting for its read then read it at once, side by side.
[[gnu::noinline]] void keepReadProgram(fz_context *ctx, fz_buffer *buf, const detail::StreamPlace &place) noexcept
{
    unsigned char *data = nullptr;
    const size_t bytes = buf ? fz_buffer_storage(ctx, buf, &data) : 0;
    if (data && bytes < kSmallestShared) {
        ProgramPlaces::instance().remember(place, {});
        return;
    }
    if (!data || detail::isSharedBytes(data) || buf->shared)
        return;
    std::string key;
    unsigned char *kept = acquireProgram(data, bytes, &key);
    if (!kept)
        return;
    fz_free(ctx, buf->data);
    buf->data = kept;
    buf->cap = buf->len = bytes;
    gProgramsRead.fetch_add(1, std::memory_order_relaxed);
    ProgramPlaces::instance().remember(place, key);
}

KeptRead takeKeptProgram(const detail::StreamPlace &place, void *kept) noexcept
{
    return ProgramPlaces::instance().take(place, static_cast<KeptProgram *>(kept));
}

[[gnu::noinline]] ReadTurn awaitProgramTurn(fz_context *ctx, const detail::StreamPlace &place,
                                            KeptProgram *kept) noexcept
{
    return detail::awaitReadTurn(ctx, place, takeKeptProgram, kept);
}

// A test's gate, if one is in place: no exception leaves it into the library's frames.
[[gnu::noinline]] void passGate() noexcept
{
    try {
        WorkGate::pass(GatedWork::ProgramRead);
    } catch (...) {
    }
}

}  // namespace

SharedFontProgramCounts sharedFontProgramCounts()
{
    const detail::SharedBytesCounts kept = detail::sharedBytesCounts(detail::SharedKind::FontProgram);
    return {kept.records, kept.bytes, gFontsMade.load(std::memory_order_relaxed),
            gProgramsRead.load(std::memory_order_relaxed), gProgramsTaken.load(std::memory_order_relaxed)};
}

namespace detail {

bool keptProgramDigest(const void *data, size_t bytes, unsigned char (&digest)[32]) noexcept
{
    static constexpr std::string_view kPrefix = "font:";
    std::string key;
    if (!sharedBytesKey(data, bytes, &key) || key.size() != kPrefix.size() + sizeof digest ||
        key.compare(0, kPrefix.size(), kPrefix) != 0)
        return false;
    std::memcpy(digest, key.data() + kPrefix.size(), sizeof digest);
    return true;
}

// No object with a destructor is alive across the library's calls, which leave by a
// long jump when they fail.
fz_buffer *loadStreamOverSharedProgram(fz_context *ctx, pdf_obj *ref)
{
    StreamPlace place;
    if (!programPlaceOf(ctx, ref, &place))
        return __real_pdf_load_stream(ctx, ref);
    KeptProgram kept;
    const ReadTurn turn = awaitProgramTurn(ctx, place, &kept);
    if (turn == ReadTurn::Kept) {
        gProgramsTaken.fetch_add(1, std::memory_order_relaxed);
        // On failure the library frees the bytes given, which hands them back.
        return fz_new_buffer_from_data(ctx, kept.data, kept.bytes);
    }
    if (turn == ReadTurn::Ended)
        leaveIfWorkEnded();  // a long jump to the library's innermost try
    if (turn != ReadTurn::Mine)
        return __real_pdf_load_stream(ctx, ref);
    passGate();
    fz_buffer *buf = nullptr;
    fz_var(buf);
    fz_try(ctx)
    {
        fz_flush_warnings(ctx);
        const uint64_t messages = messagesOnThisThread();
        buf = __real_pdf_load_stream(ctx, ref);
        fz_flush_warnings(ctx);
        if (messagesOnThisThread() == messages && !readsStopped())
            keepReadProgram(ctx, buf, place);
    }
    fz_catch(ctx)
    {
        endReadTurn(place);
        fz_rethrow(ctx);
    }
    endReadTurn(place);
    return buf;
}

// A font made of a program's bytes is made over the copy kept for all contexts; the
// caller's buffer stays as it was (the caller lets it go). No object with a destructor
// is alive across the library's calls, which leave by a long jump when they fail.
fz_font *newFontOverSharedProgram(fz_context *ctx, const char *name, fz_buffer *buffer, int index, int use_glyph_bbox)
{
    unsigned char *data = nullptr;
    const size_t bytes = buffer ? fz_buffer_storage(ctx, buffer, &data) : 0;
    if (bytes >= kSmallestShared && data && isSharedBytes(data)) {
        // Its load took or kept the shared copy (loadStreamOverSharedProgram).
        gFontsMade.fetch_add(1, std::memory_order_relaxed);
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    }
    if (bytes < kSmallestShared || !data)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    // Only a buffer that owns its bytes can take the kept copy's in their place.
    if (buffer->shared)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    unsigned char *kept = acquireProgram(data, bytes);
    if (!kept)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    gFontsMade.fetch_add(1, std::memory_order_relaxed);
    // The caller's buffer itself holds the kept copy from now on (the same bytes), and
    // the font keeps that buffer as it would: the library's loader reads the buffer
    // again after it has let go of its own reference, so a font made over another
    // buffer would leave it reading freed memory. The bytes it held go; the kept copy is
    // freed with fz_free when the last of its fonts lets it go, and the allocator hands
    // kept memory back to the programs.
    fz_free(ctx, buffer->data);
    buffer->data = kept;
    buffer->cap = buffer->len = bytes;
    fz_font *font = nullptr;
    fz_var(font);
    fz_try(ctx) { font = __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox); }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return font;
}

// The library's cache counts a font at the size of its program. A font made over a
// program kept for all contexts costs the context only what else it holds: counted
// at its program's size, a few fonts would fill a context's cache, and the cache would
// let go of fonts its pages use again and again (and read them anew) to make room for
// pictures.
void storeItemWithoutSharedProgram(fz_context *ctx, pdf_obj *key, void *val, size_t itemsize)
{
    // The cache tells its kinds of object by their drop function.
    static std::atomic<fz_store_drop_fn *> fontDrop{nullptr};
    fz_store_drop_fn *drop = val ? static_cast<fz_storable *>(val)->drop : nullptr;
    if (drop && !fontDrop.load(std::memory_order_relaxed)) {
        pdf_font_desc *probe = pdf_new_font_desc(ctx);
        fontDrop.store(probe->storable.drop, std::memory_order_relaxed);
        pdf_drop_font(ctx, probe);
    }
    if (drop && drop == fontDrop.load(std::memory_order_relaxed)) {
        const pdf_font_desc *desc = static_cast<const pdf_font_desc *>(val);
        const fz_buffer *program = desc->font ? desc->font->buffer : nullptr;
        if (program && isSharedBytes(program->data) && program->len < itemsize)
            itemsize -= program->len;
    }
    __real_pdf_store_item(ctx, key, val, itemsize);
}

}  // namespace detail

}  // namespace pdflib
