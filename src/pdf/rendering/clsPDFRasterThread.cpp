#include "pdf/rendering/clsPDFRasterThread.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/clsRenderWorkerPool.h"

#include <chrono>
#include <exception>

namespace {

const QString kWhere = QStringLiteral("clsPDFRasterThread.doRenderPic - ");

clsRasterizationResult failed(const clsPageRenderJob &job, const QString &message)
{
    modDebug::debug(kWhere + message);
    return clsRasterizationResult::failure(job.type, job.id, job.generation, message);
}

}  // namespace

clsPDFRasterThread::clsPDFRasterThread(const QString &id) : mMyID(id) {}

void clsPDFRasterThread::setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params,
                                  const std::optional<PdfRect> &rasterRect)
{
    mType = type;
    mPDF = std::move(pdf);
    mPDFPage = page;
    mTheParams = params.Clone();
    mRasterRect = rasterRect;
}

clsPageRenderJob clsPDFRasterThread::makeJob() const
{
    const ifDisplayedPageSource *pages = mPages ? *mPages : modRenderServices::displayedPageSource();
    const clsPDFRasterParams params = mTheParams ? *mTheParams : clsPDFRasterParams();
    clsPageRenderJob job =
        makePageRenderJob(mType, mMyID, mGeneration, mPDF.get(), mPDFPage, params, mRasterRect, pages);
    job.sourceStamp = mSourceStamp;
    job.stop = mStop;
    if (!mTheParams && job.setupError.isEmpty())
        job.setupError = QStringLiteral("the worker was given no raster parameters");
    return job;
}

void clsPDFRasterThread::Run() { Run(makeJob()); }

void clsPDFRasterThread::Run(clsPageRenderJob job)
{
    ResultSink sink = mSink ? mSink : ResultSink(modRenderServices::picReady);
    clsRenderWorkerPool &pool = mPool ? *mPool : clsRenderWorkerPool::shared();
    const auto failure = clsRasterizationResult::failure(job.type, job.id, job.generation);
    // One lane per document of the pair: a render thread keeps to one document's fonts.
    const bool second = job.type == ResultType::kPDF2Page || job.type == ResultType::kCheckPDF2Page;
    const int threads = job.threads > 0 ? job.threads : clsRenderWorkerPool::kAllThreads;
    const bool keepToLane = job.keepToLane;
    const double place = job.place;
    const bool queued = pool.submit([job = std::move(job), sink] {
        const pdflib::RenderStop::JobScope scope(job.stop.get());
        const clsRasterizationResult result = doRenderPic(job);
        try {
            sink(result);
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsPDFRasterThread.Run - ") + QString::fromUtf8(e.what()));
        }
    }, second ? 1 : 0, threads, keepToLane, place);
    if (queued)
        return;
    // A job the pool refuses still hands back its record, or whoever waits for
    // this page (the all-pages check) would wait forever.
    modDebug::debug(QStringLiteral("clsPDFRasterThread.Run - the render threads have stopped"));
    try {
        sink(failure);
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsPDFRasterThread.Run - ") + QString::fromUtf8(e.what()));
    }
}

std::optional<modRenderPlan::WorkerPlan> clsPDFRasterThread::planJob(const clsPageRenderJob &job, QString *why)
{
    const auto refuse = [&](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    if (!job.setupError.isEmpty())
        return refuse(job.setupError);
    if (!job.mediaBox)
        return refuse(QStringLiteral("the page has no media box"));
    if (!job.renderingBox)
        return refuse(QStringLiteral("the document has no rendering box"));
    if (!job.rasterRect)
        return refuse(QStringLiteral("no raster rectangle"));
    if (!job.outlines)
        return refuse(job.outlinesError);
    try {
        const modRenderPlan::WorkerPlan plan = modRenderPlan::planWorker(
            *job.mediaBox, *job.renderingBox, *job.rasterRect, job.rotation, job.factor, job.scale);
        if (!modRenderPlan::isQuarterTurn(plan.rotation))
            return refuse(QStringLiteral("a page cannot be turned by %1 degrees").arg(job.rotation));
        if (plan.emptyClip)
            return refuse(QStringLiteral("nothing of the rendering box lies on the page"));
        if (!plan.render || !plan.target)
            return refuse(QStringLiteral("the picture size is not a number"));
        // Both sizes are checked before either picture is allocated.
        const std::string refused = modRenderPlan::checkPictureSize(*plan.target);
        if (!refused.empty())
            return refuse(QString::fromStdString(refused));
        return plan;
    } catch (const std::exception &e) {
        return refuse(QString::fromUtf8(e.what()));
    }
}

clsRasterizationResult clsPDFRasterThread::doRenderPic(const clsPageRenderJob &job)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        QString why;
        const std::optional<modRenderPlan::WorkerPlan> planned = planJob(job, &why);
        if (!planned)
            return failed(job, why);
        const modRenderPlan::WorkerPlan &plan = *planned;

        // The clip is rendered straight into the target at its offset. When it covers
        // the whole target the white fill is left to the render itself.
        const double pixelsPerPoint = job.factor * job.scale;
        const modRenderCore::SourcePage source =
            modRenderCore::openSourcePage(job.sourcePath, job.sourcePage, job.layers, job.sourceStamp);
        const modRenderPlan::PixelSize clipSize =
            modRenderCore::clipPixelSize(plan.clip, plan.rotation, pixelsPerPoint);
        const bool covers = plan.offsetX == 0 && plan.offsetY == 0 && clipSize == *plan.target;
        bool white = false;
        QImage target = modRenderCore::newWhitePicture(
            *plan.target, covers ? modRenderCore::Fill::None : modRenderCore::Fill::White, &white);
        modRenderCore::renderClipInto(source, plan.clip, plan.rotation, pixelsPerPoint, *plan.render, target,
                                      plan.offsetX, plan.offsetY, white);
        const double elapsed =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        modDebug::debugPropVal(QStringLiteral("    dX"), qint64(plan.offsetX));
        modDebug::debugPropVal(QStringLiteral("    dY"), qint64(plan.offsetY));

        clsRasterizationResult result(job.type, target, job.id, elapsed, job.outlines, 0.0, 0);
        result.mVectorCenterX = plan.centre.x;
        result.mVectorCenterY = plan.centre.y;
        result.mGeneration = job.generation;
        return result;
    } catch (const std::exception &e) {
        return failed(job, QString::fromUtf8(e.what()));
    } catch (...) {
        return failed(job, QStringLiteral("unknown failure"));
    }
}
