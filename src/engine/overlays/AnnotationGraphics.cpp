/*
 * Turns the annotations of both documents into vector shapes, one group per document.
 * getAllAnnotationGraphics walks each list, skips types that have no mark, and passes the rest to
 * appendAnnotationMark. That function computes the annotation's frame, picks a border width by
 * mark, pass and selection, and appends one shape or one nested group. The pass number is the
 * document number, and it changes the border widths of carets, boxes and bars.
 */
#include "engine/overlays/AnnotationGraphics.h"

#include "engine/overlays/ifOverlaySource.h"
#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"
#include "pdf/NilObjectException.h"
#include "pdf/clsDynaPDFMBS.h"
#include "platform/shapes/Shapes.h"

#include <cmath>

namespace modOverlays {

namespace {

struct Widths {
    double selected, unselected;
};

// Border widths by mark and pass; lineWidth follows the zoom.
Widths widthsFor(AnnotationMark mark, int pass, double lineWidth)
{
    const double half = 0.5 * lineWidth;
    // Circles are settled before the pass is looked at, so they follow the zoom in both passes.
    // The other marks have fixed widths in pass 1 and follow the zoom in pass 2.
    if (mark == AnnotationMark::Circle)
        return {lineWidth, half};
    if (pass == 1) {
        switch (mark) {
        case AnnotationMark::Caret: return {2.5, 1.5};
        case AnnotationMark::Box: return {5, 2};
        case AnnotationMark::Bar: return {3, 0};
        default: return {0, 0};
        }
    }
    return {lineWidth, mark == AnnotationMark::Bar ? 0.0 : half};
}

// Both ends lie at the box's middle height, so a bend can come only from the order and control
// point that the caller sets afterwards.
std::shared_ptr<CurveShape> caretCurve(const AnnotationFrame &f, double x, double x2, double width)
{
    auto c = std::make_shared<CurveShape>();
    c->setX(x);
    c->setY(f.boxCenterY);
    c->setX2(x2);
    c->setY2(f.boxCenterY);
    c->setBorderColor(f.borderColor);
    c->setFillColor(f.fillColor);
    c->setBorderWidth(width);
    return c;
}

}  // namespace

// Codes without a case, the pop-up code 10 among them, give None and are not drawn.
AnnotationMark markForType(qint64 code)
{
    switch (code) {
    case 0: return AnnotationMark::Caret;
    case 1: return AnnotationMark::Circle;
    case 3: case 4: case 5: case 6: case 8: case 9: case 11: case 13: case 15: return AnnotationMark::Box;
    case 14: case 16: return AnnotationMark::Bar;
    default: return AnnotationMark::None;
    }
}

// Width and height lose 2 units, and the horizontal centre follows from the reduced width: Left 10
// and Right 112 give a boxWidth of 100 and a boxCenterX of 60. The vertical centre is measured
// from the media box's top edge, which the caller supplies.
AnnotationFrame annotationFrame(const DynaPDFAnnotationExMBS &a, double mediaTop, bool isSelected)
{
    const PdfRect &b = a.BBox;
    AnnotationFrame f;
    f.isSelected = isSelected;
    f.boxWidth = float(b.Right - b.Left - 2);
    f.boxHeight = float(b.Bottom - b.Top - 2);
    f.boxLeft = float(b.Left);
    f.boxCenterX = 0.5 * double(f.boxWidth) + double(f.boxLeft);
    f.boxCenterY = float((mediaTop - b.Top) + 0.5 * b.Height());
    f.fillColor = modV4Globals::getColorFromAnnotationColor(a.BackColor);
    f.borderColor = modV4Globals::getColorFromAnnotationColor(a.BorderColor);
    return f;
}

void appendAnnotationMark(Group2D &group, const DynaPDFAnnotationExMBS &a, double mediaTop, double scale, int pass,
                          const DynaPDFAnnotationExRef &highlightAnnot)
{
    // Pop-ups are passed over before anything else of them is read.
    if (a.Type == 10)
        return;
    const AnnotationFrame f = annotationFrame(a, mediaTop, isSameAnnotation(highlightAnnot.get(), &a));
    const AnnotationMark mark = markForType(a.Type);
    // Dividing by the zoom makes lines thinner in page units as the zoom grows: 4.5 at scale 1,
    // 2.25 at scale 2. The scale must not be 0; getAllAnnotationGraphics ensures that, and a
    // direct caller has to do so itself.
    const Widths widths = widthsFor(mark, pass, 4.5 / scale);
    const double width = f.isSelected ? widths.selected : widths.unselected;
    switch (mark) {
    case AnnotationMark::None:
        return;
    case AnnotationMark::Caret: {
        const double boxRight = double(float(f.boxLeft + f.boxWidth));
        auto caretGroup = Group2D::create();
        auto curveA = caretCurve(f, f.boxLeft, f.boxCenterX, width);
        curveA->setOrder(1);
        // Half the width is exactly the distance from this curve's start to its end at boxCenterX.
        // Curve B starts at the right end and runs left, so its value is negative.
        curveA->setControlX(0, 0.5 * f.boxWidth);
        curveA->setControlY(0, 0);
        caretGroup->Append(curveA);
        auto curveB = caretCurve(f, boxRight, f.boxCenterX, width);
        curveB->setOrder(1);
        curveB->setControlX(0, -0.5 * f.boxWidth);
        curveB->setControlY(0, 0);
        caretGroup->Append(curveB);
        // The third curve joins the right end to the left one and gets no control point, which
        // goes with its order 0.
        auto curveC = caretCurve(f, boxRight, f.boxLeft, width);
        curveC->setOrder(0);
        caretGroup->Append(curveC);
        group.Append(caretGroup);
        return;
    }
    case AnnotationMark::Circle:
    case AnnotationMark::Box: {
        // An oval is set up through the RectShape pointer, so circles and boxes share the lines
        // below and differ only in shape class and border width.
        std::shared_ptr<RectShape> s =
            mark == AnnotationMark::Circle ? std::make_shared<OvalShape>() : std::make_shared<RectShape>();
        s->setWidth(f.boxWidth);
        s->setHeight(f.boxHeight);
        s->setX(f.boxCenterX);
        s->setY(f.boxCenterY);
        s->setBorderColor(f.borderColor);
        s->setFillColor(f.fillColor);
        s->setBorder(50);
        s->setBorderWidth(width);
        // Selection shows twice, in the stronger fill and in the wider border.
        s->setFill(f.isSelected ? 50 : 25);
        group.Append(s);
        return;
    }
    case AnnotationMark::Bar: {
        auto s = std::make_shared<RectShape>();
        s->setWidth(f.boxWidth);
        // A bar has a fixed height of 2 at the box's middle; the annotation's own height affects
        // only where it lies.
        s->setHeight(2);
        s->setX(f.boxCenterX);
        s->setY(f.boxCenterY);
        s->setBorderColor(f.borderColor);
        s->setFillColor(f.fillColor);
        s->setFill(100);
        s->setBorderWidth(width);
        // An unselected bar also has a border width of 0 in both passes, so only its fill shows.
        s->setBorder(f.isSelected ? 50 : 0);
        group.Append(s);
        return;
    }
    }
}

void getAllAnnotationGraphics(const ifOverlaySource &source, double scale, Group2D *pdf1Group, Group2D *pdf2Group,
                              const DynaPDFAnnotationExRef &highlightAnnot)
{
    // Zero, negative, NaN and infinite zooms are replaced by 1, because the line width is computed
    // by dividing by this value.
    if (!(scale > 0) || !std::isfinite(scale)) {
        modDebug::debug(QStringLiteral("clsRasterizationManager.getAllAnnotationGraphics - unusable zoom %1").arg(scale));
        scale = 1;
    }
    const auto pass = [&](int n, Group2D *group) {
        const auto list = n == 1 ? getAnnotationsPDF1(source) : getAnnotationsPDF2(source);
        if (!list)
            return;
        // Looked up at the first annotation that is drawn and then reused for the pass. A page
        // with nothing to draw therefore needs neither a media box nor a group, and a null group
        // throws only when a mark has to go into it.
        std::optional<double> mediaTop;
        for (const DynaPDFAnnotationExRef &a : *list) {
            if (a->Type == 10 || markForType(a->Type) == AnnotationMark::None)
                continue;
            if (!mediaTop) {
                const auto media = source.getPDF(n)->GetBBox(kBoxMedia);
                if (!media)
                    throw NilObjectException("clsRasterizationManager.getAllAnnotationGraphics - the page has no media box");
                mediaTop = media->Top;
            }
            if (!group)
                throw NilObjectException("clsRasterizationManager.getAllAnnotationGraphics - no group for PDF " +
                                         std::to_string(n));
            appendAnnotationMark(*group, *a, *mediaTop, scale, n, highlightAnnot);
        }
    };
    // PDF 1 is finished before PDF 2 begins, so if the second pass throws, the first group already
    // holds its marks.
    pass(1, pdf1Group);
    pass(2, pdf2Group);
}

}  // namespace modOverlays
