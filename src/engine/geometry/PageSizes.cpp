/*
 * Derives sizes and box flags from a copy of a page's boxes, where an empty optional stands for a
 * document that is not loaded. The height and the width first pass through measurableMedia, which
 * refuses edges that are not finite or too large; a refused box gives the size 0. The flags
 * compare each box with the media box, and the flags of two documents are then combined by AND.
 */
#include "engine/geometry/PageSizes.h"

#include <cmath>

#include "engine/geometry/BoxChecks.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Geometry.h"

namespace modAlignmentGeometry {
namespace {

// A media box whose size a float can hold; anything else is damage in the file.
std::optional<PdfRect> measurableMedia(const std::optional<PdfPageBoxes> &page, const char *who)
{
    if (!page)
        return std::nullopt;
    const std::optional<PdfRect> media = page->BBox(kBoxMedia);
    if (!media)
        return std::nullopt;
    const PdfRect &m = *media;
    // Each edge is tested, not the size: one NaN or infinite edge is enough to refuse the box,
    // while a box of zero width passes and simply measures 0.
    for (const double v : {m.Left, m.Top, m.Right, m.Bottom}) {
        if (!std::isfinite(v) || std::fabs(v) > kMaxCoordinate) {
            modDebug::debug(QStringLiteral("clsRasterizationManager.%1 - the media box is out of range").arg(who));
            return std::nullopt;
        }
    }
    return media;
}

} // namespace

bool areRectsEqual(const std::optional<PdfRect> &a, const std::optional<PdfRect> &b)
{
    if (!a || !b)
        return false;
    return a->Left == b->Left && a->Right == b->Right && a->Top == b->Top && a->Bottom == b->Bottom;
}

BoxFlags getBoxBoolsForOnePDF(const std::optional<PdfPageBoxes> &page)
{
    // The braces set all six flags to false, and kFlagUnused is not touched after that.
    BoxFlags flags{};
    if (!page)
        return flags;
    const std::optional<PdfRect> trim = page->BBox(kBoxTrim);
    const std::optional<PdfRect> crop = page->BBox(kBoxCrop);
    const std::optional<PdfRect> bleed = page->BBox(kBoxBleed);
    const std::optional<PdfRect> media = page->BBox(kBoxMedia);
    flags[kFlagTrim] = trim.has_value();
    flags[kFlagCrop] = crop.has_value();
    flags[kFlagBleed] = bleed.has_value();
    flags[kFlagMedia] = media.has_value();
    flags[kFlagLoaded] = true;
    // Without a media box there is nothing to compare with, so trim, crop and bleed keep reporting
    // mere presence.
    if (!media)
        return flags;
    // A box that repeats the media box counts as not there. A crop box with the same four edges
    // clears its flag; a difference of 0.01 on one edge keeps it set.
    flags[kFlagTrim] = trim && !areRectsEqual(media, trim);
    flags[kFlagCrop] = crop && !areRectsEqual(media, crop);
    flags[kFlagBleed] = bleed && !areRectsEqual(media, bleed);
    return flags;
}

BoxFlags getBoxBoolsForBothPDFs(const BoxFlags &pdf1, const BoxFlags &pdf2)
{
    BoxFlags both{};
    for (std::size_t i = 0; i < both.size(); ++i)
        both[i] = pdf1[i] && pdf2[i];
    return both;
}

float getCurrentPageHeight(const std::optional<PdfPageBoxes> &page)
{
    const std::optional<PdfRect> media = measurableMedia(page, "getCurrentPageHeight");
    if (!media)
        return 0;
    // A media box was found, so the page holds a value and may be dereferenced. The turned box can
    // still be missing, namely for an orientation that is not a quarter turn.
    const std::optional<PdfRect> shown = modV4Globals::getRotatedPDFPageBox(std::nullopt, *page, kBoxMedia);
    if (!shown) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.getCurrentPageHeight - orientation %1 is not a quarter turn")
                            .arg(page->Orientation()));
        return 0;
    }
    return static_cast<float>(shown->Top - shown->Bottom);
}

float getCurrentPageWidth(const std::optional<PdfPageBoxes> &page)
{
    const std::optional<PdfRect> media = measurableMedia(page, "getCurrentPageWidth");
    // The edges are taken as stored, so the orientation that the height follows has no effect
    // here.
    return media ? static_cast<float>(media->Right - media->Left) : 0.0f;
}

std::optional<PdfRect> getCurrentPageMediaRect(const std::optional<PdfPageBoxes> &page)
{
    if (!page)
        return std::nullopt;
    return page->BBox(kBoxMedia);
}

} // namespace modAlignmentGeometry
