#include "platform/pdflib/document/PdfFileObjects.h"

#include <algorithm>

namespace pdflib::detail {

namespace {

// The fewest pages between two lets-go, and the entries of the cross-reference looked
// through (twice: for large objects, then to let go) and the objects read again with
// their streams, at worst, for each page read.
constexpr int64_t kFewestPages = 64;
constexpr int64_t kEntriesPerPage = 16;

// An object of more values than this (its arrays' and dictionaries' own, references
// not followed) stays when pages are read: read again it would cost whatever reads it
// next as much as all the pages between two lets-go, as the node of a million kids
// listing one page over and over did, read again on the main thread every few pages.
constexpr int kLargeObjectValues = 1024;
constexpr int kLargeObjectDepth = 32;

// Counts the values of obj into *count, stopping once it passes kLargeObjectValues;
// nested deeper than kLargeObjectDepth counts as large.
void countValues(fz_context *ctx, pdf_obj *obj, int depth, int *count)
{
    if (pdf_is_indirect(ctx, obj))  // never resolved here: the look reads nothing
        return;
    if (depth > kLargeObjectDepth) {
        *count = kLargeObjectValues + 1;
        return;
    }
    const bool isArray = pdf_is_array(ctx, obj), isDict = !isArray && pdf_is_dict(ctx, obj);
    if (!isArray && !isDict)
        return;
    const int n = isArray ? pdf_array_len(ctx, obj) : pdf_dict_len(ctx, obj);
    *count += n;
    // A wide node whose /Kids a page index let go (PdfPageIndex.h) is small now, but
    // the file's text of it, parsed again with its stream, holds them all.
    if (isDict && !pdf_dict_get(ctx, obj, PDF_NAME(Kids))) {
        pdf_obj *type = pdf_dict_get(ctx, obj, PDF_NAME(Type));
        pdf_obj *kids = pdf_dict_get(ctx, obj, PDF_NAME(Count));
        if (!pdf_is_indirect(ctx, type) && pdf_name_eq(ctx, type, PDF_NAME(Pages)) && !pdf_is_indirect(ctx, kids))
            *count += std::max(0, pdf_to_int(ctx, kids));
    }
    for (int i = 0; i < n && *count <= kLargeObjectValues; ++i) {
        pdf_obj *value = isArray ? pdf_array_get(ctx, obj, i) : pdf_dict_get_val(ctx, obj, i);
        if (!pdf_is_indirect(ctx, value))
            countValues(ctx, value, depth + 1, count);
    }
}

bool large(fz_context *ctx, pdf_obj *obj)
{
    int count = 0;
    countValues(ctx, obj, 0, &count);
    return count > kLargeObjectValues;
}

// The object streams that hold a large object read (kMostStreams at most; more: all of
// them). One object of a stream read again parses the whole stream, the large one too,
// so the others stay with it.
constexpr int kMostStreams = 16;
struct SparedStreams {
    int64_t streams[kMostStreams];
    int count = 0;
    bool all = false;
    bool holds(int64_t stream) const
    {
        if (all)
            return true;
        for (int i = 0; i < count; ++i)
            if (streams[i] == stream)
                return true;
        return false;
    }
    void add(int64_t stream)
    {
        if (holds(stream))
            return;
        if (count == kMostStreams)
            all = true;
        else
            streams[count++] = stream;
    }
};

template <class Document, class Visit>
void forFileEntries(Document *doc, Visit visit)
{
    // Incremental sections come first; the library's own pdf_clear_xref goes through
    // them too, which would drop a new object nothing else holds.
    for (int x = doc->num_incremental_sections; x < doc->num_xref_sections; ++x)
        for (pdf_xref_subsec *sub = doc->xref_sections[x].subsec; sub; sub = sub->next)
            for (int e = 0; e < sub->len; ++e)
                visit(sub->start + e, sub->table[e]);
}

// Lets go of the unheld objects of the file's own sections that `only` marks (by
// number; all of them without it), but for large ones and their streams' where
// `spareLarge` says so. Answers the longest run of entries packed one after the other
// in one object stream: about the most objects a stream holds, as writers number them.
int64_t releaseUnheld(fz_context *ctx, pdf_document *doc, const unsigned char *only, int onlyLength,
                      bool spareLarge = false)
{
    SparedStreams spared;
    if (spareLarge)
        forFileEntries(doc, [&](int, pdf_xref_entry &entry) {
            if (entry.type == 'o' && entry.obj && large(ctx, entry.obj))
                spared.add(entry.ofs);
        });
    int64_t longestRun = 0, run = 0;
    int64_t runStream = -1;
    forFileEntries(doc, [&](int num, pdf_xref_entry &entry) {
        const int64_t stream = entry.type == 'o' ? entry.ofs : -1;
        run = stream >= 0 && stream == runStream ? run + 1 : stream >= 0;
        runStream = stream;
        longestRun = std::max(longestRun, run);
        if (only && (num < 0 || num >= onlyLength || !only[num]))
            return;
        if (!entry.obj || entry.stm_buf || pdf_obj_refs(ctx, entry.obj) != 1)
            return;
        if (spareLarge && (stream >= 0 ? spared.holds(stream) : large(ctx, entry.obj)))
            return;
        pdf_drop_obj(ctx, entry.obj);
        entry.obj = nullptr;
    });
    return longestRun;
}

}  // namespace

void releaseUnheldFileObjects(fz_context *ctx, pdf_document *doc) { releaseUnheld(ctx, doc, nullptr, 0); }

int64_t pagesBetweenReleases(int64_t entries, int64_t packedRun)
{
    return std::max({kFewestPages, entries / kEntriesPerPage, packedRun});
}

void UnheldObjectsPace::pageRead(fz_context *ctx, pdf_document *doc, int index)
{
    // The calls on one page (its frame, its drawing, its inputs) read it once.
    if (index == mLastPage)
        return;
    mLastPage = index;
    if (++mPagesSince < pagesBetweenReleases(pdf_xref_len(ctx, doc), mPackedRun))
        return;
    mPagesSince = 0;
    if (!pdf_was_repaired(ctx, doc))  // a repair's objects live in the file's own section
        mPackedRun = releaseUnheld(ctx, doc, nullptr, 0, true);
}

int64_t heldFileObjects(const pdf_document *doc)
{
    int64_t held = 0;
    forFileEntries(doc, [&](int, const pdf_xref_entry &entry) { held += entry.obj != nullptr; });
    return held;
}

void releaseUnheldGroups(fz_context *ctx, pdf_document *doc, pdf_obj *ocgs)
{
    const int length = pdf_xref_len(ctx, doc);
    if (length <= 0)
        return;
    auto *marked = static_cast<unsigned char *>(fz_calloc(ctx, size_t(length), 1));
    fz_try(ctx)
    {
        for (int i = 0, n = pdf_array_len(ctx, ocgs); i < n; ++i) {
            pdf_obj *g = pdf_array_get(ctx, ocgs, i);
            const int num = pdf_is_indirect(ctx, g) ? pdf_to_num(ctx, g) : 0;
            if (num > 0 && num < length)
                marked[num] = 1;
        }
        releaseUnheld(ctx, doc, marked, length);
    }
    fz_always(ctx) { fz_free(ctx, marked); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

int objectStreamOf(fz_context *ctx, pdf_document *doc, int num)
{
    if (num <= 0 || num >= pdf_xref_len(ctx, doc))
        return 0;
    const pdf_xref_entry *e = pdf_get_xref_entry(ctx, doc, num);
    return e && e->type == 'o' ? int(e->ofs) : 0;
}

}  // namespace pdflib::detail
