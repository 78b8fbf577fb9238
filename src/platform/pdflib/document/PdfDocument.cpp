#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/document/PdfDocumentCalls.h"
#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfLayerTable.h"
#include "platform/pdflib/document/PdfLayerNames.h"
#include "platform/pdflib/document/PdfLayerRead.h"
#include "platform/pdflib/context/PdfOpenEstimate.h"
#include "platform/pdflib/document/PdfPageTree.h"
#include "platform/pdflib/routes/PdfPictureReads.h"
#include "platform/pdflib/routes/PdfReadStop.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfOpenCost.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

namespace pdflib {

namespace {

std::atomic<uint64_t> gNextSerial{1};

pdf_obj *boxName(int code)
{
    switch (code) {
    case kBoxBleed: return PDF_NAME(BleedBox);
    case kBoxCrop: return PDF_NAME(CropBox);
    case kBoxTrim: return PDF_NAME(TrimBox);
    case kBoxMedia: return PDF_NAME(MediaBox);
    default: return nullptr;
    }
}

// Reads [x0 y0 x1 y1] as written (no reordering); ok stays 0 for anything else.
void readBoxArray(fz_context *ctx, pdf_obj *arr, double out[4], int *ok)
{
    *ok = 0;
    if (!pdf_is_array(ctx, arr) || pdf_array_len(ctx, arr) != 4)
        return;
    for (int i = 0; i < 4; ++i) {
        pdf_obj *v = pdf_array_get(ctx, arr, i);
        if (!pdf_is_number(ctx, v))
            return;
        out[i] = pdf_to_real(ctx, v);
        if (!std::isfinite(out[i]))
            return;
    }
    *ok = 1;
}

}  // namespace

int foldRotation(int degrees)
{
    int r = degrees % 360;
    if (r < 0)
        r += 360;
    return ((r + 45) / 90 * 90) % 360;
}

Document::Impl::Impl() : Impl(detail::threadContext()) {}

Document::Impl::Impl(std::shared_ptr<detail::Context> on) : context(std::move(on)), serial(gNextSerial++) {}

Document::Impl::~Impl()
{
    detail::forgetFileVersion(doc);
    detail::forgetLayerTable(doc);
    // Another thread's context is never touched, not even to free, while that thread may
    // be inside the library with it: the objects are then left as they are.
    if (!detail::mayFreeHere(context)) {
        std::fprintf(stderr, "Document.~Impl - a PDF document was let go on a thread other than its own while "
                             "that thread lives: its library objects are left undropped\n");
        return;
    }
    fz_context *c = ctx();
    pageTreeChanged();
    detail::dropPageIndex(c, doc, treeIndex);
    for (auto &g : grafts)
        pdf_drop_document(c, g->map.src);
    pdf_drop_document(c, doc);
    // What a large open kept is scattered over this thread's heap, where no other thread
    // reuses it: the next open of the file on another thread would add as much again.
    // (A document held against the budget returns it as its hold is given back.)
    if (hold.bytes() == 0)
        detail::returnFreedMemory(keptAtOpen);
}

namespace {

// Appends the page objects under node in order; false when the tree is not the plain
// tree the library's lookup would walk the same way (too deep, or a kid that is
// neither a page nor a node), and the caller then keeps to the library's lookup.
bool collectPages(fz_context *ctx, pdf_obj *node, int depth, std::vector<pdf_obj *> &pages)
{
    if (depth > 64)
        return false;
    pdf_obj *kids = pdf_dict_get(ctx, node, PDF_NAME(Kids));
    const int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i) {
        pdf_obj *kid = pdf_array_get(ctx, kids, i);
        if (pdf_mark_obj(ctx, kid)) {
            return false;  // a loop: mended at open, so a tree changed since
        }
        bool ok = true;
        fz_var(ok);
        fz_try(ctx)
        {
            if (pdf_name_eq(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)), PDF_NAME(Pages)))
                ok = collectPages(ctx, kid, depth + 1, pages);
            else if (pdf_name_eq(ctx, pdf_dict_get(ctx, kid, PDF_NAME(Type)), PDF_NAME(Page)))
                pages.push_back(pdf_keep_obj(ctx, kid));
            else
                ok = false;
        }
        fz_always(ctx) { pdf_unmark_obj(ctx, kid); }
        fz_catch(ctx) { fz_rethrow(ctx); }
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

void Document::Impl::restoreFileTree()
{
    if (!treeIndex)
        return;
    fz_context *c = ctx();
    detail::mu(c, [&] { detail::restoreIndexedTree(c, doc, treeIndex); });
    detail::dropPageIndex(c, doc, treeIndex);
    treeIndex = nullptr;
    pageTreeChanged();
}

void Document::Impl::pageTreeChanged()
{
    ++treeVersion;
    fz_context *c = ctx();
    for (pdf_obj *o : pageIndex)
        pdf_drop_obj(c, o);
    pageIndex.clear();
    pageIndexVersion = ~uint64_t(0);
}

pdf_obj *Document::Impl::lookupPage(int index) const
{
    fz_context *c = ctx();
    if (treeIndex)  // the library finds a page by number, reading no other
        return pdf_lookup_page_obj(c, doc, index);
    const int count = pdf_count_pages(c, doc);
    if (pageIndexVersion != treeVersion || int(pageIndex.size()) != count) {
        for (pdf_obj *o : pageIndex)
            pdf_drop_obj(c, o);
        pageIndex.clear();
        pageIndexVersion = ~uint64_t(0);
        std::vector<pdf_obj *> pages;
        pages.reserve(size_t(std::max(count, 0)));
        bool ok = false;
        fz_var(ok);
        fz_try(c) { ok = collectPages(c, pdf_dict_getp(c, pdf_trailer(c, doc), "Root/Pages"), 0, pages); }
        fz_catch(c)
        {
            for (pdf_obj *o : pages)
                pdf_drop_obj(c, o);
            fz_rethrow(c);
        }
        if (ok && int(pages.size()) == count) {
            pageIndex = std::move(pages);
            pageIndexVersion = treeVersion;
        } else {
            for (pdf_obj *o : pages)
                pdf_drop_obj(c, o);
        }
    }
    if (pageIndexVersion == treeVersion && index >= 0 && index < int(pageIndex.size()))
        return pageIndex[size_t(index)];
    return pdf_lookup_page_obj(c, doc, index);
}

detail::PageVerdict Document::Impl::verdictOf(int index) const
{
    if (verdicts && pagesAsOpened)
        return {verdicts, index};
    if (importedFrom.empty())
        return {};
    int num = 0;
    try {
        detail::mu(ctx(), [&] { num = pdf_to_num(ctx(), lookupPage(index)); });
    } catch (const PdfError &) {
        return {};  // checkPage tells the caller
    }
    const auto it = importedFrom.find(num);
    return it == importedFrom.end() ? detail::PageVerdict{} : it->second;
}

void Document::Impl::pagesRearranged()
{
    pagesAsOpened = false;
    pageTreeChanged();
}

int Document::Impl::countPages() const
{
    int n = 0;
    detail::mu(ctx(), [&] { n = pdf_count_pages(ctx(), doc); });
    return n;
}

void Document::Impl::checkPage(int index) const
{
    if (index < 0 || index >= countPages())
        throw PdfError("page " + std::to_string(index + 1) + " is not in the document");
    if (size_t(index) < unreadable.size() && unreadable[size_t(index)])
        throw PdfError("page " + std::to_string(index + 1) + " cannot be read: " +
                       (tooDeep[size_t(index)] ? std::string(detail::lostPageFault(true)) : treeFault));
    if (readFromFile)
        detail::mu(ctx(), [&] { unheldPace.pageRead(ctx(), doc, index); });
}

void Document::Impl::saveWith(const std::string &path, const pdf_write_options &options) const
{
    // Write beside the target and rename, so a failed write never spoils a good file.
    const std::string tmp = path + ".part";
    try {
        detail::mu(ctx(), [&] { pdf_save_document(ctx(), doc, tmp.c_str(), &options); });
    } catch (...) {
        std::error_code ec;
        std::filesystem::remove(tmp, ec);
        throw;
    }
    std::error_code ec;
    std::filesystem::rename(tmp, path, ec);
    if (ec) {
        std::filesystem::remove(tmp, ec);
        throw PdfError("cannot write " + path);
    }
}

CallGuard::CallGuard(const Document::Impl &impl, Reads reads, const char *name)
    : mName(name), mImpl(impl), mInterruptions(0)
{
    detail::countDocumentCall();
    if (reads == kReads)
        detail::noteDocumentRead(name);
    detail::checkThread(impl.context);
    mInterruptions = impl.context->allocations.interruptions;
    if (impl.handler)
        mScope.emplace(&impl.handler);
}

// A document handed over from the thread that opened it has a context of its own: its
// warnings are told within the call's scope too.
CallGuard::~CallGuard()
{
    if (mImpl.context->allocations.interruptions != mInterruptions)
        mImpl.interrupted = true;
    fz_flush_warnings(mImpl.ctx());
}

Document::Document(std::unique_ptr<Impl> impl) : mImpl(std::move(impl)) {}
Document::Document(Document &&) noexcept = default;
Document &Document::operator=(Document &&) noexcept = default;
Document::~Document() = default;

namespace {

// The context's allocator measures what it holds more at the end of the scope, and
// the most it held more at once.
class OpenTally {
public:
    explicit OpenTally(detail::PageAllocations &count)
        : mCount(count), mWas(count.tallying), mWasTally(count.tally), mWasPeak(count.tallyPeak)
    {
        mCount.tallying = true;
        mCount.tally = 0;
        mCount.tallyPeak = 0;
    }
    ~OpenTally()
    {
        mCount.tally += mWasTally;
        mCount.tallyPeak = std::max(mWasPeak, mWasTally + mCount.tallyPeak);
        mCount.tallying = mWas;
    }
    OpenTally(const OpenTally &) = delete;
    OpenTally &operator=(const OpenTally &) = delete;
    int64_t bytes() const { return mCount.tally; }
    int64_t peak() const { return std::max(mCount.tallyPeak, mCount.tally); }

private:
    detail::PageAllocations &mCount;
    const bool mWas;
    const int64_t mWasTally, mWasPeak;
};

// The read of an open whose caller may stop it is refused memory once it is stopped,
// and its file reads and inflates end (PdfReadStop.h).
class ReadStop {
public:
    ReadStop(detail::PageAllocations &count, const std::atomic<bool> *stop) : mCount(count), mReads(stop)
    {
        mCount.readStop = stop;
    }
    ~ReadStop() { mCount.readStop = nullptr; }
    ReadStop(const ReadStop &) = delete;
    ReadStop &operator=(const ReadStop &) = delete;

private:
    detail::PageAllocations &mCount;
    const detail::ReadStopScope mReads;
};

}  // namespace

Document Document::open(const std::string &path) { return open(path, OpenTerms{}); }

bool Document::mayTakeLong(const std::string &path)
{
    const std::string file = detail::fileIdentity(path);
    const int64_t known = file.empty() ? 0 : detail::knownOpenCost(file);
    return detail::heldAgainstBudget(known > 0 ? known
                                               : detail::guessedOpenCost(path, std::numeric_limits<int64_t>::max())) ||
           detail::guessedObjectCount(path) >= kObjectsOpenedAside;
}

void handOverThreadDocuments() { detail::giveUpThreadContext(); }

void handOverDocument(const Document &doc) { detail::giveUpContext(doc.impl().context); }

Document Document::open(const std::string &path, const OpenTerms &given)
{
    WorkGate::pass(GatedWork::Open);
    const detail::DocumentCallName name("open");
    detail::noteDocumentRead("open");
    OpenTerms terms = given;
    const auto wasStopped = [stop = given.stop] { return stop && stop->load(); };
    if (terms.stop && !terms.stopped)
        terms.stopped = wasStopped;
    auto impl = std::make_unique<Impl>();
    const void *holder = impl->context.get();
    impl->version = detail::fileVersionOf(path);
    const std::string file = impl->version ? detail::fileIdentity(*impl->version) : std::string();
    impl->verdicts = detail::fileVerdicts(file);
    // Every copy after the first of a file that may cost much knows what it costs
    // before it reads the file, and so whether it takes turns with the others (the
    // thumbnails, the slots and a render thread ask for a file at once as it is shown);
    // small files open on every thread at once.
    const bool mayCostMuch =
        !file.empty() && detail::knownOpenCost(file) == 0 &&
        detail::guessedOpenCost(path, std::numeric_limits<int64_t>::max()) >= processMemoryBudget() / 64;
    detail::OpenMeasure measure(file, mayCostMuch, terms.stopped);
    if (measure.stopped())
        throw PdfError("the open was stopped while it waited for memory");
    const int64_t known = file.empty() ? 0 : detail::knownOpenCost(file);
    // Before it asks for room: one that waits for its turn holds none meanwhile.
    std::optional<detail::OpenTurn> turn;
    if (!file.empty() && (detail::passesHigh(detail::knownPassingCost(file)) || opensCostly(*impl->version))) {
        turn.emplace(file, holder, terms.stopped);
        if (turn->stopped())
            throw PdfError("the open was stopped while another read the file");
    }
    // A file opened before asks for room for its peak before it is read again.
    if (known > 0) {
        bool stopped = false;
        impl->hold = detail::holdForDocument(holder, known, terms.givenBackOnRequest, terms.stopped, &stopped);
        if (stopped)
            throw PdfError("the open was stopped while it waited for memory");
    }
    OpenTally tally(impl->context->allocations);
    std::optional<Document> read;
    try {
        const ReadStop stop(impl->context->allocations, terms.stop);
        read.emplace(readOpened(std::move(impl), path));
    } catch (const PdfError &) {
        if (wasStopped())
            throw PdfError("the open was stopped");
        throw;
    }
    if (wasStopped())
        throw PdfError("the open was stopped");
    Document opened = std::move(*read);
    // A file changed while it was read is another version than the one named before.
    if (!file.empty() && detail::fileIdentity(path) == file) {
        detail::nameFileVersion(opened.mImpl->doc, file);
        // Its layers for every later open of the version; not from an open that went on
        // past a refusal, whose groups may have been read short.
        if (opened.knownWhole())
            detail::shareLayerTable(file, opened.mImpl->doc);
    }
    const int64_t kept = tally.bytes();
    measure.measured(tally.peak());
    if (!file.empty())
        detail::rememberPassingCost(file, tally.peak() - kept);
    detail::returnFreedMemory(tally.peak() - kept);
    if (opened.mImpl->hold.bytes() == 0)  // read already: it holds its cost without waiting
        opened.mImpl->hold = detail::holdForDocument(holder, kept, terms.givenBackOnRequest, {});
    else
        opened.mImpl->hold.keepOnly(kept);
    if (opened.mImpl->hold.bytes() == 0) {  // what the thread's documents keep (PdfMemory.h)
        opened.mImpl->context->allocations.kept += kept;
        opened.mImpl->keptAtOpen = kept;
    }
    return opened;
}

int64_t Document::heldOfBudget() const { return mImpl->hold.bytes(); }

bool Document::knownWhole() const { return !mImpl->interrupted; }

Document Document::readOpened(std::unique_ptr<Impl> impl, const std::string &path)
{
    fz_context *ctx = impl->ctx();
    const int64_t interruptionsBefore = impl->context->allocations.interruptions;
    pdf_document *doc = nullptr;
    try {
        detail::mu(ctx, [&] { doc = pdf_open_document(ctx, path.c_str()); });
    } catch (const PdfError &e) {
        throw PdfError(e.code(), e.what(), Refusal::Unreadable);
    }
    impl->doc = doc;
    impl->readFromFile = true;
    int needs = 0;
    detail::mu(ctx, [&] { needs = pdf_needs_password(ctx, doc); });
    if (needs)
        throw PdfError("the document needs a password", Refusal::NeedsPassword);
    detail::PageTreeReport tree;
    try {
        detail::mu(ctx, [&] { detail::mendPageTree(ctx, doc, &tree); });
    } catch (const PdfError &e) {
        if (tree.tooMany)  // keeping some of them would lose the rest without a word
            throw PdfError(detail::pageTreeFault(tree), Refusal::Unreadable);
        // The tree stays as the file has it: its pages are what the library finds.
        const std::string why = e.what();
        detail::mu(ctx, [&] { fz_warn(ctx, "the page tree cannot be mended: %s", why.c_str()); });
    }
    impl->treeIndex = tree.index;
    // The nodes of a tree rebuilt are never read again, but the library keeps what it read.
    if (tree.mended && !tree.index) {
        int repaired = 0;
        detail::mu(ctx, [&] { repaired = pdf_was_repaired(ctx, doc); });
        if (!repaired)
            detail::mu(ctx, [&] { detail::releaseUnheldFileObjects(ctx, doc); });
    }
    if (tree.unreadableCount > 0) {
        impl->treeFault = detail::lostPageFault(false);
        impl->unreadable.assign(size_t(tree.pages), false);
        impl->tooDeep.assign(size_t(tree.pages), false);
        for (int i = 0; i < tree.unreadableCount; ++i)
            impl->unreadable[size_t(tree.unreadable[i])] = true;
        for (int i = 0; i < tree.tooDeepCount; ++i)
            impl->tooDeep[size_t(tree.tooDeepPages[i])] = true;
    }
    fz_free(ctx, tree.unreadable);
    fz_free(ctx, tree.tooDeepPages);
    // A file repaired into nothing opens without complaint: refuse it here, not later.
    const int pages = impl->countPages();
    if (pages <= 0)
        throw PdfError("the document has no pages", Refusal::NoPages);
    if (tree.unreadableCount >= pages)
        throw PdfError(std::string("no page of the document can be read: ") + detail::pageTreeFault(tree),
                       Refusal::Unreadable);
    // Before anything asks for a layer or draws a page, on whatever thread opens it.
    // Read ahead, every group is read to be matched, and the library keeps what it read:
    // 10,000 groups of long names held hundreds of megabytes in every context.
    int repaired = 0;
    detail::mu(ctx, [&] { repaired = pdf_was_repaired(ctx, doc); });
    const bool mayLetGo = !impl->treeIndex && !repaired;
    const bool layersReadHere =
        detail::readLayersAhead(ctx, doc, mayLetGo, impl->version ? detail::fileIdentity(*impl->version) : std::string());
    if (layersReadHere && mayLetGo) {
        detail::mu(ctx, [&] { repaired = pdf_was_repaired(ctx, doc); });
        if (!repaired)
            detail::mu(ctx, [&] { detail::releaseUnheldFileObjects(ctx, doc); });
    }
    // An open that went on past a refusal (the library passes over many failures).
    impl->interrupted = impl->context->allocations.interruptions != interruptionsBefore;
    return Document(std::move(impl));
}

Document Document::create()
{
    return createOn(std::make_unique<Impl>());
}

Document Document::createBeside(const Document &beside)
{
    detail::checkThread(beside.mImpl->context);
    return createOn(std::make_unique<Impl>(beside.mImpl->context));
}

bool Document::sharesContextWith(const Document &other) const { return mImpl->context == other.mImpl->context; }

Document Document::createOn(std::unique_ptr<Impl> impl)
{
    fz_context *ctx = impl->ctx();
    pdf_document *doc = nullptr;
    detail::mu(ctx, [&] { doc = pdf_create_document(ctx); });
    impl->doc = doc;
    return Document(std::move(impl));
}

int Document::pageCount() const
{
    CallGuard g(*mImpl);
    return mImpl->countPages();
}

std::optional<FileVersion> Document::fileVersion() const
{
    CallGuard g(*mImpl);
    return mImpl->version;
}

bool Document::pageReadable(int index) const
{
    CallGuard g(*mImpl);
    if (index < 0 || index >= mImpl->countPages())
        return false;
    return size_t(index) >= mImpl->unreadable.size() || !mImpl->unreadable[size_t(index)];
}

std::vector<int> Document::unreadablePages(bool onlyTooDeep) const
{
    static_assert(kPageTreeLevelsRead == detail::kMaxPageTreeDepth);
    CallGuard g(*mImpl);
    std::vector<int> pages;
    const std::vector<bool> &which = onlyTooDeep ? mImpl->tooDeep : mImpl->unreadable;
    const size_t count = std::min(which.size(), size_t(std::max(mImpl->countPages(), 0)));
    for (size_t i = 0; i < count; ++i)
        if (which[i])
            pages.push_back(int(i));
    return pages;
}

PdfPageBoxes Document::pageBoxes(int index) const
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    double v[4][4] = {};
    int ok[4] = {0, 0, 0, 0};
    int rotate = 0;
    pdf_document *doc = mImpl->doc;
    detail::mu(ctx, [&] {
        pdf_obj *page = pdf_lookup_page_obj(ctx, doc, index);
        readBoxArray(ctx, pdf_dict_get(ctx, page, PDF_NAME(BleedBox)), v[0], &ok[0]);
        readBoxArray(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox)), v[1], &ok[1]);
        readBoxArray(ctx, pdf_dict_get(ctx, page, PDF_NAME(TrimBox)), v[2], &ok[2]);
        readBoxArray(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)), v[3], &ok[3]);
        rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
    });
    PdfPageBoxes boxes;
    for (int i = 0; i < 4; ++i)
        if (ok[i])
            boxes.setBBox(i + 1, PdfRect(v[i][0], v[i][3], v[i][2], v[i][1]));
    boxes.orientation = foldRotation(rotate);
    return boxes;
}

int Document::rawRotation(int index) const
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    int rotate = 0;
    detail::mu(ctx, [&] {
        pdf_obj *page = pdf_lookup_page_obj(ctx, mImpl->doc, index);
        rotate = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate)));
    });
    return rotate;
}

void Document::setRotation(int index, int degrees)
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    const int folded = foldRotation(degrees);
    detail::mu(ctx, [&] {
        pdf_obj *page = pdf_lookup_page_obj(ctx, mImpl->doc, index);
        pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), folded);
    });
}

void Document::setBox(int index, int code, const std::optional<PdfRect> &box)
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    pdf_obj *key = boxName(code);
    if (!key)
        throw PdfError("unknown page box code " + std::to_string(code));
    fz_context *ctx = mImpl->ctx();
    const bool put = box.has_value();
    const PdfRect r = box.value_or(PdfRect());
    detail::mu(ctx, [&] {
        pdf_obj *page = pdf_lookup_page_obj(ctx, mImpl->doc, index);
        if (put) {
            pdf_obj *arr = pdf_dict_put_array(ctx, page, key, 4);
            pdf_array_push_real(ctx, arr, r.Left);
            pdf_array_push_real(ctx, arr, r.Bottom);
            pdf_array_push_real(ctx, arr, r.Right);
            pdf_array_push_real(ctx, arr, r.Top);
        } else {
            pdf_dict_del(ctx, page, key);
        }
    });
}

void Document::addBlankPage(const PdfRect &mediaBox, int rotation, int at)
{
    CallGuard g(*mImpl);
    const int n = mImpl->countPages();
    if (at < -1 || at > n)
        throw PdfError("page position out of range");
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    const fz_rect rect = fz_make_rect(float(mediaBox.Left), float(mediaBox.Bottom), float(mediaBox.Right),
                                      float(mediaBox.Top));
    const int rot = foldRotation(rotation);
    mImpl->restoreFileTree();
    detail::mu(ctx, [&] {
        pdf_obj *res = nullptr;
        fz_buffer *buf = nullptr;
        pdf_obj *page = nullptr;
        fz_var(res);
        fz_var(buf);
        fz_var(page);
        fz_try(ctx)
        {
            res = pdf_new_dict(ctx, doc, 1);
            buf = fz_new_buffer(ctx, 1);
            page = pdf_add_page(ctx, doc, rect, rot, res, buf);
            pdf_insert_page(ctx, doc, at, page);
        }
        fz_always(ctx)
        {
            pdf_drop_obj(ctx, page);
            fz_drop_buffer(ctx, buf);
            pdf_drop_obj(ctx, res);
        }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    mImpl->layerUse.reset();
    mImpl->pagesRearranged();
}

void Document::deletePage(int index)
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    fz_context *ctx = mImpl->ctx();
    mImpl->restoreFileTree();
    detail::mu(ctx, [&] { pdf_delete_page(ctx, mImpl->doc, index); });
    mImpl->layerUse.reset();
    mImpl->pagesRearranged();
}

void Document::importPage(const Document &source, int srcIndex, int at)
{
    importPage(source, srcIndex, at, Parts::Whole);
}

void Document::importPageFrame(const Document &source, int srcIndex, int at)
{
    importPage(source, srcIndex, at, Parts::Frame);
}

void Document::importPageFrameAndAnnotations(const Document &source, int srcIndex, int at)
{
    importPage(source, srcIndex, at, Parts::FrameAndAnnotations);
}

bool Document::refitPageFrame(int index, const Document &source, int srcIndex)
{
    CallGuard g(*mImpl, CallGuard::kReads);
    const Impl &src = *source.mImpl;
    detail::checkThread(src.context);
    if (src.context != mImpl->context)
        throw PdfError("a page cannot be imported from a document of another library context");
    src.checkPage(srcIndex);
    mImpl->checkPage(index);
    // Its layers came along with the first page imported from it.
    if (std::none_of(mImpl->grafts.begin(), mImpl->grafts.end(),
                     [&](const std::unique_ptr<Impl::Graft> &gr) { return gr->source == src.serial; }))
        return false;
    fz_context *ctx = mImpl->ctx();
    mImpl->restoreFileTree();
    int refitted = 0;
    detail::mu(ctx, [&] {
        refitted = detail::refitFrame(ctx, src.lookupPage(srcIndex), mImpl->lookupPage(index), srcIndex + 1);
    });
    return refitted != 0;
}

void Document::Impl::checkSource(const Impl &src) const
{
    detail::checkThread(src.context);
    if (&src == this)
        throw PdfError("a document cannot import its own pages");
    // An error raised on another context would find no frame and end the process.
    if (src.context != context)
        throw PdfError("a page cannot be imported from a document of another library context");
}

Document::Impl::Graft &Document::Impl::graftFrom(const Impl &src, bool *made)
{
    for (auto &gr : grafts)
        if (gr->source == src.serial) {
            *made = false;
            return *gr;
        }
    auto fresh = std::make_unique<Graft>();
    fresh->source = src.serial;
    fresh->map.dst = doc;
    fresh->map.src = pdf_keep_document(ctx(), src.doc);
    grafts.push_back(std::move(fresh));
    *made = true;
    return *grafts.back();
}

void Document::importPage(const Document &source, int srcIndex, int at, Parts parts)
{
    const bool frameOnly = parts == Parts::Frame;
    const detail::GraftedParts grafted = parts == Parts::Whole                 ? detail::GraftedParts::Whole
                                         : parts == Parts::FrameAndAnnotations ? detail::GraftedParts::FrameAndAnnotations
                                                                               : detail::GraftedParts::Frame;
    CallGuard g(*mImpl, CallGuard::kReads);
    const Impl &src = *source.mImpl;
    mImpl->checkSource(src);
    src.checkPage(srcIndex);
    const int n = mImpl->countPages();
    if (at < -1 || at > n)
        throw PdfError("page position out of range");
    const int newIndex = at < 0 ? n : at;
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;

    bool made = false;
    Impl::Graft &graft = mImpl->graftFrom(src, &made);
    detail::GraftMap &map = graft.map;
    // A frame draws nothing and brings no layers: the first page that draws does, unless
    // they came before it.
    const bool withLayers = !graft.layers && !frameOnly;
    map.prepare(ctx);
    mImpl->restoreFileTree();
    // The copy's verdict is the page's in its file (a frame draws nothing).
    const detail::PageVerdict origin = src.verdictOf(srcIndex);
    int changedLayers = 0;
    try {
        detail::mu(ctx, [&] {
            pdf_obj *srcPage = src.lookupPage(srcIndex);
            changedLayers = detail::graftPage(ctx, map, srcPage, srcIndex + 1, at, withLayers, grafted);
        });
    } catch (...) {
        detail::graftAbandon(map);
        mImpl->pagesRearranged();
        throw;
    }
    detail::graftCommit(map);
    graft.layers = graft.layers || withLayers;
    mImpl->layerUse.reset();
    mImpl->pagesRearranged();
    if (origin.file && !frameOnly) {
        int num = 0;
        detail::mu(ctx, [&] { num = pdf_to_num(ctx, mImpl->lookupPage(newIndex)); });
        mImpl->importedFrom[num] = origin;
    }

    if (changedLayers) {
        // The library may have read the layer list already: it is read again, the
        // visibilities chosen so far kept.
        try {
            detail::rereadLayers(ctx, doc);
        } catch (...) {
            // A page whose import failed half-way must not stay behind.
            detail::mu(ctx, [&] { pdf_delete_page(ctx, doc, newIndex); });
            mImpl->pagesRearranged();
            throw;
        }
    }
}

int Document::layerCount() const
{
    CallGuard g(*mImpl);
    int n = 0;
    detail::mu(mImpl->ctx(), [&] { n = pdf_count_layers(mImpl->ctx(), mImpl->doc); });
    return n;
}

// Each layer call asks the count in the same library frame: the viewer and the render
// threads go through every layer of a document of 100,000 of them.
std::string Document::layerName(int layer) const
{
    CallGuard g(*mImpl);
    fz_context *ctx = mImpl->ctx();
    const char *name = nullptr;
    detail::mu(ctx, [&] {
        if (layer >= 0 && layer < pdf_count_layers(ctx, mImpl->doc))
            name = pdf_layer_name(ctx, mImpl->doc, layer);
    });
    return detail::boundedLayerName(name);
}

bool Document::layerVisible(int layer) const
{
    CallGuard g(*mImpl);
    fz_context *ctx = mImpl->ctx();
    int on = 0;
    detail::mu(ctx, [&] {
        if (layer >= 0 && layer < pdf_count_layers(ctx, mImpl->doc))
            on = pdf_layer_is_enabled(ctx, mImpl->doc, layer);
    });
    return on != 0;
}

void Document::setLayerVisible(int layer, bool visible)
{
    CallGuard g(*mImpl);
    fz_context *ctx = mImpl->ctx();
    detail::mu(ctx, [&] {
        if (layer >= 0 && layer < pdf_count_layers(ctx, mImpl->doc))
            pdf_enable_layer(ctx, mImpl->doc, layer, visible ? 1 : 0);
    });
}

bool Document::layerHasContent(int layer) const
{
    CallGuard g(*mImpl, CallGuard::kReads);
    const int count = layerCount();
    if (layer < 0 || layer >= count)
        return false;
    if (!mImpl->layerUse || mImpl->layerUse->size() != size_t(count)) {
        std::vector<bool> used(size_t(count), false);
        for (int i = 0, n = pageCount(); i < n; ++i)
            for (const int h : layersUsed(i))
                if (h < count)
                    used[size_t(h)] = true;
        mImpl->layerUse = std::move(used);
    }
    return (*mImpl->layerUse)[size_t(layer)];
}

int Document::objectCount() const
{
    CallGuard g(*mImpl);
    int n = 0;
    detail::mu(mImpl->ctx(), [&] { n = pdf_xref_len(mImpl->ctx(), mImpl->doc); });
    return n;
}

void Document::setMessageHandler(MessageHandler handler) { mImpl->handler = std::move(handler); }

// The layers' configuration is the file's own here: the copy the library reads a large
// one through (PdfLayerRead.h) is in its place only while it is read.
void Document::save(const std::string &path) const
{
    CallGuard g(*mImpl);
    mImpl->restoreFileTree();  // the index's window is not written: the file's tree is
    pdf_write_options o = pdf_default_write_options;
    o.do_compress = 1;
    o.do_compress_images = 1;
    o.do_compress_fonts = 1;
    o.do_garbage = 1;
    mImpl->saveWith(path, o);
}

}  // namespace pdflib
