#pragma once
// The whole-page renderer of the rectangle pickers: the page the comparison shows,
// drawn whole (its media box) at the parameters' resolution and the document's scale
// and rotation, on the render pool (PickerJobSupport.h). Nothing of the file is read
// on the calling thread (the main thread): the picture reaches the result sink (the
// coordinator's results queue) later, with the page-box outlines and the vector
// centre, or a failure record with the reason, so the picker is never left waiting.
#include "pdf/rendering/PickerJobSupport.h"

#include <QString>

class clsPDFRasterObj_RawBM {
public:
    explicit clsPDFRasterObj_RawBM(const QString &id) : mMyID(id) {}

    // Result type, the shown document whose page 1 is page `page` of its file, and
    // raster parameters (copied here).
    void setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params)
    {
        mIn.setProps(type, std::move(pdf), page, params);
    }
    void setResultSink(modRenderServices::ResultSink sink) { mIn.sink = std::move(sink); }
    void setPageSource(const ifDisplayedPageSource *pages) { mIn.pages = pages; }
    void setPool(clsRenderWorkerPool *pool) { mIn.pool = pool; }
    void setSourceStamp(const std::optional<FileStamp> &stamp) { mIn.stamp = stamp; }
    void setStop(std::shared_ptr<pdflib::RenderStop> stop) { mIn.stop = std::move(stop); }
    // The round the result carries (modPickerJob::nextRound).
    void setGeneration(qint64 generation) { mIn.generation = generation; }

    // Queues the render and returns; never throws.
    void run();

    QString id() const { return mMyID; }

private:
    QString mMyID;
    modPickerJob::Inputs mIn;
};
