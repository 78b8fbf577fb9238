// Importing one page into the working document: what the page dictionary keeps,
// how its boxes are mended, and what of its annotations comes along.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/document/PdfGraft.h"

#include <cmath>

namespace pdflib::detail {

namespace {

// A box MuPDF would draw with: an array read as a rectangle with its corners put in
// order, neither empty nor beyond what a float holds.
int usableBox(fz_context *ctx, pdf_obj *arr, fz_rect *out)
{
    if (!pdf_is_array(ctx, arr))
        return 0;
    const fz_rect r = pdf_to_rect(ctx, arr);
    if (!std::isfinite(r.x0) || !std::isfinite(r.y0) || !std::isfinite(r.x1) || !std::isfinite(r.y1) ||
        fz_is_empty_rect(r))
        return 0;
    *out = r;
    return 1;
}

int writtenInOrder(fz_context *ctx, pdf_obj *arr)
{
    return pdf_array_get_real(ctx, arr, 0) <= pdf_array_get_real(ctx, arr, 2) &&
           pdf_array_get_real(ctx, arr, 1) <= pdf_array_get_real(ctx, arr, 3);
}

void putBox(fz_context *ctx, pdf_obj *dict, pdf_obj *key, fz_rect r)
{
    pdf_obj *arr = pdf_dict_put_array(ctx, dict, key, 4);
    pdf_array_push_real(ctx, arr, r.x0);
    pdf_array_push_real(ctx, arr, r.y0);
    pdf_array_push_real(ctx, arr, r.x1);
    pdf_array_push_real(ctx, arr, r.y1);
}

// The boxes as the library draws the page: corners in order, a missing or unusable
// media box replaced by US Letter (its own fallback), other unusable boxes left out
// (it ignores them too). Each mend is told.
void putBoxes(fz_context *ctx, pdf_obj *srcPage, pdf_obj *dict, int pageNumber)
{
    static pdf_obj *const keys[] = {PDF_NAME(MediaBox), PDF_NAME(CropBox), PDF_NAME(BleedBox), PDF_NAME(TrimBox),
                                    PDF_NAME(ArtBox)};
    for (int k = 0; k < 5; ++k) {
        pdf_obj *key = keys[k];
        const int inheritable = k < 2;
        pdf_obj *raw = inheritable ? pdf_dict_get_inheritable(ctx, srcPage, key) : pdf_dict_get(ctx, srcPage, key);
        fz_rect r;
        if (usableBox(ctx, raw, &r)) {
            if (!writtenInOrder(ctx, raw))
                fz_warn(ctx, "page %d: %s corners in reverse order, put in order", pageNumber, pdf_to_name(ctx, key));
            putBox(ctx, dict, key, r);
        } else if (k == 0) {
            fz_warn(ctx, "page %d: %s MediaBox, the page is taken as 612 x 792 points", pageNumber,
                    raw ? "unusable" : "no");
            putBox(ctx, dict, key, fz_make_rect(0, 0, 612, 792));
        } else if (raw) {
            fz_warn(ctx, "page %d: unusable %s left out", pageNumber, pdf_to_name(ctx, key));
        }
    }
}

// Of an annotation, the overlays and the annotations window read only these;
// everything else (actions, destinations, links to pop-ups and parents, appearances)
// could lead anywhere in the file. The copy goes at the end of dstAnnots, or a null when
// it cannot come along; answers the copy's object number, 0 for none.
int copyAnnotation(fz_context *ctx, GraftMap &m, pdf_obj *a, pdf_obj *dstPage, pdf_obj *dstAnnots, int pageNumber,
                   int place)
{
    static pdf_obj *const keys[] = {PDF_NAME(Subtype), PDF_NAME(Rect),     PDF_NAME(C), PDF_NAME(IC),
                                    PDF_NAME(F),       PDF_NAME(Contents), PDF_NAME(M), PDF_NAME(T)};
    pdf_obj *copy = nullptr;
    int num = 0;
    fz_var(copy);
    fz_var(num);
    fz_try(ctx)
    {
        copy = pdf_new_dict(ctx, m.dst, 10);
        pdf_dict_put(ctx, copy, PDF_NAME(Type), PDF_NAME(Annot));
        for (pdf_obj *key : keys) {
            pdf_obj *v = graftFlat(ctx, m.dst, pdf_dict_get(ctx, a, key));
            if (v)
                pdf_dict_put_drop(ctx, copy, key, v);
        }
        pdf_dict_put(ctx, copy, PDF_NAME(P), dstPage);
        pdf_obj *added = pdf_add_object(ctx, m.dst, copy);
        num = pdf_to_num(ctx, added);
        pdf_array_push_drop(ctx, dstAnnots, added);
    }
    fz_always(ctx) { pdf_drop_obj(ctx, copy); }
    fz_catch(ctx)
    {
        fz_warn(ctx, "page %d: annotation %d cannot be copied (%s): left out", pageNumber, place + 1,
                fz_caught_message(ctx));
        if (pdf_array_len(ctx, dstAnnots) == place)
            pdf_array_push(ctx, dstAnnots, PDF_NULL);
        num = 0;
    }
    return num;
}

// The copies of the page's annotations made so far, by source object number: an
// annotation the page lists again is the same copy again. Open addressing over twice
// kMaxPageAnnotations places of (source number, copy), in the library's memory.
struct CopiedAnnots {
    static constexpr int kSlots = 2 * kMaxPageAnnotations;
    int *pairs;  // 2 * kSlots ints, 0: empty

    int *find(int num) const
    {
        for (unsigned at = (unsigned(num) * 2654435761u) % kSlots;; at = (at + 1) % kSlots)
            if (pairs[2 * at] == 0 || pairs[2 * at] == num)
                return &pairs[2 * at];
    }
};

// Pop-ups come along as annotations of their own, and an entry that cannot come along
// leaves a null behind: each annotation keeps its place in the page's list, which is
// how the window numbers them. Of a list of more than kMaxPageAnnotations entries the
// rest is left out.
void copyAnnotations(fz_context *ctx, GraftMap &m, pdf_obj *srcPage, pdf_obj *dstPage, int pageNumber)
{
    pdf_obj *annots = pdf_dict_get(ctx, srcPage, PDF_NAME(Annots));
    int count = pdf_array_len(ctx, annots);
    if (count <= 0)
        return;
    if (count > kMaxPageAnnotations) {
        fz_warn(ctx, "page %d: %d entries of its annotations list, only the first %d copied", pageNumber, count,
                kMaxPageAnnotations);
        count = kMaxPageAnnotations;
    }
    pdf_obj *dstAnnots = pdf_dict_put_array(ctx, dstPage, PDF_NAME(Annots), count);
    const CopiedAnnots copied{static_cast<int *>(fz_calloc(ctx, 2 * CopiedAnnots::kSlots, sizeof(int)))};
    fz_try(ctx)
    {
        for (int i = 0; i < count; ++i) {
            pdf_obj *a = pdf_array_get(ctx, annots, i);
            if (!pdf_is_dict(ctx, a)) {
                pdf_array_push(ctx, dstAnnots, PDF_NULL);
                continue;
            }
            int *slot = pdf_is_indirect(ctx, a) ? copied.find(pdf_to_num(ctx, a)) : nullptr;
            if (slot && slot[0]) {
                pdf_array_push_drop(ctx, dstAnnots, pdf_new_indirect(ctx, m.dst, slot[1], 0));
                continue;
            }
            const int num = copyAnnotation(ctx, m, a, dstPage, dstAnnots, pageNumber, i);
            if (slot && num > 0) {
                slot[0] = pdf_to_num(ctx, a);
                slot[1] = num;
            }
        }
    }
    fz_always(ctx) { fz_free(ctx, copied.pairs); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// The page's frame: its boxes, /Rotate and /UserUnit.
void putFrame(fz_context *ctx, pdf_obj *srcPage, pdf_obj *dict, int pageNumber)
{
    pdf_obj *rotate = pdf_dict_get_inheritable(ctx, srcPage, PDF_NAME(Rotate));
    if (pdf_is_number(ctx, rotate))
        pdf_dict_put_int(ctx, dict, PDF_NAME(Rotate), pdf_to_int(ctx, rotate));
    pdf_obj *unit = pdf_dict_get(ctx, srcPage, PDF_NAME(UserUnit));
    if (pdf_is_number(ctx, unit))
        pdf_dict_put_real(ctx, dict, PDF_NAME(UserUnit), pdf_to_real(ctx, unit));
    putBoxes(ctx, srcPage, dict, pageNumber);
}

}  // namespace

int refitFrame(fz_context *ctx, pdf_obj *srcPage, pdf_obj *dstPage, int pageNumber)
{
    if (!pdf_is_dict(ctx, dstPage) || pdf_dict_get(ctx, dstPage, PDF_NAME(Contents)) ||
        pdf_dict_get(ctx, dstPage, PDF_NAME(Resources)))
        return 0;
    static pdf_obj *const keys[] = {PDF_NAME(Rotate),   PDF_NAME(UserUnit), PDF_NAME(MediaBox), PDF_NAME(CropBox),
                                    PDF_NAME(BleedBox), PDF_NAME(TrimBox),  PDF_NAME(ArtBox)};
    for (pdf_obj *key : keys)
        pdf_dict_del(ctx, dstPage, key);
    putFrame(ctx, srcPage, dstPage, pageNumber);
    return 1;
}

int graftPage(fz_context *ctx, GraftMap &m, pdf_obj *srcPage, int pageNumber, int at, bool withLayers,
              GraftedParts parts)
{
    pdf_obj *dict = nullptr;
    pdf_obj *ref = nullptr;
    int layers = 0;
    fz_var(dict);
    fz_var(ref);
    fz_var(layers);
    fz_try(ctx)
    {
        dict = pdf_new_dict(ctx, m.dst, 12);
        pdf_dict_put(ctx, dict, PDF_NAME(Type), PDF_NAME(Page));
        // What draws the page; nothing that leads to other pages (/Parent, /Annots, /B).
        if (parts == GraftedParts::Whole) {
            pdf_obj *v = graftValue(ctx, m, pdf_dict_get(ctx, srcPage, PDF_NAME(Contents)));
            if (v)
                pdf_dict_put_drop(ctx, dict, PDF_NAME(Contents), v);
            v = graftValue(ctx, m, pdf_dict_get_inheritable(ctx, srcPage, PDF_NAME(Resources)));
            if (v)
                pdf_dict_put_drop(ctx, dict, PDF_NAME(Resources), v);
            v = graftValue(ctx, m, pdf_dict_get(ctx, srcPage, PDF_NAME(Group)));
            if (v)
                pdf_dict_put_drop(ctx, dict, PDF_NAME(Group), v);
        }
        putFrame(ctx, srcPage, dict, pageNumber);
        ref = pdf_add_object(ctx, m.dst, dict);
        if (parts != GraftedParts::Frame)
            copyAnnotations(ctx, m, srcPage, ref, pageNumber);
        graftDrain(ctx, m);
        if (withLayers)
            layers = graftLayers(ctx, m);
        pdf_insert_page(ctx, m.dst, at, ref);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, ref);
        pdf_drop_obj(ctx, dict);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return layers;
}

}  // namespace pdflib::detail
