// The all-pages check's pairs that need no picture: when both pages are drawn from
// the same inputs with the same settings, their pictures are the same, and so no
// pixel of the pair can have changed. Anything short of certain is drawn: a file
// changed on disk, a job the worker would refuse, a page whose inputs cannot be read
// in full. A report shows every pair, so a check that writes one skips none: it draws
// such a pair's page once, and takes the picture for both documents' (whether the
// pages draw alike is read then on a thread of its own, CheckPairInputs.h).
#include "engine/coordinator/CoordinatorAutoCheck.h"

#include "engine/coordinator/CheckPairInputs.h"
#include "pdf/rendering/clsPDFRasterThread.h"

#include "pdf/rendering/RenderPlan.h"
#include "pdf/rendering/clsPageRenderJob.h"

namespace {

// What the worker renders from, apart from the page itself, is the same for both.
bool sameSettings(const clsPageRenderJob &a, const clsPageRenderJob &b)
{
    return a.mediaBox == b.mediaBox && a.renderingBox == b.renderingBox && a.rasterRect == b.rasterRect &&
           a.rotation == b.rotation && a.scale == b.scale && a.factor == b.factor;
}

// The worker would render the job: a job it refuses must fail as it always did.
bool renderable(const clsPageRenderJob &job)
{
    if (!job.setupError.isEmpty() || !job.mediaBox || !job.renderingBox || !job.rasterRect || !job.outlines)
        return false;
    const modRenderPlan::WorkerPlan plan = modRenderPlan::planWorker(*job.mediaBox, *job.renderingBox,
                                                                     *job.rasterRect, job.rotation, job.factor,
                                                                     job.scale);
    return modRenderPlan::isQuarterTurn(plan.rotation) && !plan.emptyClip && plan.render && plan.target &&
           modRenderPlan::checkPictureSize(*plan.target).empty();
}

// The file is still the version its page was read from, as the worker demands.
bool unchangedOnDisk(const clsPageRenderJob &job)
{
    return job.sourceStamp && FileStamp::of(job.sourcePath) == job.sourceStamp;
}

}  // namespace

bool clsRasterizationManager::AutoCheck::autoCheckPairNeedsNoPicture(const clsPageRenderJob &job1,
                                                                     const clsPageRenderJob &job2) const
{
    return !mAutocheckExportPDFContext && autoCheckPairDrawsAlike(job1, job2);
}

bool clsRasterizationManager::AutoCheck::autoCheckPairMayDrawAlike(const clsPageRenderJob &job1,
                                                                   const clsPageRenderJob &job2) const
{
    return mAutoCheckSkipsUnchangedPairs && sameSettings(job1, job2) && renderable(job1) && unchangedOnDisk(job1) &&
           unchangedOnDisk(job2);
}

void clsRasterizationManager::AutoCheck::askAutoCheckPairInputs(qint64 generation, qint64 pageNum,
                                                                const clsPageRenderJob &job1,
                                                                const clsPageRenderJob &job2)
{
    if (!mCoordinator.mMainThreadTarget)
        mCoordinator.mMainThreadTarget = std::make_unique<QObject>();
    if (!mCoordinator.mPairInputs)
        mCoordinator.mPairInputs = std::make_unique<CheckPairInputs>(
            mCoordinator.mMainThreadTarget.get(),
            [this](qint64 round, qint64 pair, bool alike) { autoCheckPairInputsRead(round, pair, alike); });
    const auto page = [](const clsPageRenderJob &j) {
        return CheckPairInputs::Page{j.sourcePath, j.sourceStamp, j.sourcePage, j.layers};
    };
    mCoordinator.mPairInputs->ask(generation, pageNum, page(job1), page(job2));
}

void clsRasterizationManager::AutoCheck::autoCheckPairInputsRead(qint64 generation, qint64 pageNum, bool alike)
{
    if (mCoordinator.mShuttingDown || generation != mAutoCheckGeneration)
        return;
    const auto it = mAutoCheckPending.find(pageNum);
    if (it == mAutoCheckPending.end() || !it->second.job2)
        return;
    PendingPair &pair = it->second;
    const std::shared_ptr<clsPageRenderJob> job2 = std::move(pair.job2);
    if (alike) {
        // PDF 1's picture, drawn or still drawing, is both.
        pair.drawnOnce = true;
        ++mAutoCheckPagesDrawnOnce;
        pair.takeDrawnOnce();
    } else if (pair.failed) {
        // PDF 1's page could not be drawn, and the pages may differ: the pair cannot be
        // compared whatever PDF 2's page gives.
        pair.arrived2 = true;
    } else {
        clsPDFRasterThread worker(job2->id);
        worker.setResultSink(
            [coordinator = &mCoordinator](const clsRasterizationResult &result) { coordinator->picReady(result); });
        worker.setPool(mCoordinator.mPool);
        worker.Run(std::move(*job2));
    }
    if (pair.failed && pair.arrived2) {
        // Known now to be a result: its place among the pairs being drawn goes to the next.
        pair.pic1 = pair.pic2 = QImage();
        releaseAutoCheckPair(pair);
    }
    takeUpAutoCheckPair();
    // The pair holds a picture fewer than was set aside for it, or the one it was given.
    startAutoCheckPairs();
}

bool clsRasterizationManager::AutoCheck::autoCheckPairDrawsAlike(const clsPageRenderJob &job1,
                                                                 const clsPageRenderJob &job2) const
{
    if (!mAutoPDF1 || !mAutoPDF2 || !autoCheckPairMayDrawAlike(job1, job2))
        return false;
    // Content streams of other sizes are other bytes, so the digests would differ: the
    // pair is drawn without reading its pages' objects (most pairs of a check that
    // finds changes on every page).
    const auto bytes1 = mAutoPDF1->importPageContentBytes(job1.sourcePage, job1.layers);
    const auto bytes2 = mAutoPDF2->importPageContentBytes(job2.sourcePage, job2.layers);
    if (bytes1 && bytes2 && *bytes1 != *bytes2)
        return false;
    const auto inputs1 = mAutoPDF1->importPageInputs(job1.sourcePage, job1.layers);
    if (!inputs1)
        return false;
    const auto inputs2 = mAutoPDF2->importPageInputs(job2.sourcePage, job2.layers);
    return inputs2 && *inputs1 == *inputs2;
}
