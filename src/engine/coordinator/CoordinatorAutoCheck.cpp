// The all-pages check: every page pair in turn, on working documents and workers of
// its own, with the share and count of changed pixels per pair.
#include "engine/coordinator/clsRasterizationManager.h"
#include "foundation/FailureText.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifDocumentFilesRole.h"

#include "engine/coordinator/CheckPairBands.h"
#include "engine/coordinator/CheckPairVerdict.h"
#include "engine/coordinator/CheckReportPictures.h"
#include "engine/coordinator/CoordinatorOverlaySource.h"
#include "engine/coordinator/DocumentRefusal.h"
#include "engine/difference/clsRenderDifferenceThread.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "pdf/rendering/clsPageRenderJob.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "pdf/rendering/clsThumbnailFolders.h"

#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>

namespace {
void logLine(const char *method, const QString &message)
{
    modDebug::debug(QStringLiteral("clsRasterizationManager.") + QLatin1String(method) + QStringLiteral(" - ") +
                    message);
}

qint64 originalPage(const clsDynaPDFMBSPtr &pdf, qint64 pageNum)
{
    const clsPageMapPtr map = pdf ? pdf->getPageMap() : nullptr;
    if (!map || pageNum < 1)
        return -1;
    return map->getOriginalPageNumber(pageNum);
}

// A check with a report holds the difference of its pairs too, and the report's pictures
// waiting to be deflated hold memory of their own: its pairs stay within a smaller
// budget, so it holds about as much as the check without one.
constexpr double kReportPicturesBudgetBytes = 192.0 * 1024 * 1024;

qint64 mappedCount(const clsDynaPDFMBSPtr &pdf)
{
    const clsPageMapPtr map = pdf ? pdf->getPageMap() : nullptr;
    return map ? map->getMappedPageCount() : 0;
}
}  // namespace

void clsRasterizationManager::doAutocheck(const modV4Globals::vhExportSettings &exportPrefs,
                                          std::shared_ptr<ifAutocheckReport> report)
{
    if (mAutocheckExportPDFContext && mAutocheckExportPDFContext != report)
        closeAutocheckReport();
    mAutocheckExportPDFContext = std::move(report);
    mAutocheckExportingPDF = mAutocheckExportPDFContext != nullptr;
    mAutoCheckPartialReport.reset();
    mAutoCheckExportPrefs = exportPrefs;
    mcancelAutocheckRequested = false;
    mAutoCheckResults.assign(1, 0.0);
    mAutoCheckPixelResults.assign(1, 0.0);
    mAutoCheckResultsDict.clear();
    mAutoCheckPixelResultsDict.clear();
    mAutoCheckErrorPages.clear();
    mAutoCheckFailures.clear();
    mCurrentAutoCheckPageNum = 0;
    mAutoCheckNextToStart = 1;
    mAutoCheckInBands = false;
    mAutoCheckStretchBegun = CheckStretch();
    mAutoCheckStretch = 1;
    mAutoCheckLookahead = 1;
    mAutoCheckMostPairs = 64;
    mAutoCheckMostPictures = 192;
    mAutoCheckThreads = 1;
    mAutoCheckPairsSkipped = 0;
    mAutoCheckPagesDrawnOnce = 0;
    mAutoCheckPending.clear();
    mAutoCheckPairsDrawing = 0;
    // Whatever an earlier check still delivers is dropped.
    endAutoCheckRound();
    if (mPDF1File.isEmpty() || mPDF2File.isEmpty() || !mPDF1 || !mPDF2 || mShuttingDown)
        return;

    // The check reads the files again: they must be the versions on display.
    reloadChangedDocuments("doAutocheck");
    if (!mPDF1 || !mPDF2)
        return;
    if (isOpening()) {
        // A document of the pair is being read (again): the check starts once it is in.
        logLine("doAutocheck", QStringLiteral("a document is being opened; the check starts once it is"));
        mAfterOpens = [this, exportPrefs, report] { doAutocheck(exportPrefs, report); };
        return;
    }
    mAutocheckRasterParams = std::make_shared<clsPDFRasterParams>(mRasterParams->Clone());
    Slot opening = Slot::PDF1;
    try {
        setAutoPDF(Slot::PDF1, mPDF1File);
        opening = Slot::PDF2;
        setAutoPDF(Slot::PDF2, mPDF2File);
    } catch (const std::exception &e) {
        // A file that changed or went away since it was opened: the check cannot start.
        logLine("doAutocheck", QString::fromUtf8(e.what()));
        dropAutoCheckDocuments();
        // Dropped unwritten: a report of no pair would replace an earlier one of that name.
        mAutocheckExportPDFContext.reset();
        notifyListenersAutoCheckCancelled(false);
        const QString reason = clsDynaPDFMBS::refusalReason(e);
        modDocumentRefusal::refuse(opening == Slot::PDF1 ? mPDF1File : mPDF2File, opening == Slot::PDF1 ? 1 : 2,
                                   QStringLiteral("The pages cannot be checked.") +
                                       (reason.isEmpty() ? QString() : QLatin1Char(' ') + reason));
        return;
    }
    mAutoCheckGeneration = nextGeneration();
    mAutoCheckInProgress = true;
    // The check has the processors: thumbnails wait until it ends.
    if (mThumbnails)
        mThumbnails->setPaused(true);
    doAutoCheckNextPage();
}

void clsRasterizationManager::setAutoPDF(Slot slot, const QString &file)
{
    if (file.isEmpty())
        return;
    const clsDynaPDFMBSPtr &interactive = slot == Slot::PDF1 ? mPDF1 : mPDF2;
    clsDynaPDFMBSPtr pdf = openWorkingDocument(file, mRasterParams->pdfBox2Rasterize());
    pdf->copyPageMapFrom(interactive.get());
    pdf->setCustomRenderingBox(interactive->getCustomRenderingRect(1));
    (slot == Slot::PDF1 ? mAutoPDF1 : mAutoPDF2) = std::move(pdf);
}

int clsRasterizationManager::autoCheckLookahead(const std::optional<PdfRect> &rect) const
{
    // Pictures of several pairs are rendered at once, as many as keep the check's
    // render threads busy and fit a memory budget of the pictures waiting for their
    // turn. A pair is two render jobs: half as many pairs as threads, and one more to
    // start while others are compared, keep every thread busy (a compared pair no
    // longer counts, whether or not its turn has come). More only wait in memory.
    const int threads = mAutoCheckThreads;
    if (mAutoCheckInBands) {
        // A pair in bands holds a few megabytes of the thread drawing it, and no
        // pictures once counted: a pair for each thread, and two more.
        return std::max(2, threads + std::min(2, threads));
    }
    if (!mAutocheckExportPDFContext) {
        // Without a report a pair holds pictures only until it is compared, and each
        // render thread keeps to its part of a stretch: a pair for each part, and
        // up to two more, so that a part's next page mostly waits when its threads
        // are done with one. More would keep every part's next page waiting, but
        // with every core of a large machine drawing, their pictures cost more memory
        // than the threads gain from them.
        const int parts = (threads + 1) / 2;
        return std::min(std::max(2, parts + std::min(2, parts)), autoCheckMostPairs(rect));
    }
    // With a report the pairs are taken up in page order, each with its pictures: a
    // pair for each thread and one more keep the threads drawing while the pairs before
    // are composed and written (at 72 ppi on four threads, a sixth less time than three
    // pairs for 5 % more memory; two more took 15 % more memory for a few percent).
    // A pair done with waits for its turn outside the lookahead, so a slow pair holds
    // up only its own thread; what the waiting pairs hold is kept within the pictures'
    // budget by autoCheckRoomForPair, pair by pair.
    return threads + 1;
}

int clsRasterizationManager::autoCheckMostPictures(const std::optional<PdfRect> &rect) const
{
    // As autoCheckMostPairs, in pictures: a pair drawn once holds a picture fewer.
    if (rect && mAutocheckRasterParams) {
        const double f = mAutocheckRasterParams->rasterizeFactor();
        const double pictureBytes = 4.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f);
        if (pictureBytes > 0)
            return std::max(3, int(std::min(kReportPicturesBudgetBytes / pictureBytes, 192.0)));
    }
    return 192;
}

int clsRasterizationManager::autoCheckPicturesHeld() const
{
    int held = 0;
    for (const auto &[n, pair] : mAutoCheckPending) {
        // Being drawn, or done with and waiting for its turn with its pictures.
        if (!pair.drawing && pair.pic1.isNull() && pair.pic2.isNull())
            continue;
        // PDF 1's picture, PDF 2's where it is a picture of its own, and the difference
        // (once composed, the report's picture in its place).
        const bool onePicture = pair.drawnOnce || (!pair.pic1.isNull() && pair.pic1.cacheKey() == pair.pic2.cacheKey());
        held += onePicture ? 2 : 3;
    }
    return held;
}

bool clsRasterizationManager::autoCheckRoomForPair() const
{
    // The next pair is taken to hold three pictures; at least one pair is always drawn.
    return !mAutocheckExportPDFContext || mAutoCheckPairsDrawing == 0 ||
           autoCheckPicturesHeld() + 3 <= mAutoCheckMostPictures;
}

qint64 clsRasterizationManager::autoCheckStretch(const std::optional<PdfRect> &rect) const
{
    // A stretch's results are listed as it ends (the pairs are listed in page order),
    // so it holds about a second's work: the more pages, the fewer the threads that
    // read each part's fonts, while the list and the progress keep moving.
    constexpr double kStretchMegapixels = 1500.0;
    constexpr qint64 kMostPages = 512;
    if (mAutocheckExportPDFContext || !rect || !mAutocheckRasterParams)
        return 1;
    const double f = mAutocheckRasterParams->rasterizeFactor();
    const double pairMegapixels = 2.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f) / 1e6;
    if (!(pairMegapixels > 0))
        return kMostPages;
    return qint64(std::clamp(kStretchMegapixels / pairMegapixels, 1.0, double(kMostPages)));
}

// Without a report, where each pixel is compared by itself, a pair's count is the
// sum of its bands': see CheckPairBands.h. Pictures of the check's first pair
// decide whether bands are worth it.
bool clsRasterizationManager::autoCheckCountsInBands(const std::optional<PdfRect> &rect) const
{
    if (mAutocheckExportPDFContext || !mDifferenceParams || !modCheckPairBands::comparesEachPixelAlone(*mDifferenceParams) ||
        !rect || !mAutocheckRasterParams)
        return false;
    const double f = mAutocheckRasterParams->rasterizeFactor();
    return modCheckPairBands::worthBands(4.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f));
}

// A stretch is shared out between the threads of a lane, or, with pairs drawn in
// bands on one thread each, between all threads.
int clsRasterizationManager::autoCheckParts() const
{
    if (mAutocheckExportPDFContext)
        return 1;
    return std::max(1, mAutoCheckInBands ? mAutoCheckThreads : (mAutoCheckThreads + 1) / 2);
}

int clsRasterizationManager::autoCheckMostPairs(const std::optional<PdfRect> &rect) const
{
    // The pictures waiting for their turn stay within a memory budget; with a report a
    // pair holds its difference too.
    constexpr double kBudgetBytes = 384.0 * 1024 * 1024;
    if (rect && mAutocheckRasterParams) {
        const double f = mAutocheckRasterParams->rasterizeFactor();
        const double pictures = mAutocheckExportPDFContext ? 3.0 : 2.0;
        const double pairBytes = pictures * 4.0 * std::abs(rect->Width() * f) * std::abs(rect->Height() * f);
        const double budget = mAutocheckExportPDFContext ? kReportPicturesBudgetBytes : kBudgetBytes;
        if (pairBytes > 0)
            return std::max(1, int(std::min(budget / pairBytes, 64.0)));
    }
    return 64;
}

// Every render thread reads the fonts of the pages it draws and draws their glyphs
// once for itself. Without a report each thread keeps to its part of the pages, so
// a part's fonts cost about one thread whatever the count, and every thread is
// worth its place even where pages are cheap to draw. A report takes the pairs in
// page order: there every thread reads every font, and small pictures keep fewer
// threads, whose share of the drawing is too small to pay for that.
int clsRasterizationManager::autoCheckThreads(const std::optional<PdfRect> &rect) const
{
    const int threads = (mPool ? *mPool : clsRenderWorkerPool::shared()).threadCount();
    if (!mAutocheckExportPDFContext) {
        // A pair drawn as two jobs keeps each to its document's lane. Of an odd count
        // one lane has a thread fewer for the same pages: the other's threads wait for
        // it, then take its pages and read that document's fonts and glyphs once more
        // (10 ppi, 7 threads against 6: more CPU and a longer wall). The thread left
        // over still draws the viewer's pages.
        if (threads > 2 && threads % 2 != 0 && !mAutoCheckInBands)
            return threads - 1;
        return threads;
    }
    constexpr int kFewest = 4;
    constexpr double kThreadsPerMegapixel = 2.0;
    double megapixels = 0;
    if (rect && mAutocheckRasterParams) {
        const double f = mAutocheckRasterParams->rasterizeFactor();
        megapixels = std::abs(rect->Width() * f) * std::abs(rect->Height() * f) / 1e6;
    }
    const double wanted = kFewest + kThreadsPerMegapixel * megapixels;
    return std::min(threads, int(std::min(wanted, double(threads))));
}

void clsRasterizationManager::doAutoCheckNextPage()
{
    ++mCurrentAutoCheckPageNum;
    mCurrentAutoCheckPDF1Pic = QImage();
    mCurrentAutoCheckPDF2Pic = QImage();
    if (mPDF1File.isEmpty() || mPDF2File.isEmpty() || !mAutoPDF1 || !mAutoPDF2 || !mAutocheckRasterParams)
        return;

    // The page maps may have become shorter meanwhile: the check ends rather than
    // asking for pages that are not there.
    const qint64 last = std::min({getNumPages(), mappedCount(mAutoPDF1), mappedCount(mAutoPDF2)});
    if (mCurrentAutoCheckPageNum > last) {
        completeAutoCheck();
        return;
    }
    if (mAutoCheckNextToStart <= mCurrentAutoCheckPageNum) {
        mAutoCheckStretchBegun = CheckStretch();
        mAutoCheckNextToStart = mCurrentAutoCheckPageNum;
    }
    startAutoCheckPairs();
    takeUpAutoCheckPair();
}

void clsRasterizationManager::startAutoCheckPairs()
{
    if (!mAutoCheckInProgress || mcancelAutocheckRequested || !mAutoPDF1 || !mAutoPDF2 || !mAutocheckRasterParams)
        return;
    const qint64 last = std::min({getNumPages(), mappedCount(mAutoPDF1), mappedCount(mAutoPDF2)});
    // As many pairs are drawn at once as the lookahead allows. Pairs that hold no
    // pictures (known unchanged, or compared for a count only) do not count, so the
    // check goes on past them while a slow pair is drawn; a few dozen of them at a
    // time (each a fraction of a millisecond of the main thread) keep the windows
    // answering.
    constexpr qint64 kMostUnchangedAhead = 48;
    while (mAutoCheckPairsDrawing < mAutoCheckLookahead && autoCheckRoomForPair() &&
           unsettledAutoCheckPairs() < mAutoCheckLookahead + kMostUnchangedAhead) {
        const std::optional<CheckStart> next = nextAutoCheckStart(last);
        if (!next)
            return;
        startAutoCheckPair(*next);
    }
}

std::optional<CheckStart> clsRasterizationManager::nextAutoCheckStart(qint64 last)
{
    for (;;) {
        std::vector<int> underWay(size_t(mAutoCheckStretchBegun.parts()), 0);
        for (const auto &[n, pair] : mAutoCheckPending)
            if (pair.drawing && size_t(pair.part) < underWay.size())
                ++underWay[size_t(pair.part)];
        while (const std::optional<CheckStart> next = mAutoCheckStretchBegun.take(underWay)) {
            // The page maps may have become shorter meanwhile.
            if (next->page <= last)
                return next;
        }
        if (mAutoCheckNextToStart > last)
            return std::nullopt;
        // The first pair goes alone: what the pages take to draw is known from it.
        const qint64 size =
            mAutoCheckNextToStart == 1 ? 1 : std::min(mAutoCheckStretch, last - mAutoCheckNextToStart + 1);
        mAutoCheckStretchBegun = CheckStretch(mAutoCheckNextToStart, size, autoCheckParts());
        mAutoCheckNextToStart += size;
    }
}

// Pairs asked for whose result has not come in yet (compared, or failed on both sides).
qint64 clsRasterizationManager::unsettledAutoCheckPairs() const
{
    return std::count_if(mAutoCheckPending.begin(), mAutoCheckPending.end(), [](const auto &entry) {
        const PendingPair &p = entry.second;
        return !p.compared && !(p.arrived1 && p.arrived2 && p.failed);
    });
}

qint64 clsRasterizationManager::autoCheckPairsWaiting() const
{
    return std::count_if(mAutoCheckPending.begin(), mAutoCheckPending.end(),
                         [](const auto &entry) { return !entry.second.drawing; });
}

void clsRasterizationManager::releaseAutoCheckPair(PendingPair &pair)
{
    if (!pair.drawing)
        return;
    pair.drawing = false;
    --mAutoCheckPairsDrawing;
}

void clsRasterizationManager::startAutoCheckPair(const CheckStart &start)
{
    const qint64 n = start.page;
    const qint64 generation = mAutoCheckGeneration;
    const QString id = QString::number(n);
    mAutoCheckPending[n] = PendingPair{};
    mAutoCheckPending[n].drawing = true;
    mAutoCheckPending[n].part = start.part;
    mAutoCheckPending[n].place = start.place;
    ++mAutoCheckPairsDrawing;
    if (!setAutoPage(n)) {
        // A page that cannot be imported is a pair that cannot be compared, never a
        // blank page that compares as equal.
        handOffFailure(ResultType::kCheckPDF1Page, id, generation,
                       QStringLiteral("page pair %1 could not be imported").arg(n));
        handOffFailure(ResultType::kCheckPDF2Page, id, generation,
                       QStringLiteral("page pair %1 is not rendered").arg(n));
        return;
    }
    mAutoCheckPending[n].rotation1 = mAutocheckRasterParams->PDF1RotAngle();
    mAutoCheckPending[n].rotation2 = mAutocheckRasterParams->PDF2RotAngle();

    std::optional<clsPageRenderJob> jobs[2];
    for (const qint64 docNum : {qint64(1), qint64(2)}) {
        const clsDynaPDFMBSPtr &pdf = docNum == 1 ? mAutoPDF1 : mAutoPDF2;
        const qint64 type = docNum == 1 ? ResultType::kCheckPDF1Page : ResultType::kCheckPDF2Page;
        std::optional<PdfRect> rect;
        try {
            rect = getRasterRectForPDF(docNum, n, *mAutoPDF1, *mAutoPDF2, *mAutocheckRasterParams);
        } catch (const std::exception &e) {
            logLine("doAutoCheckNextPage", QString::fromUtf8(e.what()));
        }
        if (!rect) {
            handOffFailure(type, id, generation, QStringLiteral("no rectangle to render on page pair %1").arg(n));
            continue;
        }
        if (n == 1 && docNum == 1) {
            mAutoCheckMostPairs = autoCheckMostPairs(rect);
            mAutoCheckMostPictures = autoCheckMostPictures(rect);
            mAutoCheckInBands = autoCheckCountsInBands(rect);
            mAutoCheckThreads = autoCheckThreads(rect);
            mAutoCheckLookahead = autoCheckLookahead(rect);
            mAutoCheckStretch = autoCheckStretch(rect);
        }
        pdf->setCustomRenderingBox(rect);
        if (const clsDynaPDFMBSPtr &source = docNum == 1 ? mPDF1 : mPDF2) {
            try {
                setLayerVisibility(pdf.get(), source.get());
            } catch (const std::exception &e) {
                logLine("doAutoCheckNextPage", QString::fromUtf8(e.what()));
            }
        }
        // Each pair's workers carry its number, so pictures rendered ahead find their pair.
        auto &worker = docNum == 1 ? mAutocheckThread1 : mAutocheckThread2;
        worker = std::make_unique<clsPDFRasterThread>(id);
        preparePageWorker(*worker, type, generation, pdf, originalPage(pdf, n), *mAutocheckRasterParams, rect,
                          mAutoCheckPages.get());
        jobs[docNum - 1] = worker->makeJob();
        jobs[docNum - 1]->threads = mAutoCheckThreads;
        // Each pair is one job per document, so the threads of a document's lane stay
        // as busy as the others' and need not load the other document's fonts.
        jobs[docNum - 1]->keepToLane = true;
        jobs[docNum - 1]->place = start.place;
    }
    if (jobs[0] && jobs[1] && autoCheckPairNeedsNoPicture(*jobs[0], *jobs[1])) {
        // Its result comes later from the event loop, as the others do, so a check
        // never ends within the call that starts it and the windows stay live.
        PendingPair &pair = mAutoCheckPending[n];
        pair.arrived1 = pair.arrived2 = pair.unchanged = true;
        releaseAutoCheckPair(pair);
        ++mAutoCheckPairsSkipped;
        clsRasterizationResult unchanged(ResultType::kCheckDifference, QImage(), id, 0.0, nullptr, 0.0, 0);
        unchanged.mGeneration = generation;
        QMetaObject::invokeMethod(
            &mainThreadTarget(), [this, unchanged] { handleResult(unchanged); }, Qt::QueuedConnection);
        return;
    }
    if (mAutocheckExportPDFContext && jobs[0] && jobs[1] && autoCheckPairMayDrawAlike(*jobs[0], *jobs[1])) {
        // PDF 1's page is drawn at once; PDF 2's waits to be known to come out other
        // pixels, or PDF 1's picture is both.
        PendingPair &pair = mAutoCheckPending[n];
        pair.job2 = std::make_shared<clsPageRenderJob>(std::move(*jobs[1]));
        askAutoCheckPairInputs(generation, n, *jobs[0], *pair.job2);
        mAutocheckThread1->Run(std::move(*jobs[0]));
        return;
    }
    // Settings changed during the check to ones that compare more than a pixel at a
    // time (grey, the blur) reach the pairs started from then on.
    if (mAutoCheckInBands && jobs[0] && jobs[1] &&
        modCheckPairBands::countsInBands(*jobs[0], *jobs[1], *mDifferenceParams)) {
        countAutoCheckPairInBands(n, start, std::move(*jobs[0]), std::move(*jobs[1]));
        return;
    }
    if (jobs[0])
        mAutocheckThread1->Run(std::move(*jobs[0]));
    if (jobs[1])
        mAutocheckThread2->Run(std::move(*jobs[1]));
}

void clsRasterizationManager::countAutoCheckPairInBands(qint64 pageNum, const CheckStart &start,
                                                        clsPageRenderJob job1, clsPageRenderJob job2)
{
    PendingPair &pair = mAutoCheckPending[pageNum];
    // It has no pictures to wait for, and no difference worker counts it: its
    // count comes back as the difference does.
    pair.arrived1 = pair.arrived2 = true;
    pair.comparing = true;
    pair.banded = true;
    pair.diffParams = mDifferenceParams;
    const QString id = QString::number(pageNum);
    const qint64 generation = mAutoCheckGeneration;
    const double sensitivity = mDifferenceParams->toleranceValue();
    const auto post = [this](const modCheckPairBands::Outcome &outcome, const QString &id, qint64 generation) {
        // A pair whose pages could not be drawn is one that could not be rendered.
        picReady(outcome.drawn
                     ? outcome.result
                     : clsRasterizationResult::failure(ResultType::kCheckPDF1Page, id, generation, outcome.failure));
    };
    clsRenderWorkerPool &pool = mPool ? *mPool : clsRenderWorkerPool::shared();
    clsRenderWorkerPool::Job task;
    task.threads = mAutoCheckThreads;
    task.place = start.place;
    task.stop = job1.stop;
    // Both documents' work: the pair is drawn on one thread, which could be in either.
    task.writtenOff = [this, id, generation, documents = std::array<modWrittenOffWork::Document, 2>{
                                                 {{job1.sourcePath, job1.sourceStamp}, {job2.sourcePath, job2.sourceStamp}}}](
                          modWrittenOffWork::Cause cause) {
        picReady(clsRasterizationResult::failure(
            ResultType::kCheckPDF1Page, id, generation,
            modWrittenOffWork::noteWrittenOff(cause, QStringLiteral("the pair's pages"), {documents[0], documents[1]})));
    };
    task.run = [job1 = std::move(job1), job2 = std::move(job2), sensitivity, id, generation, post] {
        const modCheckPairBands::Outcome outcome =
            modCheckPairBands::countPairInBands(job1, job2, sensitivity, id, generation);
        if (modWrittenOffWork::mayHandBack())
            post(outcome, id, generation);
    };
    const bool queued = pool.submit(std::move(task));
    if (!queued) {
        // Whoever waits for the pair must still hear of it.
        logLine("doAutoCheckNextPage", QStringLiteral("the render threads have stopped"));
        post({clsRasterizationResult::failure(ResultType::kCheckDifference, id, generation), false, QString()}, id,
             generation);
    }
}

bool clsRasterizationManager::setAutoPage(qint64 pageNum)
{
    if (!mAutoPDF1 || !mAutoPDF2)
        return false;
    if (!mAutoCheckPages)
        mAutoCheckPages = std::make_unique<CheckPageSource>();
    bool imported = true;
    for (const qint64 docNum : {qint64(1), qint64(2)}) {
        clsDynaPDFMBS &pdf = docNum == 1 ? *mAutoPDF1 : *mAutoPDF2;
        if (pdf.HaveOpenPage())
            pdf.EndPage();
        while (pdf.GetPageCount() > 0)
            if (!pdf.DeletePage(1))
                break;
        pdf.Append();
        const qint64 original = originalPage(docNum == 1 ? mAutoPDF1 : mAutoPDF2, pageNum);
        // The check measures its working pages; their pictures come from the files.
        const bool ok = original >= 1 && pdf.ImportPageFrame(original);
        if (!ok)
            logLine("doAutoCheckNextPage", original >= 1 && !pdf.IsInPageReadable(original)
                                               ? QStringLiteral("page %1 of PDF %2 cannot be read").arg(original).arg(docNum)
                                               : QStringLiteral("page %1 of PDF %2 could not be imported").arg(original).arg(docNum));
        auto page = ok ? pdf.GetPage(1) : nullptr;
        imported = imported && page != nullptr;
        (docNum == 1 ? mAutoCheckPages->page1 : mAutoCheckPages->page2) = page;
        if (docNum == 1) {
            mAutoPDF1PageObj = page;
            if (page)
                mAutocheckRasterParams->setPDF1RotAngle(page->Orientation());
        } else {
            mAutoPDF2PageObj = page;
            if (page)
                mAutocheckRasterParams->setPDF2RotAngle(page->Orientation());
        }
    }
    return imported;
}

void clsRasterizationManager::autoCheckPagePicture(const clsRasterizationResult &r)
{
    bool numeric = false;
    const qint64 n = r.mID.toLongLong(&numeric);
    const auto it = mAutoCheckPending.find(numeric ? n : mCurrentAutoCheckPageNum);
    if (it == mAutoCheckPending.end())
        return;
    PendingPair &pair = it->second;
    const bool failed = r.mFailed || r.mPic.isNull();
    if (r.mType == ResultType::kCheckPDF1Page) {
        pair.arrived1 = true;
        if (!failed)
            pair.pic1 = r.mPic;
        pair.takeDrawnOnce();
    } else {
        pair.arrived2 = true;
        if (!failed)
            pair.pic2 = r.mPic;
    }
    if (failed && pair.failure.isEmpty())
        pair.failure = r.mFailure;
    pair.failed = pair.failed || failed;
    if (pair.failed && pair.arrived1 && pair.arrived2) {
        // A pair that could not be drawn is a result from here on: its place among
        // the pairs being drawn goes to the next.
        pair.pic1 = pair.pic2 = QImage();
        releaseAutoCheckPair(pair);
        startAutoCheckPairs();
    }
    takeUpAutoCheckPair();
}

// Differences of rendered pairs are started as their pictures come in, a few at a
// time, so one pair's comparison does not hold up the next one's.
void clsRasterizationManager::startAutoCheckDifferences()
{
    const int threads = (mPool ? *mPool : clsRenderWorkerPool::shared()).threadCount();
    const int most = std::max(2, threads / 4);
    int running = 0;
    for (const auto &[n, pair] : mAutoCheckPending)
        running += pair.comparing ? 1 : 0;
    for (auto &[n, pair] : mAutoCheckPending) {
        if (running >= most || mShuttingDown)
            return;
        if (!pair.arrived1 || !pair.arrived2 || pair.failed || pair.comparing || pair.compared || pair.unchanged)
            continue;
        const QString id = QString::number(n);
        pair.diffParams = mDifferenceParams;
        const auto job = std::make_shared<clsRenderDifferenceThread>(id);
        try {
            job->setProps(pair.pic1, pair.pic2, *pair.diffParams);
        } catch (const std::exception &e) {
            logLine("processResults", QString::fromUtf8(e.what()));
            pair.compared = true;
            pair.difference = clsRasterizationResult::failure(ResultType::kCheckDifference, id, mAutoCheckGeneration);
            continue;
        }
        pair.comparing = true;
        ++running;
        // Only the report draws the difference: without one, the count is all.
        job->setCountOnly(!mAutocheckExportPDFContext);
        // Without a report the pictures are dropped once counted.
        job->setLeavePicturesWhite(!mAutocheckExportPDFContext);
        job->setGeneration(mAutoCheckGeneration);
        if (mAutocheckExportPDFContext && mAutocheckRasterParams) {
            // The report's pictures of the pair are made on the difference worker too, so
            // pairs are composed side by side, off the coordinator's thread.
            const QImage pic1 = pair.pic1, pic2 = pair.pic2;
            const std::shared_ptr<const clsPDFDifferenceParams> params = pair.diffParams;
            const double factor = mAutocheckRasterParams->rasterizeFactor();
            job->setResultSink([this, pic1, pic2, params, factor](const clsRasterizationResult &result) {
                picReady(modCheckReportPictures::withReportPictures(result, pic1, pic2, *params, factor));
            });
        } else {
            job->setResultSink([this](const clsRasterizationResult &result) { picReady(result); });
        }
        job->Run();
    }
}

// The pair being compared goes on once its pictures, and then its difference, are in.
void clsRasterizationManager::takeUpAutoCheckPair()
{
    startAutoCheckDifferences();
    const qint64 n = mCurrentAutoCheckPageNum;
    const auto it = mAutoCheckPending.find(n);
    if (it == mAutoCheckPending.end() || !it->second.arrived1 || !it->second.arrived2)
        return;
    if (!it->second.failed && !it->second.compared)
        return;
    if (it->second.banded && !it->second.failed && it->second.diffParams != mDifferenceParams) {
        // Counted on a render thread with the settings it started with, which have
        // changed since: counted again, as a pair whose difference starts now would be.
        const CheckStart again{n, it->second.place, it->second.part};
        releaseAutoCheckPair(it->second);
        mAutoCheckPending.erase(it);
        startAutoCheckPair(again);
        return;
    }
    releaseAutoCheckPair(it->second);
    const PendingPair pair = std::move(it->second);
    mAutoCheckPending.erase(it);
    mAutoCheckPairRotation1 = pair.rotation1;
    mAutoCheckPairRotation2 = pair.rotation2;
    mAutocheckDiffParamsInUse = pair.diffParams;
    using modCheckPairVerdict::Drawing;
    const modCheckPairVerdict::Verdict verdict = modCheckPairVerdict::of(
        pair.sameInputs(), pair.failed ? Drawing::Failed : pair.unchanged ? Drawing::Skipped : Drawing::Drawn,
        pair.failure);
    switch (verdict.kind) {
    case modCheckPairVerdict::Kind::Error:
        logLine("processResults", QStringLiteral("page pair %1 could not be rendered").arg(n));
        recordAutoCheckPair(n, -1, -1, true, verdict.undrawn);
        reportUncomparedAutoCheckPair(n, verdict.undrawn);
        finishAutoCheckPair(n);
        return;
    case modCheckPairVerdict::Kind::NoDifference:
        recordAutoCheckPair(n, 0.0, 0, false);
        if (pair.failed) {
            logLine("processResults", QStringLiteral("page pair %1 could not be rendered; its pages are drawn "
                                                     "from the same inputs")
                                          .arg(n));
            reportUndrawnSameAutoCheckPair(n, verdict.undrawn);
        }
        finishAutoCheckPair(n);
        return;
    case modCheckPairVerdict::Kind::Compare:
        break;
    }
    mCurrentAutoCheckPDF1Pic = pair.pic1;
    mCurrentAutoCheckPDF2Pic = pair.pic2;
    takeUpAutoCheckDifference(n, pair);
}

void clsRasterizationManager::autoCheckDifference(const clsRasterizationResult &r)
{
    bool numeric = false;
    const qint64 n = qint64(r.mID.toDouble(&numeric));
    const auto it = mAutoCheckPending.find(numeric ? n : mCurrentAutoCheckPageNum);
    if (it == mAutoCheckPending.end())
        return;
    PendingPair &pair = it->second;
    pair.comparing = false;
    pair.compared = true;
    pair.difference = r;
    pair.compareFailed = r.mFailed || (mAutocheckExportPDFContext && r.mPic.isNull());
    if (mAutocheckExportPDFContext) {
        // What the report takes of the difference is its composed picture.
        pair.difference.mPic = QImage();
        // One picture where the two are one: the report writes it once, and PDF 2's
        // memory goes back at once.
        if (r.mSamePictures)
            pair.pic2 = pair.pic1;
    } else {
        // Only the report draws the pictures: without one, the pair is a count from
        // here on and its memory goes to the pairs still being drawn.
        pair.pic1 = pair.pic2 = QImage();
        pair.difference.mPic = QImage();
    }
    // Pairs behind a slow one are drawn meanwhile: its results wait in order.
    releaseAutoCheckPair(pair);
    startAutoCheckPairs();
    takeUpAutoCheckPair();
}

void clsRasterizationManager::takeUpAutoCheckDifference(qint64 pageNum, const PendingPair &pair)
{
    const clsRasterizationResult &r = pair.difference;
    const bool failed = pair.compareFailed;
    if (failed) {
        logLine("processResults", QStringLiteral("page pair %1 could not be compared").arg(pageNum));
        recordAutoCheckPair(pageNum, -1, -1, true);
    } else {
        recordAutoCheckPair(pageNum, r.mPercentBad, r.mNumBad, false);
    }

    if (mAutocheckExportPDFContext && !failed) {
        // The report states what the pair was rendered and compared with.
        const modV4Globals::vhExportSettings settings = modRoles::get<ifDocumentFilesRole>().currentExportSettings();
        const clsPDFDifferenceParams &diffParams = autoCheckReportDiffParams();
        const clsPDFRasterParams rasterParams = autoCheckReportRasterParams();
        try {
            mAutocheckExportPDFContext->addResultsPage_s_ToPDFContext(
                settings, mCurrentAutoCheckPDF1Pic, mCurrentAutoCheckPDF2Pic, r.mComposedPic, getPDF1Path(), getPDF2Path(),
                QString::number(originalPage(mAutoPDF1, pageNum)), QString::number(originalPage(mAutoPDF2, pageNum)),
                rasterParams, diffParams, r.mPercentBad, r.mNumBad);
        } catch (const std::exception &e) {
            abandonAutocheckReport(e);
        }
    }
    finishAutoCheckPair(pageNum);
}

const clsPDFDifferenceParams &clsRasterizationManager::autoCheckReportDiffParams() const
{
    return mAutocheckDiffParamsInUse ? *mAutocheckDiffParamsInUse : *mDifferenceParams;
}

clsPDFRasterParams clsRasterizationManager::autoCheckReportRasterParams() const
{
    clsPDFRasterParams rasterParams = mAutocheckRasterParams->Clone();
    rasterParams.setPDF1RotAngle(mAutoCheckPairRotation1);
    rasterParams.setPDF2RotAngle(mAutoCheckPairRotation2);
    return rasterParams;
}

void clsRasterizationManager::reportUncomparedAutoCheckPair(qint64 pageNum, const QString &reason)
{
    if (!mAutocheckExportPDFContext)
        return;
    // A report silent on a pair it could not compare would read as if the pair were fine.
    try {
        mAutocheckExportPDFContext->addUncomparedPageToPDFContext(
            modRoles::get<ifDocumentFilesRole>().currentExportSettings(), getPDF1Path(), getPDF2Path(),
            QString::number(originalPage(mAutoPDF1, pageNum)), QString::number(originalPage(mAutoPDF2, pageNum)),
            autoCheckReportRasterParams(), autoCheckReportDiffParams(), reason);
    } catch (const std::exception &e) {
        abandonAutocheckReport(e);
    }
}

void clsRasterizationManager::reportUndrawnSameAutoCheckPair(qint64 pageNum, const QString &reason)
{
    if (!mAutocheckExportPDFContext)
        return;
    // Its page says why it has no pictures, and that it has no difference all the same.
    try {
        mAutocheckExportPDFContext->addUndrawnSamePageToPDFContext(
            modRoles::get<ifDocumentFilesRole>().currentExportSettings(), getPDF1Path(), getPDF2Path(),
            QString::number(originalPage(mAutoPDF1, pageNum)), QString::number(originalPage(mAutoPDF2, pageNum)),
            autoCheckReportRasterParams(), autoCheckReportDiffParams(), reason);
    } catch (const std::exception &e) {
        abandonAutocheckReport(e);
    }
}

void clsRasterizationManager::abandonAutocheckReport(const std::exception &e)
{
    logLine("processResults", QStringLiteral("the report cannot go on: ") + qv::failureText(e));
    // A report without one of its pages is never written (an earlier file of its name
    // stays whole): closing it tells the user why, and the check it was made for ends
    // here instead of drawing the pairs left for nothing (memory that ran out would
    // fail them too).
    closeAutocheckReport();
    if (mAutoCheckInProgress)
        cancelAutoCheck(false);
}

void clsRasterizationManager::recordAutoCheckPair(qint64 pageNum, double percent, qint64 count, bool failed,
                                                  const QString &failure)
{
    mAutoCheckResultsDict[pageNum] = percent;
    mAutoCheckPixelResultsDict[pageNum] = count;
    if (failed)
        mAutoCheckErrorPages.insert(pageNum);
    else
        mAutoCheckErrorPages.erase(pageNum);
    if (failed && !failure.isEmpty())
        mAutoCheckFailures[pageNum] = failure;
    else
        mAutoCheckFailures.erase(pageNum);
}

QString clsRasterizationManager::autoCheckPageFailure(qint64 pageNum) const
{
    const auto it = mAutoCheckFailures.find(pageNum);
    return it == mAutoCheckFailures.end() ? QString() : it->second;
}

void clsRasterizationManager::finishAutoCheckPair(qint64 pageNum)
{
    mCurrentAutoCheckPageNum = pageNum;
    notifyListenersAutoCheckProgress();
    if (mcancelAutocheckRequested || !mAutoCheckInProgress) {
        // Cancelled while the progress was being told (or before, as a report that
        // could not go on cancels it): nothing of this check is on its way any more,
        // so it ends here.
        mAutoCheckInProgress = false;
        dropAutoCheckDocuments();
        endAutoCheckRound();
        return;
    }
    const qint64 last = std::min({getNumPages(), mappedCount(mAutoPDF1), mappedCount(mAutoPDF2)});
    if (mCurrentAutoCheckPageNum >= last)
        completeAutoCheck();
    else
        doAutoCheckNextPage();
}

void clsRasterizationManager::reportAutoCheckErrors()
{
    if (mAutoCheckErrorPages.empty())
        return;
    QStringList pairs;
    for (const qint64 n : mAutoCheckErrorPages)
        pairs << QString::number(n);
    const qint64 checked = qint64(mAutoCheckResultsDict.size());
    logLine("completeAutoCheck", QStringLiteral("%1 of %2 page pairs could not be compared: %3")
                                     .arg(mAutoCheckErrorPages.size())
                                     .arg(checked)
                                     .arg(pairs.join(QStringLiteral(", "))));
    if (qint64(mAutoCheckErrorPages.size()) < checked)
        return;
    // Not one pair was compared: the check found nothing, which must not read as
    // "no differences".
    modV4Globals::doErrorAlert(QStringLiteral("No page pair could be compared."),
                               QStringLiteral("None of the %1 page pairs of the check could be read or rendered.")
                                   .arg(checked),
                               nullptr, true);
}

void clsRasterizationManager::completeAutoCheck()
{
    const modV4Globals::vhExportSettings settings = modRoles::get<ifDocumentFilesRole>().currentExportSettings();
    reportAutoCheckErrors();
    notifyListenersAutoCheckComplete();
    dropAutoCheckDocuments();
    endAutoCheckRound();
    if (mAutocheckExportPDFContext) {
        closeAutocheckReport();
        if (settings.launchPDFafterCreation && !mAutocheckExportFile.isEmpty() &&
            QFileInfo::exists(mAutocheckExportFile))
            modV4Globals::launchFile(mAutocheckExportFile);
    }
}

void clsRasterizationManager::cancelAutoCheck(bool clearList)
{
    mAutoCheckInProgress = false;
    // What the report holds so far is written, not lost with an open file, and it
    // says that it stops short; written first, so the observers told of the cancel
    // can say where it is.
    if (const std::shared_ptr<ifAutocheckReport> report = mAutocheckExportPDFContext) {
        const qint64 checked = qint64(mAutoCheckResultsDict.size()), total = getNumPages();
        report->noteCancelled(checked, total);
        if (closeAutocheckReport())
            mAutoCheckPartialReport = PartialReport{report->file(), checked, total};
    }
    notifyListenersAutoCheckCancelled(clearList);
    mcancelAutocheckRequested = true;
    // The pairs being drawn are given up: the check ends at the next result, and a
    // page that would never end must not hold the threads.
    mCheckRoundStop->stop();
    if (mThumbnails)
        mThumbnails->setPaused(false);
}

void clsRasterizationManager::dropAutoCheckDocuments()
{
    mAutoCheckPending.clear();
    mAutoCheckPairsDrawing = 0;
    mCurrentAutoCheckPDF1Pic = QImage();
    mCurrentAutoCheckPDF2Pic = QImage();
    mAutoPDF1.reset();
    mAutoPDF1PageObj.reset();
    mAutoPDF2.reset();
    mAutoPDF2PageObj.reset();
    mAutoCheckPages.reset();
    if (mThumbnails)
        mThumbnails->setPaused(false);
}

bool clsRasterizationManager::closeAutocheckReport()
{
    if (!mAutocheckExportPDFContext)
        return false;
    const std::shared_ptr<ifAutocheckReport> report = std::move(mAutocheckExportPDFContext);
    mAutocheckExportPDFContext.reset();
    try {
        report->CloseFile();
        return true;
    } catch (const std::exception &e) {
        logLine("closeAutocheckReport", QString::fromUtf8(e.what()));
        return false;
    }
}
