#include "platform/pdflib/routes/PdfSharedGlyphs.h"
#include "platform/pdflib/routes/PdfSharedFontProgramsRouted.h"
#include "platform/pdflib/routes/PdfSharedGlyphsRouted.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include "platform/pdflib/context/MuContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <openssl/evp.h>

#include <array>
#include <atomic>
#include <cstring>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace pdflib {

namespace {

constexpr size_t kEntryOverhead = 160;  // list node, index slot and key of one glyph

std::atomic<bool> gOn{true};
std::atomic<size_t> gBudget{size_t(32) << 20};
std::atomic<uint64_t> gFound{0}, gDrawn{0};

// What one glyph is drawn from, as bytes: the font program's digest and face number,
// the glyph, the matrix, the antialiasing and the synthesised bold and slant.
using GlyphKey = std::array<unsigned char, std::tuple_size_v<detail::FontFaceKey> + 4 + 4 + 24>;

struct KeyHash {
    size_t operator()(const GlyphKey &k) const noexcept
    {
        return std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char *>(k.data()), k.size()));
    }
};

// The coverage the library built a glyph from: h rows of w bytes, top row first as
// the library read them.
struct Coverage {
    int x = 0, y = 0, w = 0, h = 0;
    std::vector<unsigned char> rows;
};

struct FaceDigest {
    std::array<unsigned char, 32> sha{};
};

void dropFaceDigest(void *object)
{
    auto face = static_cast<FT_Face>(object);
    std::unique_ptr<FaceDigest> owned(static_cast<FaceDigest *>(face->generic.data));
    face->generic.data = nullptr;
    face->generic.finalizer = nullptr;
}

// The digest of a face's font program, worked out once and kept with the face until
// FreeType lets the face go. Only faces read from memory (the library's always are);
// none for a face whose slot for such data is taken.
const FaceDigest *faceDigest(FT_Face face) noexcept
{
    if (face->generic.finalizer == dropFaceDigest)
        return static_cast<const FaceDigest *>(face->generic.data);
    if (face->generic.data || face->generic.finalizer)
        return nullptr;
    const FT_Stream stream = face->stream;
    if (!stream || !stream->base || stream->read || stream->size == 0)
        return nullptr;
    try {
        auto digest = std::make_unique<FaceDigest>();
        unsigned char kept[32];
        unsigned int length = 0;
        // A program kept for every context is kept under its digest: each context made a
        // face over it and hashed the whole program again.
        if (detail::keptProgramDigest(stream->base, stream->size, kept)) {
            std::memcpy(digest->sha.data(), kept, sizeof kept);
        } else if (EVP_Digest(stream->base, stream->size, digest->sha.data(), &length, EVP_sha256(), nullptr) != 1 ||
                   length != digest->sha.size()) {
            return nullptr;
        }
        face->generic.data = digest.get();
        face->generic.finalizer = dropFaceDigest;
        return digest.release();
    } catch (...) {
        return nullptr;
    }
}

}  // namespace

bool detail::fontFaceKey(fz_context *ctx, fz_font *font, FontFaceKey &key) noexcept
{
    if (!font)
        return false;
    const fz_font_flags_t *flags = fz_font_flags(font);
    // Stretched glyphs follow the document's widths, which the font object carries.
    if (!flags || flags->ft_stretch)
        return false;
    const auto face = static_cast<FT_Face>(fz_font_ft_face(ctx, font));
    if (!face)
        return false;
    const FaceDigest *digest = faceDigest(face);
    if (!digest)
        return false;
    unsigned char *p = key.data();
    const auto put = [&p](const void *v, size_t n) {
        std::memcpy(p, v, n);
        p += n;
    };
    const int64_t index = face->face_index;
    const uint32_t synthetic = (flags->fake_bold ? 1u : 0u) | (flags->fake_italic ? 2u : 0u);
    put(digest->sha.data(), digest->sha.size());
    put(&index, sizeof index);
    put(&synthetic, sizeof synthetic);
    return true;
}

namespace {

bool keyOf(fz_context *ctx, fz_font *font, int gid, const fz_matrix &trm, int aa, GlyphKey &key) noexcept
{
    if (!gOn.load(std::memory_order_relaxed) || aa <= 0)
        return false;
    detail::FontFaceKey face;
    if (!detail::fontFaceKey(ctx, font, face))
        return false;
    unsigned char *p = key.data();
    const auto put = [&p](const void *v, size_t n) {
        std::memcpy(p, v, n);
        p += n;
    };
    const float m[6] = {trm.a, trm.b, trm.c, trm.d, trm.e, trm.f};
    put(face.data(), face.size());
    put(&gid, sizeof gid);
    put(&aa, sizeof aa);
    put(m, sizeof m);
    return true;
}

// One part of the glyphs kept, under a lock of its own: render threads whose own caches
// miss at once seldom wait for each other.
class GlyphShelf {
public:
    // Copies a kept glyph's coverage into `out`; false when there is none (or no memory).
    bool find(const GlyphKey &key, Coverage &out) noexcept
    {
        std::lock_guard<std::mutex> l(mLock);
        const auto it = mIndex.find(key);
        if (it == mIndex.end())
            return false;
        const Coverage &c = it->second->second;
        try {
            out.rows.assign(c.rows.begin(), c.rows.end());
        } catch (...) {
            return false;
        }
        out.x = c.x;
        out.y = c.y;
        out.w = c.w;
        out.h = c.h;
        mOrder.splice(mOrder.begin(), mOrder, it->second);
        return true;
    }

    void keep(const GlyphKey &key, const Coverage &c, size_t budget) noexcept
    {
        const size_t cost = c.rows.size() + kEntryOverhead;
        if (cost > budget / 4)
            return;
        try {
            std::lock_guard<std::mutex> l(mLock);
            if (mIndex.count(key))
                return;
            mOrder.emplace_front(key, c);
            try {
                mIndex.emplace(key, mOrder.begin());
            } catch (...) {
                mOrder.pop_front();
                return;
            }
            mBytes += cost;
            trimLocked(budget);
        } catch (...) {
        }
    }

    void trimTo(size_t budget)
    {
        std::lock_guard<std::mutex> l(mLock);
        trimLocked(budget);
    }

    size_t bytes()
    {
        std::lock_guard<std::mutex> l(mLock);
        return mBytes;
    }

private:
    void trimLocked(size_t budget)
    {
        while (mBytes > budget && !mOrder.empty()) {
            auto &last = mOrder.back();
            mBytes -= last.second.rows.size() + kEntryOverhead;
            mIndex.erase(last.first);
            mOrder.pop_back();
        }
    }

    std::mutex mLock;
    std::list<std::pair<GlyphKey, Coverage>> mOrder;  // used last first
    std::unordered_map<GlyphKey, std::list<std::pair<GlyphKey, Coverage>>::iterator, KeyHash> mIndex;
    size_t mBytes = 0;
};

class GlyphStore {
public:
    bool find(const GlyphKey &key, Coverage &out) noexcept { return shelfOf(key).find(key, out); }
    void keep(const GlyphKey &key, const Coverage &c) noexcept { shelfOf(key).keep(key, c, shelfBudget()); }
    void trimTo(size_t budget)
    {
        for (GlyphShelf &s : mShelves)
            s.trimTo(budget / kShelves);
    }
    void clear() { trimTo(0); }
    size_t bytes()
    {
        size_t total = 0;
        for (GlyphShelf &s : mShelves)
            total += s.bytes();
        return total;
    }

private:
    static constexpr size_t kShelves = 32;
    static size_t shelfBudget() { return gBudget.load(std::memory_order_relaxed) / kShelves; }
    GlyphShelf &shelfOf(const GlyphKey &key) { return mShelves[KeyHash()(key) % kShelves]; }
    std::array<GlyphShelf, kShelves> mShelves;
};

GlyphStore &store()
{
    static GlyphStore *const s = new GlyphStore;  // never destroyed: a thread still drawing at exit may reach it
    return *s;
}

// While this thread's context draws a glyph that may be kept: the coverage the
// library builds it from.
struct Capture {
    bool armed = false;
    bool got = false;
    bool refused = false;
    Coverage coverage;
};
thread_local Capture tCapture;
thread_local Coverage tFound;

}  // namespace

void setSharedGlyphs(bool on) { gOn.store(on, std::memory_order_relaxed); }

void setSharedGlyphBytes(size_t bytes)
{
    gBudget.store(bytes, std::memory_order_relaxed);
    store().trimTo(bytes);
}

SharedGlyphCounts sharedGlyphCounts()
{
    return {gFound.load(std::memory_order_relaxed), gDrawn.load(std::memory_order_relaxed), store().bytes()};
}

void clearSharedGlyphs()
{
    store().clear();
    gFound = 0;
    gDrawn = 0;
}

namespace detail {

// Nothing here may throw into the library, and between the library's calls that can
// throw (it leaves by a long jump) no object with a destructor is alive.
fz_glyph *renderGlyphShared(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, int aa)
{
    GlyphKey key;
    if (!keyOf(ctx, font, gid, trm, aa, key))
        return __real_fz_render_ft_glyph(ctx, font, gid, trm, aa);
    Coverage &found = tFound;
    if (store().find(key, found)) {
        gFound.fetch_add(1, std::memory_order_relaxed);
        static unsigned char none = 0;
        unsigned char *rows = found.rows.empty() ? &none : found.rows.data();
        return __real_fz_new_glyph_from_8bpp_data(ctx, found.x, found.y, found.w, found.h, rows, found.w);
    }
    Capture &capture = tCapture;
    capture.armed = true;
    capture.got = capture.refused = false;
    fz_glyph *glyph = nullptr;
    fz_try(ctx)
    {
        glyph = __real_fz_render_ft_glyph(ctx, font, gid, trm, aa);
    }
    fz_always(ctx)
    {
        capture.armed = false;
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
    // Only a glyph built from one coverage is kept: a glyph that failed is not (the
    // library does not cache it either), nor one drawn without antialiasing.
    if (glyph && capture.got && !capture.refused) {
        store().keep(key, capture.coverage);
        gDrawn.fetch_add(1, std::memory_order_relaxed);
    }
    return glyph;
}

fz_glyph *newGlyphCapturingCoverage(fz_context *ctx, int x, int y, int w, int h, unsigned char *sp, int span)
{
    Capture &capture = tCapture;
    if (capture.armed) {
        if (capture.got || w < 0 || h < 0 || (w > 0 && h > 0 && !sp)) {
            capture.refused = true;
        } else {
            try {
                Coverage &c = capture.coverage;
                c.rows.resize(size_t(w) * size_t(h));
                // A glyph of no width (a space drawn as a bitmap) has rows of nothing to copy,
                // and no memory either side to copy from or into.
                for (int r = 0; w > 0 && r < h; ++r)
                    std::memcpy(c.rows.data() + size_t(r) * size_t(w), sp + ptrdiff_t(r) * span, size_t(w));
                c.x = x;
                c.y = y;
                c.w = w;
                c.h = h;
                capture.got = true;
            } catch (...) {
                capture.refused = true;
            }
        }
    }
    return __real_fz_new_glyph_from_8bpp_data(ctx, x, y, w, h, sp, span);
}

}  // namespace detail

}  // namespace pdflib
