/*
 * Builds a job from the stored inputs and either answers it on the calling thread or passes it to
 * the queue. The direct answer needs a region with an empty clip, a target size that can be
 * allocated, and outlines already at hand. Everything else goes to the queue, including a job that
 * carries a setup error.
 */
#include "pdf/rendering/clsPDFRasterObj_PIC.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/RenderPlan.h"

#include <exception>

void clsPDFRasterObj_PIC::run()
{
    clsPageRenderJob job = modPickerJob::makeJob(mIn, mMyID);
    // An error already set by makeJob is kept, since it came first.
    if (!mRegion && job.setupError.isEmpty())
        job.setupError = QStringLiteral("no region to render");
    job.renderingBox = mRegion;
    job.rasterRect = mRegion;
    if (job.setupError.isEmpty() && job.mediaBox && job.outlines) {
        const modRenderPlan::PicturePlan plan =
            modRenderPlan::planPicture(*job.mediaBox, *mRegion, job.rotation, job.factor, job.scale);
        // The pool refuses a job with nothing on the page; the picker shows such a
        // region white, with the page's outlines where they lie.
        if (plan.emptyClip && plan.target && modRenderPlan::checkPictureSize(*plan.target).empty()) {
            try {
                clsRasterizationResult result(job.type, modRenderCore::newWhitePicture(*plan.target), mMyID, 0.0,
                                              job.outlines, 0.0, 0);
                result.mVectorCenterX = plan.centre.x;
                result.mVectorCenterY = plan.centre.y;
                result.mGeneration = job.generation;
                modPickerJob::handBack(mIn, result);
            } catch (const std::exception &e) {
                // A failure while the white picture is made becomes a record with the same
                // identifier and generation, so the picker can still match it to its request.
                const QString why = QString::fromUtf8(e.what());
                modDebug::debug(QStringLiteral("clsPDFRasterObj_PIC.run - ") + why);
                modPickerJob::handBack(mIn, clsRasterizationResult::failure(job.type, mMyID, job.generation, why));
            }
            return;
        }
    }
    modPickerJob::queue(mIn, std::move(job));
}
