#include "platform/pdflib/document/PdfPageTree.h"
#include "platform/pdflib/document/PdfPageIndex.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace pdflib::detail {

namespace {

constexpr int kMaxStandIns = 10000;   // a /Count of two billion makes no two billion pages
constexpr int kInherited = 4;
constexpr int kTooDeep = -2;  // what a stand-in for a page lost to the depth inherits
// The library finds what a page inherits at most about a hundred levels up; its lookup
// walks the tree from the root for every page (seconds a page in a very deep tree), and a
// page of a sound tree 22,000 levels deep failed as "cycle in page tree" the second
// time it was loaded. A sound tree deeper than this is rebuilt as one node too.
constexpr int kDeepestKept = 100;
// A node this wide whose /Count is the length of its /Kids lists pages, as the library's
// own page map takes it: its kids are named by number without being read, since every
// page read stays in memory as long as the document (a flat node of millions of pages
// held hundreds of megabytes in every context that opened it: memory_budget.sh).
constexpr int kWideNode = 4096;

// What each node passes down, once per node: the pages below it name it by its place
// here, so a page found costs eight bytes however many values it inherits. A value is
// named by the number of the node that holds it, not kept: an object's count of
// holders is sixteen bits, and a subtree a file lists 32,768 times would have it wrap
// and the object never freed. Only a node that is no object of its own (written into
// its parent's /Kids) has its values kept.
struct Inherited {
    int holder[kInherited];      // object number of the node holding the value, or 0
    pdf_obj *kept[kInherited];   // the value itself when its node has no number
};

// The library's lookup walks a tree as deep as it goes; so does this walk, node by
// node on a stack of its own, never on the thread's.
struct Frame {
    pdf_obj *node;
    pdf_obj *kids;
    int next, count;
    int declared, start;
    bool wide;  // a wide node whose kids are taken as pages unread
    bool lost;  // a kid of it could not be read: what it claims beyond those found is lost
    bool deep;  // that kid lay below kMaxPageTreeDepth
    int inherited;  // index into Walk::inherited, or -1 when it passes nothing down
};

// Plain data, made zeroed by the library's allocator. Pages found are kept as two
// arrays side by side: the page as listed in /Kids (its object number, mostly; 0 for a
// stand-in; -1 - i for a page written into /Kids itself, kept as direct[i]), and what
// it inherits (-1 for nothing; for a stand-in kTooDeep when it was lost to the depth).
struct Walk {
    int *pages;
    int *inheritedOf;
    int count, cap;
    pdf_obj **direct;
    int directCount, directCap;
    // Each wide node met, kept, with the slots its kids fill: the page index cuts their
    // /Kids (PdfPageIndex.h).
    WideNode *wide;
    int wideCount, wideCap;
    int oddPages;  // a page that is no reference of generation 0 (the index holds none)
    Inherited *inherited;
    int inheritedCount, inheritedCap;
    int standIns;
    int broken, loops, tooDeep, tooMany;
    // A node that counts other than it holds, all its kids read: the count lies, and
    // the pages found are all there are. The first met, as told.
    int lies, lieClaimed, lieHeld;
    Frame *frames;  // the path from the root; each node on it is marked
    int depth, frameCap;
    int deepest;
};

pdf_obj *inheritedKey(int k)
{
    switch (k) {
    case 0: return PDF_NAME(Resources);
    case 1: return PDF_NAME(MediaBox);
    case 2: return PDF_NAME(CropBox);
    default: return PDF_NAME(Rotate);
    }
}

template <class T>
void grow(fz_context *ctx, T *&items, int needed, int &cap)
{
    if (needed <= cap)
        return;
    const int grown = cap == 0 ? 64 : (cap > INT_MAX / 2 ? INT_MAX : cap * 2);
    items = static_cast<T *>(fz_realloc_array(ctx, items, grown, T));
    cap = grown;
}

// `page` as listed in /Kids, or null for a stand-in.
void pushSlot(fz_context *ctx, Walk &w, pdf_obj *page, int inherited)
{
    if (w.count == w.cap) {
        int pagesCap = w.cap, inheritedCap = w.cap;
        grow(ctx, w.pages, w.count + 1, pagesCap);
        grow(ctx, w.inheritedOf, w.count + 1, inheritedCap);
        w.cap = std::min(pagesCap, inheritedCap);
    }
    int slot = 0;
    if (pdf_is_indirect(ctx, page)) {
        slot = pdf_to_num(ctx, page);
        w.oddPages |= pdf_to_gen(ctx, page) != 0;
    } else if (page) {
        w.oddPages = 1;
        grow(ctx, w.direct, w.directCount + 1, w.directCap);
        w.direct[w.directCount] = pdf_keep_obj(ctx, page);
        slot = -1 - w.directCount++;
    }
    w.pages[w.count] = slot;
    w.inheritedOf[w.count] = inherited;
    ++w.count;
}

// The node goes on the path below the one on top, whose values it inherits.
void pushFrame(fz_context *ctx, Walk &w, pdf_obj *node)
{
    grow(ctx, w.frames, w.depth + 1, w.frameCap);
    const int parent = w.depth > 0 ? w.frames[w.depth - 1].inherited : -1;
    Frame &f = w.frames[w.depth];
    f.node = node;
    f.kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    f.next = 0;
    f.count = pdf_array_len(ctx, f.kids);
    f.declared = pdf_dict_get_int(ctx, node, PDF_NAME(Count));
    f.wide = f.count >= kWideNode && f.count == f.declared;
    f.lost = false;
    f.deep = false;
    f.start = w.count;
    f.inherited = parent;
    pdf_obj *own[kInherited];
    bool owns = false;
    for (int k = 0; k < kInherited; ++k) {
        own[k] = pdf_dict_get(ctx, node, inheritedKey(k));
        owns = owns || own[k];
    }
    if (owns) {
        grow(ctx, w.inherited, w.inheritedCount + 1, w.inheritedCap);
        Inherited &mine = w.inherited[w.inheritedCount];
        const int num = pdf_to_num(ctx, node);
        for (int k = 0; k < kInherited; ++k) {
            if (!own[k]) {
                mine.holder[k] = parent >= 0 ? w.inherited[parent].holder[k] : 0;
                mine.kept[k] = pdf_keep_obj(ctx, parent >= 0 ? w.inherited[parent].kept[k] : nullptr);
            } else if (num > 0) {
                mine.holder[k] = num;
                mine.kept[k] = nullptr;
            } else {
                mine.holder[k] = 0;
                mine.kept[k] = pdf_keep_obj(ctx, own[k]);
            }
        }
        f.inherited = w.inheritedCount++;
    }
    // Every object the walk holds on to is kept: a kid that cannot be read has the
    // library repair the file, which drops every object it has read so far. Kept and
    // marked once it is on the path, so a walk that fails midway lets go of just those.
    pdf_keep_obj(ctx, node);
    pdf_mark_obj(ctx, node);
    ++w.depth;
    if (w.depth > w.deepest)
        w.deepest = w.depth;
}

void popFrame(fz_context *ctx, Walk &w)
{
    pdf_obj *node = w.frames[--w.depth].node;
    pdf_unmark_obj(ctx, node);
    pdf_drop_obj(ctx, node);
}

// Lets go of what the walk kept; never throws.
void release(fz_context *ctx, Walk &w)
{
    while (w.depth > 0)
        popFrame(ctx, w);
    for (int i = 0; i < w.directCount; ++i)
        pdf_drop_obj(ctx, w.direct[i]);
    for (int i = 0; i < w.wideCount; ++i)
        pdf_drop_obj(ctx, w.wide[i].node);
    fz_free(ctx, w.wide);
    for (int i = 0; i < w.inheritedCount; ++i)
        for (pdf_obj *v : w.inherited[i].kept)
            pdf_drop_obj(ctx, v);
    fz_free(ctx, w.frames);
    fz_free(ctx, w.pages);
    fz_free(ctx, w.direct);
    fz_free(ctx, w.inheritedOf);
    fz_free(ctx, w.inherited);
}

void walk(fz_context *ctx, Walk &w, pdf_obj *root)
{
    pushFrame(ctx, w, root);
    while (w.depth > 0) {
        Frame &f = w.frames[w.depth - 1];
        if (f.next < f.count && f.wide) {
            if (f.next == 0) {
                grow(ctx, w.wide, w.wideCount + 1, w.wideCap);
                w.wide[w.wideCount++] = {pdf_keep_obj(ctx, f.node), w.count, f.count};
            }
            if (w.count >= kMaxPages) {
                w.tooMany = 1;
                return;
            }
            pushSlot(ctx, w, pdf_array_get(ctx, f.kids, f.next++), f.inherited);
            continue;
        }
        if (f.next < f.count) {
            pdf_obj *ref = pdf_array_get(ctx, f.kids, f.next++);
            pdf_obj *kid = pdf_resolve_indirect(ctx, ref);
            if (!pdf_is_dict(ctx, kid)) {
                w.broken = 1;  // a kid that leads nowhere
                f.lost = true;
            } else if (pdf_is_array(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Kids)))) {
                if (pdf_obj_marked(ctx, kid)) {
                    w.broken = w.loops = 1;  // a node on the path to itself: it lists no page not found anyway
                } else if (w.depth >= kMaxPageTreeDepth) {
                    w.broken = w.tooDeep = 1;
                    f.lost = f.deep = true;
                } else {
                    pushFrame(ctx, w, kid);  // f is no longer the top frame
                }
            } else if (w.count < kMaxPages) {
                pushSlot(ctx, w, ref, f.inherited);
            } else {
                w.tooMany = 1;  // the document is refused: none of its pages are cut
                return;
            }
            continue;
        }
        const int found = w.count - f.start;
        if (found != f.declared) {
            w.broken = 1;
            if (!f.lost && !w.lies) {
                w.lies = 1;
                w.lieClaimed = f.declared;
                w.lieHeld = found;
            }
        }
        // A node that lost a kid keeps its place in the numbering for what it claims:
        // pages after it stay where the file puts them. One whose kids were all read
        // holds what it holds, whatever it counts.
        if (f.lost)
            for (int64_t missing = int64_t(f.declared) - found; missing > 0 && w.standIns < kMaxStandIns; --missing) {
                pushSlot(ctx, w, nullptr, f.deep ? kTooDeep : -1);
                ++w.standIns;
            }
        popFrame(ctx, w);
    }
}

// What a page inherits under key k, kept, or null.
pdf_obj *inheritedValue(fz_context *ctx, pdf_document *doc, const Inherited &from, int k)
{
    if (from.holder[k] <= 0)
        return pdf_keep_obj(ctx, from.kept[k]);
    pdf_obj *node = pdf_load_object(ctx, doc, from.holder[k]);
    pdf_obj *value = pdf_keep_obj(ctx, pdf_dict_get(ctx, node, inheritedKey(k)));
    pdf_drop_obj(ctx, node);
    return value;
}

pdf_obj *slotPage(fz_context *ctx, pdf_document *doc, const Walk &w, int i)
{
    const int slot = w.pages[i];
    if (slot == 0) {
        pdf_obj *page = pdf_add_new_dict(ctx, doc, 4);
        fz_var(page);
        fz_try(ctx)
        {
            pdf_dict_put(ctx, page, PDF_NAME(Type), PDF_NAME(Page));
            pdf_obj *box = pdf_dict_put_array(ctx, page, PDF_NAME(MediaBox), 4);
            pdf_array_push_int(ctx, box, 0);
            pdf_array_push_int(ctx, box, 0);
            pdf_array_push_int(ctx, box, 612);
            pdf_array_push_int(ctx, box, 792);
        }
        fz_catch(ctx)
        {
            pdf_drop_obj(ctx, page);
            fz_rethrow(ctx);
        }
        return page;
    }
    // The page hangs off the new node as a copy of its own: the file's objects are never
    // changed, since a change the library fails half-way (out of memory) left one object
    // in two places of its cross-reference, freed twice when the document closed.
    pdf_obj *copy = nullptr;
    fz_var(copy);
    if (slot < 0) {
        copy = pdf_copy_dict(ctx, w.direct[-1 - slot]);
    } else {
        pdf_obj *page = pdf_load_object(ctx, doc, slot);
        fz_try(ctx) { copy = pdf_copy_dict(ctx, page); }
        fz_always(ctx) { pdf_drop_obj(ctx, page); }
        fz_catch(ctx) { fz_rethrow(ctx); }
    }
    pdf_obj *added = nullptr;
    pdf_obj *value = nullptr;
    fz_var(added);
    fz_var(value);
    fz_try(ctx)
    {
        if (w.inheritedOf[i] >= 0) {
            const Inherited &from = w.inherited[w.inheritedOf[i]];
            for (int k = 0; k < kInherited; ++k) {
                if (pdf_dict_get(ctx, copy, inheritedKey(k)))
                    continue;
                value = inheritedValue(ctx, doc, from, k);
                if (value)
                    pdf_dict_put(ctx, copy, inheritedKey(k), value);
                pdf_drop_obj(ctx, value);
                value = nullptr;
            }
        }
        added = pdf_add_object(ctx, doc, copy);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, value);
        pdf_drop_obj(ctx, copy);
    }
    fz_catch(ctx) { fz_rethrow(ctx); }
    return added;
}

void fillNode(fz_context *ctx, pdf_document *doc, const Walk &w, pdf_obj *node, PageTreeReport *report)
{
    pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
    pdf_obj *kids = pdf_dict_put_array(ctx, node, PDF_NAME(Kids), w.count);
    for (int i = 0; i < w.count; ++i) {
        pdf_array_push_drop(ctx, kids, slotPage(ctx, doc, w, i));
        if (w.pages[i] == 0)
            report->unreadable[report->unreadableCount++] = i;
        if (w.pages[i] == 0 && w.inheritedOf[i] == kTooDeep)
            report->tooDeepPages[report->tooDeepCount++] = i;
        // The page's inherited values are its own now: it may hang off the new node.
        pdf_dict_put(ctx, pdf_array_get(ctx, kids, i), PDF_NAME(Parent), node);
    }
    pdf_dict_put_int(ctx, node, PDF_NAME(Count), w.count);
    pdf_dict_put(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)), PDF_NAME(Pages), node);
}

void rebuild(fz_context *ctx, pdf_document *doc, const Walk &w, PageTreeReport *report)
{
    pdf_obj *node = pdf_add_new_dict(ctx, doc, 4);
    fz_try(ctx) { fillNode(ctx, doc, w, node, report); }
    fz_always(ctx) { pdf_drop_obj(ctx, node); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

}  // namespace

const char *pageTreeFault(const PageTreeReport &report)
{
    static_assert(kMaxPages == 8388607, "the text names the count");
    if (report.tooMany)
        return "the document's page tree lists more than 8388607 pages";
    if (report.tooDeep)
        return lostPageFault(true);
    if (report.loops)
        return "the document's page tree loops";
    return lostPageFault(false);
}

const char *lostPageFault(bool tooDeep)
{
    static_assert(kMaxPageTreeDepth == 100000, "the text names the depth");
    return tooDeep ? "the document's page tree is nested more than 100000 levels deep"
                   : "the document's page tree is damaged";
}

void mendPageTree(fz_context *ctx, pdf_document *doc, PageTreeReport *report)
{
    *report = PageTreeReport();
    pdf_obj *root = pdf_resolve_indirect(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/Pages"));
    if (!pdf_is_dict(ctx, root))
        return;  // no tree at all: a document without pages
    report->declared = pdf_dict_get_int(ctx, root, PDF_NAME(Count));
    Walk *w = nullptr;
    int *unreadable = nullptr, *deepPages = nullptr;
    fz_var(w);
    fz_var(unreadable);
    fz_var(deepPages);
    fz_try(ctx)
    {
        w = fz_malloc_struct(ctx, Walk);
        walk(ctx, *w, root);
        report->tooMany = w->tooMany;
        if (w->tooMany)
            fz_throw(ctx, FZ_ERROR_GENERIC, "%s", pageTreeFault(*report));
        report->pages = w->count;
        const bool damaged = w->broken || w->count != report->declared;
        if (damaged || w->deepest > kDeepestKept) {
            unreadable = fz_malloc_array(ctx, w->standIns > 0 ? w->standIns : 1, int);
            report->unreadable = unreadable;
            deepPages = fz_malloc_array(ctx, w->standIns > 0 ? w->standIns : 1, int);
            report->tooDeepPages = deepPages;
            rebuild(ctx, doc, *w, report);
            report->mended = 1;
            report->loops = w->loops;
            report->tooDeep = w->tooDeep;
        } else if (w->wideCount > 0 && !w->oddPages) {
            int *pages = static_cast<int *>(fz_realloc_array(ctx, w->pages, w->count > 0 ? w->count : 1, int));
            w->pages = nullptr;
            report->index = indexPageTree(ctx, doc, pages, w->count, w->wide, w->wideCount);
        }
        // Told once, however many nodes lie or lose kids.
        if (damaged && (w->standIns > 0 || w->loops || w->tooDeep || !w->lies))
            fz_warn(ctx, "%s (it claims %d pages): rebuilt with the %d pages found%s", pageTreeFault(*report),
                    report->declared, w->count - w->standIns,
                    w->standIns ? ", the pages it claims beyond them cannot be read" : "");
        else if (damaged)
            fz_warn(ctx, "the document's page tree counts its pages wrong (a node of it claims %d pages and holds "
                         "%d): rebuilt with the %d pages found",
                    w->lieClaimed, w->lieHeld, w->count);
    }
    fz_always(ctx)
    {
        if (w)
            release(ctx, *w);
        fz_free(ctx, w);
    }
    fz_catch(ctx)
    {
        fz_free(ctx, unreadable);
        fz_free(ctx, deepPages);
        dropPageIndex(ctx, doc, report->index);
        const int tooMany = report->tooMany;
        *report = PageTreeReport();
        report->tooMany = tooMany;
        fz_rethrow(ctx);
    }
}

}  // namespace pdflib::detail
