#pragma once
// What the two renderers of the picking dialogs share: they render page 1 of a
// document wrapper's working document on the calling thread (the main thread), leave
// the orientation and the crop box they set on it, and hand their result to the
// coordinator like the page workers do.
#include "model/clsPDFRasterParams.h"
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/RenderPlan.h"
#include "pdf/rendering/modRenderServices.h"
#include "platform/shapes/Group2D.h"

#include <chrono>
#include <memory>
#include <optional>

class ifDisplayedPageSource;

namespace modSyncRender {

// The inputs both renderers store with setProps.
struct Inputs {
    qint64 type = 0;
    clsDynaPDFMBSPtr pdf;
    qint64 page = 0;
    std::optional<clsPDFRasterParams> params;
    modRenderServices::ResultSink sink;                  // empty: the coordinator
    std::optional<const ifDisplayedPageSource *> pages;  // unset: the registered coordinator

    // What both renderers' setProps take: the parameters are cloned, so later changes
    // of the caller's record do not reach the render.
    void setProps(qint64 resultType, clsDynaPDFMBSPtr document, qint64 pageNum, const clsPDFRasterParams &raster)
    {
        type = resultType;
        pdf = std::move(document);
        page = pageNum;
        params = raster.Clone();
    }
};

// The page's media box and the rendering box, read before the orientation changes;
// then the page is turned to the rotation when it is not turned so already.
struct PageGeometry {
    PdfRect media;
    PdfRect box;
};
PageGeometry takeGeometry(clsDynaPDFMBS &pdf, const PdfPageBoxes &page, qint64 foldedRotation, const char *where);

// The outline group of document pdfNum, turned and scaled with the page; throws
// NilObjectException when there is none.
std::shared_ptr<Group2D> outlines(const Inputs &in, qint64 pdfNum, qint64 foldedRotation, double scale,
                                  const char *where);

// Renders the clip of the wrapper's page 1.
modRenderCore::PageRenderer workingPage(const clsDynaPDFMBS &pdf);

double microsecondsSince(std::chrono::steady_clock::time_point start);

void handBack(const Inputs &in, const clsRasterizationResult &result);

}  // namespace modSyncRender
