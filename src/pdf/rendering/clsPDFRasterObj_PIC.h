#pragma once
// The picture renderer of the matching-points picker: renders an enlarged region of
// page 1 of the picker's own document wrapper on the calling thread (the main thread)
// into a picture as large as the whole region, with the part on the page where it
// lies, and hands it to the coordinator. The picker gets it on the next drain of the
// results queue, recognising it by the identifier.
//
// Failures of the PDF library pass out of run to the caller; a picture size out of
// range is refused with a log line and a failure record. A render that produces
// nothing (no page 1, a region off the page) still hands back a result, carrying the
// picture of the renderer's last completed render (none for a new renderer).
#include "pdf/rendering/SyncRenderSupport.h"

#include <QImage>
#include <QString>

class clsPDFRasterObj_PIC {
public:
    explicit clsPDFRasterObj_PIC(const QString &id);

    // Result type, document wrapper, page number (kept only) and raster parameters
    // (copied here).
    void setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params);
    void setResultSink(modRenderServices::ResultSink sink) { mIn.sink = std::move(sink); }
    void setPageSource(const ifDisplayedPageSource *pages) { mIn.pages = pages; }
    // The colour transform used while colour management is on (default: the
    // coordinator's profiles; an empty one renders without).
    void setColorTransform(modRenderServices::ColorTransform transform) { mColor = std::move(transform); }

    // Renders, hands the result over, then returns.
    void run() { doRenderPic(); }

    const QImage &pic() const { return mPic; }
    QString id() const { return mMyID; }

private:
    void doRenderPic();
    void handBack(const std::shared_ptr<Group2D> &outlines, const modRenderPlan::VectorCenter &centre,
                  std::chrono::steady_clock::time_point start);

    QString mMyID;
    modSyncRender::Inputs mIn;
    QImage mPic;
    std::optional<modRenderServices::ColorTransform> mColor;
};
