// The all-pages check: which pairs start when, and how each pair's drawing is asked for.
#include "engine/coordinator/CoordinatorAutoCheck.h"
#include "engine/coordinator/CoordinatorAutoCheckParts.h"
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

#include "platform/pdflib/PdfWorkLimit.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>

using namespace modAutoCheckParts;

namespace {

// A page of a pair drawn on one thread, for its write-off.
struct WrittenOffPage {
    QString path;
    std::optional<FileStamp> stamp;
    qint64 page = 0;  // in the file, from 1
};

}  // namespace

void clsRasterizationManager::AutoCheck::doAutoCheckNextPage()
{
    ++mCurrentAutoCheckPageNum;
    mCurrentAutoCheckPDF1Pic = QImage();
    mCurrentAutoCheckPDF2Pic = QImage();
    if (mCoordinator.mPDF1File.isEmpty() || mCoordinator.mPDF2File.isEmpty() || !mAutoPDF1 || !mAutoPDF2 ||
        !mAutocheckRasterParams)
        return;

    // The page maps may have become shorter meanwhile: the check ends rather than
    // asking for pages that are not there.
    const qint64 last = autoCheckPairCount();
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

qint64 clsRasterizationManager::AutoCheck::autoCheckPairCount() const
{
    return std::min({mCoordinator.getNumPages(), mappedCount(mAutoPDF1), mappedCount(mAutoPDF2)});
}

void clsRasterizationManager::AutoCheck::startAutoCheckPairs()
{
    if (!mAutoCheckInProgress || mcancelAutocheckRequested || !mAutoPDF1 || !mAutoPDF2 || !mAutocheckRasterParams)
        return;
    const qint64 last = autoCheckPairCount();
    // As many pairs are drawn at once as the lookahead allows. Pairs that hold no
    // pictures (known unchanged, or compared for a count only) do not count, so the
    // check goes on past them while a slow pair is drawn; a few dozen of them at a
    // time (each a fraction of a millisecond of the main thread) keep the windows
    // answering.
    constexpr qint64 kMostUnchangedAhead = 48;
    // A pair of a large document can take the main thread milliseconds to start: pairs
    // are started for kStartSliceMs at most, the rest from the event loop's next turn, so
    // the windows (and the window manager's pings) are answered in between.
    constexpr qint64 kStartSliceMs = 10;
    if (mAutoCheckStartsPosted)
        return;
    QElapsedTimer slice;
    slice.start();
    while (mAutoCheckPairsDrawing < mAutoCheckLookahead && autoCheckRoomForPair() &&
           unsettledAutoCheckPairs() < mAutoCheckLookahead + kMostUnchangedAhead) {
        if (slice.elapsed() >= kStartSliceMs) {
            mAutoCheckStartsPosted = true;
            QMetaObject::invokeMethod(
                &mCoordinator.mainThreadTarget(),
                [this] {
                    mAutoCheckStartsPosted = false;
                    startAutoCheckPairs();
                },
                Qt::QueuedConnection);
            return;
        }
        const std::optional<CheckStart> next = nextAutoCheckStart(last);
        if (!next)
            return;
        startAutoCheckPair(*next);
    }
}

std::optional<CheckStart> clsRasterizationManager::AutoCheck::nextAutoCheckStart(qint64 last)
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
qint64 clsRasterizationManager::AutoCheck::unsettledAutoCheckPairs() const
{
    return std::count_if(mAutoCheckPending.begin(), mAutoCheckPending.end(), [](const auto &entry) {
        const PendingPair &p = entry.second;
        return !p.compared && !(p.arrived1 && p.arrived2 && p.failed);
    });
}

qint64 clsRasterizationManager::autoCheckPairsWaiting() const
{
    return std::count_if(mCheck->mAutoCheckPending.begin(), mCheck->mAutoCheckPending.end(),
                         [](const auto &entry) { return !entry.second.drawing; });
}

void clsRasterizationManager::AutoCheck::releaseAutoCheckPair(PendingPair &pair)
{
    if (!pair.drawing)
        return;
    pair.drawing = false;
    --mAutoCheckPairsDrawing;
}

void clsRasterizationManager::AutoCheck::startAutoCheckPair(const CheckStart &start)
{
    const qint64 n = start.page;
    const qint64 generation = mAutoCheckGeneration;
    const QString id = QString::number(n);
    mAutoCheckPending[n] = PendingPair{};
    mAutoCheckPending[n].drawing = true;
    mAutoCheckPending[n].part = start.part;
    mAutoCheckPending[n].place = start.place;
    ++mAutoCheckPairsDrawing;
    if (const QString why = setAutoPage(n); !why.isEmpty()) {
        // A page that cannot be imported is a pair that cannot be compared, never a
        // blank page that compares as equal.
        mCoordinator.handOffFailure(ResultType::kCheckPDF1Page, id, generation, why);
        mCoordinator.handOffFailure(ResultType::kCheckPDF2Page, id, generation,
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
            rect = mCoordinator.getRasterRectForPDF(docNum, n, *mAutoPDF1, *mAutoPDF2, *mAutocheckRasterParams);
        } catch (const std::exception &e) {
            logLine("doAutoCheckNextPage", QString::fromUtf8(e.what()));
        }
        if (!rect) {
            mCoordinator.handOffFailure(type, id, generation,
                                        QStringLiteral("no rectangle to render on page pair %1").arg(n));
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
        if (const clsDynaPDFMBSPtr &source = docNum == 1 ? mCoordinator.mPDF1 : mCoordinator.mPDF2) {
            try {
                mCoordinator.setLayerVisibility(pdf.get(), source.get());
            } catch (const std::exception &e) {
                logLine("doAutoCheckNextPage", QString::fromUtf8(e.what()));
            }
        }
        // Each pair's workers carry its number, so pictures rendered ahead find their pair.
        auto &worker = docNum == 1 ? mAutocheckThread1 : mAutocheckThread2;
        worker = std::make_unique<clsPDFRasterThread>(id);
        mCoordinator.preparePageWorker(*worker, type, generation, pdf, originalPage(pdf, n), *mAutocheckRasterParams,
                                       rect, mAutoCheckPages.get());
        jobs[docNum - 1] = worker->makeJob();
        jobs[docNum - 1]->threads = mAutoCheckThreads;
        // Each pair is one job per document, so the threads of a document's lane stay
        // as busy as the others' and need not load the other document's fonts.
        jobs[docNum - 1]->keepToLane = true;
        jobs[docNum - 1]->place = start.place;
    }
    if (!mAutocheckExportPDFContext && jobs[0] && jobs[1] && autoCheckPairMayDrawAlike(*jobs[0], *jobs[1])) {
        // Neither page is drawn until the reading thread tells whether one picture would
        // be both: a pair found alike needs none.
        PendingPair &pair = mAutoCheckPending[n];
        pair.job1 = std::make_shared<clsPageRenderJob>(std::move(*jobs[0]));
        pair.job2 = std::make_shared<clsPageRenderJob>(std::move(*jobs[1]));
        askAutoCheckPairInputs(generation, n, *pair.job1, *pair.job2);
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
    drawAutoCheckPair(start, std::move(jobs[0]), std::move(jobs[1]));
}

void clsRasterizationManager::AutoCheck::drawAutoCheckPair(const CheckStart &start, std::optional<clsPageRenderJob> job1,
                                                          std::optional<clsPageRenderJob> job2)
{
    // Settings changed during the check to ones that compare more than a pixel at a
    // time (grey, the blur) reach the pairs started from then on.
    if (mAutoCheckInBands && job1 && job2 &&
        modCheckPairBands::countsInBands(*job1, *job2, *mCoordinator.mDifferenceParams)) {
        countAutoCheckPairInBands(start.page, start, std::move(*job1), std::move(*job2));
        return;
    }
    for (std::optional<clsPageRenderJob> *job : {&job1, &job2})
        if (*job)
            runAutoCheckJob(std::move(**job));
}

void clsRasterizationManager::AutoCheck::runAutoCheckJob(clsPageRenderJob job)
{
    clsPDFRasterThread worker(job.id);
    worker.setResultSink(
        [coordinator = &mCoordinator](const clsRasterizationResult &result) { coordinator->picReady(result); });
    worker.setPool(mCoordinator.mPool);
    worker.Run(std::move(job));
}

void clsRasterizationManager::AutoCheck::countAutoCheckPairInBands(qint64 pageNum, const CheckStart &start,
                                                                   clsPageRenderJob job1, clsPageRenderJob job2)
{
    PendingPair &pair = mAutoCheckPending[pageNum];
    // It has no pictures to wait for, and no difference worker counts it: its
    // count comes back as the difference does.
    pair.arrived1 = pair.arrived2 = true;
    pair.comparing = true;
    pair.banded = true;
    pair.diffParams = mCoordinator.mDifferenceParams;
    const QString id = QString::number(pageNum);
    const qint64 generation = mAutoCheckGeneration;
    const double sensitivity = mCoordinator.mDifferenceParams->toleranceValue();
    const auto post = [coordinator = &mCoordinator](const modCheckPairBands::Outcome &outcome, const QString &id,
                                                    qint64 generation) {
        // A pair whose pages could not be drawn is one that could not be rendered.
        coordinator->picReady(outcome.drawn ? outcome.result
                                            : clsRasterizationResult::failure(ResultType::kCheckPDF1Page, id,
                                                                              generation, outcome.failure));
    };
    clsRenderWorkerPool &pool = mCoordinator.mPool ? *mCoordinator.mPool : clsRenderWorkerPool::shared();
    clsRenderWorkerPool::Job task;
    task.threads = mAutoCheckThreads;
    task.place = start.place;
    task.stop = job1.stop;
    task.costly = clsRenderWorkerPool::costlyOf({job1.sourceStamp, job2.sourceStamp});
    // Both documents' work: the pair is drawn on one thread, which could be in either.
    // The page it was working on is given up like any page written off, so no other
    // thread runs it again.
    const auto inPage = std::make_shared<std::atomic<int>>(-1);
    task.writtenOff = [coordinator = &mCoordinator, id, generation, inPage,
                       pages = std::array<WrittenOffPage, 2>{{{job1.sourcePath, job1.sourceStamp, job1.sourcePage},
                                                              {job2.sourcePath, job2.sourceStamp, job2.sourcePage}}}](
                          modWrittenOffWork::Cause cause) {
        const QString what = QStringLiteral("the pair's pages");
        const QString why = modWrittenOffWork::noteWrittenOff(
            cause, what, {{pages[0].path, pages[0].stamp}, {pages[1].path, pages[1].stamp}});
        const int k = inPage->load();
        if ((k == 0 || k == 1) && pages[k].stamp)
            pdflib::giveUpPage(pages[k].stamp->version(), int(pages[k].page - 1),
                               (QStringLiteral("page %1").arg(pages[k].page) + why.mid(what.size())).toStdString());
        coordinator->picReady(clsRasterizationResult::failure(ResultType::kCheckPDF1Page, id, generation, why));
    };
    task.run = [job1 = std::move(job1), job2 = std::move(job2), sensitivity, id, generation, post, inPage] {
        const modCheckPairBands::Outcome outcome =
            modCheckPairBands::countPairInBands(job1, job2, sensitivity, id, generation, inPage.get());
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

QString clsRasterizationManager::AutoCheck::setAutoPage(qint64 pageNum)
{
    if (!mAutoPDF1 || !mAutoPDF2)
        return QStringLiteral("page pair %1 could not be imported").arg(pageNum);
    if (!mAutoCheckPages)
        mAutoCheckPages = std::make_unique<CheckPageSource>();
    QString why;
    for (const qint64 docNum : {qint64(1), qint64(2)}) {
        clsDynaPDFMBS &pdf = docNum == 1 ? *mAutoPDF1 : *mAutoPDF2;
        const qint64 original = originalPage(docNum == 1 ? mAutoPDF1 : mAutoPDF2, pageNum);
        // The check measures its working pages; their pictures come from the files.
        const bool ok = showPageFrame(pdf, original);
        if (!ok) {
            const QString failure =
                original >= 1 && !pdf.IsInPageReadable(original)
                    ? QStringLiteral("page %1 of PDF %2 cannot be read").arg(original).arg(docNum)
                    : QStringLiteral("page %1 of PDF %2 could not be imported").arg(original).arg(docNum);
            logLine("doAutoCheckNextPage", failure);
            if (why.isEmpty())
                why = failure;
        }
        auto page = ok ? pdf.GetPage(1) : nullptr;
        if (!page && why.isEmpty())
            why = QStringLiteral("page %1 of PDF %2 could not be imported").arg(original).arg(docNum);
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
    return why;
}
