#include "platform/pdflib/document/PdfGraft.h"
#include "platform/pdflib/document/PdfLayerNames.h"

namespace pdflib::detail {

namespace {

// Direct objects nest only as deep as the file's text does; past this a value fails
// its copy, with that reason, rather than risking the stack (an object copied on its
// own is then taken as null, and the failure logged).
constexpr int kMaxNesting = 64;

// A new array of dst holding copy(item) for each item (null where it gives none).
// copy holds only library calls: a failure drops what was built.
template <class Copy>
pdf_obj *copyArray(fz_context *ctx, pdf_document *dst, pdf_obj *arr, const Copy &copy)
{
    const int n = pdf_array_len(ctx, arr);
    pdf_obj *out = pdf_new_array(ctx, dst, n);
    fz_try(ctx)
    {
        for (int i = 0; i < n; ++i) {
            pdf_obj *v = copy(pdf_array_get(ctx, arr, i));
            if (v)
                pdf_array_push_drop(ctx, out, v);
            else
                pdf_array_push(ctx, out, PDF_NULL);
        }
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, out);
        fz_rethrow(ctx);
    }
    return out;
}

// The slot, or a library failure when its page of the table cannot be made.
int &slotOf(fz_context *ctx, PagedInts &table, size_t i)
{
    int *const slot = table.slot(i);
    if (!slot)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory for the copy's object table");
    return *slot;
}

pdf_obj *copyRef(fz_context *ctx, GraftMap &m, int num)
{
    if (num <= 0 || size_t(num) >= m.dstFromSrc.size())
        return nullptr;  // past the cross-reference table: null, as readers take it
    int dst = m.dstFromSrc.get(size_t(num));
    if (dst == 0) {
        if (size_t(m.pendingCount) >= m.pending.size())
            return nullptr;
        // Both slots first, so that a failure leaves no number reserved unlogged.
        int &mapped = slotOf(ctx, m.dstFromSrc, size_t(num));
        int &logged = slotOf(ctx, m.pending, size_t(m.pendingCount));
        dst = pdf_create_object(ctx, m.dst);
        mapped = dst;
        logged = num;
        ++m.pendingCount;
    }
    return pdf_new_indirect(ctx, m.dst, dst, 0);
}

pdf_obj *copyValue(fz_context *ctx, GraftMap &m, pdf_obj *obj, int depth)
{
    // A reference to an object copied before led somewhere then: it is not read again
    // (a layer list names 10,000 groups of long names copied one object stream at a
    // time, PdfLayerGraft.cpp).
    if (pdf_is_indirect(ctx, obj)) {
        const int num = pdf_to_num(ctx, obj);
        if (num > 0 && size_t(num) < m.dstFromSrc.size() && m.dstFromSrc.get(size_t(num)) != 0)
            return copyRef(ctx, m, num);
    }
    if (!obj || pdf_is_null(ctx, obj))
        return nullptr;
    if (pdf_is_indirect(ctx, obj))
        return copyRef(ctx, m, pdf_to_num(ctx, obj));
    if (depth > kMaxNesting)
        fz_throw(ctx, FZ_ERROR_SYNTAX, "a value nests deeper than %d levels", kMaxNesting);
    if (pdf_is_dict(ctx, obj)) {
        const int n = pdf_dict_len(ctx, obj);
        pdf_obj *out = pdf_new_dict(ctx, m.dst, n);
        fz_try(ctx)
        {
            for (int i = 0; i < n; ++i) {
                pdf_obj *v = copyValue(ctx, m, pdf_dict_get_val(ctx, obj, i), depth + 1);
                if (v)
                    pdf_dict_put_drop(ctx, out, pdf_dict_get_key(ctx, obj, i), v);
            }
        }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, out);
            fz_rethrow(ctx);
        }
        return out;
    }
    if (pdf_is_array(ctx, obj))
        return copyArray(ctx, m.dst, obj, [&](pdf_obj *item) { return copyValue(ctx, m, item, depth + 1); });
    return pdf_keep_obj(ctx, obj);  // numbers, names, strings and booleans belong to no document
}

pdf_obj *flatValue(fz_context *ctx, pdf_document *dst, pdf_obj *ref, int depth)
{
    pdf_obj *const obj = pdf_resolve_indirect(ctx, ref);
    if (!obj || pdf_is_null(ctx, obj) || pdf_is_dict(ctx, obj))
        return nullptr;
    if (pdf_is_array(ctx, obj)) {
        if (depth > 0)
            return nullptr;
        return copyArray(ctx, dst, obj, [&](pdf_obj *item) { return flatValue(ctx, dst, item, depth + 1); });
    }
    return pdf_keep_obj(ctx, obj);
}

void copyObject(fz_context *ctx, GraftMap &m, int num, int dnum)
{
    pdf_obj *src = nullptr;
    pdf_obj *copy = nullptr;
    pdf_obj *ref = nullptr;
    fz_buffer *buf = nullptr;
    fz_var(src);
    fz_var(copy);
    fz_var(ref);
    fz_var(buf);
    fz_try(ctx)
    {
        src = pdf_load_object(ctx, m.src, num);
        copy = copyValue(ctx, m, src, 0);
        if (pdf_is_dict(ctx, copy) && pdf_name_eq(ctx, pdf_dict_get(ctx, copy, PDF_NAME(Type)), PDF_NAME(OCG)))
            boundGroupName(ctx, copy);
        pdf_update_object(ctx, m.dst, dnum, copy ? copy : PDF_NULL);
        if (copy && pdf_obj_num_is_stream(ctx, m.src, num)) {
            buf = pdf_load_raw_stream_number(ctx, m.src, num);
            // The library's read starts every buffer at a kilobyte: a page's thousands
            // of forms of a few bytes each would hold a kilobyte each for as long as
            // the working document lives.
            fz_trim_buffer(ctx, buf);
            ref = pdf_new_indirect(ctx, m.dst, dnum, 0);
            pdf_update_stream(ctx, m.dst, ref, buf, 1);  // still encoded: the filters come along
        }
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, buf);
        pdf_drop_obj(ctx, ref);
        pdf_drop_obj(ctx, copy);
        pdf_drop_obj(ctx, src);
    }
    fz_catch(ctx)
    {
        // An object that cannot be read is null, as readers take it; the page goes on.
        fz_warn(ctx, "object %d cannot be copied (%s): taken as null", num, fz_caught_message(ctx));
        fz_try(ctx) { pdf_update_object(ctx, m.dst, dnum, PDF_NULL); }
        fz_catch(ctx) {}
    }
}

}  // namespace

void GraftMap::prepare(fz_context *ctx)
{
    int len = 0;
    mu(ctx, [&] { len = pdf_xref_len(ctx, src); });
    if (len > 0 && dstFromSrc.size() < size_t(len))
        dstFromSrc.resize(size_t(len));
    // Each job's log starts empty: its pages from earlier jobs are given back.
    pending.clear();
    if (pending.size() != dstFromSrc.size())
        pending.resize(dstFromSrc.size());
    pendingCount = 0;
    drained = 0;
}

pdf_obj *graftValue(fz_context *ctx, GraftMap &map, pdf_obj *obj) { return copyValue(ctx, map, obj, 0); }

pdf_obj *graftFlat(fz_context *ctx, pdf_document *dst, pdf_obj *obj) { return flatValue(ctx, dst, obj, 0); }

void graftDrain(fz_context *ctx, GraftMap &map)
{
    while (map.drained < map.pendingCount) {
        const int num = map.pending.get(size_t(map.drained++));
        copyObject(ctx, map, num, map.dstFromSrc.get(size_t(num)));
    }
}

bool graftTake(fz_context *ctx, GraftMap &map, int num, pdf_obj *copy)
{
    if (map.drained != map.pendingCount || num <= 0 || size_t(num) >= map.dstFromSrc.size() ||
        map.dstFromSrc.get(size_t(num)) != 0 || size_t(map.pendingCount) >= map.pending.size())
        return false;
    pdf_drop_obj(ctx, copyRef(ctx, map, num));  // its number reserved and logged, as a copy's
    ++map.drained;
    pdf_update_object(ctx, map.dst, map.dstFromSrc.get(size_t(num)), copy);
    return true;
}

void graftAbandon(GraftMap &map)
{
    for (int i = 0; i < map.pendingCount; ++i)
        if (int *const slot = map.dstFromSrc.slot(size_t(map.pending.get(size_t(i)))))
            *slot = 0;  // written when logged: its page is there
    graftCommit(map);
}

void graftCommit(GraftMap &map)
{
    map.pendingCount = 0;
    map.drained = 0;
}

}  // namespace pdflib::detail
