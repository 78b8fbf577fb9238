/*
 * Keeps an in-memory working document beside one file opened for importing, and answers queries
 * from whichever of the two holds the content. A page is imported by opening the file, appending a
 * blank page and letting the import take that page's place; mPagesFrom notes, for each working
 * page, the file page that stands for its content. Parsing, text, layer use and rendering ask
 * fileIndexOf which document to read, while boxes and annotations come from the working document.
 * Wrappers on one thread share a single open of the same file version through tOpenImports. The
 * box code, custom rectangle and page map are guarded by mFieldsLock.
 */
#include "pdf/clsDynaPDFMBS.h"

#include "foundation/modDebug.h"
#include "foundation/modV4TextHelpers.h"
#include "pdf/clsDynaPDFParseInterface.h"
#include "pdf/clsPDFTextStack.h"
#include "pdf/FileStamp.h"
#include "platform/pdflib/PdfError.h"

#include <algorithm>

namespace {

// The size of a page opened by Append before anything is imported into it (A4).
const PdfRect kNewPageBox(0, 841.8898, 595.2756, 0);

// The custom code 5 fails this test, as do 0 and negative codes, so callers must handle a custom
// rectangle before they ask for a page box.
bool validBoxCode(qint64 code) { return code >= kBoxBleed && code <= kBoxMedia; }

}  // namespace

void clsPDFTextStack::load(const pdflib::TextRecord &r)
{
    FontSize = r.fontSize;
    FontName = QString::fromStdString(r.fontName);
    ctm = r.ctm;
    tm = r.tm;
    TextWidth = r.textWidth;
    SpaceWidth = r.spaceWidth;
    TextLen = r.textLen;
    // The stack object is reused from record to record, so the pieces of the previous one must go
    // before the new ones are added.
    mPieces.clear();
    for (const auto &p : r.pieces)
        mPieces.push_back(QString::fromUcs4(p.data(), qsizetype(p.size())));
}

void clsPDFTextStack::clearRecord()
{
    FontSize = 0;
    FontName.clear();
    ctm = tm = PdfMatrix();
    TextWidth = SpaceWidth = 0;
    // A TextLen of 0 is what tells TextExtraction::ParseText that a failed first step left no
    // record to add.
    TextLen = 0;
    mPieces.clear();
}

clsDynaPDFMBS::clsDynaPDFMBS(qint64 boxCode)
    : mGUID(modV4Globals::GenerateGUID_MBS(false)), mPDFBox(boxCode == 100 ? 4 : boxCode),
      mDoc(pdflib::Document::create())
{
    // The handler captures this and is kept as a member, because each document that later replaces
    // mDoc has to be given it again.
    mMessages = [this](pdflib::MessageKind kind, const std::string &m) {
        Error(kind == pdflib::MessageKind::Error ? -1 : 0, QString::fromStdString(m), qint64(kind));
    };
    mDoc.setMessageHandler(mMessages);
}

clsDynaPDFMBS::~clsDynaPDFMBS() = default;

qint64 clsDynaPDFMBS::Error(qint64 code, const QString &message, qint64 type)
{
    (void)type;
    if (modDebug::gDebuggingON)
        modDebug::debug("clsDynaPDFMBS.Error: " + QString::number(code) + ": " + message);
    return 0;
}

void clsDynaPDFMBS::reportFailure(const std::exception &e)
{
    // Only a PdfError carries a code of its own; other exceptions are reported as -1.
    const auto *pe = dynamic_cast<const pdflib::PdfError *>(&e);
    Error(pe ? pe->code() : -1, QString::fromUtf8(e.what()), 1);
}

// --- working document ---------------------------------------------------------------

bool clsDynaPDFMBS::CreateNewPDF()
{
    try {
        // The new document is built aside and moved in once complete, so a failure leaves the old
        // one and its page list as they were. The import file stays open either way.
        pdflib::Document fresh = pdflib::Document::create();
        fresh.setMessageHandler(mMessages);
        mDoc = std::move(fresh);
        mPagesFrom.clear();
        mOpenPage = 0;
        mOnlyBlankPages = true;
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool clsDynaPDFMBS::Append()
{
    try {
        mDoc.addBlankPage(kNewPageBox, int(mNextOrientation));
        // mPagesFrom must keep one entry per working page, in page order. The 0 marks a page whose
        // content is the working document's own.
        mPagesFrom.push_back(0);
        mOpenPage = mDoc.pageCount();
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool clsDynaPDFMBS::EndPage()
{
    // Answers whether a page was open. Queries made afterwards fall back to page 1 through
    // pageIndexForQueries.
    const bool had = mOpenPage > 0;
    mOpenPage = 0;
    return had;
}

namespace {

// The files opened for importing on this thread, by version (whatever path names the
// file): the working documents of one file (the viewer's and the check's, both sides
// when they are the same file) read it through one open. A file of millions of
// objects takes hundreds of megabytes for its cross-reference at each open.
struct OpenImport {
    FileStamp stamp;
    // Weak, so the list does not keep a file open: the read ends when the last wrapper holding it
    // lets go.
    std::weak_ptr<pdflib::Document> doc;
};
// One list per thread, so no lock is needed, and a read made on another thread is not found here
// until ShareImportHere adds it.
thread_local std::vector<OpenImport> tOpenImports;

// A document read by several working documents outlives any one of them: its messages
// are logged as Error logs them, without the wrapper.
void logImportMessage(pdflib::MessageKind kind, const std::string &message)
{
    if (modDebug::gDebuggingON)
        modDebug::debug("clsDynaPDFMBS.Error: " + QString::number(kind == pdflib::MessageKind::Error ? -1 : 0) +
                        ": " + QString::fromStdString(message));
}

std::shared_ptr<pdflib::Document> openedImport(const std::optional<FileStamp> &stamp)
{
    // Entries whose document is gone are dropped at every lookup, which keeps the list short and
    // lets the lock() below succeed for the entries that remain.
    std::erase_if(tOpenImports, [](const OpenImport &o) { return o.doc.expired(); });
    if (!stamp)
        return nullptr;
    for (const OpenImport &o : tOpenImports)
        if (o.stamp == *stamp)
            return o.doc.lock();
    return nullptr;
}

}  // namespace

void clsDynaPDFMBS::OpenImportFile(const QString &path, qint64 passwordType, const QString &password,
                                   const std::atomic<bool> *stop)
{
    // The previous file is let go before anything can fail, so after a refused open no import file
    // is left, not the old one.
    CloseImportFile();
    try {
        if (passwordType != 0 || !password.isEmpty())
            throw pdflib::PdfError("password-protected documents are not supported", pdflib::Refusal::NeedsPassword);
        // The stamp is taken before the read and compared again after it. If the two differ, or
        // the file gives no stamp, the document is used by this wrapper but neither listed nor
        // stamped, so no other wrapper finds it.
        const std::optional<FileStamp> stamp = FileStamp::of(path);
        std::shared_ptr<pdflib::Document> shared = openedImport(stamp);
        if (!shared) {
            // During the open, messages reach this wrapper's Error. Afterwards the document gets
            // logImportMessage, which holds no pointer to the wrapper and stays valid after it is
            // destroyed.
            const pdflib::MessageScope scope(&mMessages);  // repair messages while opening
            pdflib::Document::OpenTerms terms;
            terms.stop = stop;
            shared = std::make_shared<pdflib::Document>(pdflib::Document::open(path.toStdString(), terms));
            shared->setMessageHandler(logImportMessage);
            // A file that changed while it was read is not the version stamped.
            if (stamp && FileStamp::of(path) == stamp) {
                tOpenImports.push_back({*stamp, shared});
                mImportStamp = stamp;
            }
        } else {
            mImportStamp = stamp;
            takeContextOf(*shared);
        }
        // Set last, so mImport is either null or a file that was opened in full.
        mImport = std::move(shared);
        mImportPath = path;
    } catch (const std::exception &e) {
        reportFailure(e);
        // Thrown on after being logged, so that the caller can pass it to refusalReason.
        throw;
    }
}

void clsDynaPDFMBS::takeContextOf(const pdflib::Document &import)
{
    if (mDoc.sharesContextWith(import))
        return;
    // A read handed over by a long open lives on the context of the thread that made
    // it; pages are imported within one context only. Until its import is chosen a
    // working document holds only the blank pages made for it, all of one orientation:
    // those are made again (a page imported or changed would be lost).
    if (!mOnlyBlankPages)
        throw std::logic_error("clsDynaPDFMBS.takeContextOf - the working document holds more than blank pages");
    // The replacement is completed before it is moved in. It gets the same number of blank pages,
    // so mOpenPage stays valid: with two pages and page 2 open, page 2 is open afterwards too, and
    // both entries of mPagesFrom are 0.
    pdflib::Document beside = pdflib::Document::createBeside(import);
    beside.setMessageHandler(mMessages);
    for (int i = 0; i < mDoc.pageCount(); ++i)
        beside.addBlankPage(kNewPageBox, int(mNextOrientation));
    mDoc = std::move(beside);
    mPagesFrom.assign(size_t(mDoc.pageCount()), 0);
}

bool clsDynaPDFMBS::IsImportOpenHere(const QString &path) { return openedImport(FileStamp::of(path)) != nullptr; }

void clsDynaPDFMBS::ShareImportHere() const
{
    // Must be called on the thread that is to share the read, since the list belongs to the
    // calling thread. A file that changed while it was read has no stamp and is not listed, and a
    // version already listed is not added twice.
    if (mImport && mImportStamp && !openedImport(mImportStamp))
        tOpenImports.push_back({*mImportStamp, mImport});
}

void clsDynaPDFMBS::CloseImportFile()
{
    // The digests are built over *mImport, so they go before it. mPagesFrom is left alone: pages
    // already imported still point to the file, and fileIndexOf throws when their content is asked
    // for.
    mImportInputs.reset();
    mImport.reset();
    mImportPath.clear();
    mImportStamp.reset();
}

bool clsDynaPDFMBS::sharesImportWith(const clsDynaPDFMBS &other) const
{
    // Two wrappers without an import file do not count as sharing one, although their null
    // pointers are equal.
    return mImport && mImport == other.mImport;
}

qint64 clsDynaPDFMBS::GetInPageCount() const { return mImport ? mImport->pageCount() : 0; }

bool clsDynaPDFMBS::IsInPageReadable(qint64 page) const
{
    return mImport && page >= 1 && page <= GetInPageCount() && mImport->pageReadable(int(page - 1));
}

std::vector<qint64> clsDynaPDFMBS::unreadableInPages(bool onlyTooDeep) const
{
    std::vector<qint64> pages;
    if (!mImport)
        return pages;
    for (const int index : mImport->unreadablePages(onlyTooDeep))
        pages.push_back(qint64(index) + 1);
    return pages;
}

QString clsDynaPDFMBS::refusalReason(const std::exception &e)
{
    // An exception that is not a PdfError counts as Refusal::None and gives the empty string.
    const auto *pe = dynamic_cast<const pdflib::PdfError *>(&e);
    switch (pe ? pe->refusal() : pdflib::Refusal::None) {
    case pdflib::Refusal::NeedsPassword: return QStringLiteral("The document is protected by a password.");
    case pdflib::Refusal::NoPages: return QStringLiteral("The document has no pages.");
    case pdflib::Refusal::Unreadable:
        return QStringLiteral("The file cannot be read or is damaged beyond repair (%1).").arg(QString::fromUtf8(e.what()));
    default: return QString();
    }
}

bool clsDynaPDFMBS::ImportPageEx(qint64 page, double scaleX, double scaleY)
{
    if (!mImport || mOpenPage <= 0 || page < 1 || page > GetInPageCount())
        return false;
    if (scaleX != 1.0 || scaleY != 1.0) {
        Error(-1, "ImportPageEx: only unscaled imports are supported", 1);
        return false;
    }
    try {
        // The working page is asked for its boxes, rotation, annotations and layers; what
        // it draws is read from the file's page (the render threads read the file
        // itself), so its content and resources are not copied: a page of 120,000 fonts
        // with resources of their own comes in as quickly as one of a single font.
        const int at = int(mOpenPage - 1);
        // With page 3 open, at is 2: the imported page goes in at index 2 and pushes the blank
        // page to index 3, which is then deleted. mPagesFrom is changed in the same two steps. The
        // page count is the same as before and mOpenPage still names the imported page.
        mDoc.importPageFrameAndAnnotations(*mImport, int(page - 1), at);
        mOnlyBlankPages = false;
        mPagesFrom.insert(mPagesFrom.begin() + at, page);
        deleteWorkingPage(at + 1);  // the empty page that was open
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

pdflib::PageInputDigests *clsDynaPDFMBS::importInputs(qint64 page, const std::vector<bool> &layers) const
{
    if (!mImport || page < 1 || page > GetInPageCount())
        return nullptr;
    // The digests are kept for one set of visibilities at a time. The pointer returned is
    // borrowed: it ends with the next call for other layers, or when the import file is closed.
    if (!mImportInputs || mImportInputs->layers() != layers)
        mImportInputs = std::make_unique<pdflib::PageInputDigests>(*mImport, layers);
    return mImportInputs.get();
}

std::optional<pdflib::PageInputDigest> clsDynaPDFMBS::importPageInputs(qint64 page,
                                                                       const std::vector<bool> &layers) const
{
    try {
        pdflib::PageInputDigests *inputs = importInputs(page, layers);
        // No value can mean no such page, inputs that cannot be known, or a failure, so two empty
        // answers do not show that two pages are alike.
        return inputs ? inputs->page(int(page - 1)) : std::nullopt;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsDynaPDFMBS.importPageInputs - ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

std::optional<int64_t> clsDynaPDFMBS::importPageContentBytes(qint64 page, const std::vector<bool> &layers) const
{
    try {
        // Uses the same kept digests as importPageInputs, so asking for both with the same layers
        // does not build them twice.
        pdflib::PageInputDigests *inputs = importInputs(page, layers);
        return inputs ? inputs->contentBytes(int(page - 1)) : std::nullopt;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsDynaPDFMBS.importPageContentBytes - ") + QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

bool clsDynaPDFMBS::ImportPageFrame(qint64 page)
{
    if (!mImport || mOpenPage <= 0 || page < 1 || page > GetInPageCount())
        return false;
    try {
        const int at = int(mOpenPage - 1);
        mDoc.importPageFrame(*mImport, int(page - 1), at);
        mOnlyBlankPages = false;
        // The entry is 0, not the page number: content queries then stay with the working page,
        // which has only the frame, and do not read the file.
        mPagesFrom.insert(mPagesFrom.begin() + at, 0);
        deleteWorkingPage(at + 1);  // the empty page that was open
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool clsDynaPDFMBS::ImportLayers()
{
    if (!mImport)
        return false;
    try {
        // Made again on another context (takeContextOf), the document loses them with
        // their graft map: the first page imported then brings them again.
        mDoc.importLayersOf(*mImport);
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool clsDynaPDFMBS::RefitPageFrame(qint64 page)
{
    // Works only on a document of exactly one page. IsInPageReadable also covers a missing import
    // file and a page number out of range, so mImport can be used below.
    if (GetPageCount() != 1 || !IsInPageReadable(page))
        return false;
    try {
        if (!mDoc.refitPageFrame(0, *mImport, int(page - 1)))
            return false;
        mOpenPage = 1;  // as ImportPageFrame leaves it
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool clsDynaPDFMBS::DeletePage(qint64 page)
{
    if (page < 1 || page > GetPageCount())
        return false;
    try {
        deleteWorkingPage(int(page - 1));
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    // The open page is kept by its number, so it moves with the pages before it: with page 3 open,
    // deleting page 1 makes it page 2, deleting page 3 leaves none open, and deleting page 4
    // changes nothing.
    if (mOpenPage == page)
        mOpenPage = 0;
    else if (mOpenPage > page)
        --mOpenPage;
    return true;
}

qint64 clsDynaPDFMBS::GetPageCount() const { return mDoc.pageCount(); }

void clsDynaPDFMBS::deleteWorkingPage(int index)
{
    // The library goes first: if it throws, the page list still matches the document.
    mDoc.deletePage(index);
    if (index >= 0 && size_t(index) < mPagesFrom.size())
        mPagesFrom.erase(mPagesFrom.begin() + index);
}

int clsDynaPDFMBS::fileIndexOf(int index) const
{
    // Blank pages and frames hold 0 and end here, so they can be queried without an import file.
    // For the others the number turns from 1-based to 0-based: file page 7 is stored as 7 and
    // returned as 6. A result of 0 or more therefore means that mImport is set, and callers use it
    // without a test of their own.
    if (index < 0 || size_t(index) >= mPagesFrom.size() || mPagesFrom[size_t(index)] < 1)
        return -1;
    if (!mImport)
        throw pdflib::PdfError("the file the page was imported from is closed");
    return int(mPagesFrom[size_t(index)] - 1);
}

std::shared_ptr<const PdfPageBoxes> clsDynaPDFMBS::GetPage(qint64 page) const
{
    if (page < 1 || page > GetPageCount())
        return nullptr;
    return std::make_shared<const PdfPageBoxes>(mDoc.pageBoxes(int(page - 1)));
}

int clsDynaPDFMBS::pageIndexForQueries() const
{
    const qint64 n = GetPageCount();
    // An open page number beyond the page count is treated as if no page were open.
    if (mOpenPage > 0 && mOpenPage <= n)
        return int(mOpenPage - 1);
    return n > 0 ? 0 : -1;
}

std::optional<PdfRect> clsDynaPDFMBS::GetBBox(qint64 code) const
{
    const int index = pageIndexForQueries();
    if (index < 0 || !validBoxCode(code))
        return std::nullopt;
    return mDoc.pageBoxes(index).BBox(int(code));
}

bool clsDynaPDFMBS::SetBBox(qint64 code, double left, double bottom, double right, double top)
{
    const int index = pageIndexForQueries();
    if (index < 0 || !validBoxCode(code))
        return false;
    try {
        // PdfRect takes left, top, right, bottom, while this method takes left, bottom, right,
        // top; the two vertical values change places here.
        mDoc.setBox(index, int(code), PdfRect(left, top, right, bottom));
        // takeContextOf would remake this page with the standard box and lose the change, so the
        // document no longer counts as holding only blank pages.
        mOnlyBlankPages = false;
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

bool clsDynaPDFMBS::SetOrientation(qint64 degrees)
{
    const int index = pageIndexForQueries();
    if (index < 0) {
        mOnlyBlankPages = mOnlyBlankPages && (mDoc.pageCount() == 0 || degrees % 360 == mNextOrientation);
        // Nothing is turned yet; Append gives the angle to the next page. Full turns fall away:
        // 450 becomes 90.
        mNextOrientation = degrees % 360;
        return true;
    }
    try {
        mDoc.setRotation(index, int(degrees % 360));
        // A page turned to another angle than mNextOrientation could not be remade as it is.
        // Turning it back does not set the flag again; only CreateNewPDF does.
        mOnlyBlankPages = mOnlyBlankPages && degrees % 360 == mNextOrientation;
        return true;
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
}

qint64 clsDynaPDFMBS::GetOrientation() const
{
    const int index = pageIndexForQueries();
    // With no page, the answer is the angle the next Append will use.
    return index < 0 ? mNextOrientation : mDoc.pageBoxes(index).Orientation();
}

// --- layers of the library -------------------------------------------------------------

qint64 clsDynaPDFMBS::GetOCGCount() const { return mDoc.layerCount(); }

std::optional<clsDynaPDFOCG> clsDynaPDFMBS::GetOCG(qint64 index) const
{
    if (index < 0 || index >= GetOCGCount())
        return std::nullopt;
    clsDynaPDFOCG g;
    g.Name = QString::fromStdString(mDoc.layerName(int(index)));
    g.IsEmpty = !layerHasContent(int(index));
    g.IsVisible = mDoc.layerVisible(int(index));
    return g;
}

bool clsDynaPDFMBS::layerHasContent(int layer) const
{
    // The working document cannot answer alone: the content of a page from ImportPageEx stays in
    // the file. Each such page is looked up there, while blank pages and frames are passed over.
    // Throws, through fileIndexOf, when such a page is left and its file is closed.
    if (mDoc.layerHasContent(layer))
        return true;
    // The layers of a working document are its file's, in the file's order.
    for (size_t i = 0; i < mPagesFrom.size(); ++i)
        if (const int from = fileIndexOf(int(i)); from >= 0) {
            const std::vector<int> used = mImport->layersUsed(from);
            if (std::find(used.begin(), used.end(), layer) != used.end())
                return true;
        }
    return false;
}

bool clsDynaPDFMBS::SetOCGState(qint64 index, bool visible, bool saveState)
{
    (void)saveState;  // visibilities live with the working document only
    if (index < 0 || index >= GetOCGCount())
        return false;
    // True means that the layer exists, not that its visibility changed.
    mDoc.setLayerVisible(int(index), visible);
    return true;
}

// Call this before the visibilities are set: those already in the working document are not carried
// over, and layerVisibilities answers an empty list until setLayerVisibilities fills it. The
// methods for a single layer go on using the working document.
void clsDynaPDFMBS::keepLayersAside() { mLayersAside = true; }

std::vector<bool> clsDynaPDFMBS::layerVisibilities() const
{
    return mLayersAside ? mVisibilitiesAside : mDoc.layerVisibilities();
}

bool clsDynaPDFMBS::setLayerVisibilities(const std::vector<bool> &visible)
{
    if (!mLayersAside)
        return mDoc.setLayerVisibilities(visible);
    // The lists are compared whole, so another length counts as a change too: going from {true} to
    // {true, true} answers true.
    const bool changed = visible != mVisibilitiesAside;
    mVisibilitiesAside = visible;
    return changed;
}

// --- content, text, annotations, rendering -------------------------------------------

bool clsDynaPDFMBS::ParseContent(clsDynaPDFParseInterface &parser, qint64 flags)
{
    (void)flags;
    const int index = pageIndexForQueries();
    if (index < 0)
        return false;
    // Exceptions are not caught here, unlike in InitStack: a closed import file or a failing parse
    // reaches the caller.
    if (const int from = fileIndexOf(index); from >= 0)
        mImport->parseContent(from, parser);
    else
        mDoc.parseContent(index, parser);
    return true;
}

std::vector<qint64> clsDynaPDFMBS::GetLayersUsed() const
{
    const int index = pageIndexForQueries();
    if (index < 0)
        return {};
    // Follows the same choice of document as ParseContent, so that both name layers of the same
    // page content.
    const int from = fileIndexOf(index);
    const std::vector<int> used = from >= 0 ? mImport->layersUsed(from) : mDoc.layersUsed(index);
    return std::vector<qint64>(used.begin(), used.end());
}

bool clsDynaPDFMBS::InitStack(clsPDFTextStack &stack)
{
    const int index = pageIndexForQueries();
    if (index < 0)
        return false;
    try {
        // Inside the try, so a page whose import file was closed gives false and a report, not an
        // exception. On success the stack holds the records but is not yet on the first one;
        // GetPageText steps to it.
        const int from = fileIndexOf(index);
        stack.setRecords(from >= 0 ? mImport->textRecords(from) : mDoc.textRecords(index));
    } catch (const std::exception &e) {
        reportFailure(e);
        return false;
    }
    return true;
}

bool clsDynaPDFMBS::GetPageText(clsPDFTextStack &stack) { return stack.next(); }

qint64 clsDynaPDFMBS::IsBidiText(const QString &text)
{
    // Converted to whole code points first, so a character stored as a surrogate pair is judged as
    // one. Callers must test for >= 0, as 0 is a find too.
    const QList<uint> u = text.toUcs4();
    return pdflib::firstRightToLeftChar(std::u32string(u.begin(), u.end()));
}

qint64 clsDynaPDFMBS::GetPageAnnotCount() const
{
    const int index = pageIndexForQueries();
    return index < 0 ? 0 : qint64(mDoc.annotations(index).size());
}

std::optional<pdflib::Annotation> clsDynaPDFMBS::GetPageAnnotEx(qint64 i) const
{
    auto all = GetPageAnnots();
    if (i < 0 || i >= qint64(all.size()))
        return std::nullopt;
    return all[size_t(i)];
}

std::vector<pdflib::Annotation> clsDynaPDFMBS::GetPageAnnots() const
{
    const int index = pageIndexForQueries();
    if (index < 0)
        return {};
    // Read from the working document for imported pages as well, since ImportPageEx copies the
    // annotations, unlike the content.
    return mDoc.annotations(index);
}

QImage clsDynaPDFMBS::renderRegion(qint64 page, const pdflib::RenderRequest &request) const
{
    // A missing page is an exception here, where GetPage answers null, so an empty image is not
    // used to say that there is no such page.
    if (page < 1 || page > GetPageCount())
        throw NilObjectException("clsDynaPDFMBS.renderRegion - no page " + std::to_string(page));
    const int from = fileIndexOf(int(page - 1));
    return from >= 0 ? mImport->renderRegion(from, request) : mDoc.renderRegion(int(page - 1), request);
}

// --- box code and rendering rectangles ----------------------------------------------

qint64 clsDynaPDFMBS::getPDFBox() const
{
    std::lock_guard lock(mFieldsLock);
    return mPDFBox;
}

void clsDynaPDFMBS::setPDFBox(qint64 boxCode)
{
    if (boxCode < 0)
        return;
    std::lock_guard lock(mFieldsLock);
    // A custom rectangle stored earlier is kept: getCurrentRenderingRect stops using it once the
    // code is not 5, but getCustomRenderingRect still returns it.
    mPDFBox = boxCode;
}

void clsDynaPDFMBS::setCustomRenderingBox(const std::optional<PdfRect> &rect)
{
    if (!rect)
        return;
    // The rectangle and its code change under one lock, so a reader on another thread does not
    // find code 5 without the rectangle that belongs to it.
    std::lock_guard lock(mFieldsLock);
    mMyCustomRenderingRect = rect;
    mPDFBox = 5;
}

std::optional<PdfRect> clsDynaPDFMBS::getCustomRenderingRect(qint64 page) const
{
    std::optional<PdfRect> custom;
    {
        // Only the copy is made under the lock; it is released before the page is read from the
        // library.
        std::lock_guard lock(mFieldsLock);
        custom = mMyCustomRenderingRect;
    }
    // A rectangle without area counts as not set: one 0 wide and 100 high gives the media box.
    if (custom && custom->Width() != 0 && custom->Height() != 0)
        return custom;
    const auto p = GetPage(page);
    if (!p)
        throw NilObjectException("clsDynaPDFMBS.getCustomRenderingRect - no page " + std::to_string(page));
    return p->BBox(kBoxMedia);
}

std::optional<PdfRect> clsDynaPDFMBS::getCurrentRenderingRect(qint64 page) const
{
    qint64 code;
    std::optional<PdfRect> custom;
    {
        // Both values are read under the same lock, so they belong together even if another thread
        // sets a new box meanwhile.
        std::lock_guard lock(mFieldsLock);
        code = mPDFBox;
        custom = mMyCustomRenderingRect;
    }
    // The rectangle is taken as stored, even with a width or height of 0, unlike in
    // getCustomRenderingRect. Code 5 without a rectangle falls through to the media box.
    if (code == 5 && custom)
        return custom;
    const auto p = GetPage(page);
    if (!p)
        throw NilObjectException("clsDynaPDFMBS.getCurrentRenderingRect - no page " + std::to_string(page));
    std::optional<PdfRect> candidate;
    if (validBoxCode(code))
        candidate = p->BBox(int(code));
    return candidate ? candidate : p->BBox(kBoxMedia);
}

std::optional<PdfRect> clsDynaPDFMBS::getRectForBox(qint64 page, qint64 boxCode) const
{
    (void)page;  // always page 1, the one page a comparison document holds
    const auto p = GetPage(1);
    if (!p)
        throw NilObjectException("clsDynaPDFMBS.getRectForBox - the working document has no page");
    std::optional<PdfRect> r;
    // Code 5 is no page box, so it gives the media box here even when a custom rectangle is
    // stored.
    if (validBoxCode(boxCode))
        r = p->BBox(int(boxCode));
    return r ? r : p->BBox(kBoxMedia);
}

// --- page map ------------------------------------------------------------------------

void clsDynaPDFMBS::CreatePageMap(qint64 pdfNum, qint64 pageCount)
{
    // The map is built before the lock is taken, so readers wait only for the pointer to change.
    auto map = std::make_shared<clsPageMap>(pdfNum, pageCount);
    std::lock_guard lock(mFieldsLock);
    mPageMap = std::move(map);
}

clsPageMapPtr clsDynaPDFMBS::getPageMap() const
{
    // The lock covers the pointer, not the map behind it: the caller gets the same map this
    // document holds, not a copy.
    std::lock_guard lock(mFieldsLock);
    return mPageMap;
}

void clsDynaPDFMBS::setPageMap(clsPageMapPtr map)
{
    std::lock_guard lock(mFieldsLock);
    mPageMap = std::move(map);
}

void clsDynaPDFMBS::copyPageMapFrom(const clsDynaPDFMBS *other)
{
    if (!other)
        return;
    // getPageMap has released the other document's lock before this one's is taken. Holding both
    // could block two documents copying from each other, and copying from itself would lock the
    // same mutex twice.
    const clsPageMapPtr theirs = other->getPageMap();
    if (!theirs)
        throw NilObjectException("clsDynaPDFMBS.copyPageMapFrom - the other document has no page map");
    clsPageMapPtr copy = theirs->clone();
    std::lock_guard lock(mFieldsLock);
    mPageMap = std::move(copy);
}

// --- layers by index ---------------------------------------------------------------------

QString clsDynaPDFMBS::getLayerName(qint64 index) const
{
    if (index < 0 || index >= GetOCGCount())
        return QString();
    // The name the document holds, not GetOCG's whole record: its emptiness is a run of
    // the page's content, which a list of names must not cost the window.
    return QString::fromStdString(mDoc.layerName(int(index)));
}

bool clsDynaPDFMBS::getLayerNotEmpty(qint64 index) const
{
    if (index < 0 || index >= GetOCGCount())
        return false;
    // Goes through the whole layer record, so it may read the content of imported pages; it costs
    // far more than getLayerName or getLayerVisibility.
    const auto g = GetOCG(index);
    if (!g)
        throw NilObjectException("clsDynaPDFMBS.getLayerNotEmpty - no layer object");
    return !g->IsEmpty;
}

bool clsDynaPDFMBS::getLayerVisibility(qint64 index) const
{
    if (index < 0 || index >= GetOCGCount())
        return false;
    // The flag alone: the whole layer object would read the page's content.
    return mDoc.layerVisible(int(index));
}

void clsDynaPDFMBS::setLayerVisibility(qint64 index, bool visible)
{
    if (index < 0 || index >= GetOCGCount())
        return;
    SetOCGState(index, visible, false);
}

void clsDynaPDFMBS::setAllLayerVisibilitiesFromOtherObj(const clsDynaPDFMBS *other)
{
    if (!other)
        throw NilObjectException("clsDynaPDFMBS.setAllLayerVisibilitiesFromOtherObj - no other document");
    // Layers are matched by index, not by name. If the other document has 5 layers and this one 3,
    // indexes 3 and 4 are ignored by setLayerVisibility; with fewer there, the remaining layers
    // here keep their state.
    const qint64 n = other->GetOCGCount();
    for (qint64 i = 0; i < n; ++i) {
        try {
            const auto g = other->GetOCG(i);
            if (!g)
                continue;
            setLayerVisibility(i, g->IsVisible);
        } catch (const std::exception &) {
            // one layer that cannot be read leaves the others to be taken over
        }
    }
}
