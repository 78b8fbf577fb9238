#include "pdf/rendering/clsPDFRasterThread.h"

#include "foundation/modDebug.h"
#include "pdf/rendering/ExportTestHold.h"
#include "pdf/rendering/PagePictureMemory.h"
#include "pdf/rendering/PictureReuse.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/clsRenderWorkerPool.h"
#include "platform/pdflib/PdfWorkLimit.h"


#include <chrono>
#include <exception>

namespace {

const QString kWhere = QStringLiteral("clsPDFRasterThread.doRenderPic - ");

// The pictures of a page's size that its pair holds at once. A pair is refused only
// when its two pages and their difference cannot be had within the budget: the
// viewer's composed pictures come and go beside them (4.75 pictures' worth at the
// peak, measured), but counting them too would refuse an A3 page at 600 ppi, which
// prepress work draws every day. The all-pages check: both pages and the report's
// composed picture. A picker's page stands alone.
int picturesOfPair(qint64 type)
{
    if (ResultType::isCurrentPage(type) || ResultType::isAllPagesCheck(type))
        return 3;
    return 1;
}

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
    clsRenderWorkerPool::Job task;
    task.lane = second ? 1 : 0;
    task.threads = threads;
    task.keepToLane = keepToLane;
    task.place = place;
    task.stop = job.stop;
    task.costly = clsRenderWorkerPool::costlyOf({job.sourceStamp});
    // Exactly one of the two reaches the sink: the render's result, or this failure once
    // the pool has stopped waiting for it.
    task.writtenOff = [sink, type = job.type, id = job.id, generation = job.generation, path = job.sourcePath,
                       stamp = job.sourceStamp, page = job.sourcePage](modWrittenOffWork::Cause cause) {
        const QString why = modWrittenOffWork::noteWrittenOff(cause, QStringLiteral("page %1").arg(page), {{path, stamp}});
        // No other thread runs the page again while its document is open.
        if (stamp)
            pdflib::giveUpPage(stamp->version(), int(page - 1), why.toStdString());
        try {
            sink(clsRasterizationResult::failure(type, id, generation, why));
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsPDFRasterThread.Run - ") + QString::fromUtf8(e.what()));
        }
    };
    task.run = [job = std::move(job), sink] {
        // The end-to-end tests' hold of an export's pages; nothing outside them.
        modExportTestHold::waitAtGate(job.stop.get());
        const clsRasterizationResult result = doRenderPic(job);
        if (!modWrittenOffWork::mayHandBack())
            return;  // its caller heard of it already; the sink may be gone
        try {
            sink(result);
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsPDFRasterThread.Run - ") + QString::fromUtf8(e.what()));
        }
    };
    const bool queued = pool.submit(std::move(task));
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
        // A pair whose pictures cannot be had within the memory budget fails before
        // anything is drawn, on both sides alike, rather than taking the machine's memory.
        const std::string beyond =
            modPagePictureMemory::pairOutOfBudget(plan.target->width, plan.target->height, picturesOfPair(job.type));
        if (!beyond.empty())
            return refuse(QString::fromStdString(beyond));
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
        const std::optional<modPictureReuse::Key> key = modPictureReuse::keyOf(job, plan);
        const auto result = [&](const QImage &picture) {
            const double elapsed =
                std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
            clsRasterizationResult r(job.type, picture, job.id, elapsed, job.outlines, 0.0, 0);
            r.mVectorCenterX = plan.centre.x;
            r.mVectorCenterY = plan.centre.y;
            r.mGeneration = job.generation;
            return r;
        };
        // The check's page that is the page on display, drawn alike, is not drawn again.
        const bool checked = job.type == ResultType::kCheckPDF1Page || job.type == ResultType::kCheckPDF2Page;
        if (checked && key) {
            const std::optional<modPictureReuse::Taken> drawn =
                modPictureReuse::take(*key, [stop = job.stop] { return stop && stop->stopped(); });
            if (drawn) {
                clsRasterizationResult r = result(drawn->picture());
                r.mSharedPicture = true;
                return r;
            }
        }
        std::optional<modPictureReuse::Drawing> shown;
        if (key && (job.type == ResultType::kPDF1Page || job.type == ResultType::kPDF2Page))
            shown.emplace(*key);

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
        const pdflib::DrawingFlaws flaws = modRenderCore::renderClipInto(
            source, plan.clip, plan.rotation, pixelsPerPoint, *plan.render, target, plan.offsetX, plan.offsetY, white);
        if (!flaws.clean())
            modDebug::debug(QStringLiteral("clsPDFRasterThread.doRenderPic - page %1 of %2: %3: not a clean picture")
                                .arg(job.sourcePage)
                                .arg(job.sourcePath, QString::fromStdString(flaws.describe())));
        modDebug::debugPropVal(QStringLiteral("    dX"), qint64(plan.offsetX));
        modDebug::debugPropVal(QStringLiteral("    dY"), qint64(plan.offsetY));
        if (shown)
            shown->kept(target, flaws);
        return result(target);
    } catch (const std::exception &e) {
        return failed(job, QString::fromUtf8(e.what()));
    } catch (...) {
        return failed(job, QStringLiteral("unknown failure"));
    }
}
