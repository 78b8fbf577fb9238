#include "platform/pdflib/routes/PdfSharedFontPrograms.h"
#include "platform/pdflib/routes/PdfSharedBytes.h"
#include "platform/pdflib/routes/PdfSharedFontProgramsRouted.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <string>

namespace pdflib {

namespace {

// Smaller programs (a subset of a few glyphs) are left to each context: a kept one
// takes whole pages.
constexpr size_t kSmallestShared = 4096;

std::atomic<uint64_t> gFontsMade{0};

// The kept copy of the bytes (under their SHA-256), with one more user; nullptr when
// they cannot be kept. Not inlined into the font making, whose frame the library may
// leave by a long jump.
[[gnu::noinline]] unsigned char *acquireProgram(const unsigned char *data, size_t bytes) noexcept
{
    std::array<unsigned char, 32> digest{};
    unsigned int length = 0;
    if (EVP_Digest(data, bytes, digest.data(), &length, EVP_sha256(), nullptr) != 1 || length != digest.size())
        return nullptr;
    try {
        const std::string key = "font:" + std::string(reinterpret_cast<const char *>(digest.data()), digest.size());
        unsigned char *kept = detail::shareBytes(detail::SharedKind::FontProgram, key, data, bytes);
        if (kept)
            gFontsMade.fetch_add(1, std::memory_order_relaxed);
        return kept;
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

SharedFontProgramCounts sharedFontProgramCounts()
{
    const detail::SharedBytesCounts kept = detail::sharedBytesCounts(detail::SharedKind::FontProgram);
    return {kept.records, kept.bytes, gFontsMade.load(std::memory_order_relaxed)};
}

namespace detail {

// A font made of a program's bytes is made over the copy kept for all contexts; the
// caller's buffer stays as it was (the caller lets it go). No object with a destructor
// is alive across the library's calls, which leave by a long jump when they fail.
fz_font *newFontOverSharedProgram(fz_context *ctx, const char *name, fz_buffer *buffer, int index, int use_glyph_bbox)
{
    unsigned char *data = nullptr;
    const size_t bytes = buffer ? fz_buffer_storage(ctx, buffer, &data) : 0;
    if (bytes < kSmallestShared || !data || isSharedBytes(data))
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    // Only a buffer that owns its bytes can take the kept copy's in their place.
    if (buffer->shared)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
    unsigned char *kept = acquireProgram(data, bytes);
    if (!kept)
        return __real_fz_new_font_from_buffer(ctx, name, buffer, index, use_glyph_bbox);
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
