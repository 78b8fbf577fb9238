/*
 * Turns a page's media, bleed and trim boxes into a group of coloured rectangles. getPageRects
 * collects the boxes, from the page object first and the renderer's document second; buildOutlines
 * then leaves out a box that coincides with a later one and places the rest by their centres.
 */
#include "pdf/PageBoxOutlines.h"

#include "foundation/modV4Geometry.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/shapes/Shapes.h"

#include <cmath>

namespace modPageBoxOutlines {

namespace {

// Throws rather than calling a missing box different, which is how buildOutlines rejects a missing
// bleed box.
bool equal(const std::optional<PdfRect> &a, const std::optional<PdfRect> &b)
{
    if (!a || !b)
        throw NilObjectException("getPageRects - a page box is missing");
    return modV4ClassExtenders::isEqualTo(*a, *b);
}

std::shared_ptr<RectShape> outline(const PdfRect &box, double y, quint32 rgb)
{
    auto r = std::make_shared<RectShape>();
    r->setWidth(std::fabs(box.Left - box.Right));
    r->setHeight(std::fabs(box.Bottom - box.Top));
    r->setX((box.Left + box.Right) * 0.5);
    r->setY(y);
    r->setBorder(100);
    r->setBorderColor(QColor::fromRgb(QRgb(0xFF000000u | rgb)));
    r->setBorderWidth(3);
    r->setFill(0);
    r->setRotation(0);
    return r;
}

}  // namespace

std::shared_ptr<Group2D> buildOutlines(const std::optional<PdfRect> &media, const std::optional<PdfRect> &bleed,
                                       const std::optional<PdfRect> &trim)
{
    if (!media)
        throw NilObjectException("getPageRects - the page has no media box");
    auto group = Group2D::create();
    // When media equals bleed, the second comparison is skipped, so a missing trim box is accepted
    // and the bleed outline alone is drawn.
    const bool drawMedia = !equal(media, bleed) && !equal(media, trim);
    const bool drawBleed = bleed && (!trim || !modV4ClassExtenders::isEqualTo(*bleed, *trim));
    const double mediaTop = media->Top;
    // Centre of the box, measured down from the media top: with media top 800 and a box from 790
    // to 10, 10 + 390 = 400.
    auto yOf = [&](const PdfRect &b) { return (mediaTop - b.Top) + std::fabs(b.Bottom - b.Top) * 0.5; };
    if (drawMedia)
        group->Append(outline(*media, (media->Top + media->Bottom) * 0.5 - media->Bottom, kMediaColor));
    if (drawBleed)
        group->Append(outline(*bleed, yOf(*bleed), kBleedColor));
    if (trim)
        group->Append(outline(*trim, yOf(*trim), kTrimColor));
    return group;
}

std::shared_ptr<Group2D> getPageRects(qint64 pdfNum, const ifDisplayedPageSource &coordinator,
                                      const clsDynaPDFMBS *renderersDocument)
{
    if (!coordinator.getPDFsValid())
        return nullptr;
    const auto page = pdfNum == 1 ? coordinator.getPDF1PageObject() : coordinator.getPDF2PageObject();
    if (!page)
        throw NilObjectException("getPageRects - no page object for the document");
    auto box = [&](int code) -> std::optional<PdfRect> {
        if (auto b = page->BBox(code))
            return b;
        if (!renderersDocument)
            throw NilObjectException("getPageRects - the renderer holds no document");
        // Page 1 is asked for whatever page is on display, so the renderer's document must have
        // that page first.
        return renderersDocument->getRectForBox(1, code);
    };
    const auto media = box(kBoxMedia);
    const auto bleed = box(kBoxBleed);
    const auto trim = box(kBoxTrim);
    return buildOutlines(media, bleed, trim);
}

}  // namespace modPageBoxOutlines
