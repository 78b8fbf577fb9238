#pragma once
// The comparison coordinator: the one object that owns a comparison. It holds both
// documents and their working documents, the current page pair, the raster and
// difference parameters, the page pictures and the difference outputs, the results
// queue, the workers, the observers and the all-pages check.
//
// Everything runs on the main thread except picReady, which workers call from their
// threads. Workers never see the documents or the records: each job carries a
// snapshot, and every render round (DoRasterize, a new difference, an all-pages
// check) has a generation number that its results carry; results of an older round
// are dropped, so a late picture never replaces a newer one.
#include "engine/coordinator/AlertsAfterward.h"
#include "engine/coordinator/CheckPairResults.h"
#include "engine/coordinator/DocumentOpening.h"
#include "engine/coordinator/clsColorProfileSet.h"
#include "engine/coordinator/ifAutocheckReport.h"
#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "engine/coordinator/PageTextReader.h"
#include "engine/difference/clsDifferenceOutputs.h"
#include "engine/geometry/PageSizes.h"
#include "engine/overlays/Annotations.h"
#include "engine/overlays/ContentRects.h"
#include "engine/overlays/ifOverlaySource.h"
#include "foundation/modV4Records.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "model/clsPageMap.h"
#include "model/clsRasterizationResult.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/clsPageText.h"
#include "pdf/FileStamp.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QString>
#include <atomic>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWidget;
class clsPDFRasterThread;
class clsRenderWorkerPool;
class clsRasterizationManagerTimer;
class clsThumbnailFolders;
class QTimer;
class CheckPairInputs;
class ifDisplayedPageSource;

class clsRasterizationManager {
public:
    // The program's coordinator is the one getSingletonInstance makes (through
    // modSingletonInstances::thePDFManager); tests make their own.
    clsRasterizationManager();
    ~clsRasterizationManager();
    clsRasterizationManager(const clsRasterizationManager &) = delete;
    clsRasterizationManager &operator=(const clsRasterizationManager &) = delete;

    static std::shared_ptr<clsRasterizationManager> getSingletonInstance();

    // The threads that render pages (default: the program's shared pool).
    void setRenderPool(clsRenderWorkerPool *pool) { mPool = pool; }
    // Makes this the coordinator the renderers and virtual pages reach on their own
    // (result hand-off, page objects, colour profiles, thumbnail folders).
    void installProgramServices();

    // Quit: cancels the all-pages check, stops taking results, stops the thumbnail
    // workers and waits until every page and difference worker has ended (the
    // render pool is shut down), save those still in the library's work a grace after
    // their stop, which are written off (modWrittenOffWork). The program's quit
    // sequence calls it before the coordinator and the render pool go.
    void cancelAndJoinWorkers();

    // --- state, creation and clearing ------------------------------------------------
    void clear(bool closeDocuments);
    bool getPDFsValid() const { return mPDF1 && mPDF2; }
    QImage getP1() const { return mPic1; }
    QImage getP2() const { return mPic2; }

    double PDF1VectorCenterX = 0, PDF1VectorCenterY = 0, PDF2VectorCenterX = 0, PDF2VectorCenterY = 0;
    double PDF1VectorCenterX_Temp = 0, PDF1VectorCenterY_Temp = 0;
    double PDF2VectorCenterX_Temp = 0, PDF2VectorCenterY_Temp = 0;
    double PDF1VectorOffsetX() const { return 0; }
    double PDF1VectorOffsetY() const { return 0; }
    double PDF2VectorOffsetX() const { return 0; }
    double PDF2VectorOffsetY() const { return 0; }

    // --- rendering cycle ----------------------------------------------------------------
    void DoRasterize();
    // Any thread: queues the result for processResults on the main thread.
    void picReady(const clsRasterizationResult &result);
    void processResults();
    void rasterizeDiffs(bool autoCheck);
    // False while no render of the current pair is under way (never set otherwise).
    bool mRasterizationInProcess = false;

    // --- difference outputs ---------------------------------------------------------
    QImage getPDiff(bool withFlags);
    QImage getPDiffsONLY() const { return mDiffOutputs.getPDiffsONLY(); }
    qint64 getNumDiffPixels() const { return mDiffOutputs.getNumDiffPixels(); }
    double getPercentDiffPixels() const { return mDiffOutputs.getPercentDiffPixels(); }
    // True when the last difference of the current pair could not be computed (the
    // pictures then show no difference picture, which is not "no difference").
    bool differenceFailed() const { return mDifferenceFailed; }
    // Whether the current round's picture of that type (kPDF1Page, kPDF2Page or
    // kDifference) is still on its way: asked for and neither delivered nor failed.
    // A view keeps its cover up meanwhile rather than show another page's picture.
    bool isPictureComing(qint64 type) const;
    // Whether the current round's page of PDF 1 or PDF 2 (kPDF1Page, kPDF2Page) could
    // not be rendered; for kDifference, whether either could not.
    bool isPictureFailed(qint64 type) const;
    // Why the current round's pages could not be rendered, where known ("" otherwise);
    // the first reason of PDF 1's and PDF 2's.
    QString pictureFailure() const;
    std::shared_ptr<Group2D> PDiffHighlightGroup2D();
    double HiliteGroup2DOriginalScale() const { return mDiffOutputs.HiliteGroup2DOriginalScale(); }
    void setHiliteGroup2DOriginalScale(double scale) { mDiffOutputs.setHiliteGroup2DOriginalScale(scale); }
    std::shared_ptr<Group2D> getGroup2DFromLowResPic(const QImage &picture) const;
    void colorizeDiffGroup2D(const QColor &color) { mDiffOutputs.colorizeDiffGroup2D(color); }
    QImage getCombineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2, const QImage &diff) const;

    // --- geometry ---------------------------------------------------------------------
    std::optional<PdfRect> getRasterRectForPDF(qint64 docNum, qint64 page, clsDynaPDFMBS &pdf1, clsDynaPDFMBS &pdf2,
                                               const clsPDFRasterParams &params) const;
    modAlignmentGeometry::BoxFlags getBoxBoolsForOnePDF(qint64 pdfNum) const;
    modAlignmentGeometry::BoxFlags getBoxBoolsForBothPDFs() const;
    float getCurrentPageHeight(qint64 pdfNum) const;
    float getCurrentPageWidth(qint64 pdfNum) const;
    std::optional<PdfRect> getCurrentPageMediaRect(qint64 pdfNum) const;

    // --- documents and thumbnails ----------------------------------------------------
    // A path; an empty one changes nothing besides box code 5 becoming 4. That change
    // is told to the observers (one paramsChanged), so the settings they show are the
    // ones in use.
    // A file that takes long to open is read on a thread of its own: the slot keeps what
    // it had until the read ends (observers then hear pdfOpened), and a file asked for
    // the slot meanwhile follows it.
    void setPDF1(const QString &filePath);
    void setPDF2(const QString &filePath);
    // Whether PDF pdfNum (1 or 2; 0: either) is being read on a thread of its own.
    bool isOpening(qint64 pdfNum = 0) const;
    void setPDF1Start(qint64 page);
    void setPDF2Start(qint64 page);
    // The thumbnail folder of document 1 or 2; empty for another number.
    QString getThumbnailFolder(qint64 pdfNum) const;
    // A newly loaded document's thumbnails wait for the pair on display this long at most.
    static constexpr qint64 kThumbnailsHeldAtMostMs = 5000;

    // --- current page and navigation -------------------------------------------------
    void setPage(qint64 page);
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();

    // --- parameters, display choices, unit, preferences -----------------------------
    void setRasterParams(const clsPDFRasterParams &params, bool notify);
    void setDiffParams(std::shared_ptr<clsPDFDifferenceParams> params, bool notify);
    void setDiffParams(const clsPDFDifferenceParams &params, bool notify);
    void setShowAnnotations(bool show);
    void setShowTextDiffs(bool show);
    void setUOM(qint64 uom);
    void savePrefs();

    // --- observers ----------------------------------------------------------------------
    void subscribe(ifPDFRasterizationObserver *observer);
    void unSubscribe(ifPDFRasterizationObserver *observer);
    qsizetype subscriberCount() const { return static_cast<qsizetype>(mSubscribers.size()); }
    void notifyListenersRasterizationBegun();
    void notifyListenersNewPage();
    void notifyListenersParamsChanged();
    void notifyListeners2Refresh();
    void notifyListenersNewUOM();
    void notifyListenersPageMappingChanged();
    void notifyListenersClearRequested();
    void notifyListenersAutoCheckProgress();
    void notifyListenersAutoCheckComplete();
    void notifyListenersAutoCheckCancelled(bool clearList);
    void notifyListeners2HighlightBBox(const PdfRect &rect, qint64 pdfNum);
    void notifyListeners2ClearHighlightedBBox();
    void notifyListeners2HighlightAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum);
    void notifyListeners2SelectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo);
    void notifyListenersMouseClickedAtPointInDoc(double x, double y);
    void notifyListenersDiffHighlightChanged();

    // --- page text -----------------------------------------------------------------------
    // Read on the calling thread from the working document: for tests and tools; the
    // windows read it through pageTextSource on a thread of their own (PageTextReader).
    clsPageTextPtr getPageTextForPDF(qint64 pdfNum, bool limitToCrop);
    // What that document's current page is read from: none without a document. Its
    // layer visibilities (one flag a layer of the document) only when asked for.
    std::optional<PageTextReader::Page> pageTextSource(qint64 pdfNum, bool withVisibilities = true) const;

    // --- all-pages check ----------------------------------------------------------------
    void doAutocheck(const modV4Globals::vhExportSettings &exportPrefs, std::shared_ptr<ifAutocheckReport> report);
    void cancelAutoCheck(bool clearList);
    bool AutocheckInProgress() const;
    void setAutocheckInProgress(bool v);
    bool cancelAutocheckRequested() const;
    void setCancelAutocheckRequested(bool v);
    bool autocheckExportingPDF() const;
    QString autocheckExportFile() const;
    void setAutocheckExportFile(const QString &path);
    qint64 currentAutoCheckPageNum() const;
    // The results of the last check by page pair: share (0..1) and count; -1 for a
    // pair that could not be compared.
    const CheckPairResults &autoCheckPairResults() const;
    CheckPairResults::Percents autoCheckResultsDict() const;
    CheckPairResults::Counts autoCheckPixelResultsDict() const;
    bool isAutoCheckPageError(qint64 pageNum) const;
    // Why the pair could not be rendered, where known ("" otherwise).
    QString autoCheckPageFailure(qint64 pageNum) const;
    // Whether the check takes a pair whose pages are drawn from the same inputs as
    // unchanged without drawing it (on by default; a report draws every pair anyway).
    void setAutoCheckSkipsUnchangedPairs(bool skip);
    // The pairs of the last check that were taken as unchanged without a picture.
    qint64 autoCheckPairsSkipped() const;
    // Of the last check with a report: the pairs whose pages draw alike, drawn once.
    qint64 autoCheckPagesDrawnOnce() const;
    // Of the check under way: the pairs done with that wait for their turn.
    qint64 autoCheckPairsWaiting() const;
    const std::vector<double> &autoCheckResults() const;
    // The report a cancelled check wrote: its file and the pairs it holds of how many.
    // Set before the observers hear of the cancel; cleared when the next check starts.
    struct PartialReport {
        QString file;
        qint64 pairs = 0, total = 0;
    };
    const std::optional<PartialReport> &autoCheckPartialReport() const;

    // --- layers ------------------------------------------------------------------------
    std::vector<clsDynaPDFOCG> getPDFLayersUsed(qint64 pdfNum) const;
    void setLayerVisibility(const std::vector<bool> &pdf1Layers, const std::vector<bool> &pdf2Layers);
    void setLayerVisibility(clsDynaPDFMBS *target, const clsDynaPDFMBS *source) const;

    // --- colour-management profiles -------------------------------------------------
    void initColorManagementProfilesEx(QWidget *window);
    // Builds the set when none is held (through the control window).
    std::optional<clsColorProfileSet> CMProfilesEX();
    void setCMProfilesEX(const std::optional<clsColorProfileSet> &set) { mCMProfilesEx = set; }

    // --- vector overlays (content rectangles and annotations) ---------------------
    modOverlays::RectListRef getPDFRectangles(qint64 pdfNum) const;
    void getAllPDFRectGraphics(const std::shared_ptr<Group2D> &g1, const std::shared_ptr<Group2D> &g2);
    std::optional<PdfRect> getDynaPDFRectForRectShapeIndex(qint64 pdfNum, qint64 index) const;
    void resetAllPDFRectGraphicsColor() { mContentRects.resetAllPDFRectGraphicsColor(); }
    std::shared_ptr<Group2D> mPDF1RectGraphics() const { return mContentRects.PDF1RectGraphics(); }
    std::shared_ptr<Group2D> mPDF2RectGraphics() const { return mContentRects.PDF2RectGraphics(); }
    const modOverlays::RectList &mPDF1Rects() const { return mContentRects.PDF1Rects(); }
    const modOverlays::RectList &mPDF2Rects() const { return mContentRects.PDF2Rects(); }
    std::optional<modOverlays::AnnotationList> getAnnotationsPDF1() const;
    std::optional<modOverlays::AnnotationList> getAnnotationsPDF2() const;
    DynaPDFAnnotationExRef getAnnotationAtPoint(qint64 pdfNum, double x, double y) const;
    void mouseCorrdinatesChanged(float x, float y, qint64 displayedPDF);
    void selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo);
    void setAnnotation2Highlight(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum);
    // The coordinator as the overlay operations and the page renderers see it.
    ifOverlaySource &overlaySource() const;

    // --- accessors ---------------------------------------------------------------------
    qint64 getCurrentPage() const { return mCurrentPageNum; }
    qint64 getCurrentPageNum() const { return mCurrentPageNum; }
    qint64 getNumPages() const;
    qint64 getActualPageNumPDF1(qint64 page) const;
    qint64 getActualPageNumPDF2(qint64 page) const;
    clsDynaPDFMBSPtr getPDF1() const { return mPDF1; }
    clsDynaPDFMBSPtr getPDF2() const { return mPDF2; }
    std::shared_ptr<Group2D> getPDF1DisplayedPageBoxes() const { return mPDF1DisplayedPageBoxes; }
    std::shared_ptr<Group2D> getPDF2DisplayedPageBoxes() const { return mPDF2DisplayedPageBoxes; }
    QString getPDF1FolderItem() const { return mPDF1File; }
    QString getPDF2FolderItem() const { return mPDF2File; }
    QString getPDF1ParentDirectory() const;
    QString getPDF1Path() const { return mPDF1Path; }
    QString getPDF2Path() const { return mPDF2Path; }
    qint64 getPDF1TotalPageCount() const { return mPDF1 ? mPDF1TotalPageCount : 0; }
    qint64 getPDF2TotalPageCount() const { return mPDF2 ? mPDF2TotalPageCount : 0; }
    clsPageMapPtr getPDF1PageMap() const { return mPDF1 ? mPDF1->getPageMap() : nullptr; }
    clsPageMapPtr getPDF2PageMap() const { return mPDF2 ? mPDF2->getPageMap() : nullptr; }
    qint64 getPDF1MappedPageCount() const;
    qint64 getPDF2MappedPageCount() const;
    clsVirtualPageListPtr getPDF1VirtualPagesClone() const;
    clsVirtualPageListPtr getPDF2VirtualPagesClone() const;
    clsVirtualPageListPtr getPDF1VirtualPagesHiddenClone() const;
    clsVirtualPageListPtr getPDF2VirtualPagesHiddenClone() const;
    // The current page of the working document as it is now; none before a page pair
    // was imported.
    std::shared_ptr<const PdfPageBoxes> getPDF1PageObject() const;
    std::shared_ptr<const PdfPageBoxes> getPDF2PageObject() const;
    // What the pickers' own renders of a shown page take along: the file version the
    // shown document of side pdfNum (1 or 2) was read from, and the threads that draw
    // pages (null: the program's shared pool).
    const std::optional<FileStamp> &getShownFileStamp(qint64 pdfNum) const { return stampFor(pdfNum == 1 ? mPDF1 : mPDF2); }
    clsRenderWorkerPool *getRenderPool() const { return mPool; }
    // The coordinator's own record (its identity lasts as long as the coordinator).
    const clsPDFRasterParams &getRasterParams() const { return *mRasterParams; }
    clsPDFRasterParams getRasterParamsClone() const { return mRasterParams->Clone(); }
    std::shared_ptr<const clsPDFDifferenceParams> getDifferenceParams() const { return mDifferenceParams; }
    clsPDFDifferenceParams getDifferenceParamsClone() const { return mDifferenceParams->Clone(); }
    qint64 getUOM() const { return mUOM; }

private:
    enum class Slot { PDF1, PDF2 };
    // Documents.
    void setPDF(Slot slot, const QString &filePath);
    void openIntoSlot(Slot slot, const QString &filePath);
    // A newly loaded document's thumbnails are held until the pair on display is in
    // and nothing is being opened (CoordinatorThumbnails.cpp).
    void generateThumbnails(qint64 pdfNum);
    void armThumbnailRelease();
    // Something is being opened, or a picture of the pair on display is still to come.
    bool displayUnsettled() const;
    // A document whose file is no longer the version opened is opened again, with a
    // log line, so its pictures and its page data come from one version; true when
    // one was (the reload has shown its first page pair then).
    bool reloadChangedDocuments(const char *method);
    const std::optional<FileStamp> &stampFor(const clsDynaPDFMBSPtr &pdf) const;
    // With withLayers the file's layers come at once (see ImportLayers); without, they
    // are kept aside (keepLayersAside).
    static clsDynaPDFMBSPtr openWorkingDocument(const QString &path, qint64 boxCode,
                                                const std::atomic<bool> *stop = nullptr, bool withLayers = true);
    // The working document of a slot with its page map.
    struct SlotDocument {
        clsDynaPDFMBSPtr pdf;
        qint64 pageCount = 0;
    };
    static SlotDocument openSlotDocument(const QString &path, qint64 pdfNum, qint64 boxCode,
                                         const std::atomic<bool> *stop);
    // A slot's read on a thread of its own (SlotOpen.h): one at a time per slot.
    struct SlotOpen;
    void startSlotOpen(Slot slot, const QString &path, const std::optional<FileStamp> &stamp);
    void slotOpenEnded(Slot slot, modDocumentOpening::End end, std::exception_ptr failure);
    void installSlotDocument(Slot slot, const QString &path, const std::optional<FileStamp> &stamp,
                             SlotDocument opened);
    // The quit, a clear: the reads under way are given up (waited for a grace at most).
    void giveUpSlotOpens();
    // Receives what other threads hand to the main thread.
    QObject &mainThreadTarget();

    // Rendering.
    qint64 nextGeneration() { return ++mGenerationCounter; }
    // `pages` gives the outlines' page objects (null: the pair on display).
    void startPageWorker(clsPDFRasterThread &worker, qint64 type, qint64 generation, const clsDynaPDFMBSPtr &pdf,
                         qint64 page, const clsPDFRasterParams &params, const std::optional<PdfRect> &rect,
                         const ifDisplayedPageSource *pages = nullptr);
    // The same inputs given to the worker, not run yet.
    void preparePageWorker(clsPDFRasterThread &worker, qint64 type, qint64 generation, const clsDynaPDFMBSPtr &pdf,
                           qint64 page, const clsPDFRasterParams &params, const std::optional<PdfRect> &rect,
                           const ifDisplayedPageSource *pages = nullptr);
    void handOffFailure(qint64 type, const QString &id, qint64 generation, const QString &why);
    void handleResult(const clsRasterizationResult &r);
    void deliverPicReady(const clsRasterizationResult &r);
    bool isStale(const clsRasterizationResult &r) const;
    void dropInteractiveRounds();
    // Gives up the check's drawings under way: their results are dropped.
    void endAutoCheckRound();
    // The stop the page workers of a result type obey (none: they run to the end).
    std::shared_ptr<pdflib::RenderStop> roundStopFor(qint64 type) const;

    // Pages.
    bool importPage(clsDynaPDFMBS &pdf, qint64 originalPage);
    // The content rectangles of the new pair: groups with their backdrops now, the
    // rectangles parsed on render threads and taken in when they arrive (a page may
    // draw hundreds of thousands, too many to parse within a frame).
    void startContentRects();
    void applyBoxFallbacks(bool &changed);
    void notifyListenersPDFLoaded(qint64 pdfNum);
    void notifyListenersPDFOpened(qint64 pdfNum);

    // Colour management.
    QString GetWindowProfile(QWidget *window, std::optional<QByteArray> &profile);

    clsRenderWorkerPool *mPool = nullptr;
    std::unique_ptr<clsRasterizationManagerTimer> mResultsTimer;  // the results queue and its drain
    bool mDifferenceHandledInDrain = false;
    std::atomic<bool> mShuttingDown{false};  // read by the workers' hand-off
    bool mInstalled = false;
    bool mJoined = false;  // cancelAndJoinWorkers has run

    // Documents and files.
    clsDynaPDFMBSPtr mPDF1, mPDF2;
    QString mPDF1File, mPDF2File;
    QString mPDF1Path, mPDF2Path;
    qint64 mPDF1TotalPageCount = 0, mPDF2TotalPageCount = 0;
    qint64 mPDF1StartPage = 0, mPDF2StartPage = 0;
    std::shared_ptr<const PdfPageBoxes> mPDF1PageObj, mPDF2PageObj;
    // The version of each file that was opened, and the last version on disk that a
    // reload was tried for (a file that cannot be read again is not tried again).
    std::optional<FileStamp> mPDF1Stamp, mPDF2Stamp, mPDF1SeenStamp, mPDF2SeenStamp;
    bool mReloading = false;

    // Page, parameters, unit.
    qint64 mCurrentPageNum = 1;
    std::shared_ptr<clsPDFRasterParams> mRasterParams;
    std::shared_ptr<clsPDFDifferenceParams> mDifferenceParams;
    qint64 mUOM = 0;

    // Pictures and difference outputs.
    QImage mPic1, mPic2;
    bool mPic1Failed = false, mPic2Failed = false;  // of the current round
    QString mPic1Failure, mPic2Failure;             // and why, where known
    std::shared_ptr<Group2D> mPDF1DisplayedPageBoxes, mPDF2DisplayedPageBoxes;
    mutable clsDifferenceOutputs mDiffOutputs;
    bool mDifferenceFailed = false;

    // Workers and rounds.
    std::unique_ptr<clsPDFRasterThread> mThread1, mThread2;
    qint64 mGenerationCounter = 0;
    qint64 mCurrentRenderGeneration = -1;  // page results 1 and 2 of this round are taken
    qint64 mCurrentDiffGeneration = -1;    // difference results 3 of this round are taken
    // The drawings of the shown pages' round and of the check's: told when the round
    // ends (a page turned away from, a new document, a cancel, the quit), so that a
    // page that would never end gives its threads back.
    std::shared_ptr<pdflib::RenderStop> mViewerRoundStop = std::make_shared<pdflib::RenderStop>();
    std::shared_ptr<pdflib::RenderStop> mCheckRoundStop = std::make_shared<pdflib::RenderStop>();
    std::shared_ptr<pdflib::RenderStop> mContentRectsStop = std::make_shared<pdflib::RenderStop>();  // the shown page's reads

    // In the order of subscribing; seq grows with every subscription, so a
    // notification finds its place again however the list changes while it runs.
    struct Subscription {
        ifPDFRasterizationObserver *observer;
        quint64 seq;
    };
    std::vector<Subscription> mSubscribers;
    quint64 mNextSubscriptionSeq = 0;
    template <typename Call>
    void tellFirstToLast(bool includeNewcomers, Call call);
    template <typename Call>
    void tellLastToFirst(Call call);
    void dropAllSubscribers();

    // The all-pages check's own state and steps (CoordinatorAutoCheck.h).
    struct AutoCheck;
    std::unique_ptr<AutoCheck> mCheck;

    // Colour management.
    std::optional<clsColorProfileSet> mCMProfilesEx;

    // Content rectangles of the current pages.
    modOverlays::clsContentRectangles mContentRects;
    qint64 mContentRectsRound = 0;              // the page change whose rectangles are taken
    std::unique_ptr<QObject> mMainThreadTarget;  // receives what render threads hand to the main thread
    std::unique_ptr<SlotOpen> mSlotOpens[2];     // by slot; report to the target above, so go first
    std::function<void()> mAfterOpens;           // asked for while they ran: a check of the pair once it is in
    // Every alert raised here, shown once the step that raised it has returned.
    AlertsAfterward mAlerts;
    std::unique_ptr<CheckPairInputs> mPairInputs;  // hands its answers to the target above, so goes first
    std::unique_ptr<ifOverlaySource> mOverlaySource;

    // Thumbnail folders and their workers.
    std::unique_ptr<clsThumbnailFolders> mThumbnails;
    std::unique_ptr<QTimer> mThumbnailRelease;  // lets the held thumbnails go once the display has settled
    QElapsedTimer mThumbnailsHeldSince;
};
