#include "platform/pdflib/document/PdfFileObjects.h"

#include <algorithm>

namespace pdflib::detail {

namespace {

// The fewest pages between two lets-go, and the entries of the cross-reference looked
// through (and the objects read again with their streams, at worst) for each page read.
constexpr int64_t kFewestPages = 64;
constexpr int64_t kEntriesPerPage = 64;

// Lets go of the unheld objects of the file's own sections that `only` marks (by
// number; all of them without it). Answers the longest run of entries packed one after
// the other in one object stream: about the most objects a stream holds, as writers
// number them.
int64_t releaseUnheld(fz_context *ctx, pdf_document *doc, const unsigned char *only, int onlyLength)
{
    int64_t longestRun = 0, run = 0;
    int64_t runStream = -1;
    // Incremental sections come first; the library's own pdf_clear_xref goes through
    // them too, which would drop a new object nothing else holds.
    for (int x = doc->num_incremental_sections; x < doc->num_xref_sections; ++x) {
        for (pdf_xref_subsec *sub = doc->xref_sections[x].subsec; sub; sub = sub->next) {
            for (int e = 0; e < sub->len; ++e) {
                pdf_xref_entry &entry = sub->table[e];
                const int64_t stream = entry.type == 'o' ? entry.ofs : -1;
                run = stream >= 0 && stream == runStream ? run + 1 : stream >= 0;
                runStream = stream;
                longestRun = std::max(longestRun, run);
                const int num = sub->start + e;
                if (only && (num < 0 || num >= onlyLength || !only[num]))
                    continue;
                if (entry.obj && !entry.stm_buf && pdf_obj_refs(ctx, entry.obj) == 1) {
                    pdf_drop_obj(ctx, entry.obj);
                    entry.obj = nullptr;
                }
            }
        }
    }
    return longestRun;
}

}  // namespace

void releaseUnheldFileObjects(fz_context *ctx, pdf_document *doc) { releaseUnheld(ctx, doc, nullptr, 0); }

int64_t pagesBetweenReleases(int64_t entries, int64_t packedRun)
{
    return std::max({kFewestPages, entries / kEntriesPerPage, packedRun});
}

void UnheldObjectsPace::pageRead(fz_context *ctx, pdf_document *doc)
{
    if (++mPagesSince < pagesBetweenReleases(pdf_xref_len(ctx, doc), mPackedRun))
        return;
    mPagesSince = 0;
    if (!pdf_was_repaired(ctx, doc))  // a repair's objects live in the file's own section
        mPackedRun = releaseUnheld(ctx, doc, nullptr, 0);
}

int64_t heldFileObjects(const pdf_document *doc)
{
    int64_t held = 0;
    for (int x = doc->num_incremental_sections; x < doc->num_xref_sections; ++x)
        for (pdf_xref_subsec *sub = doc->xref_sections[x].subsec; sub; sub = sub->next)
            for (int e = 0; e < sub->len; ++e)
                held += sub->table[e].obj != nullptr;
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
