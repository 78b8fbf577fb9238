#pragma once
// What the two renderers of the picking dialogs share: they draw a page the comparison
// shows, on the render pool, as a page job (clsPageRenderJob) made on the main thread
// from what the shown document holds already (its file, the media box of its page, its
// layer visibilities) and the coordinator's page-box outlines. The main thread reads
// nothing of the file: the pool opens it, draws it within the page's limit and stop,
// takes a page given up before as failed at once, and hands the picture back through
// the result sink (the coordinator's results queue) like every page job.
#include "model/clsPDFRasterParams.h"
#include "pdf/FileStamp.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/rendering/clsPageRenderJob.h"
#include "pdf/rendering/modRenderServices.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <memory>
#include <optional>

class clsRenderWorkerPool;
class ifDisplayedPageSource;

namespace modPickerJob {

// The inputs both renderers store.
struct Inputs {
    qint64 type = 0;
    // The comparison's shown document whose page 1 is the page drawn: the job takes its
    // import file, that page's media box and its layer visibilities.
    clsDynaPDFMBSPtr pdf;
    qint64 page = 0;  // the page's number in the file
    std::optional<clsPDFRasterParams> params;
    modRenderServices::ResultSink sink;                  // empty: the coordinator
    std::optional<const ifDisplayedPageSource *> pages;  // unset: the registered coordinator
    clsRenderWorkerPool *pool = nullptr;                 // null: the shared pool
    std::optional<FileStamp> stamp;                      // the version the shown document read
    std::shared_ptr<pdflib::RenderStop> stop;            // the dialog's; none: runs to its end
    qint64 generation = 0;                               // the dialog's round, carried by the result

    // The parameters are cloned, so later changes of the caller's record do not reach
    // the render.
    void setProps(qint64 resultType, clsDynaPDFMBSPtr document, qint64 pageNum, const clsPDFRasterParams &raster)
    {
        type = resultType;
        pdf = std::move(document);
        page = pageNum;
        params = raster.Clone();
    }
};

// A number no earlier round of any picker had: the renders run while the dialog goes
// on, so a dialog knows its own round's results from a closed dialog's or an earlier
// enlargement's by it. Any thread.
qint64 nextRound();

// The job of the inputs, without its rendering box and raster rectangle (the caller's
// to set). A few library calls on the calling thread, whatever the file holds; never
// throws: what is missing is kept in the job's setupError.
clsPageRenderJob makeJob(const Inputs &in, const QString &id);

// Queues the job on the pool; its result, or its failure with the reason, reaches the
// sink. Never throws.
void queue(const Inputs &in, clsPageRenderJob job);

// Hands a result made here to the sink at once (a picture with nothing to draw).
void handBack(const Inputs &in, const clsRasterizationResult &result);

}  // namespace modPickerJob
