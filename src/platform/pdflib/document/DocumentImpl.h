#pragma once
// Private to the PDF layer: what a Document holds.
#include "platform/pdflib/context/PdfReadNote.h"
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/context/PdfDocumentBudget.h"
#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfGraft.h"
#include "platform/pdflib/document/PdfPageIndex.h"
#include "platform/pdflib/PdfDocument.h"

#include <optional>
#include <unordered_map>
#include <vector>

namespace pdflib {

struct Document::Impl {
    detail::DocumentHold hold;  // first: given back after the document's memory is freed
    std::shared_ptr<detail::Context> context;
    pdf_document *doc = nullptr;
    int64_t keptAtOpen = 0;  // of a document not held against the budget: what its open kept
    uint64_t serial = 0;  // names the document as a graft source
    MessageHandler handler;

    // One graft map per source document, so that pages imported one after the other
    // share their resources and the source's optional-content groups.
    struct Graft {
        uint64_t source = 0;
        detail::GraftMap map;  // map.src is kept alive with the map
        bool layers = false;   // the source's layer list has been copied through it
    };
    std::vector<std::unique_ptr<Graft>> grafts;
    // The map of the copies from src, made (*made) when there is none yet.
    Graft &graftFrom(const Impl &src, bool *made);
    // Refuses a source nothing may be copied from here: this document, or one of another
    // library context (the copy reads the source's objects in this context's error frame).
    void checkSource(const Impl &src) const;
    mutable std::optional<std::vector<bool>> layerUse;  // which layers some content uses
    std::vector<bool> unreadable;  // by page index: stand-ins for pages a damaged tree lost
    std::vector<bool> tooDeep;     // by page index: those of them lost below the depth the tree is read to
    std::string treeFault;         // what lost the others ("the document's page tree is damaged")

    // The pages' objects in order, kept while the page tree stays as it was: a lookup
    // from the root reads every kid before the page, so importing the pages of a flat
    // tree of hundreds one by one read the tree over and over.
    mutable std::vector<pdf_obj *> pageIndex;  // kept references
    mutable uint64_t pageIndexVersion = ~uint64_t(0);
    uint64_t treeVersion = 0;  // changes with every change of the page tree
    // When the pages of a tree with a node of thousands of kids are found by number
    // (PdfPageIndex.h; they are never listed whole).
    detail::PageIndex *treeIndex = nullptr;
    // Before the tree is changed or written: the file's own tree again, since the index
    // counts no edits and the wide nodes gave up their kids.
    void restoreFileTree();
    // Some library work on the document was refused memory or made to leave from inside
    // its own work (PageAllocations::interruptions): what it was building may be left
    // half-built (Document::knownWhole).
    mutable bool interrupted = false;

    // The verdicts on the pages of the file version the document was opened from
    // (PdfPageVerdicts.h), its pages as the file has them while none was added, removed
    // or moved; and, by their object numbers, the file pages that pages imported from
    // another document are copies of.
    std::shared_ptr<detail::FileVerdicts> verdicts;
    std::optional<FileVersion> version;  // the file's when it was opened
    bool pagesAsOpened = true;
    std::unordered_map<int, detail::PageVerdict> importedFrom;
    // The page at index as its file version has it (none: it belongs to none).
    detail::PageVerdict verdictOf(int index) const;
    // Pages were added, removed or moved.
    void pagesRearranged();

    Impl();
    explicit Impl(std::shared_ptr<detail::Context> on);
    ~Impl();
    // The page object at index, as pdf_lookup_page_obj finds it (borrowed); inside
    // the library's frame.
    pdf_obj *lookupPage(int index) const;
    // Call whenever pages are added, removed or moved.
    void pageTreeChanged();
    fz_context *ctx() const { return context->ctx; }
    // Throws for an index out of range and for a page that could not be read. Called
    // as a page's read begins: the file's objects nothing holds are let go now and then
    // (PdfFileObjects.h), so a caller holds no borrowed object of the document across it.
    void checkPage(int index) const;
    // Opened from a file: its own objects can be read again (a document made here has
    // none but its own edits).
    bool readFromFile = false;
    mutable detail::UnheldObjectsPace unheldPace;
    int countPages() const;
    void saveWith(const std::string &path, const pdf_write_options &options) const;
};

// Checks the thread and routes library messages to the document's handler while it lives;
// marks the document when the library's work in the call was interrupted.
// `reads`: the call reads the document by its nature (its content, a copy of its
// objects), whether or not the library has to lex anything for it; on the main thread
// it is counted as such (PdfMainThreadReads.h). The name is the caller's, for the count.
class CallGuard {
public:
    enum Reads { kHeld, kReads };
    explicit CallGuard(const Document::Impl &impl, Reads reads = kHeld, const char *name = __builtin_FUNCTION());
    ~CallGuard();
    CallGuard(const CallGuard &) = delete;
    CallGuard &operator=(const CallGuard &) = delete;

private:
    detail::DocumentCallName mName;
    const Document::Impl &mImpl;
    int64_t mInterruptions;
    std::optional<MessageScope> mScope;
};

// Folds any angle to 0, 90, 180 or 270, rounding to the nearest quarter turn.
int foldRotation(int degrees);

}  // namespace pdflib
