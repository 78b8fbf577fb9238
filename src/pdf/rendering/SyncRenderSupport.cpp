/*
 * Reads the boxes of a working document, turns its page, prepares the matching outline group and
 * delivers the finished result. A missing box or group ends in a NilObjectException whose text
 * starts with the caller's `where`, so callers need no null checks of their own. The page is
 * turned as a side effect of reading the geometry, so that step belongs before the rendering.
 */
#include "pdf/rendering/SyncRenderSupport.h"

#include "foundation/modV4Geometry.h"
#include "pdf/NilObjectException.h"
#include "pdf/PageBoxOutlines.h"

#include <string>

namespace modSyncRender {

PageGeometry takeGeometry(clsDynaPDFMBS &pdf, const PdfPageBoxes &page, qint64 a, const char *where)
{
    const auto media = page.BBox(kBoxMedia);
    if (!media)
        throw NilObjectException(std::string(where) + "the page has no media box");
    const auto box = pdf.getCustomRenderingRect(1);
    if (!box)
        throw NilObjectException(std::string(where) + "the document has no rendering box");
    if (page.Orientation() != a)
        pdf.SetOrientation(a);
    return {*media, *box};
}

std::shared_ptr<Group2D> outlines(const Inputs &in, qint64 pdfNum, qint64 a, double scale, const char *where)
{
    // A source set explicitly to null stays null and ends in the exception below; only an unset
    // one falls back to the coordinator.
    const ifDisplayedPageSource *pages = in.pages ? *in.pages : modRenderServices::displayedPageSource();
    std::shared_ptr<Group2D> group;
    if (pages)
        group = modPageBoxOutlines::getPageRects(pdfNum, *pages, in.pdf.get());
    if (!group)
        throw NilObjectException(std::string(where) + "no page-box outlines while both documents are not loaded");
    group->setRotation(modV4Globals::degreesToRadians(double(a)));
    group->setScale(scale);
    return group;
}

modRenderCore::PageRenderer workingPage(const clsDynaPDFMBS &pdf)
{
    // The callback holds the wrapper by reference, so the wrapper must outlive it.
    return [&pdf](const pdflib::RenderRequest &request) { return pdf.renderRegion(1, request); };
}

double microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

void handBack(const Inputs &in, const clsRasterizationResult &result)
{
    if (in.sink)
        in.sink(result);
    else
        modRenderServices::picReady(result);
}

}  // namespace modSyncRender
