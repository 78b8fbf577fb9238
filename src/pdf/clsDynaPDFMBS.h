#pragma once
// The program's document: an in-memory working document into which pages of one
// opened file are imported (page numbers from 1), with the comparison's additions:
// an identifier, the page map, the page-box code, a custom rendering rectangle, the
// rectangle queries and index-based layers.
//
// Main thread only (library objects belong to the thread that made them); workers
// render from their own documents and get what they need of this one in their jobs.
// The box code, the custom rectangle and the page map may be read from any thread.
#include "model/clsPageMap.h"
#include "pdf/FileStamp.h"
#include "pdf/NilObjectException.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfPageInputs.h"
#include "platform/pdflib/PdfTypes.h"

#include <QImage>
#include <QString>
#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class clsDynaPDFParseInterface;
class clsPDFTextStack;

// One optional-content group as the layer queries see it.
struct clsDynaPDFOCG {
    QString Name;
    bool IsEmpty = true;     // no content of the document is marked with it
    bool IsVisible = false;
};

class clsDynaPDFMBS {
public:
    // 100 is stored as 4; every other code unchanged.
    explicit clsDynaPDFMBS(qint64 boxCode);
    virtual ~clsDynaPDFMBS();
    clsDynaPDFMBS(const clsDynaPDFMBS &) = delete;
    clsDynaPDFMBS &operator=(const clsDynaPDFMBS &) = delete;

    // --- the library's document operations -------------------------------------
    // A new, empty in-memory working document (the previous one is dropped).
    bool CreateNewPDF();
    // Opens a new empty page at the end of the working document.
    bool Append();
    bool HaveOpenPage() const { return mOpenPage > 0; }
    // Closes the open page.
    bool EndPage();
    // Kept for the callers; the library behind needs no import options.
    void SetImportFlags(qint64 flags) { mImportFlags = flags; }
    // Opens the file to import pages from. Refuses (pdflib::PdfError, after the Error
    // event) a file that is not a PDF, is damaged, needs a password or has no pages.
    // Only password type 0 without a password is supported. Once `stop` (when given) is
    // set, the read ends soon and the file is refused.
    void OpenImportFile(const QString &path, qint64 passwordType = 0, const QString &password = QString(),
                        const std::atomic<bool> *stop = nullptr);
    void CloseImportFile();
    // True when this thread has the version of the file at `path` open for importing
    // already: a working document of it opens at once, sharing that read.
    static bool IsImportOpenHere(const QString &path);
    // Lets this thread's next working documents of the file share this one's read (for
    // a document opened on another thread and handed to this one).
    void ShareImportHere() const;
    // Pages of the opened import file; 0 when none is open.
    qint64 GetInPageCount() const;
    // Whether page `page` (from 1) of the import file can be read: false for the pages
    // a damaged page tree claims but that could not be found (their imports fail).
    bool IsInPageReadable(qint64 page) const;
    // The pages of the import file (from 1) that cannot be read, ascending; `onlyTooDeep`:
    // those that lie deeper in its page tree than the levels read
    // (pdflib::Document::kPageTreeLevelsRead).
    std::vector<qint64> unreadableInPages(bool onlyTooDeep = false) const;
    // Why OpenImportFile refused a file, in words for the user (for the explanation
    // of the alert), such as "The document is protected by a password."; empty when
    // the failure says nothing about the file.
    static QString refusalReason(const std::exception &e);
    // The file opened for importing (empty when none).
    QString importFilePath() const { return mImportPath; }
    // This wrapper and `other` read one open of the same version of their import file.
    bool sharesImportWith(const clsDynaPDFMBS &other) const;
    // Imports page `page` (from 1) of the import file into the open page, which then
    // has the imported page's boxes, rotation, layers and annotations. What it draws
    // stays in the file: parsing, reading the text of, listing the layers used by and
    // rendering the page read the file's page (while the import file is open), so the
    // import copies the same few objects whatever the page draws with. Only the
    // scales 1 are supported. False when there is no open page, no such page, or the
    // library failed (reported through Error).
    bool ImportPageEx(qint64 page, double scaleX, double scaleY);
    // As ImportPageEx, but the open page gets only the imported page's boxes and
    // rotation (and its file's layers): a page to measure whose pictures come from
    // the file itself.
    bool ImportPageFrame(qint64 page);
    // Brings the import file's layers into the working document now, as the first page
    // imported from it would (pdflib::Document::importLayersOf): the copy grows with the
    // file's layers, and is made on the thread that opens. False when the library failed
    // (reported through Error): the first page imported brings them then.
    bool ImportLayers();
    // The working document takes no layers of its file, now or with its pages: the
    // visibilities it is given are kept beside it for its render jobs. For a document that
    // only measures frames and hands out jobs (the check's), whose file's layer list would
    // otherwise be copied on the thread that starts it.
    void keepLayersAside();
    // The working document's only page, one ImportPageFrame made, takes the frame of
    // import page `page` in its place (pdflib::Document::refitPageFrame): a check that
    // measures page after page on it keeps no page it measured before. False, changing
    // nothing and telling nothing, when there is no such page to refit or import page
    // `page` cannot be read (ImportPageFrame then says why).
    bool RefitPageFrame(qint64 page);
    bool DeletePage(qint64 page);
    // A digest of everything page `page` (from 1) of the import file is drawn from
    // when renders apply the layer visibilities `layers` (see pdflib::PageInputDigests);
    // none when its inputs cannot be known in full. Objects shared between pages
    // are read once while the import file and the layers stay the same.
    std::optional<pdflib::PageInputDigest> importPageInputs(qint64 page, const std::vector<bool> &layers) const;
    // The bytes of that page's content streams as its digest reads them (pdflib::PageInputDigests::
    // contentBytes): pages whose counts differ have different digests.
    std::optional<int64_t> importPageContentBytes(qint64 page, const std::vector<bool> &layers) const;
    qint64 GetPageCount() const;
    // The boxes and orientation of a page of the working document as they are now;
    // null when there is no such page.
    std::shared_ptr<const PdfPageBoxes> GetPage(qint64 page) const;
    // A box (codes 1..4) of the open page (page 1 when none is open); none when the
    // page lacks it.
    std::optional<PdfRect> GetBBox(qint64 code) const;
    bool SetBBox(qint64 code, double left, double bottom, double right, double top);
    // Turns the open page (page 1 when none is open) to the angle, folded to
    // 0/90/180/270; with no page at all it sets the angle of the next Append.
    bool SetOrientation(qint64 degrees);
    qint64 GetOrientation() const;

    // Layers of the working document, by their index in the document's list.
    qint64 GetOCGCount() const;
    std::optional<clsDynaPDFOCG> GetOCG(qint64 index) const;
    bool SetOCGState(qint64 index, bool visible, bool saveState);
    // The visibility of every layer, in index order (for render jobs).
    std::vector<bool> layerVisibilities() const;
    // Sets the visibilities of the first visible.size() layers, in one call; answers
    // whether one changed.
    bool setLayerVisibilities(const std::vector<bool> &visible);

    // Runs the open page's content (page 1 when none is open) through the parser; a page
    // ImportPageEx made runs its file page's.
    bool ParseContent(clsDynaPDFParseInterface &parser, qint64 flags);
    // The layers that page's content uses, ascending: the handles ParseContent's
    // begin-layer events name (-1 left out), read without the full parse where it can.
    std::vector<qint64> GetLayersUsed() const;

    // The text stack of the open page (page 1 when none is open). Text inside form
    // XObjects comes with the page's own, so a page has no templates to walk.
    bool InitStack(clsPDFTextStack &stack);
    bool GetPageText(clsPDFTextStack &stack);
    qint64 GetTemplCount() const { return 0; }
    bool EditTemplate(qint64) { return false; }
    bool EndTemplate() { return false; }
    // Negative when the text holds no right-to-left character.
    static qint64 IsBidiText(const QString &text);

    // Annotations of the open page (page 1 when none is open).
    qint64 GetPageAnnotCount() const;
    std::optional<pdflib::Annotation> GetPageAnnotEx(qint64 index) const;
    // All of them at once: reading them one by one rereads the page each time.
    std::vector<pdflib::Annotation> GetPageAnnots() const;

    // Renders a region of a page of the working document (see pdflib::RenderRequest).
    QImage renderRegion(qint64 page, const pdflib::RenderRequest &request) const;

    // --- the comparison's additions ----------------------------------------------
    QString getGUID() const { return mGUID; }

    qint64 getPDFBox() const;
    // Codes below 0 are ignored.
    void setPDFBox(qint64 boxCode);

    // A rectangle is stored and the box code becomes 5; none changes nothing.
    void setCustomRenderingBox(const std::optional<PdfRect> &rect);
    // The stored rectangle when its width and height are not 0, else the media box of
    // the page. Throws NilObjectException when the page is needed and missing.
    std::optional<PdfRect> getCustomRenderingRect(qint64 page) const;
    // The rectangle the box code names on the page, the media box when it names none.
    std::optional<PdfRect> getCurrentRenderingRect(qint64 page) const;
    // A box of page 1 (the page argument is not used); the media box for a missing box
    // or another code.
    std::optional<PdfRect> getRectForBox(qint64 page, qint64 boxCode) const;

    void CreatePageMap(qint64 pdfNum, qint64 pageCount);
    clsPageMapPtr getPageMap() const;
    void setPageMap(clsPageMapPtr map);
    // A copy of the other's page map; nothing when no other is given; throws
    // NilObjectException when the other has no page map.
    void copyPageMapFrom(const clsDynaPDFMBS *other);

    QString getLayerName(qint64 index) const;
    bool getLayerNotEmpty(qint64 index) const;
    bool getLayerVisibility(qint64 index) const;
    void setLayerVisibility(qint64 index, bool visible);
    // Throws NilObjectException when no other is given; a failing layer is passed over.
    void setAllLayerVisibilitiesFromOtherObj(const clsDynaPDFMBS *other);
    void initLayers() {}

    // The library's error event: answers 0 (go on); writes a log line in debug mode.
    virtual qint64 Error(qint64 code, const QString &message, qint64 type);

private:
    int pageIndexForQueries() const;  // 0-based index of the open page or page 1; -1 when none
    // The index in the import file of the page that working page `index` shows, whose
    // content stands for it; -1 for a page of the working document's own (blank, a frame).
    // Throws when the import file was closed since.
    int fileIndexOf(int index) const;
    void deleteWorkingPage(int index);
    bool layerHasContent(int layer) const;
    void reportFailure(const std::exception &e);

    const QString mGUID;
    pdflib::MessageHandler mMessages;  // the library's messages -> Error
    mutable std::mutex mFieldsLock;  // box code, custom rectangle, page map
    qint64 mPDFBox = 4;
    std::optional<PdfRect> mMyCustomRenderingRect;
    clsPageMapPtr mPageMap;

    pdflib::Document mDoc;
    std::shared_ptr<pdflib::Document> mImport;  // shared with the thread's other wrappers of the file's version
    mutable std::unique_ptr<pdflib::PageInputDigests> mImportInputs;  // of mImport
    // The digests of the import file's pages under `layers`, null when it has no page `page`.
    pdflib::PageInputDigests *importInputs(qint64 page, const std::vector<bool> &layers) const;
    // Makes the working document again on the library context of `import` when it lives
    // on another one (a read handed over by a long open).
    void takeContextOf(const pdflib::Document &import);
    QString mImportPath;
    std::optional<FileStamp> mImportStamp;  // the version read, when it stayed that version while read
    qint64 mImportFlags = 0;
    qint64 mOpenPage = 0;           // 1-based; 0 when no page is open
    qint64 mNextOrientation = 0;
    // Every page of mDoc is a blank one made here, at mNextOrientation: what
    // takeContextOf remakes on another context.
    bool mOnlyBlankPages = true;
    bool mLayersAside = false;
    // By working page: the import page (from 1) ImportPageEx brought in, 0 for the others.
    std::vector<qint64> mPagesFrom;
    std::vector<bool> mVisibilitiesAside;  // with mLayersAside: what setLayerVisibilities was given
};

using clsDynaPDFMBSPtr = std::shared_ptr<clsDynaPDFMBS>;
