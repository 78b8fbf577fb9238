// The all-pages check's pairs that need no picture: when both pages are drawn from
// the same inputs with the same settings, their pictures are the same, and so no
// pixel of the pair can have changed. Anything short of certain is drawn: a file
// changed on disk, a job the worker would refuse, a page whose inputs cannot be read
// in full. Whether the pages draw alike is read on a thread of its own
// (CheckPairInputs.h), never on the coordinator's: a page's inputs grow with the file.
// Without a report, neither page of such a pair is drawn until the answer comes, and a
// pair alike is a result without pictures. A report shows every pair, so a check that
// writes one skips none: it draws such a pair's PDF 1 page at once, and takes that
// picture for both documents' when the pages draw alike.
#include "engine/coordinator/CoordinatorAutoCheck.h"

#include "engine/coordinator/CheckPairInputs.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "platform/pdflib/PdfOpenCost.h"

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

// The reading thread opens the files for itself. An open of a version that keeps much
// (a million pages' cross-reference, read for most of a second) costs more memory and
// time than drawing a few pairs from the copies the render threads hold already, so a
// check of fewer pairs than this draws them rather than open such a file once more.
constexpr qint64 kPairsWorthACostlyOpen = 8;

bool worthReadingFor(const clsPageRenderJob &job, qint64 pairs)
{
    return pairs >= kPairsWorthACostlyOpen || !pdflib::opensCostly(job.sourceStamp->version());
}

}  // namespace

bool clsRasterizationManager::AutoCheck::autoCheckPairMayDrawAlike(const clsPageRenderJob &job1,
                                                                   const clsPageRenderJob &job2) const
{
    if (!mAutoCheckSkipsUnchangedPairs || !sameSettings(job1, job2) || !renderable(job1) || !unchangedOnDisk(job1) ||
        !unchangedOnDisk(job2))
        return false;
    const qint64 pairs = autoCheckPairCount();
    return worthReadingFor(job1, pairs) && worthReadingFor(job2, pairs);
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
    if (pair.job1) {
        settleUnreadAutoCheckPair(pageNum, pair, alike);
        return;
    }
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
        runAutoCheckJob(std::move(*job2));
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

void clsRasterizationManager::AutoCheck::settleUnreadAutoCheckPair(qint64 pageNum, PendingPair &pair, bool alike)
{
    const std::shared_ptr<clsPageRenderJob> job1 = std::move(pair.job1), job2 = std::move(pair.job2);
    if (!alike) {
        drawAutoCheckPair(CheckStart{pageNum, pair.place, pair.part}, std::move(*job1), std::move(*job2));
        return;
    }
    pair.arrived1 = pair.arrived2 = pair.unchanged = true;
    releaseAutoCheckPair(pair);
    ++mAutoCheckPairsSkipped;
    clsRasterizationResult unchanged(ResultType::kCheckDifference, QImage(), QString::number(pageNum), 0.0, nullptr,
                                     0.0, 0);
    unchanged.mGeneration = mAutoCheckGeneration;
    // Taken up as any pair's result is (a cancel asked meanwhile ends the check here);
    // the pair's place among those being drawn goes to the next.
    mCoordinator.handleResult(unchanged);
    startAutoCheckPairs();
}
