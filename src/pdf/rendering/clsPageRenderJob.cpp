/*
 * Copies a page's geometry, layers and raster settings out of the live document wrapper into a
 * self-contained job. It works in two stages: document data first, then the outlines. A failure in
 * either is stored as text in the job, and planJob later turns that text into the refusal.
 */
#include "pdf/rendering/clsPageRenderJob.h"

#include "foundation/modV4Geometry.h"
#include "pdf/PageBoxOutlines.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/rendering/RenderPlan.h"

#include <exception>

clsPageRenderJob makePageRenderJob(qint64 type, const QString &id, qint64 generation, const clsDynaPDFMBS *pdf,
                                   qint64 sourcePage, const clsPDFRasterParams &params,
                                   const std::optional<PdfRect> &rasterRect, const ifDisplayedPageSource *pages)
{
    clsPageRenderJob job;
    job.type = type;
    job.id = id;
    job.generation = generation;
    job.sourcePage = sourcePage;
    job.rasterRect = rasterRect;
    job.params = std::make_shared<const clsPDFRasterParams>(params.Clone());
    const modRenderPlan::DocumentSelection sel = modRenderPlan::selectByType(type, params);
    job.rotation = sel.rotation;
    job.scale = sel.scale;
    // Multiplied by scale when drawn: factor 2 at scale 1.5 gives 3 pixels per point.
    job.factor = params.rasterizeFactor();
    try {
        if (!pdf)
            throw std::runtime_error("no document");
        // The wrapper's own page 1 supplies the boxes, while sourcePage numbers the page in the
        // file that is rendered.
        const auto page = pdf->GetPage(1);
        if (!page)
            throw std::runtime_error("the working document has no page 1");
        job.sourcePath = pdf->importFilePath();
        job.mediaBox = page->BBox(kBoxMedia);
        job.renderingBox = pdf->getCustomRenderingRect(1);
        job.layers = pdf->layerVisibilities();
    } catch (const std::exception &e) {
        job.setupError = QString::fromUtf8(e.what());
        // Outlines stay null with no outlinesError; planJob tests setupError first, so this reason
        // is the one reported.
        return job;
    }
    try {
        if (pages)
            job.outlines = modPageBoxOutlines::getPageRects(sel.pdfNum, *pages, pdf);
        if (job.outlines) {
            job.outlines->setRotation(
                modV4Globals::degreesToRadians(double(modRenderPlan::foldRotation(sel.rotation))));
            job.outlines->setScale(sel.scale);
        } else {
            job.outlinesError = QStringLiteral("no page-box outlines while both documents are not loaded");
        }
    } catch (const std::exception &e) {
        // Turning or scaling may throw after the outlines were assigned; dropping them keeps a
        // half-adjusted group out of the result.
        job.outlines.reset();
        job.outlinesError = QString::fromUtf8(e.what());
    }
    return job;
}
