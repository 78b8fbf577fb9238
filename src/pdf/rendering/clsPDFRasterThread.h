#pragma once
// The comparison's page worker: renders the current page of one document on a render
// thread and hands the picture, with the page-box outlines and the vector centre, to
// the coordinator as a result record.
//
// setProps and Run are called on the main thread; Run takes a job description of
// everything the render needs (see clsPageRenderJob) and queues it, so the worker
// may be given new inputs and run again at once. The render never touches the
// document wrapper or the parameter record: it opens the source file with PDF
// library state of its own thread. A render that fails hands back a failure record
// of the same type and generation, after one log line.
#include "model/clsPDFRasterParams.h"
#include "model/clsRasterizationResult.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/rendering/RenderPlan.h"
#include "pdf/rendering/clsPageRenderJob.h"
#include "pdf/rendering/modRenderServices.h"

#include <QString>
#include <optional>

class clsRenderWorkerPool;
class ifDisplayedPageSource;

class clsPDFRasterThread {
public:
    using ResultSink = modRenderServices::ResultSink;

    explicit clsPDFRasterThread(const QString &id = QString());

    // Stores the inputs of the next run: the result type, the document wrapper, the
    // page's number in its file, the raster parameters (copied here) and the raster
    // rectangle. No checks.
    void setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params,
                  const std::optional<PdfRect> &rasterRect);
    void setGeneration(qint64 generation) { mGeneration = generation; }
    // The stop of the job's round (none: it runs to the end).
    void setStop(std::shared_ptr<pdflib::RenderStop> stop) { mStop = std::move(stop); }
    // The version of the source file the document's page data was read from; the
    // render fails rather than draw another version (none: whatever is on disk).
    void setSourceStamp(const std::optional<FileStamp> &stamp) { mSourceStamp = stamp; }

    // Where results go (default: the coordinator through modRenderServices), which
    // coordinator the outlines ask (default: the registered one) and which threads
    // render (default: the shared pool).
    void setResultSink(ResultSink sink) { mSink = std::move(sink); }
    void setPageSource(const ifDisplayedPageSource *pages) { mPages = pages; }
    void setPool(clsRenderWorkerPool *pool) { mPool = pool; }

    // Makes the job of the stored inputs and queues it. Main thread.
    void Run();
    // Queues a job made by makeJob (the caller looked at it first). Main thread.
    void Run(clsPageRenderJob job);
    // The job Run would queue now. Main thread.
    clsPageRenderJob makeJob() const;

    // Renders one job on the calling thread and builds its result. Never throws.
    static clsRasterizationResult doRenderPic(const clsPageRenderJob &job);
    // The geometry of a job's render, worked out and checked before anything is
    // drawn; empty with the reason when the job cannot be rendered. Never throws.
    static std::optional<modRenderPlan::WorkerPlan> planJob(const clsPageRenderJob &job, QString *why);

    QString id() const { return mMyID; }
    qint64 type() const { return mType; }
    qint64 page() const { return mPDFPage; }

private:
    QString mMyID;
    clsDynaPDFMBSPtr mPDF;
    qint64 mPDFPage = 0;
    std::optional<PdfRect> mRasterRect;
    std::optional<clsPDFRasterParams> mTheParams;
    qint64 mType = 0;
    qint64 mGeneration = 0;
    std::shared_ptr<pdflib::RenderStop> mStop;
    std::optional<FileStamp> mSourceStamp;
    ResultSink mSink;
    std::optional<const ifDisplayedPageSource *> mPages;
    clsRenderWorkerPool *mPool = nullptr;
};
