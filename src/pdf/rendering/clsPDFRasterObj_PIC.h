#pragma once
// The region renderer of the matching-points picker: a region of the page the
// comparison shows, enlarged, into a picture as large as the whole region with the
// part on the page where it lies, drawn on the render pool (PickerJobSupport.h).
// Nothing of the file is read on the calling thread (the main thread): the picker
// gets the picture on a later drain of the results queue, recognising it by the
// identifier, or a failure record with the reason. A region that lies off the page
// is handed back at once, white.
#include "pdf/rendering/PickerJobSupport.h"

#include <QString>

class clsPDFRasterObj_PIC {
public:
    explicit clsPDFRasterObj_PIC(const QString &id) : mMyID(id) {}

    // Result type, the shown document whose page 1 is page `page` of its file, and
    // raster parameters (copied here).
    void setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params)
    {
        mIn.setProps(type, std::move(pdf), page, params);
    }
    // The region, in the page's PDF coordinates.
    void setRegion(const PdfRect &region) { mRegion = region; }
    void setResultSink(modRenderServices::ResultSink sink) { mIn.sink = std::move(sink); }
    void setPageSource(const ifDisplayedPageSource *pages) { mIn.pages = pages; }
    void setPool(clsRenderWorkerPool *pool) { mIn.pool = pool; }
    void setSourceStamp(const std::optional<FileStamp> &stamp) { mIn.stamp = stamp; }
    void setStop(std::shared_ptr<pdflib::RenderStop> stop) { mIn.stop = std::move(stop); }
    // The round the result carries (modPickerJob::nextRound).
    void setGeneration(qint64 generation) { mIn.generation = generation; }

    // Queues the render (or hands back the white region) and returns; never throws.
    void run();

    QString id() const { return mMyID; }

private:
    QString mMyID;
    modPickerJob::Inputs mIn;
    std::optional<PdfRect> mRegion;
};
