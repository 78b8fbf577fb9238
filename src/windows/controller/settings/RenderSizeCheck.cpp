/*
 * Computes, for each document's current page, how many pixels its picture would need at the given
 * factor and scale, and words a message for the first one above the renderer's bound. PDF 1 is
 * looked at before PDF 2, so when both are too large only PDF 1 is named.
 */
#include "windows/controller/settings/RenderSizeCheck.h"

#include "engine/coordinator/clsRasterizationManager.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfDocument.h"

#include <cmath>

namespace modRenderSizeCheck {

std::optional<QString> renderSizeProblem(const clsRasterizationManager &coordinator, const clsPDFRasterParams &params)
{
    if (!coordinator.getPDFsValid())
        return std::nullopt;
    for (const qint64 doc : {qint64(1), qint64(2)}) {
        const std::optional<PdfRect> media = coordinator.getCurrentPageMediaRect(doc);
        if (!media)
            continue;
        // For example, a 612 x 792 page at factor 2 and scale 1.5 has s = 3 and needs 1836 x 2376,
        // or 4,362,336 pixels.
        const double s = params.rasterizeFactor() * (doc == 1 ? params.PDF1Scale() : params.PDF2Scale());
        // The absolute value allows for a box whose edges are stored in the opposite order.
        const double w = std::fabs(media->Right - media->Left) * s;
        const double h = std::fabs(media->Top - media->Bottom) * s;
        const double pixels = w * h;
        // NaN compares false with the bound, so it needs the separate finiteness test. The cap of
        // 1e15 keeps an infinite or huge side within what llround can return.
        if (!std::isfinite(pixels) || pixels > double(pdflib::kMaxRenderPixels))
            return QStringLiteral("At this scale and resolution the page of PDF %1 would need a picture of %2 x %3 "
                                  "pixels, more than can be rendered. Please choose a smaller scale or resolution.")
                .arg(doc)
                .arg(std::llround(std::min(w, 1e15)))
                .arg(std::llround(std::min(h, 1e15)));
    }
    return std::nullopt;
}

}  // namespace modRenderSizeCheck
