/*
 * Builds a two-member group, a page outline and a draggable rectangle, and reads the dragged
 * rectangle back in page points. The two directions are inverses: building places the rectangle's
 * centre relative to the outline's centre, and reading takes that offset, undoes the group's turn
 * and scale, and adds the media box's position again. Both depend on the member order, outline at
 * 0 and dragger at 1, and on the same media box being used each time.
 */
#include "engine/overlays/DraggableRectGroup.h"

#include "engine/overlays/ifOverlaySource.h"
#include "foundation/modDebug.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/shapes/Shapes.h"

#include <cmath>
#include <string>

namespace modOverlays {

PdfRect mediaBoxOf(const ifOverlaySource &source, qint64 n, const char *caller)
{
    const clsDynaPDFMBS *pdf = source.getPDF(n);
    if (!pdf)
        throw NilObjectException(std::string("clsRasterizationManager.") + caller + " - no document");
    const auto media = pdf->GetBBox(kBoxMedia);
    if (!media)
        throw NilObjectException(std::string("clsRasterizationManager.") + caller + " - the page has no media box");
    return *media;
}

std::shared_ptr<Group2D> getDraggabelRectGroupForPDFFromDynaPDFRect(const PdfRect &media, const PdfRect &rect)
{
    auto group = Group2D::create();
    auto outline = std::make_shared<RectShape>();
    outline->setWidth(media.Width());
    outline->setHeight(media.Height());
    outline->setX(media.Width() * 0.5);
    outline->setY(media.Height() * 0.5);
    outline->setBorder(100);
    outline->setBorderWidth(7);
    outline->setFill(0);
    group->Append(outline);

    const double ox = outline->X(), oy = outline->Y();
    // The group's origin is the media box's top-left corner, y downwards. For a 600 by 800 media
    // box from (0, 0) and a rectangle with Left 100, Right 200, Bottom 600, Top 700, x is 150 -
    // 300 + 300 = 150 and y is -650 + 400 + 400 = 150.
    const double x = (rect.Left + rect.Right) * 0.5 - (media.Left + media.Right) * 0.5 + ox;
    const double y = (rect.Bottom + rect.Top) * (-0.5) + (media.Bottom + media.Top) * 0.5 + oy;
    group->Append(clsDraggableRect::create(rect.Width(), rect.Height(), x, y));
    return group;
}

std::shared_ptr<Group2D> getDraggabelRectGroupForPDFFromDynaPDFRect(const ifOverlaySource &source, qint64 n,
                                                                    const PdfRect &rect)
{
    return getDraggabelRectGroupForPDFFromDynaPDFRect(
        mediaBoxOf(source, n, "getDraggabelRectGroupForPDFFromDynaPDFRect"), rect);
}

std::optional<PdfRect> getDynaPDFRectForPDFFromRectShapeGroup(const PdfRect &media, qint64 rotationDegrees,
                                                              const Group2D *group)
{
    if (!group || group->Count() != 2)
        return std::nullopt;
    auto outline = std::dynamic_pointer_cast<RectShape>(group->Item(0));
    auto dragger = std::dynamic_pointer_cast<clsDraggableRect>(group->Item(1));
    if (!outline || !dragger)
        throw NilObjectException("clsRasterizationManager.getDynaPDFRectForPDFFromRectShapeGroup - "
                                 "the group is no page outline with a draggable rectangle");
    const auto d = dragger->getRectShape();
    // Widths and heights are used as they stand, without dividing by the group's scale; only the
    // offset between the centres is taken as scaled.
    const double w = d->Width(), h = d->Height();
    const double W = outline->Width(), H = outline->Height();

    // The members' centres are kept in the group's scaled and turned frame: take the
    // offset between them, undo the turn and then the scale, so that the rectangle
    // comes back in points at any zoom.
    const double ex = dragger->X() - outline->X();
    const double ey = dragger->Y() - outline->Y();
    double u = 0, v = 0;
    // A clockwise turn by 90 moves an offset (u, v) to (-v, u), y downwards. So (-150, -250) at
    // scale 2 is seen as (500, -300), and the case for 90 with the division below gives u = -150,
    // v = -250 again.
    switch (rotationDegrees) {
    case 0: u = ex; v = ey; break;
    case 90: u = ey; v = -ex; break;
    case 180: u = -ex; v = -ey; break;
    case 270: u = -ey; v = ex; break;
    default: break;
    }
    const double s = group->Scale();
    if (s > 0 && std::isfinite(s)) {
        u /= s;
        v /= s;
    }
    // The offset v counts downwards and page y upwards, hence the minus for bottom: with H 800, h
    // 100 and v -250, bottom is 350 + 250 = 600.
    const double left = (W - w) * 0.5 + u + media.Left;
    const double bottom = (H - h) * 0.5 - v + media.Bottom;
    return PdfRect(left, h + bottom, w + left, bottom);
}

std::optional<PdfRect> getDynaPDFRectForPDFFromRectShapeGroup(const ifOverlaySource &source, qint64 n,
                                                              const Group2D *group)
{
    const clsDynaPDFMBS *pdf = source.getPDF(n);
    if (!pdf)
        throw NilObjectException("clsRasterizationManager.getDynaPDFRectForPDFFromRectShapeGroup - no document");
    const auto media = pdf->GetBBox(kBoxMedia);
    const qint64 a = n == 1 ? source.getRasterParams().PDF1RotAngle() : source.getRasterParams().PDF2RotAngle();
    // A group without exactly two members gives none before the media box is required, so a
    // missing box throws only when there are two members to read.
    if (!group || group->Count() != 2)
        return std::nullopt;
    if (!media)
        throw NilObjectException("clsRasterizationManager.getDynaPDFRectForPDFFromRectShapeGroup - "
                                 "the page has no media box");
    return getDynaPDFRectForPDFFromRectShapeGroup(*media, a, group);
}

void scaleDraggabelRectGroup(Group2D &group, double scale)
{
    auto dragger = std::dynamic_pointer_cast<clsDraggableRect>(group.Item(1));
    if (!dragger)
        throw NilObjectException("clsRasterizationManager.scaleDraggabelRectGroup - member 1 is no draggable rectangle");
    // From a scale of 0 the members' places could not be recovered.
    if (!(scale > 0) || !std::isfinite(scale)) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.scaleDraggabelRectGroup - unusable scale %1").arg(scale));
        return;
    }
    group.setScale(scale);
    dragger->positionHandles();
}

}  // namespace modOverlays
