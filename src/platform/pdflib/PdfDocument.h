#pragma once
// A PDF document of the PDF layer: a file opened for reading and importing, or an
// in-memory working document that pages of other documents are imported into.
// Page indices are 0-based here. A document belongs to the thread that made it.
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfMessages.h"
#include "platform/pdflib/PdfText.h"
#include "platform/pdflib/PdfTypes.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <QImage>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pdflib {

// What one region render does: the clip is in PDF user space (the frame of the page
// boxes), the rotation is clockwise on screen and replaces the page's own /Rotate,
// the scale is pixels per point.
struct RenderRequest {
    PdfRect clip;
    int rotation = 0;     // a multiple of 90; other values are rounded to the nearest
    double scale = 1.0;   // > 0
    bool annotations = false;
};

// A page's annotations are read from this many entries of its /Annots at most, each
// annotation once: a page that lists one annotation a million times (the library makes
// an annotation of every entry) is read, imported and listed in moments.
constexpr int kMaxPageAnnotations = 10000;

// One annotation of a page, read raw from its dictionary.
struct Annotation {
    int handle = 0;               // object number; 0 for an annotation held directly
    std::string subtype;          // "Square", "Link", "Highlight", ...
    PdfRect rect;                 // /Rect in PDF user space (left, top, right, bottom)
    std::optional<uint32_t> color;          // /C as 0xRRGGBB
    std::optional<uint32_t> interiorColor;  // /IC as 0xRRGGBB
    int flags = 0;                // /F
    std::string contents;         // /Contents, UTF-8
    std::string modDate;          // /M as written ("D:20240131235959+01'00'"), UTF-8
    std::string author;           // /T, UTF-8
    int place = 0;                // its place in the page's /Annots, from 0
};

// Renders above this many pixels are refused.
constexpr int64_t kMaxRenderPixels = 400'000'000;

class Document {
public:
    // Opens a PDF file. Refuses (PdfError, with its refusal()) a file that is not a
    // PDF, is damaged beyond repair, needs a password or has no page that can be read.
    // A page tree that loops, miscounts or nests deeper than any real file (100,000
    // levels) is rebuilt from the pages found. Where a node lost a kid (a loop, a kid
    // too deep or not in the file), the pages it claims beyond those found stay in the
    // count, as pages that cannot be read, and say why; a count that only lies (all
    // kids read) gives the pages found.
    static Document open(const std::string &path);
    // How an open holds the process memory budget when the file's own memory (its
    // cross-reference, object streams and page tree) is large against it (PdfMemory.h).
    struct OpenTerms {
        // Kept by a cache that closes it between jobs when documentRoomWanted().
        bool givenBackOnRequest = false;
        // While this says no, the open may wait for room; empty: it never waits. An
        // open whose wait is stopped is refused.
        std::function<bool()> stopped;
        // Once this is set the read is refused memory, so that the library gives up
        // within moments wherever it is, and the open is refused; it also ends a wait.
        const std::atomic<bool> *stop = nullptr;
    };
    static Document open(const std::string &path, const OpenTerms &terms);
    // True when opening the file may take a while (seconds for a file of millions of
    // objects): what an open of it cost, or is guessed to cost, is large against the
    // memory budget, or its trailer names kObjectsOpenedAside objects or more (the open
    // reads each, and of a file of many layers, reads the layers and copies them into
    // its working document: 250 ms at 100,000). Reads a few kilobytes of the file at most.
    static bool mayTakeLong(const std::string &path);
    static constexpr int kObjectsOpenedAside = 10000;
    // A new in-memory document without pages.
    static Document create();
    // The same, on the library context `beside` lives on: pages move only between
    // documents of one context (a long open's documents keep the context of the thread
    // that read them after they are handed over), so a document that will import pages
    // of `beside` is made with this.
    static Document createBeside(const Document &beside);
    // Whether both live on one library context, so that pages may move between them.
    bool sharesContextWith(const Document &other) const;

    Document(Document &&) noexcept;
    Document &operator=(Document &&) noexcept;
    ~Document();

    int pageCount() const;
    // The version of its file the document was opened from (none: made in memory, or the
    // file could not be read), which a job that gives up one of its pages carries
    // (giveUpPage).
    std::optional<FileVersion> fileVersion() const;
    // What the document's own memory holds of the process budget: 0 for a file that
    // costs little to open.
    int64_t heldOfBudget() const;
    // False for a page of a damaged page tree that could not be found (and for an
    // index out of range). Every per-page call throws for such a page.
    bool pageReadable(int index) const;
    // The indices of the pages that cannot be read, in order (a page count of millions
    // is not asked page by page); `onlyTooDeep`: those that lie deeper in the page tree
    // than the kPageTreeLevelsRead levels it is read to.
    std::vector<int> unreadablePages(bool onlyTooDeep = false) const;
    static constexpr int kPageTreeLevelsRead = 100000;

    // Boxes read raw from the page dictionary (MediaBox and CropBox inherited,
    // BleedBox and TrimBox not), so an absent box stays absent; orientation is the
    // inherited /Rotate folded to 0, 90, 180 or 270.
    PdfPageBoxes pageBoxes(int index) const;
    // The /Rotate value as written (inherited), 0 when absent.
    int rawRotation(int index) const;
    // Writes /Rotate (folded to 0, 90, 180 or 270) into the page's own dictionary.
    void setRotation(int index, int degrees);
    // Writes a box (codes 1..4) into the page's own dictionary; std::nullopt removes it.
    void setBox(int index, int code, const std::optional<PdfRect> &box);

    // Appends an empty page with the given media box (or inserts it before `at`).
    void addBlankPage(const PdfRect &mediaBox, int rotation = 0, int at = -1);
    // Copies page `srcIndex` of `source` into this document, before `at` (-1 = at the
    // end). Resources are shared between imports from one source, the source's
    // optional content comes along (its layers keep working here) and the page's
    // annotations are copied without dragging in the rest of the source. Refuses a
    // source of another library context (sharesContextWith).
    void importPage(const Document &source, int srcIndex, int at = -1);
    // Brings the optional content of `source` along as importPage does with the first
    // page from it, without a page: the copy grows with the source's layers, so it is
    // made where the document is made (an opening thread), and no import from `source`
    // makes it again. Nothing once anything of `source` was imported here. Refuses a
    // source of another library context.
    void importLayersOf(const Document &source);
    // The page's frame only: its boxes, /Rotate and /UserUnit (and the source's optional
    // content, as importPage brings it). It draws nothing: a page to measure, when its
    // pictures come from the source file.
    void importPageFrame(const Document &source, int srcIndex, int at = -1);
    // As importPage, but of the page's own objects only its frame (as importPageFrame)
    // and its annotations come along, with the source's optional content: what a working
    // page is asked for while its drawing is read from the source. Its content, resources
    // and group stay behind, so the copy takes the same few objects whatever the page
    // draws with (120,000 fonts of resources of their own, or one). Parsing, reading the
    // text of or drawing the copy finds nothing: those go to the source's page.
    void importPageFrameAndAnnotations(const Document &source, int srcIndex, int at = -1);
    // Page `index`, one importPageFrame made from `source`, takes the frame of page
    // `srcIndex` of it in place of its own. No object is added: a page imported and
    // deleted stays in the document's objects, so a working page measured in turn for
    // a million pages would hold a million. False, changing nothing, when the page
    // draws something or no page of `source` was imported here before.
    bool refitPageFrame(int index, const Document &source, int srcIndex);
    void deletePage(int index);

    // Optional-content groups, by their index in /OCProperties/OCGs.
    int layerCount() const;
    // A layer's name is kept to this many bytes wherever the program holds it (here,
    // and in the working documents' copies of the layers): only a list shows it.
    static constexpr size_t kLayerNameBytes = 1024;
    std::string layerName(int layer) const;          // UTF-8, at most kLayerNameBytes
    bool layerVisible(int layer) const;
    void setLayerVisible(int layer, bool visible);
    // Every layer's visibility in index order, and the visibilities of the first
    // visible.size() layers set (those past the document's own left out; answers whether
    // one changed), each in one call whatever the number of layers: a render job carries
    // them all, and a file may have 100,000.
    std::vector<bool> layerVisibilities() const;
    bool setLayerVisibilities(const std::vector<bool> &visible);
    // True when some page's content (or a form it draws) is marked with the layer.
    bool layerHasContent(int layer) const;
    // The layers the page's content uses, ascending: those its marks (and the marks
    // of the forms it draws) name, and the /OC of the forms and pictures it draws,
    // membership dictionaries resolved to their groups; the same answer as running
    // the content through parseContent, read quickly where the content allows.
    // `quick` (optional) tells whether the quick read answered.
    std::vector<int> layersUsed(int index, bool *quick = nullptr) const;

    // Renders a region of a page into a new white-filled RGB32 picture of
    // trunc(width * scale) x trunc(height * scale) pixels (exchanged at 90 and 270).
    // An empty region gives a null picture; a region above kMaxRenderPixels throws.
    QImage renderRegion(int index, const RenderRequest &request) const;

    // Runs the page's content through a handler (rectangles, layer marks).
    void parseContent(int index, ContentHandler &handler) const;

    // The page's text as records: glyph runs of one font along one baseline.
    std::vector<TextRecord> textRecords(int index) const;

    // The page's annotations in /Annots order (every subtype, popups and links too), of
    // its first kMaxPageAnnotations entries; an entry naming an annotation listed before
    // is left out.
    std::vector<Annotation> annotations(int index) const;

    // Messages of the library while this document works go here (any thread-scope
    // handler is replaced for the duration of each call).
    void setMessageHandler(MessageHandler handler);

    // The objects the document holds (the length of its cross-reference table): what
    // imports have brought in.
    int objectCount() const;

    // Writes the document (used by the writer and for saving working documents), with the
    // file's own page tree put back first where the open found its pages by number.
    void save(const std::string &path) const;

    // No library work on the document was refused memory or made to leave from inside its
    // own work (a refused allocation, a stop or the time limit met where the library looks
    // at no cookie, a failure thrown into it): in the library of this version a refusal can
    // leave the document half-built, its later pages drawn wrong without an error. Work
    // ended by the interpreter at the cookie leaves nothing half-built.
    bool knownWhole() const;

    struct Impl;
    Impl &impl() const { return *mImpl; }

private:
    explicit Document(std::unique_ptr<Impl> impl);
    static Document createOn(std::unique_ptr<Impl> impl);
    static Document readOpened(std::unique_ptr<Impl> impl, const std::string &path);
    enum class Parts { Whole, FrameAndAnnotations, Frame };
    void importPage(const Document &source, int srcIndex, int at, Parts parts);
    std::unique_ptr<Impl> mImpl;
};

// True when the text holds right-to-left characters: the index of the first one,
// or -1 when there is none.
// A thread that opened documents for another calls this as it ends: the next thread that
// uses one of them takes every document the calling thread made (one thread at a time
// may use them), and the calling thread makes no more calls on them.
void handOverThreadDocuments();
// The calling thread, done with `doc`, hands it to the next thread that uses it, with
// every other document of its library context (the calling thread makes no more calls on
// them); when that context is the thread's own, its next document gets a new one.
void handOverDocument(const Document &doc);

int firstRightToLeftChar(const std::u32string &text);

}  // namespace pdflib
