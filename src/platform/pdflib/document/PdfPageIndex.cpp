#include "platform/pdflib/document/PdfPageIndex.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <atomic>
#include <mutex>
#include <new>
#include <unordered_map>

namespace pdflib::detail {

namespace {

// The indexed documents, for the route: each is used by one thread at a time, but the
// route runs on every thread. No lock is held across a library call (it may leave by a
// long jump).
std::mutex gIndexesMutex;
std::unordered_map<const pdf_document *, PageIndex *> gIndexes;
std::atomic<int> gIndexed{0};

// False when there was no memory for it (no C++ exception leaves for the library's frames).
bool remember(const pdf_document *doc, PageIndex *index) noexcept
{
    const std::lock_guard<std::mutex> lock(gIndexesMutex);
    try {
        gIndexes[doc] = index;
    } catch (const std::bad_alloc &) {
        return false;
    }
    gIndexed.store(int(gIndexes.size()));
    return true;
}

void forget(const pdf_document *doc, const PageIndex *index) noexcept
{
    const std::lock_guard<std::mutex> lock(gIndexesMutex);
    const auto it = gIndexes.find(doc);
    if (it != gIndexes.end() && it->second == index)
        gIndexes.erase(it);
    gIndexed.store(int(gIndexes.size()));
}

PageIndex *indexOf(const pdf_document *doc) noexcept
{
    if (gIndexed.load(std::memory_order_relaxed) == 0)
        return nullptr;
    const std::lock_guard<std::mutex> lock(gIndexesMutex);
    const auto it = gIndexes.find(doc);
    return it == gIndexes.end() ? nullptr : it->second;
}

pdf_obj *catalog(fz_context *ctx, pdf_document *doc) { return pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root)); }

// Runs `edit` as the library's repair edits: an object read from the file changed in
// place, no incremental section of the cross-reference begun (one as long as the file's
// own, once per open: memory_budget.sh), nothing journalled. Neither the window nor a
// cut node is an edit of the file: the file's tree is put back before any is made.
template <class Edit>
void inPlace(fz_context *ctx, pdf_document *doc, Edit edit)
{
    const int wasRepairing = doc->repair_in_progress;
    doc->repair_in_progress = 1;
    fz_try(ctx) { edit(); }
    fz_always(ctx) { doc->repair_in_progress = wasRepairing; }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// A node of no kids counting `count` pages: the library's walk skips it by its count.
pdf_obj *countingNode(fz_context *ctx, pdf_document *doc, int count)
{
    pdf_obj *node = pdf_new_dict(ctx, doc, 2);
    fz_try(ctx)
    {
        pdf_dict_put(ctx, node, PDF_NAME(Type), PDF_NAME(Pages));
        pdf_dict_put_int(ctx, node, PDF_NAME(Count), count);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, node);
        fz_rethrow(ctx);
    }
    return node;
}

// The window's kids for page i: those before it, the page, those after it.
void show(fz_context *ctx, pdf_document *doc, PageIndex &index, int i)
{
    if (index.shown == i)
        return;
    pdf_obj *kids = pdf_new_array(ctx, doc, 3);
    fz_try(ctx)
    {
        if (i > 0)
            pdf_array_push_drop(ctx, kids, countingNode(ctx, doc, i));
        pdf_obj *page = pdf_new_indirect(ctx, doc, index.pages[i], 0);
        pdf_array_push_drop(ctx, kids, page);
        if (index.count - i - 1 > 0)
            pdf_array_push_drop(ctx, kids, countingNode(ctx, doc, index.count - i - 1));
        // A lookup's answer is borrowed: the reference stays while the next pages show.
        pdf_obj *&slot = index.recent[index.nextRecent];
        pdf_drop_obj(ctx, slot);
        slot = pdf_keep_obj(ctx, page);
        index.nextRecent = (index.nextRecent + 1) % kRecentPages;
        inPlace(ctx, doc, [&] { pdf_dict_put(ctx, index.window, PDF_NAME(Kids), kids); });
        index.shown = i;
    }
    fz_always(ctx) { pdf_drop_obj(ctx, kids); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

// The index of doc while its window hangs from the catalog: a repair of the file since
// (which reads the catalog again) leaves the library to its own tree.
PageIndex *shownIndexOf(fz_context *ctx, pdf_document *doc)
{
    PageIndex *index = indexOf(doc);
    if (!index || pdf_dict_get(ctx, catalog(ctx, doc), PDF_NAME(Pages)) != index->window)
        return nullptr;
    return index;
}

void cutKids(fz_context *ctx, pdf_document *doc, PageIndex &index, const WideNode &wide)
{
    // A node listed more than once is cut once.
    if (!pdf_dict_get(ctx, wide.node, PDF_NAME(Kids)))
        return;
    if (index.cutCount == index.cutCap) {
        const int grown = index.cutCap ? index.cutCap * 2 : 4;
        index.cuts = static_cast<PageIndex::Cut *>(fz_realloc_array(ctx, index.cuts, grown, PageIndex::Cut));
        index.cutCap = grown;
    }
    index.cuts[index.cutCount++] = {pdf_keep_obj(ctx, wide.node), wide.start, wide.count};
    inPlace(ctx, doc, [&] { pdf_dict_del(ctx, wide.node, PDF_NAME(Kids)); });
}

}  // namespace

PageIndex *indexPageTree(fz_context *ctx, pdf_document *doc, int *pages, int count, const WideNode *wide,
                         int wideCount)
{
    PageIndex *index = nullptr;
    fz_var(index);
    fz_try(ctx)
    {
        index = fz_malloc_struct(ctx, PageIndex);
    }
    fz_catch(ctx)
    {
        fz_free(ctx, pages);
        fz_rethrow(ctx);
    }
    index->pages = pages;
    index->count = count;
    index->shown = -1;
    fz_try(ctx)
    {
        index->catalog = pdf_keep_obj(ctx, pdf_resolve_indirect(ctx, catalog(ctx, doc)));
        index->fileRoot = pdf_keep_obj(ctx, pdf_dict_get(ctx, catalog(ctx, doc), PDF_NAME(Pages)));
        index->window = pdf_new_dict(ctx, doc, 3);
        pdf_dict_put(ctx, index->window, PDF_NAME(Type), PDF_NAME(Pages));
        pdf_dict_put_int(ctx, index->window, PDF_NAME(Count), count);
        show(ctx, doc, *index, 0);
        inPlace(ctx, doc, [&] { pdf_dict_put(ctx, catalog(ctx, doc), PDF_NAME(Pages), index->window); });
        if (!remember(doc, index))
            fz_throw(ctx, FZ_ERROR_MEMORY, "no memory to index the page tree");
        for (int i = 0; i < wideCount; ++i)
            cutKids(ctx, doc, *index, wide[i]);
    }
    fz_catch(ctx)
    {
        fz_try(ctx) { restoreIndexedTree(ctx, doc, index); }
        fz_catch(ctx) { fz_warn(ctx, "the page tree could not be put back: %s", fz_caught_message(ctx)); }
        dropPageIndex(ctx, doc, index);
        fz_rethrow(ctx);
    }
    return index;
}

void restoreIndexedTree(fz_context *ctx, pdf_document *doc, PageIndex *index)
{
    pdf_obj *kids = nullptr;
    fz_var(kids);
    fz_try(ctx)
    {
        for (int c = 0; c < index->cutCount; ++c) {
            const PageIndex::Cut &cut = index->cuts[c];
            kids = pdf_new_array(ctx, doc, cut.count);
            for (int i = cut.start; i < cut.start + cut.count; ++i)
                pdf_array_push_drop(ctx, kids, pdf_new_indirect(ctx, doc, index->pages[i], 0));
            inPlace(ctx, doc, [&] { pdf_dict_put(ctx, cut.node, PDF_NAME(Kids), kids); });
            pdf_drop_obj(ctx, kids);
            kids = nullptr;
        }
        if (index->fileRoot)
            inPlace(ctx, doc, [&] { pdf_dict_put(ctx, catalog(ctx, doc), PDF_NAME(Pages), index->fileRoot); });
    }
    fz_always(ctx) { pdf_drop_obj(ctx, kids); }
    fz_catch(ctx) { fz_rethrow(ctx); }
}

void dropPageIndex(fz_context *ctx, pdf_document *doc, PageIndex *index)
{
    if (!index)
        return;
    forget(doc, index);
    for (int c = 0; c < index->cutCount; ++c)
        pdf_drop_obj(ctx, index->cuts[c].node);
    for (pdf_obj *page : index->recent)
        pdf_drop_obj(ctx, page);
    pdf_drop_obj(ctx, index->window);
    pdf_drop_obj(ctx, index->fileRoot);
    pdf_drop_obj(ctx, index->catalog);
    fz_free(ctx, index->cuts);
    fz_free(ctx, index->pages);
    fz_free(ctx, index);
}

void showIndexedPage(fz_context *ctx, pdf_document *doc, int index)
{
    PageIndex *indexed = shownIndexOf(ctx, doc);
    if (indexed && index >= 0 && index < indexed->count)
        show(ctx, doc, *indexed, index);
}

pdf_obj *lookupPageObject(fz_context *ctx, pdf_document *doc, int needle)
{
    PageIndex *index = shownIndexOf(ctx, doc);
    if (index) {
        // As the library's walk says it of a page past the tree's end.
        if (needle < 0 || needle >= index->count)
            fz_throw(ctx, FZ_ERROR_GENERIC, "cannot find page %d in page tree", needle + 1);
        show(ctx, doc, *index, needle);
    }
    return __real_pdf_lookup_page_obj(ctx, doc, needle);
}

int lookupPageNumber(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    PageIndex *index = shownIndexOf(ctx, doc);
    const int num = pdf_to_num(ctx, page);
    // The library's own answer for what is no page (a warning and -1) or no object.
    if (index && num > 0 && pdf_name_eq(ctx, pdf_dict_get(ctx, page, PDF_NAME(Type)), PDF_NAME(Page)))
        for (int i = 0; i < index->count; ++i)
            if (index->pages[i] == num)
                return i;
    return __real_pdf_lookup_page_number(ctx, doc, page);
}

}  // namespace pdflib::detail
