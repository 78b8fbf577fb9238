#pragma once
// The raw-bitmap renderer of the rectangle pickers: renders the part of the rendering
// box that lies on page 1 of the picker's own document wrapper, on the calling thread,
// keeps it as a raw bitmap over the render buffer, and hands its picture to the
// coordinator. Every failure is caught and logged; a failure record is handed back so
// the picker is not left waiting.
#include "pdf/rendering/SyncRenderSupport.h"
#include "platform/rawbitmap/RawBitmap.h"

#include <QImage>
#include <QString>
#include <memory>

class clsPDFRasterObj_RawBM {
public:
    explicit clsPDFRasterObj_RawBM(const QString &id);
    ~clsPDFRasterObj_RawBM();

    void setProps(qint64 type, clsDynaPDFMBSPtr pdf, qint64 page, const clsPDFRasterParams &params);
    void setResultSink(modRenderServices::ResultSink sink) { mIn.sink = std::move(sink); }
    void setPageSource(const ifDisplayedPageSource *pages) { mIn.pages = pages; }

    // Renders and hands the result over; never throws.
    void run() { doRenderPic(); }

    // The bitmap of the last completed render, or null.
    const qv::RawBitmap *picRB() const { return mPicRB.get(); }
    QString id() const { return mMyID; }

private:
    void doRenderPic();
    void handBack(const std::shared_ptr<Group2D> &outlines, const modRenderPlan::VectorCenter &centre,
                  std::chrono::steady_clock::time_point start);

    QString mMyID;
    modSyncRender::Inputs mIn;
    QImage mBuffer;                        // the render buffer mPicRB lies over
    std::unique_ptr<qv::RawBitmap> mPicRB;
};
