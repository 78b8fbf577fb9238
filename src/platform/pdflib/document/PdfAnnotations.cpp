/*
 * Reads a page's annotation list in two passes. The first runs inside the library's error frame
 * and fills plain records, whose strings still belong to the document. The second runs outside it,
 * copies those strings, packs colours into RGB and leaves out repeats. Both belong to one call, so
 * the borrowed strings are copied before the caller can change the document.
 */
#include "platform/pdflib/document/DocumentImpl.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

namespace pdflib {

namespace {

struct RawAnnot {
    int num = 0;
    int isDict = 0;
    const char *subtype = nullptr;  // borrowed from the document
    float rect[4] = {0, 0, 0, 0};
    int colorN = 0, interiorN = 0;
    float color[4] = {0, 0, 0, 0}, interior[4] = {0, 0, 0, 0};
    int flags = 0;
    const char *contents = nullptr;  // borrowed from the document
    const char *modDate = nullptr;   // borrowed from the document
    const char *author = nullptr;    // borrowed from the document
};

// The count is set last and stays 0 for any length but 1 (gray), 3 (RGB) or 4 (CMYK), which leaves
// the annotation without that colour.
void readColor(fz_context *ctx, pdf_obj *arr, float out[4], int *n)
{
    *n = 0;
    const int len = pdf_array_len(ctx, arr);
    if (len != 1 && len != 3 && len != 4)
        return;
    for (int i = 0; i < len; ++i)
        out[i] = pdf_to_real(ctx, pdf_array_get(ctx, arr, i));
    *n = len;
}

// Packs as 0xRRGGBB. Expects n to be 1, 3 or 4, as any other count is taken for CMYK. For example
// CMYK 0, 1, 1, 0.2 gives red 1 * 0.8 = 204 and no green or blue: 0xCC0000.
uint32_t toRgb(const float c[4], int n)
{
    // NaN would pass through std::clamp unchanged and have no defined rounding, so it becomes 0
    // first.
    auto clamp = [](float v) { return std::isfinite(v) ? std::clamp(v, 0.0f, 1.0f) : 0.0f; };
    float r, g, b;
    if (n == 1) {
        r = g = b = clamp(c[0]);
    } else if (n == 3) {
        r = clamp(c[0]), g = clamp(c[1]), b = clamp(c[2]);
    } else {
        const float k = clamp(c[3]);
        r = (1 - clamp(c[0])) * (1 - k), g = (1 - clamp(c[1])) * (1 - k), b = (1 - clamp(c[2])) * (1 - k);
    }
    auto byte = [](float v) { return uint32_t(std::lround(v * 255.0f)); };
    return (byte(r) << 16) | (byte(g) << 8) | byte(b);
}

}  // namespace

std::vector<Annotation> Document::annotations(int index) const
{
    CallGuard g(*mImpl, CallGuard::kReads);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    int count = 0;
    pdf_obj *annots = nullptr;
    detail::mu(ctx, [&] {
        // A page without the entry gives a null object, whose array length is 0, and so an empty
        // result.
        annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, index), PDF_NAME(Annots));
        count = pdf_array_len(ctx, annots);
        if (count > kMaxPageAnnotations) {
            fz_warn(ctx, "page %d: %d entries of its annotations list, only the first %d read", index + 1, count,
                    kMaxPageAnnotations);
            count = kMaxPageAnnotations;
        }
    });
    // Read in one go into plain records (nothing inside the library's try may own
    // memory), then turned into annotations.
    std::vector<RawAnnot> raw(size_t(std::max(count, 0)));
    // Sized beforehand, so the library's frame only writes through a pointer and allocates nothing
    // of ours.
    RawAnnot *raws = raw.data();
    detail::mu(ctx, [&] {
        for (int i = 0; i < count; ++i) {
            RawAnnot &a = raws[i];
            pdf_obj *o = pdf_array_get(ctx, annots, i);
            if (!pdf_is_dict(ctx, o))
                continue;
            a.isDict = 1;
            // An annotation written straight into the list has no object number and keeps 0.
            a.num = pdf_is_indirect(ctx, o) ? pdf_to_num(ctx, o) : 0;
            // One pass over the entries: a page of thousands of annotations would
            // otherwise search each dictionary once per key.
            pdf_obj *d = pdf_resolve_indirect(ctx, o);
            for (int k = 0, n = pdf_dict_len(ctx, d); k < n; ++k) {
                pdf_obj *key = pdf_dict_get_key(ctx, d, k);
                pdf_obj *v = pdf_dict_get_val(ctx, d, k);
                // The library keeps one object for each standard name, so comparing pointers is
                // enough.
                if (key == PDF_NAME(Subtype)) {
                    a.subtype = pdf_to_name(ctx, v);
                } else if (key == PDF_NAME(Rect)) {
                    // An array of another length leaves the rectangle all zeros; the annotation is
                    // still listed.
                    if (pdf_array_len(ctx, v) == 4)
                        for (int j = 0; j < 4; ++j)
                            a.rect[j] = pdf_to_real(ctx, pdf_array_get(ctx, v, j));
                } else if (key == PDF_NAME(C)) {
                    readColor(ctx, v, a.color, &a.colorN);
                } else if (key == PDF_NAME(IC)) {
                    readColor(ctx, v, a.interior, &a.interiorN);
                } else if (key == PDF_NAME(F)) {
                    a.flags = pdf_to_int(ctx, v);
                } else if (key == PDF_NAME(Contents)) {
                    a.contents = pdf_to_text_string(ctx, v);
                } else if (key == PDF_NAME(M)) {
                    a.modDate = pdf_to_text_string(ctx, v);
                } else if (key == PDF_NAME(T)) {
                    a.author = pdf_to_text_string(ctx, v);
                }
            }
        }
    });
    std::vector<Annotation> out;
    out.reserve(raw.size());
    std::unordered_set<int> listed;  // an annotation listed again is the one listed before
    for (int i = 0; i < count; ++i) {
        const RawAnnot &a = raw[size_t(i)];
        // Only numbered annotations can be told as repeats; those with number 0 are all kept.
        if (!a.isDict || (a.num > 0 && !listed.insert(a.num).second))
            continue;
        Annotation an;
        an.handle = a.num;
        an.subtype = a.subtype ? a.subtype : "";
        // Goes in as x0, y1, x1, y0: a file's [10 20 110 70] is passed as 10, 70, 110, 20.
        an.rect = PdfRect(a.rect[0], a.rect[3], a.rect[2], a.rect[1]);
        if (a.colorN)
            an.color = toRgb(a.color, a.colorN);
        if (a.interiorN)
            an.interiorColor = toRgb(a.interior, a.interiorN);
        an.flags = a.flags;
        an.contents = a.contents ? a.contents : "";
        an.modDate = a.modDate ? a.modDate : "";
        an.author = a.author ? a.author : "";
        // The index in the file's list, not in the result: after one skipped entry, the first
        // annotation returned has place 1.
        an.place = i;
        out.push_back(std::move(an));
    }
    return out;
}

}  // namespace pdflib
