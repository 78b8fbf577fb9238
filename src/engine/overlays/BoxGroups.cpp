#include "engine/overlays/BoxGroups.h"

#include "engine/overlays/DraggableRectGroup.h"
#include "engine/overlays/ifOverlaySource.h"
#include "foundation/modV4Alerts.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/shapes/Shapes.h"

#include <cmath>

namespace modOverlays {

namespace {

QColor rgb(quint32 c) { return QColor::fromRgb(QRgb(0xFF000000u | c)); }

std::shared_ptr<RectShape> mediaOutline(const PdfRect &m, quint32 color)
{
    auto r = std::make_shared<RectShape>();
    r->setWidth(m.Width());
    r->setHeight(std::fabs(m.Top - m.Bottom));
    r->setX((m.Left + m.Right) * 0.5);
    // Measured down from the media box's top like every other overlay; taken as
    // the centre in upward page coordinates it would sit off by the box's Bottom.
    r->setY(m.Top - (m.Top + m.Bottom) * 0.5);
    r->setBorder(100);
    r->setBorderColor(rgb(color));
    r->setBorderWidth(7);
    r->setFill(0);
    return r;
}

}  // namespace

std::shared_ptr<Group2D> buildBoxGroup(const PdfRect &m, const PdfRect &r, const QColor &borderColor)
{
    auto group = Group2D::create();
    auto frame = std::make_shared<RectShape>();
    frame->setWidth(std::fabs(m.Left - m.Right));
    frame->setHeight(std::fabs(m.Bottom - m.Top));
    frame->setX((m.Left + m.Right) * 0.5);
    // Both members are measured down from the media box's top, so that they line up
    // with the page picture also when the media box does not start at 0.
    frame->setY(m.Top - (m.Top + m.Bottom) * 0.5);
    frame->setBorder(0);
    frame->setFill(0);
    frame->setRotation(0);
    group->Append(frame);

    auto mark = std::make_shared<RectShape>();
    mark->setWidth(std::fabs(r.Left - r.Right));
    mark->setHeight(std::fabs(r.Bottom - r.Top));
    mark->setX((r.Left + r.Right) * 0.5);
    mark->setY(m.Top - (r.Top + r.Bottom) * 0.5);
    mark->setBorder(100);
    mark->setBorderColor(borderColor);
    mark->setBorderWidth(1);
    mark->setFill(50);
    mark->setFillColor(rgb(kBoxHiliteFill));
    mark->setRotation(0);
    group->Append(mark);
    return group;
}

std::shared_ptr<Group2D> getPDFGroup2DForBBox(const ifOverlaySource &source, qint64 n, const PdfRect &rect)
{
    if (!source.getPDFsValid())
        return nullptr;
    const auto page = n == 1 ? source.getPDF1PageObject() : source.getPDF2PageObject();
    const clsDynaPDFMBS *pdf = source.getPDF(n);
    if (!page)
        throw NilObjectException("clsRasterizationManager.getPDFGroup2DForBBox - no page object");
    std::optional<PdfRect> media = page->BBox(kBoxMedia);
    if (!media && pdf)
        media = pdf->getRectForBox(1, kBoxMedia);
    if (!media)
        throw NilObjectException("clsRasterizationManager.getPDFGroup2DForBBox - the page has no media box");
    return buildBoxGroup(*media, rect, modV4Globals::getRedColor());
}

void getAllPDFMediaBoxGroups(const ifOverlaySource &source, Group2D &group1, Group2D &group2)
{
    group1.Append(mediaOutline(mediaBoxOf(source, 1, "getAllPDFMediaBoxGroups"), kPDF1MediaOutline));
    group2.Append(mediaOutline(mediaBoxOf(source, 2, "getAllPDFMediaBoxGroups"), kPDF2MediaOutline));
}

}  // namespace modOverlays
