/*
 * Builds a page job from the stored inputs of a picking dialog, starts it through a raster thread
 * object, or delivers a finished result directly. makeJob comes before queue, and the caller fills
 * in the drawing geometry between the two.
 */
#include "pdf/rendering/PickerJobSupport.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/clsPDFRasterThread.h"

#include <atomic>
#include <exception>

namespace modPickerJob {

qint64 nextRound()
{
    static std::atomic<qint64> last{0};
    return ++last;
}

clsPageRenderJob makeJob(const Inputs &in, const QString &id)
{
    const ifDisplayedPageSource *pages = in.pages ? *in.pages : modRenderServices::displayedPageSource();
    const clsPDFRasterParams params = in.params ? *in.params : clsPDFRasterParams();
    clsPageRenderJob job = makePageRenderJob(in.type, id, in.generation, in.pdf.get(), in.page, params, std::nullopt, pages);
    job.sourceStamp = in.stamp;
    job.stop = in.stop;
    // The default parameters above only let the job be built; an error that makePageRenderJob
    // already set is kept.
    if (!in.params && job.setupError.isEmpty())
        job.setupError = QStringLiteral("no raster parameters");
    return job;
}

void queue(const Inputs &in, clsPageRenderJob job)
{
    // The id is read here, before the job is moved into Run.
    clsPDFRasterThread worker(job.id);
    if (in.sink)
        worker.setResultSink(in.sink);
    worker.setPool(in.pool);
    worker.Run(std::move(job));
}

void handBack(const Inputs &in, const clsRasterizationResult &result)
{
    try {
        if (in.sink)
            in.sink(result);
        else
            modRenderServices::picReady(result);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("modPickerJob.handBack - ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace modPickerJob
