#include "platform/pdflib/PdfRenderInto.h"

#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/drawing/PdfBandSafety.h"
#include "platform/pdflib/drawing/PdfFormDepth.h"
#include "platform/pdflib/drawing/PdfGlyphCull.h"
#include "platform/pdflib/drawing/PdfOpaqueRows.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/document/PdfStoredBytes.h"
#include "platform/pdflib/routes/PdfContentOnlyPage.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace pdflib {

namespace {

// renderRegionInto passes the draw gate (PdfWorkGate.h) before its first read; the
// drawing it then makes is the same call, which the gate holds and counts once.
thread_local bool tDrawGatePassed = false;

class DrawGatePassed {
public:
    DrawGatePassed() : mWas(tDrawGatePassed) { tDrawGatePassed = true; }
    ~DrawGatePassed() { tDrawGatePassed = mWas; }
    DrawGatePassed(const DrawGatePassed &) = delete;
    DrawGatePassed &operator=(const DrawGatePassed &) = delete;

private:
    const bool mWas;
};

// trunc, forgiving the last bit of rounding noise, as the region render sizes its pictures.
int64_t pixels(double v) { return int64_t(std::floor(v + 1e-6)); }

struct Region {
    double x0, x1, y0, y1;  // the clip, normalised
    int rot;
    int64_t w, h;           // unturned
};

Region regionOf(const RenderRequest &request)
{
    const PdfRect &c = request.clip;
    const double s = request.scale;
    if (!std::isfinite(s) || s <= 0 || !std::isfinite(c.Left) || !std::isfinite(c.Right) || !std::isfinite(c.Top) ||
        !std::isfinite(c.Bottom))
        throw PdfError("render request out of range");
    Region r;
    r.x0 = std::min(c.Left, c.Right);
    r.x1 = std::max(c.Left, c.Right);
    r.y0 = std::min(c.Bottom, c.Top);
    r.y1 = std::max(c.Bottom, c.Top);
    r.rot = foldRotation(request.rotation);
    const double w = (r.x1 - r.x0) * s, h = (r.y1 - r.y0) * s;
    if (w > 1e9 || h > 1e9)
        throw PdfError("the picture would be too large to render");
    r.w = pixels(w);
    r.h = pixels(h);
    return r;
}

// The bytes of the pictures being drawn now, on every thread.
std::atomic<int64_t> gBytesBeingDrawn{0};

struct BeingDrawn {
    explicit BeingDrawn(int64_t b) : bytes(b) { gBytesBeingDrawn.fetch_add(bytes, std::memory_order_relaxed); }
    ~BeingDrawn() { gBytesBeingDrawn.fetch_sub(bytes, std::memory_order_relaxed); }
    BeingDrawn(const BeingDrawn &) = delete;
    BeingDrawn &operator=(const BeingDrawn &) = delete;
    const int64_t bytes;
};

// The page's white, as the library clears a picture with alpha to 255. While the
// pictures being drawn at once fit the processor's shared cache, the drawing finds
// its white there. When they do not (several render threads on large pages), the
// clear would read each line from memory only to overwrite it, and the drawing
// later touches a small part of the page: written past the caches, the white costs
// half the memory traffic, which with every core drawing is what the clear waits for.
void fillWhite(unsigned char *samples, int64_t rowBytes, int64_t rows, int64_t stride)
{
    constexpr int64_t kSharedCacheBytes = int64_t(16) << 20;  // about half the last-level cache of a current processor
#ifdef __SSE2__
    if (gBytesBeingDrawn.load(std::memory_order_relaxed) > kSharedCacheBytes) {
        const __m128i white = _mm_set1_epi8(char(0xFF));
        for (int64_t y = 0; y < rows; ++y) {
            unsigned char *row = samples + y * stride;
            unsigned char *const end = row + rowBytes;
            while (row < end && (reinterpret_cast<uintptr_t>(row) & 15) != 0)
                *row++ = 0xFF;
            for (; end - row >= 16; row += 16)
                _mm_stream_si128(reinterpret_cast<__m128i *>(row), white);
            std::memset(row, 0xFF, size_t(end - row));
        }
        _mm_sfence();  // the stores are seen before the drawing's
        return;
    }
#endif
    for (int64_t y = 0; y < rows; ++y)
        std::memset(samples + y * stride, 0xFF, size_t(rowBytes));
}

// What a record of the page grows with: its content and the forms it draws (images
// are kept by reference). Content that cannot be sized counts as none.
bool recordable(fz_context *ctx, pdf_obj *page)
{
    const int64_t bytes = detail::storedContentBytes(ctx, page).value_or(0) + detail::storedFormBytes(ctx, page);
    return bytes <= RegionDrawing::kMostRecordedContentBytes;
}

}  // namespace

RegionSize regionPixelSize(const RenderRequest &request)
{
    const Region r = regionOf(request);
    const bool turned = r.rot == 90 || r.rot == 270;
    return {turned ? r.h : r.w, turned ? r.w : r.h};
}

std::atomic<uint64_t> gNextDrawing{1};

namespace {

DrawingFlaws flawsOf(const fz_cookie &cookie) { return {cookie.errors, cookie.incomplete != 0}; }

// What antialiasing and rounding may reach past an object's bounds.
constexpr double kMarginPx = 2.0;

// The objects' bounds (device space: the region's pixels), each widened by kMarginPx,
// gathered row by row.
std::vector<InkedColumns> inkedRows(const std::vector<fz_rect> &inked, RegionSize size)
{
    std::vector<InkedColumns> rows(size_t(size.height));
    const auto within = [](double v, int64_t most) {
        return int64_t(std::clamp(v, 0.0, double(most)));
    };
    for (const fz_rect &r : inked) {
        const bool bounded = std::isfinite(r.x0) && std::isfinite(r.x1) && std::isfinite(r.y0) &&
                             std::isfinite(r.y1) && !fz_is_infinite_rect(r);
        const int64_t x0 = bounded ? within(std::floor(r.x0 - kMarginPx), size.width) : 0;
        const int64_t x1 = bounded ? within(std::ceil(r.x1 + kMarginPx), size.width) : size.width;
        const int64_t y0 = bounded ? within(std::floor(r.y0 - kMarginPx), size.height) : 0;
        const int64_t y1 = bounded ? within(std::ceil(r.y1 + kMarginPx), size.height) : size.height;
        if (x0 >= x1)
            continue;
        for (int64_t y = y0; y < y1; ++y) {
            InkedColumns &row = rows[size_t(y)];
            if (row.x0 >= row.x1)
                row = {int32_t(x0), int32_t(x1)};
            else
                row = {std::min(row.x0, int32_t(x0)), std::max(row.x1, int32_t(x1))};
        }
    }
    return rows;
}

// The page's drawing recorded (its content, or with its annotations), the run watching
// the cookie as a drawing does: the library's own calls for a record pass none.
fz_display_list *record(fz_context *ctx, pdf_page *page, bool annotations, fz_cookie *cookie)
{
    fz_display_list *list = nullptr;
    fz_device *dev = nullptr;
    fz_var(list);
    fz_var(dev);
    fz_try(ctx)
    {
        list = fz_new_display_list(ctx, fz_bound_page(ctx, &page->super));
        dev = fz_new_list_device(ctx, list);
        if (annotations)
            fz_run_page(ctx, &page->super, dev, fz_identity, cookie);
        else
            fz_run_page_contents(ctx, &page->super, dev, fz_identity, cookie);
        fz_close_device(ctx, dev);
    }
    fz_always(ctx) { fz_drop_device(ctx, dev); }
    fz_catch(ctx)
    {
        fz_drop_display_list(ctx, list);
        fz_rethrow(ctx);
    }
    return list;
}

}  // namespace

// What drawing a part of the region needs, made once on the document's thread.
struct RegionDrawing::Impl {
    const Document::Impl &doc;
    std::shared_ptr<detail::Context> context;  // outlives the page and the record
    RegionSize size;
    pdf_page *page = nullptr;
    fz_display_list *list = nullptr;  // the page's content recorded, or none: run it
    fz_matrix transform = fz_identity;
    bool cull = false;  // a small part of a much enlarged page: see fillOnlyGlyphsWithin
    bool annotations = false;
    int index = 0;  // the page's, from 0
    detail::PageVerdict verdict;  // the page of its file version
    std::optional<bool> alikeInBands;  // looked at when first asked
    std::vector<InkedColumns> inked;  // with alikeInBands, a row of the region each
    detail::DrawnCalls calls;  // with alikeInBands, what the record draws
    mutable detail::WorkTime time;  // what the drawing has taken so far, over all its parts
    const uint64_t serial = gNextDrawing.fetch_add(1, std::memory_order_relaxed);  // never 0
    DrawingFlaws recording;  // what the record's making passed over

    explicit Impl(const Document::Impl &d) : doc(d), context(d.context) {}
    ~Impl()
    {
        detail::forgetGlyphsOf(serial);
        fz_context *ctx = context->ctx;
        fz_drop_display_list(ctx, list);
        fz_drop_page(ctx, reinterpret_cast<fz_page *>(page));
    }
    Impl(const Impl &) = delete;
    Impl &operator=(const Impl &) = delete;
};

RegionDrawing::RegionDrawing(const Document &document, int index, const RenderRequest &request)
    : d(std::make_unique<Impl>(document.impl()))
{
    if (!tDrawGatePassed)
        WorkGate::pass(GatedWork::Draw);
    const Document::Impl &impl = document.impl();
    CallGuard g(impl, CallGuard::kReads);
    impl.checkPage(index);
    const Region r = regionOf(request);
    d->size = regionPixelSize(request);
    if (d->size.width > 0 && d->size.height > 0 && d->size.width > kMaxRenderPixels / d->size.height)
        throw PdfError("the picture would be too large to render");
    d->annotations = request.annotations;
    fz_context *ctx = impl.ctx();
    pdf_document *doc = impl.doc;
    const float s = float(request.scale);
    const double regionPixels = double(d->size.width) * double(d->size.height);
    Impl &me = *d;
    me.index = index;
    // Recording a page runs its content as drawing it does: a picture in it is decoded.
    const int64_t allowance = pageWorkAllowance(d->size.width * d->size.height * 4);
    me.verdict = impl.verdictOf(index);
    detail::muOnPage(*me.context, me.verdict, allowance, index, "draw", [&] {
        me.page = me.annotations ? detail::loadPageWithAnnotations(ctx, doc, index)
                                 : detail::loadContentOnlyPage(ctx, doc, index);
        fz_rect box;
        fz_matrix pageCtm;
        pdf_page_transform(ctx, me.page, &box, &pageCtm);
        // user space -> clip-local, y down -> scaled -> turned -> back into +x/+y
        fz_matrix m = fz_make_matrix(1, 0, 0, -1, float(-r.x0), float(r.y1));
        const fz_matrix sr = fz_concat(fz_scale(s, s), fz_rotate(float(r.rot)));
        m = fz_concat(m, sr);
        const fz_rect tr = fz_transform_rect(fz_make_rect(0, 0, float(r.x1 - r.x0), float(r.y1 - r.y0)), sr);
        m = fz_concat(m, fz_translate(-tr.x0, -tr.y0));
        // The page runner applies the page's own transform first (its /Rotate and
        // crop origin): cancel it so only ours counts.
        me.transform = fz_concat(fz_invert_matrix(pageCtm), m);
        const fz_rect media = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, me.page->obj, PDF_NAME(MediaBox)));
        const fz_rect shown = fz_transform_rect(media, m);
        const double pageArea = double(shown.x1 - shown.x0) * double(shown.y1 - shown.y0);
        me.cull = pageArea > 16.0 * regionPixels;
        // Large pictures are drawn from a record of the page, so that a part of one
        // (a band of the all-pages check) costs no second reading of the content, and
        // a small part of a much enlarged page only the objects reaching into it. The
        // record replays the page's transforms in another order of rounding than the
        // content's own run, which moves an edge pixel's shade now and then: whether
        // a picture is drawn from a record is decided by the region and the page
        // alone, never by the part drawn, so a page looks the same in every window
        // and every count. A record holds the page's drawing in memory: a page of
        // megabytes of content (a map, a technical drawing) is read at each draw, so
        // that render threads drawing such pages at once do not hold a record each.
        // Forms nested deep are recorded first, whatever the region: see PdfFormDepth.h.
        const bool large = regionPixels > double(kRecordedPixels);
        if (me.cull || ((large || detail::formsNestDeeperThan(ctx, me.page->obj, detail::kDeepForms)) &&
                        recordable(ctx, me.page->obj)))
            me.list = record(ctx, me.page, me.annotations, detail::WorkWatch::cookie());
        if (me.list)
            if (const fz_cookie *cookie = detail::WorkWatch::cookie())
                me.recording = flawsOf(*cookie);
    }, &me.time);
}

RegionDrawing::~RegionDrawing() = default;

RegionSize RegionDrawing::size() const { return d->size; }

bool RegionDrawing::recorded() const { return d->list != nullptr; }

bool RegionDrawing::alikeInBands() const
{
    if (!d->list)
        return false;
    if (!d->alikeInBands) {
        CallGuard g(d->doc);
        bool alike = false;
        fz_context *ctx = d->context->ctx;
        const Impl &me = *d;
        std::vector<fz_rect> inked;
        detail::DrawnCalls &calls = d->calls;
        detail::mu(ctx, [&] { alike = detail::drawsAlikeInBands(ctx, me.list, me.transform, &inked, &calls); });
        if (alike)
            d->inked = inkedRows(inked, d->size);
        else
            calls = detail::DrawnCalls();
        d->alikeInBands = alike;
    }
    return *d->alikeInBands;
}

const std::vector<InkedColumns> &RegionDrawing::inkedColumns() const
{
    alikeInBands();
    return d->inked;
}

bool RegionDrawing::drawsRowsAs(const RegionDrawing &other, int64_t y0, int64_t y1) const
{
    if (!alikeInBands() || !other.alikeInBands())
        return false;
    const Impl &a = *d, &b = *other.d;
    if (a.size.width != b.size.width || a.size.height != b.size.height || a.cull != b.cull)
        return false;
    return detail::DrawnCalls::alikeInRows(a.calls, b.calls, double(y0), double(y1), kMarginPx);
}

DrawingFlaws RegionDrawing::drawInto(const PixelTarget &target, int64_t x, int64_t y) const
{
    CallGuard g(d->doc, CallGuard::kReads);
    const RegionSize size = d->size;
    DrawingFlaws flaws = d->recording;
    if (size.width <= 0 || size.height <= 0)
        return flaws;
    const int64_t pixelBytes = target.pixelBytes();
    if (!target.pixels || target.width <= 0 || target.height <= 0 || target.rowBytes < target.width * pixelBytes)
        throw PdfError("no picture memory to render into");
    // The part of the region that lies on the target, in the region's pixels.
    const int64_t rx0 = std::max<int64_t>(0, -x), ry0 = std::max<int64_t>(0, -y);
    const int64_t rx1 = std::min(size.width, target.width - x), ry1 = std::min(size.height, target.height - y);
    if (rx0 >= rx1 || ry0 >= ry1)
        return flaws;  // the region lies beyond the target
    if (rx1 - rx0 > std::numeric_limits<int>::max() || ry1 - ry0 > std::numeric_limits<int>::max() ||
        target.rowBytes > std::numeric_limits<int>::max())
        throw PdfError("the picture would be too large to render");
    const int64_t pw = rx1 - rx0, ph = ry1 - ry0;
    unsigned char *samples = target.pixels + (y + ry0) * target.rowBytes + (x + rx0) * pixelBytes;
    const int stride = int(target.rowBytes);

    const BeingDrawn drawing(pw * ph * pixelBytes);
    fz_context *ctx = d->context->ctx;
    const Impl &me = *d;
    const bool white = target.white;
    DrawingFlaws drawn;
    detail::muOnPage(*d->context, d->verdict, pageWorkAllowance(pw * ph * 4), d->index, "draw", [&] {
        fz_pixmap *pix = nullptr;
        fz_device *dev = nullptr;
        fz_var(pix);
        fz_var(dev);
        fz_try(ctx)
        {
            // Opaque, red-green-blue at the start of each row (PdfOpaqueRows.h), as the
            // library's own opaque output is drawn: the library's non-separable blend
            // modes (Hue, Saturation, Color, Luminosity) weigh the channels by their
            // places, the first as red, and a page drawn blue-green-red would blend in
            // other colours.
            pix = fz_new_pixmap_with_data(ctx, fz_device_rgb(ctx), int(pw), int(ph), nullptr, 0, stride, samples);
            // The part's place in the region: the device draws only what falls there,
            // at the pixels the whole region would give it.
            pix->x = int(rx0);
            pix->y = int(ry0);
            if (!white)
                fillWhite(samples, pw * pixelBytes, ph, stride);  // the whole row: a spread keeps its white end
            dev = fz_new_draw_device(ctx, fz_identity, pix);
            // The library looks at the cookie's abort flag as it interprets the page and
            // then leaves the rest undrawn without a failure: muOnPage fails it.
            fz_cookie *cookie = detail::WorkWatch::cookie();
            const fz_rect part = fz_make_rect(float(rx0), float(ry0), float(rx1), float(ry1));
            // A band of a recorded region: the record's texts run across the page.
            const bool band = me.list && (pw < size.width || ph < size.height);
            if (me.cull || band)
                detail::fillOnlyGlyphsWithin(dev, part, band ? me.serial : 0);
            if (me.list)
                fz_run_display_list(ctx, me.list, dev, me.transform, part, cookie);
            else if (me.annotations)
                fz_run_page(ctx, &me.page->super, dev, me.transform, cookie);
            else
                fz_run_page_contents(ctx, &me.page->super, dev, me.transform, cookie);
            fz_close_device(ctx, dev);
            if (pixelBytes == 4)
                detail::spreadOpaqueRows(samples, pw, ph, stride);
            if (cookie)
                drawn = flawsOf(*cookie);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, dev);
            fz_drop_pixmap(ctx, pix);
        }
        fz_catch(ctx) { fz_rethrow(ctx); }
    }, &d->time);
    flaws += drawn;
    return flaws;
}

DrawingFlaws renderRegionInto(const Document &document, int index, const RenderRequest &request,
                              const PixelTarget &target, int64_t x, int64_t y)
{
    WorkGate::pass(GatedWork::Draw);
    const DrawGatePassed passed;
    {
        CallGuard g(document.impl(), CallGuard::kReads);
        document.impl().checkPage(index);
    }
    const RegionSize size = regionPixelSize(request);
    if (size.width <= 0 || size.height <= 0)
        return {};
    if (size.width > kMaxRenderPixels / size.height)
        throw PdfError("the picture would be too large to render");
    if (!target.pixels || target.width <= 0 || target.height <= 0 ||
        target.rowBytes < target.width * target.pixelBytes() || x < 0 || y < 0)
        throw PdfError("no picture memory to render into");
    if (x >= target.width || y >= target.height)
        return {};  // the region lies beyond the target
    return RegionDrawing(document, index, request).drawInto(target, x, y);
}

std::string DrawingFlaws::describe() const
{
    std::string out;
    if (errors > 0)
        out = std::to_string(errors) + (errors == 1 ? " error" : " errors") + " in its content passed over";
    if (incomplete)
        out += std::string(out.empty() ? "" : ", and ") + "drawn incomplete";
    return out;
}

}  // namespace pdflib
