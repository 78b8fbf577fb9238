// The all-pages check's pairs that need no picture: when both pages are drawn from
// the same inputs with the same settings, their pictures are the same, and so no
// pixel of the pair can have changed. Anything short of certain is drawn: a file
// changed on disk, a job the worker would refuse, a page whose inputs cannot be read
// in full. A report shows every pair, so a check that writes one skips none: it draws
// such a pair's page once, and takes the picture for both documents'.
#include "engine/coordinator/clsRasterizationManager.h"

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

bool clsRasterizationManager::autoCheckPairNeedsNoPicture(const clsPageRenderJob &job1,
                                                          const clsPageRenderJob &job2) const
{
    return !mAutocheckExportPDFContext && autoCheckPairDrawsAlike(job1, job2);
}

bool clsRasterizationManager::autoCheckPairDrawsAlike(const clsPageRenderJob &job1,
                                                      const clsPageRenderJob &job2) const
{
    if (!mAutoCheckSkipsUnchangedPairs || !mAutoPDF1 || !mAutoPDF2)
        return false;
    if (!sameSettings(job1, job2) || !renderable(job1) || !unchangedOnDisk(job1) || !unchangedOnDisk(job2))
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
