#include "platform/pdflib/routes/PdfPageScans.h"

#include "platform/pdflib/context/PdfPageBudget.h"

namespace pdflib::detail {

namespace {

// The library's memo bits for the two questions (source/pdf/pdf-page.c, read against
// the version in PdfRoutes.h).
enum class Question : int { Blending = 0, Overprint = 1 };

struct Scan {
    fz_context *ctx;
    Question question;
    // The context's interruptions as the walk began: the library reads a form it was
    // made to leave (a stop, a refused allocation) as null and goes on, so the walk
    // would find nothing where it read nothing.
    int64_t interruptions = 0;
    int walks = 0;
    // Some dictionary below the one being walked was passed over for a bound.
    bool cut = false;
};

// Nothing below was passed over, and the library read all of it.
bool whole(const Scan &s) { return !s.cut && interruptionsOf(s.ctx) == s.interruptions; }

bool resourcesUse(Scan &s, pdf_obj *rdb, pdf_cycle_list *up, int level);

bool stateUses(const Scan &s, pdf_obj *state)
{
    fz_context *ctx = s.ctx;
    if (s.question == Question::Blending) {
        pdf_obj *mode = pdf_dict_get(ctx, state, PDF_NAME(BM));
        return mode && !pdf_name_eq(ctx, mode, PDF_NAME(Normal));
    }
    pdf_obj *op = pdf_dict_get(ctx, state, PDF_NAME(OP));
    return op && pdf_to_bool(ctx, op);
}

bool patternUses(Scan &s, pdf_obj *pattern, pdf_cycle_list *up, int level)
{
    fz_context *ctx = s.ctx;
    pdf_cycle_list cycle;
    if (pdf_cycle(ctx, &cycle, up, pattern))
        return false;
    if (resourcesUse(s, pdf_dict_get(ctx, pattern, PDF_NAME(Resources)), &cycle, level + 1))
        return true;
    return stateUses(s, pdf_dict_get(ctx, pattern, PDF_NAME(ExtGState)));
}

bool xobjectUses(Scan &s, pdf_obj *xobject, pdf_cycle_list *up, int level)
{
    fz_context *ctx = s.ctx;
    pdf_obj *resources = pdf_dict_get(ctx, xobject, PDF_NAME(Resources));
    pdf_cycle_list cycle;
    if (pdf_cycle(ctx, &cycle, up, xobject))
        return false;
    if (s.question == Question::Blending &&
        pdf_name_eq(ctx, pdf_dict_getp(ctx, xobject, "Group/S"), PDF_NAME(Transparency)))
        return true;
    return resourcesUse(s, resources, &cycle, level + 1);
}

// The library's walk in its order, the same memo asked and kept; level counts the
// resource dictionaries above this one.
bool resourcesUse(Scan &s, pdf_obj *rdb, pdf_cycle_list *up, int level)
{
    fz_context *ctx = s.ctx;
    if (!rdb)
        return false;
    int memo = 0;
    if (pdf_obj_memo(ctx, rdb, int(s.question), &memo))
        return memo != 0;
    pdf_cycle_list cycle;
    if (pdf_cycle(ctx, &cycle, up, rdb))
        return false;
    if (level >= kScanLevels || s.walks >= kScanWalks) {
        s.cut = true;
        return false;
    }
    ++s.walks;
    const bool cutAbove = s.cut;
    s.cut = false;
    bool found = false;
    pdf_obj *states = pdf_dict_get(ctx, rdb, PDF_NAME(ExtGState));
    for (int i = 0, n = pdf_dict_len(ctx, states); i < n && !found; ++i)
        found = stateUses(s, pdf_dict_get_val(ctx, states, i));
    pdf_obj *patterns = pdf_dict_get(ctx, rdb, PDF_NAME(Pattern));
    for (int i = 0, n = pdf_dict_len(ctx, patterns); i < n && !found; ++i)
        found = patternUses(s, pdf_dict_get_val(ctx, patterns, i), &cycle, level);
    pdf_obj *xobjects = pdf_dict_get(ctx, rdb, PDF_NAME(XObject));
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n && !found; ++i)
        found = xobjectUses(s, pdf_dict_get_val(ctx, xobjects, i), &cycle, level);
    if (found || whole(s))
        pdf_set_obj_memo(ctx, rdb, int(s.question), found);
    s.cut = s.cut || cutAbove;
    return found;
}

void answer(fz_context *ctx, pdf_obj *rdb, Question question)
{
    Scan s{ctx, question, interruptionsOf(ctx)};
    const bool found = resourcesUse(s, rdb, nullptr, 0);
    // The load asks the page's own answer, so one is always left: a walk cut short
    // knows nothing of what it passed over, which may blend (a page drawn as a group
    // draws the same when nothing does), and the library's own walk is the unbounded
    // one this stands in for.
    pdf_set_obj_memo(ctx, rdb, int(question), found || !whole(s));
}

}  // namespace

void answerPageScans(fz_context *ctx, pdf_document *doc, int index)
{
    // A file read as it arrives finds its pages its own way; there the library scans.
    if (doc->file_reading_linearly)
        return;
    pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
    pdf_obj *rdb = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
    if (!rdb)
        return;
    // A page that is a transparency group is not asked about blending.
    if (!pdf_name_eq(ctx, pdf_dict_getp(ctx, page, "Group/S"), PDF_NAME(Transparency)))
        answer(ctx, rdb, Question::Blending);
    answer(ctx, rdb, Question::Overprint);
}

}  // namespace pdflib::detail
