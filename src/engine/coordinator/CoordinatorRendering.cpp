// The rendering cycle: page workers per document, the drain of their results on the
// main thread, the difference of the current pair and the difference outputs.
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/CoordinatorAutoCheck.h"

#include "engine/difference/DifferenceComposition.h"
#include "engine/difference/HighlightOverlay.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "engine/geometry/DocumentGeometryAdapter.h"
#include "foundation/modDebug.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsRasterizationManagerTimer.h"

#include <QScopeGuard>

namespace {
// The name is passed in by hand and need not be that of the calling method: handleResult logs as
// processResults.
void logLine(const char *method, const QString &message)
{
    modDebug::debug(QStringLiteral("clsRasterizationManager.") + QLatin1String(method) + QStringLiteral(" - ") +
                    message);
}
}  // namespace

// Starts a new round for the page pair at mCurrentPageNum and returns before a picture exists.
// Both page workers share one generation number; their results come back through picReady and the
// results timer to handleResult, which starts the difference once both pictures are in.
void clsRasterizationManager::DoRasterize()
{
    // Thumbnails still held wait for this pair too.
    const auto rearm = qScopeGuard([this] { armThumbnailRelease(); });
    // A file changed on disk is opened again first; the reload renders its own pair.
    if (reloadChangedDocuments("DoRasterize"))
        return;
    mPic1 = QImage();
    mPic2 = QImage();
    // Cleared together with the pictures, because isPictureComing counts a page as coming while
    // its picture is null and its failed flag is not set.
    mPic1Failed = mPic2Failed = false;
    mPic1Failure.clear();
    mPic2Failure.clear();
    // The difference of the pictures before is no difference of the new ones.
    mDiffOutputs.dropPDiff();
    mDifferenceFailed = false;
    mThread1 = std::make_unique<clsPDFRasterThread>(QString());
    mThread2 = std::make_unique<clsPDFRasterThread>(QString());
    // Whatever the earlier workers still deliver belongs to pictures no longer shown.
    dropInteractiveRounds();
    // Leaving here keeps the render generation at -1, as dropInteractiveRounds set it, so no
    // picture is reported as coming or failed. The scope guard above still runs.
    if (!getPDFsValid() || mShuttingDown)
        return;

    const qint64 generation = nextGeneration();
    // Stored before a worker or handOffFailure can report with this number; isStale drops a page
    // result that carries another one.
    mCurrentRenderGeneration = generation;

    // Document 1's rectangle is computed and stored first: with box code 5 the
    // rectangle of document 2 reads it back.
    for (const qint64 docNum : {qint64(1), qint64(2)}) {
        const clsDynaPDFMBSPtr &pdf = docNum == 1 ? mPDF1 : mPDF2;
        clsPDFRasterThread &worker = docNum == 1 ? *mThread1 : *mThread2;
        const qint64 type = docNum == 1 ? ResultType::kPDF1Page : ResultType::kPDF2Page;
        std::optional<PdfRect> rect;
        // Stays -1 when the rectangle or the page lookup throws, so the check below refuses the
        // page.
        qint64 page = -1;
        try {
            rect = getRasterRectForPDF(docNum, mCurrentPageNum, *mPDF1, *mPDF2, *mRasterParams);
            page = docNum == 1 ? getActualPageNumPDF1(mCurrentPageNum) : getActualPageNumPDF2(mCurrentPageNum);
        } catch (const std::exception &e) {
            logLine("DoRasterize", QString::fromUtf8(e.what()));
            rect.reset();
        }
        // A page that cannot be rendered still yields a result, a failed one. Without it the page
        // would count as coming for as long as the round lasts. The other document's page is
        // rendered all the same.
        if (!rect || page < 1) {
            handOffFailure(type, QString(), generation, QStringLiteral("no rectangle to render for PDF %1").arg(docNum));
            continue;
        }
        pdf->setCustomRenderingBox(rect);
        startPageWorker(worker, type, generation, pdf, page, *mRasterParams, rect);
    }
    // Told once the workers run: what the observers draw meanwhile (the views' covers)
    // then does not hold the renders back. Their results wait for the main thread.
    notifyListenersRasterizationBegun();
}

// Tells whether a picture of the present round is still to be expected. With page 1 in and page 2
// rendering, the difference counts as coming although its own round has not begun; if page 2 then
// fails, it no longer does. Once both pages are in, mCurrentDiffGeneration alone decides.
bool clsRasterizationManager::isPictureComing(qint64 type) const
{
    if (mCurrentRenderGeneration < 0)
        return false;
    const bool page1Coming = mPic1.isNull() && !mPic1Failed;
    const bool page2Coming = mPic2.isNull() && !mPic2Failed;
    switch (type) {
    case ResultType::kPDF1Page:
        return page1Coming;
    case ResultType::kPDF2Page:
        return page2Coming;
    case ResultType::kDifference:
        return mCurrentDiffGeneration >= 0 ||
               (!mPic1Failed && !mPic2Failed && (page1Coming || page2Coming));
    default:
        return false;
    }
}

// The difference counts as failed as soon as one page has failed, since handleResult starts none
// without both pictures. A failure of the difference computation itself is kept in
// mDifferenceFailed and is not told here.
bool clsRasterizationManager::isPictureFailed(qint64 type) const
{
    if (mCurrentRenderGeneration < 0)
        return false;
    switch (type) {
    case ResultType::kPDF1Page:
        return mPic1Failed;
    case ResultType::kPDF2Page:
        return mPic2Failed;
    case ResultType::kDifference:
        return mPic1Failed || mPic2Failed;
    default:
        return false;
    }
}

QString clsRasterizationManager::pictureFailure() const
{
    if (mCurrentRenderGeneration < 0)
        return QString();
    // Page 1's text wins when both pages failed. If page 1 failed without a text, page 2's is
    // given, provided page 2 failed too; otherwise the answer is empty.
    return mPic1Failed && !mPic1Failure.isEmpty() ? mPic1Failure : mPic2Failed ? mPic2Failure : QString();
}

void clsRasterizationManager::startPageWorker(clsPDFRasterThread &worker, qint64 type, qint64 generation,
                                              const clsDynaPDFMBSPtr &pdf, qint64 page,
                                              const clsPDFRasterParams &params, const std::optional<PdfRect> &rect,
                                              const ifDisplayedPageSource *pages)
{
    preparePageWorker(worker, type, generation, pdf, page, params, rect, pages);
    worker.Run();
}

// Sets up a worker without running it, so everything it needs is in place before Run.
void clsRasterizationManager::preparePageWorker(clsPDFRasterThread &worker, qint64 type, qint64 generation,
                                                const clsDynaPDFMBSPtr &pdf, qint64 page,
                                                const clsPDFRasterParams &params, const std::optional<PdfRect> &rect,
                                                const ifDisplayedPageSource *pages)
{
    worker.setProps(type, pdf, page, params, rect);
    worker.setGeneration(generation);
    // dropInteractiveRounds and endAutoCheckRound stop the present object and make a fresh one. A
    // round must therefore be dropped before the workers of the next are prepared, or they would
    // hold a stop already given. Pickers get null.
    worker.setStop(roundStopFor(type));
    worker.setSourceStamp(stampFor(pdf));
    // The sink captures this, so the coordinator has to outlive the worker; its destructor waits
    // for the pool unless the workers were joined before.
    worker.setResultSink([this](const clsRasterizationResult &result) { picReady(result); });
    // Without a page source from the caller, the coordinator's own overlay source serves.
    worker.setPageSource(pages ? pages : mOverlaySource.get());
    worker.setPool(mPool);
}

// Sends a failure down the same path as a worker's result, so the stale check and the failure
// handling in handleResult apply to both alike.
void clsRasterizationManager::handOffFailure(qint64 type, const QString &id, qint64 generation, const QString &why)
{
    logLine("handOffFailure", why);
    picReady(clsRasterizationResult::failure(type, id, generation, why));
}

void clsRasterizationManager::picReady(const clsRasterizationResult &result)
{
    // Keeps new results out once shutdown has begun; handleResult asks again for those already
    // queued by then.
    if (mShuttingDown)
        return;
    mResultsTimer->picReady(result);
}

void clsRasterizationManager::processResults() { mResultsTimer->processResults(); }

// Pages, difference and check each have their own current number, so starting a difference does
// not outdate its pages. If pages of round 7 arrive after DoRasterize moved on to round 8, 7
// differs from 8 and they are dropped. After a drop the current number is -1, which no running
// round carries.
bool clsRasterizationManager::isStale(const clsRasterizationResult &r) const
{
    switch (r.mType) {
    case ResultType::kPDF1Page:
    case ResultType::kPDF2Page:
        return r.mGeneration != mCurrentRenderGeneration;
    case ResultType::kDifference:
        return r.mGeneration != mCurrentDiffGeneration;
    case ResultType::kCheckPDF1Page:
    case ResultType::kCheckPDF2Page:
    case ResultType::kCheckDifference:
        return r.mGeneration != mCheck->mAutoCheckGeneration;
    default:
        return false;  // the pickers pick their own results by identifier
    }
}

// Takes one drained result: stale ones go first, then the state is stored, follow-up work is
// started, and only then are the observers told, so they find the new state when they ask.
void clsRasterizationManager::handleResult(const clsRasterizationResult &r)
{
    if (mShuttingDown)
        return;
    if (isStale(r)) {
        if (modDebug::gDebuggingON)
            logLine("processResults", QStringLiteral("dropped a result of type %1 from round %2").arg(r.mType).arg(r.mGeneration));
        return;
    }

    switch (r.mType) {
    case ResultType::kPDF1Page:
    case ResultType::kPDF2Page: {
        const bool first = r.mType == ResultType::kPDF1Page;
        // A null picture counts as a failure even without the failed flag; otherwise
        // isPictureComing would go on waiting for it.
        if (r.mFailed || r.mPic.isNull()) {
            logLine("processResults", QStringLiteral("the page of PDF %1 could not be rendered").arg(first ? 1 : 2));
            (first ? mPic1Failed : mPic2Failed) = true;
            (first ? mPic1Failure : mPic2Failure) = r.mFailure;
        } else if (first) {
            mPic1 = r.mPic;
            mPDF1DisplayedPageBoxes = r.mPDFBoxes;
            PDF1VectorCenterX = r.mVectorCenterX;
            PDF1VectorCenterY = r.mVectorCenterY;
        } else {
            mPic2 = r.mPic;
            mPDF2DisplayedPageBoxes = r.mPDFBoxes;
            PDF2VectorCenterX = r.mVectorCenterX;
            PDF2VectorCenterY = r.mVectorCenterY;
        }
        // Whichever page arrives second starts the difference, as the first still finds the other
        // picture null. This comes before the delivery, so observers already see the difference as
        // coming. The flag is cleared at the start of each drain and set once a difference result
        // was taken in it.
        if (!mDifferenceHandledInDrain && !mPic1.isNull() && !mPic2.isNull())
            rasterizeDiffs(false);
        deliverPicReady(r);
        // A failed page brings no difference, so the display may settle here already.
        armThumbnailRelease();
        return;
    }
    case ResultType::kDifference:
        // Cleared before the observers are told, so the difference no longer counts as coming, and
        // a second result with the same number would be stale.
        mCurrentDiffGeneration = -1;  // one result per difference round
        if (r.mFailed || r.mPic.isNull()) {
            // No difference picture is better than the one of other pictures.
            logLine("processResults", QStringLiteral("the difference could not be computed"));
            mDifferenceFailed = true;
            mDiffOutputs.dropPDiff();
        } else {
            mDifferenceFailed = false;
            // DoRasterize and clear both reset the difference generation, so a result that gets
            // this far belongs to the pictures held now.
            mDiffOutputs.takeDifferenceResult(r, mPic1, mPic2, *mDifferenceParams, mRasterParams->rasterizeFactor());
        }
        mDifferenceHandledInDrain = true;
        deliverPicReady(r);
        armThumbnailRelease();
        return;
    case ResultType::kPickPDF1:
    case ResultType::kCompareRectPDF1:
        // Kept apart from the centres of the displayed pages, which a pick must not change.
        PDF1VectorCenterX_Temp = r.mVectorCenterX;
        PDF1VectorCenterY_Temp = r.mVectorCenterY;
        deliverPicReady(r);
        return;
    case ResultType::kPickPDF2:
    case ResultType::kCompareRectPDF2:
        PDF2VectorCenterX_Temp = r.mVectorCenterX;
        PDF2VectorCenterY_Temp = r.mVectorCenterY;
        deliverPicReady(r);
        return;
    case ResultType::kCheckPDF1Page:
    case ResultType::kCheckPDF2Page:
    case ResultType::kCheckDifference:
        if (mCheck->mcancelAutocheckRequested) {
            // The first result after a cancel ends the check; whatever else of it
            // arrives later is dropped as stale.
            notifyListenersAutoCheckCancelled(false);
            mCheck->dropAutoCheckDocuments();
            mCheck->mcancelAutocheckRequested = false;
            // Sets the check's generation to -1, which is what makes its later results stale.
            endAutoCheckRound();
            deliverPicReady(r);
            return;
        }
        // Check results go to mCheck and not to deliverPicReady; with no check in progress they
        // are ignored.
        if (!mCheck->mAutoCheckInProgress)
            return;
        if (r.mType == ResultType::kCheckDifference)
            mCheck->autoCheckDifference(r);
        else
            mCheck->autoCheckPagePicture(r);
        return;
    default:
        deliverPicReady(r);
        return;
    }
}

// Starts the difference of the displayed pair or of the check's pair. The check's job reuses the
// check's generation and carries its page number as identifier; the displayed pair gets a new
// generation and an empty identifier.
void clsRasterizationManager::rasterizeDiffs(bool autoCheck)
{
    if (mShuttingDown)
        return;
    const QString id = autoCheck ? QString::number(mCheck->mCurrentAutoCheckPageNum) : QString();
    qint64 generation = 0;
    if (autoCheck) {
        generation = mCheck->mAutoCheckGeneration;
        mCheck->mAutocheckDiffParamsInUse = mDifferenceParams;
    } else {
        // The highlight group belongs to the previous difference. A check leaves it alone, as its
        // results do not go into mDiffOutputs.
        mDiffOutputs.dropHighlightGroup();
        generation = nextGeneration();
        mCurrentDiffGeneration = generation;
    }
    const auto job = std::make_shared<clsRenderDifferenceThread>(id);
    try {
        if (autoCheck)
            job->setProps(mCheck->mCurrentAutoCheckPDF1Pic, mCheck->mCurrentAutoCheckPDF2Pic, *mDifferenceParams);
        else
            job->setProps(mPic1, mPic2, *mDifferenceParams);
    } catch (const std::exception &e) {
        // The generation is already set, so a failed result must follow: handleResult resets the
        // number with it, and the difference stops counting as coming.
        handOffFailure(autoCheck ? ResultType::kCheckDifference : ResultType::kDifference, id, generation,
                       QString::fromUtf8(e.what()));
        return;
    }
    job->setGeneration(generation);
    job->setResultSink([this](const clsRasterizationResult &result) { picReady(result); });
    job->Run();
}

// --- difference outputs ------------------------------------------------------------------

QImage clsRasterizationManager::getPDiff(bool withFlags)
{
    // The parameters go in as they stand at the time of this call, not as they were when the
    // difference was computed.
    return mDiffOutputs.getPDiff(withFlags, *mDifferenceParams, mRasterParams->rasterizeFactor());
}

std::shared_ptr<Group2D> clsRasterizationManager::PDiffHighlightGroup2D()
{
    return mDiffOutputs.PDiffHighlightGroup2D(*mDifferenceParams, mRasterParams->rasterizeFactor());
}

std::shared_ptr<Group2D> clsRasterizationManager::getGroup2DFromLowResPic(const QImage &picture) const
{
    // Works on the picture given and leaves the outputs held in mDiffOutputs untouched.
    return modDifference::getGroup2DFromLowResPic(picture, mDifferenceParams->diffHilite());
}

QImage clsRasterizationManager::getCombineDiffPicWithPDFPics(const QImage &pic1, const QImage &pic2,
                                                             const QImage &diff) const
{
    return modDifference::getCombineDiffPicWithPDFPics(pic1, pic2, diff, *mDifferenceParams,
                                                       mRasterParams->rasterizeFactor());
}

// --- geometry -----------------------------------------------------------------------------

std::optional<PdfRect> clsRasterizationManager::getRasterRectForPDF(qint64 docNum, qint64 page, clsDynaPDFMBS &pdf1,
                                                                    clsDynaPDFMBS &pdf2,
                                                                    const clsPDFRasterParams &params) const
{
    // The documents are passed by reference and so must exist; DoRasterize checks getPDFsValid
    // first. An empty result means there is nothing to render.
    return modAlignmentGeometry::getRasterRectForPDF(docNum, page, pdf1, pdf2, params);
}

modAlignmentGeometry::BoxFlags clsRasterizationManager::getBoxBoolsForOnePDF(qint64 pdfNum) const
{
    // Every number other than 1 means document 2 here, unlike in sizedDocument.
    return modAlignmentGeometry::getBoxBoolsForOnePDF(pdfNum == 1 ? mPDF1.get() : mPDF2.get());
}

modAlignmentGeometry::BoxFlags clsRasterizationManager::getBoxBoolsForBothPDFs() const
{
    return modAlignmentGeometry::getBoxBoolsForBothPDFs(mPDF1.get(), mPDF2.get());
}

namespace {
// Gives null for a number other than 1 or 2, such as 0 or 3, and also for a slot without a
// document. The pointer does not own the document and holds only while the slot keeps it.
const clsDynaPDFMBS *sizedDocument(qint64 pdfNum, const clsDynaPDFMBSPtr &pdf1, const clsDynaPDFMBSPtr &pdf2)
{
    if (pdfNum == 1)
        return pdf1.get();
    if (pdfNum == 2)
        return pdf2.get();
    return nullptr;
}
}  // namespace

float clsRasterizationManager::getCurrentPageHeight(qint64 pdfNum) const
{
    // The null for a missing document is passed on, so the geometry function decides the answer
    // for it.
    return modAlignmentGeometry::getCurrentPageHeight(sizedDocument(pdfNum, mPDF1, mPDF2));
}

float clsRasterizationManager::getCurrentPageWidth(qint64 pdfNum) const
{
    return modAlignmentGeometry::getCurrentPageWidth(sizedDocument(pdfNum, mPDF1, mPDF2));
}

std::optional<PdfRect> clsRasterizationManager::getCurrentPageMediaRect(qint64 pdfNum) const
{
    return modAlignmentGeometry::getCurrentPageMediaRect(sizedDocument(pdfNum, mPDF1, mPDF2));
}
