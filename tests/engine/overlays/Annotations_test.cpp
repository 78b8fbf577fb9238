/*
 * Tests the annotation overlay from reading to drawing: listing a document's annotations, finding
 * the one under a point, relaying hover, selection and highlight, and turning annotations into
 * marks. The document tests build small PDFs, load them into the shared source and read back what
 * was relayed from its sent list, which they clear between steps. The mark tests mostly use
 * annotations made in memory, so that type, pass, selection and zoom can be varied freely. Many
 * expected numbers derive from one example box on a page 792 high.
 */
#include "OverlayTestSupport.h"
#include "engine/overlays/AnnotationGraphics.h"
#include "engine/overlays/Annotations.h"
#include "foundation/modV4Alerts.h"
#include "pdf/NilObjectException.h"

using namespace modOverlays;

namespace {

// Red border and blue interior by default; passing nullopt leaves a colour out of the PDF, which
// the strike-out uses to test the fallback fill.
pdflib::AnnotationSpec annot(const std::string &subtype, const PdfRect &r, std::optional<uint32_t> c = 0xFF0000,
                             std::optional<uint32_t> ic = 0x0000FF)
{
    pdflib::AnnotationSpec a;
    a.subtype = subtype;
    a.rect = r;
    a.color = c;
    a.interiorColor = ic;
    return a;
}

// Its centre is (125, 710) on the page, or (125, 82) in a picture measured down from the top of a
// 792-high page. Both pairs recur below.
const PdfRect kBox(100, 720, 150, 700);  // left, top, right, bottom

// Square, a large free text over it, a circle, a link and a strike-out.
PdfFixture::Page annotatedPage()
{
    PdfFixture::Page p;
    // The order matters: the square lies wholly inside the free text and comes first, so a hit
    // test inside both must choose by index.
    p.annotations = {annot("Square", kBox), annot("FreeText", PdfRect(50, 800, 300, 600)),
                     annot("Circle", PdfRect(400, 300, 450, 250)), annot("Link", PdfRect(400, 100, 500, 50)),
                     annot("StrikeOut", PdfRect(200, 400, 260, 380), 0x00FF00, std::nullopt)};
    return p;
}

// The document ID follows pdfNum, so two of these with equal handles but different pdfNum belong
// to different documents.
DynaPDFAnnotationExRef synthetic(qint64 type, qint64 handle = 7, qint64 pdfNum = 1)
{
    auto a = std::make_shared<DynaPDFAnnotationExMBS>();
    a->Type = type;
    a->Handle = handle;
    a->BBox = kBox;
    a->BorderColor = modV4Globals::packRGB(255, 0, 0);
    a->BackColor = modV4Globals::packRGB(0, 0, 255);
    a->PDFNum = pdfNum;
    a->DocumentID = QStringLiteral("doc%1").arg(pdfNum);
    a->Index = 0;
    return a;
}

}  // namespace

class AnnotationDocs : public OverlayDocTest {};

TEST_F(AnnotationDocs, ListsEveryAnnotationInLibraryOrder)
{
    // A document that is not loaded gives no list at all, while a loaded page without annotations
    // gives an empty one, as checked at the end.
    EXPECT_FALSE(getAnnotationsPDF1(source));
    EXPECT_FALSE(getAnnotationsPDF2(source));
    source.pdf1 = load(annotatedPage());
    source.pdf2 = load(PdfFixture::Page());
    const auto l1 = getAnnotationsPDF1(source);
    ASSERT_TRUE(l1);
    ASSERT_EQ(l1->size(), 5u);
    // Codes for Square, FreeText, Circle, Link and StrikeOut, in the order the page lists them.
    const qint64 types[] = {11, 3, 1, 7, 14};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_EQ((*l1)[i]->Type, types[i]);
        EXPECT_EQ((*l1)[i]->PDFNum, 1);
        EXPECT_EQ((*l1)[i]->Index, qint64(i));
        EXPECT_EQ((*l1)[i]->DocumentID, source.pdf1->getGUID());
        EXPECT_GT((*l1)[i]->Handle, 0);
    }
    EXPECT_EQ((*l1)[0]->BBox, kBox);
    EXPECT_EQ(modV4Globals::getColorFromAnnotationColor((*l1)[0]->BorderColor), QColor(255, 0, 0));
    EXPECT_EQ(modV4Globals::getColorFromAnnotationColor((*l1)[0]->BackColor), QColor(0, 0, 255));
    EXPECT_FALSE((*l1)[4]->HasBackColor);
    // Without an interior colour the flag is false, yet BackColor still holds a usable grey.
    EXPECT_EQ(modV4Globals::getColorFromAnnotationColor((*l1)[4]->BackColor), rgbColor(0x999999));
    const auto l2 = getAnnotationsPDF2(source);
    ASSERT_TRUE(l2);
    EXPECT_TRUE(l2->empty());
}

TEST_F(AnnotationDocs, HitTestIsStrictAndTakesTheLowestIndex)
{
    source.pdf1 = load(annotatedPage());
    auto at = [&](double x, double y) { return getAnnotationAtPoint(source, 1, x, y); };
    ASSERT_TRUE(at(125, 710));
    EXPECT_EQ(at(125, 710)->Type, 11);  // inside the free text too, which comes later
    EXPECT_EQ(at(60, 610)->Type, 3);
    // x = 100 is the square's left edge and fails the strict test, but it lies between 50 and 300,
    // so the free text behind it is found instead.
    EXPECT_EQ(at(100, 710)->Type, 3);  // on the square's edge: outside it
    EXPECT_EQ(at(50, 700), nullptr);   // on the free text's edge
    // Comparisons with NaN are false, so such a point lies in no box.
    EXPECT_EQ(at(std::nan(""), 710), nullptr);
    EXPECT_EQ(at(450, 75)->Type, 7);  // links are found, though they get no mark
    EXPECT_EQ(getAnnotationAtPoint(source, 0, 125, 710), nullptr);
    EXPECT_EQ(getAnnotationAtPoint(source, 3, 125, 710), nullptr);
    EXPECT_EQ(getAnnotationAtPoint(source, 2, 125, 710), nullptr);  // not loaded
}

// Hover points arrive in picture coordinates, y running down. PDF 1 is searched first whichever
// document the window shows, and a miss is relayed too, with a null annotation.
TEST_F(AnnotationDocs, HoverRelaySearchesPDF1ThenPDF2)
{
    // Hidden annotations: nothing at all is sent.
    mouseCorrdinatesChanged(source, 125, 82, 1);
    EXPECT_TRUE(source.sent.empty());
    source.params.setShowAnnotations(true);

    mouseCorrdinatesChanged(source, 125, 82, 1);  // nothing loaded
    ASSERT_EQ(source.sent.size(), 1u);
    EXPECT_EQ(source.sent[0].annotation, nullptr);
    EXPECT_EQ(source.sent[0].pdfNum, 0);

    PdfFixture::Page p2;
    p2.annotations = {annot("Square", kBox), annot("Square", PdfRect(500, 100, 550, 50))};
    source.pdf2 = load(p2);
    source.sent.clear();
    // Picture y 717 is page y 75, inside the second square only, hence Index 1.
    mouseCorrdinatesChanged(source, 525, 792 - 75, 1);  // PDF 2 only
    mouseCorrdinatesChanged(source, 10, 10, 1);
    ASSERT_EQ(source.sent.size(), 2u);
    ASSERT_TRUE(source.sent[0].annotation);
    EXPECT_EQ(source.sent[0].annotation->Index, 1);
    EXPECT_EQ(source.sent[0].pdfNum, 2);
    EXPECT_EQ(source.sent[1].annotation, nullptr);
    // A miss carries 2 once PDF 2 is loaded, where it carried 0 with nothing loaded.
    EXPECT_EQ(source.sent[1].pdfNum, 2);

    source.pdf1 = load(annotatedPage());
    source.sent.clear();
    mouseCorrdinatesChanged(source, 125, 82, 2);  // both have one there; the window shows PDF 2
    mouseCorrdinatesChanged(source, 125, 82, 2);  // the same move twice: told twice
    // PDF 1's link ends at x = 500, so 525 misses it and the search goes on to PDF 2.
    mouseCorrdinatesChanged(source, 525, 792 - 75, 2);
    ASSERT_EQ(source.sent.size(), 3u);
    EXPECT_EQ(source.sent[0].pdfNum, 1);
    EXPECT_EQ(source.sent[0].annotation->Type, 11);
    EXPECT_EQ(source.sent[1].pdfNum, 1);
    // Compared by identity rather than by pointer, so the test holds even if each lookup builds
    // new objects.
    EXPECT_TRUE(isSameAnnotation(source.sent[0].annotation.get(), source.sent[1].annotation.get()));
    EXPECT_EQ(source.sent[2].pdfNum, 2);
    EXPECT_FALSE(source.sent[0].selection);
}

// The picture point is turned back through the page's own rotation and measured from
// the media box's top-left corner, so that it lands on the annotation shown there.
TEST_F(AnnotationDocs, HoverFollowsRotationAndMediaOrigin)
{
    source.params.setShowAnnotations(true);
    PdfFixture::Page turned;
    turned.rotate = 90;
    turned.annotations = {annot("Square", kBox)};
    source.pdf1 = load(turned);
    ASSERT_EQ(source.pdf1->GetOrientation(), 90);
    // On a quarter turn the axes swap: picture (710, 125) is page (125, 710).
    mouseCorrdinatesChanged(source, 792 - 82, 125, 1);  // the box centre, turned clockwise
    ASSERT_EQ(source.sent.size(), 1u);
    ASSERT_TRUE(source.sent[0].annotation);

    PdfFixture::Page raised;
    // The same 612 by 792 size, moved 20 right and 100 up. Picture (105, 182) must become (20 +
    // 105, 892 - 182) = (125, 710); ignoring the origin would miss the square.
    raised.media = PdfRect(20, 892, 632, 100);
    raised.annotations = {annot("Square", kBox)};
    source.pdf1 = load(raised);
    source.sent.clear();
    mouseCorrdinatesChanged(source, 125 - 20, 892 - 710, 1);
    ASSERT_TRUE(source.sent.at(0).annotation);

    const PdfRect m(0, 792, 612, 0);
    EXPECT_EQ(pagePointFromPicturePoint(m, 0, 125, 82), QPointF(125, 710));
    EXPECT_EQ(pagePointFromPicturePoint(m, 90, 710, 125), QPointF(125, 710));
    // Half a turn counts x from the right, 612 - 487 = 125, and y from the bottom, so 710 stays as
    // it is.
    EXPECT_EQ(pagePointFromPicturePoint(m, 180, 612 - 125, 792 - 82), QPointF(125, 710));
    EXPECT_EQ(pagePointFromPicturePoint(m, 270, 82, 612 - 125), QPointF(125, 710));
    // An angle that is no quarter turn is treated as unturned.
    EXPECT_EQ(pagePointFromPicturePoint(m, 45, 125, 82), QPointF(125, 710));
}

TEST_F(AnnotationDocs, SelectionAndHighlightRelaysPassEverythingOn)
{
    // A null annotation is relayed like any other, not swallowed.
    selectAnnotation(source, nullptr, 1, false);
    auto a = synthetic(11);
    selectAnnotation(source, a, 2, true);
    // No document has number 7; the relay must hand it on unchanged instead of checking it.
    setAnnotation2Highlight(source, a, 7);
    ASSERT_EQ(source.sent.size(), 3u);
    EXPECT_TRUE(source.sent[0].selection);
    EXPECT_EQ(source.sent[0].annotation, nullptr);
    EXPECT_EQ(source.sent[0].pdfNum, 1);
    EXPECT_EQ(source.sent[1].annotation, a);
    EXPECT_TRUE(source.sent[1].zoomTo);
    EXPECT_FALSE(source.sent[2].selection);
    EXPECT_EQ(source.sent[2].pdfNum, 7);
}

// --- marks ---------------------------------------------------------------------------------

TEST(AnnotationMarks, FrameValuesOfTheExampleBox)
{
    const AnnotationFrame f = annotationFrame(*synthetic(11), 792, false);
    EXPECT_EQ(f.boxWidth, 48);
    EXPECT_EQ(f.boxHeight, -22);
    EXPECT_EQ(f.boxLeft, 100);
    EXPECT_EQ(f.boxCenterX, 124);
    EXPECT_EQ(f.boxCenterY, 82);
    EXPECT_EQ(f.borderColor, QColor(255, 0, 0));
    EXPECT_EQ(f.fillColor, QColor(0, 0, 255));

    auto upside = std::make_shared<DynaPDFAnnotationExMBS>(*synthetic(11));
    // Now bottom minus top is +20, giving 18, and the zero width becomes -2: neither is clamped.
    upside->BBox = PdfRect(100, 700, 100, 720);  // Top below Bottom, no width
    const AnnotationFrame g = annotationFrame(*upside, 792, false);
    EXPECT_EQ(g.boxHeight, 18);
    EXPECT_EQ(g.boxWidth, -2);
    EXPECT_EQ(g.boxCenterY, 82);
}

namespace {
// The marks by type code as the annotation table gives them.
AnnotationMark tableMark(qint64 code)
{
    switch (code) {
    case 0: return AnnotationMark::Caret;
    case 1: return AnnotationMark::Circle;
    // StrikeOut and Underline share the thin bar.
    case 14: case 16: return AnnotationMark::Bar;
    case 3: case 4: case 5: case 6: case 8: case 9: case 11: case 13: case 15: return AnnotationMark::Box;
    default: return AnnotationMark::None;
    }
}
}  // namespace

// Every type code in both passes, selected or not, at zooms 1, 2 and 0.5.
TEST(AnnotationMarks, MarksByTypeAndPass)
{
    // Runs past both ends of the table, and past 24, the code for unknown subtypes, so that stray
    // codes are seen to draw nothing.
    for (qint64 type = -1; type <= 30; ++type)
        for (int pass : {1, 2})
            for (bool selected : {false, true})
                for (double scale : {1.0, 2.0, 0.5}) {
                    SCOPED_TRACE(testing::Message() << "type " << type << " pass " << pass << " selected "
                                                    << selected << " zoom " << scale);
                    auto a = synthetic(type, 7, pass);
                    Group2D g;
                    // Unselected still passes a selection, one that differs only by handle 8
                    // against 7. A mark that lit up for just any selection would fail.
                    appendAnnotationMark(g, *a, 792, scale, pass, selected ? a : synthetic(type, 8, pass));
                    // Divided by the zoom, so width times zoom stays constant: 4.5 becomes 2.25 at
                    // zoom 2 and 9 at zoom 0.5.
                    const double line = 4.5 / scale, half = 2.25 / scale;
                    const AnnotationMark mark = tableMark(type);
                    ASSERT_EQ(markForType(type), mark);
                    if (mark == AnnotationMark::None) {
                        EXPECT_EQ(g.Count(), 0);
                        continue;
                    }
                    ASSERT_EQ(g.Count(), 1);
                    if (mark == AnnotationMark::Caret) {
                        auto caret = std::dynamic_pointer_cast<Group2D>(g.Item(0));
                        ASSERT_TRUE(caret);
                        ASSERT_EQ(caret->Count(), 3);
                        auto A = std::dynamic_pointer_cast<CurveShape>(caret->Item(0));
                        auto B = std::dynamic_pointer_cast<CurveShape>(caret->Item(1));
                        auto C = std::dynamic_pointer_cast<CurveShape>(caret->Item(2));
                        ASSERT_TRUE(A && B && C);
                        // Two curves run from the left and right ends to the middle, and a
                        // straight line of order 0 closes them. All lie at y = 82, so the box
                        // height plays no part.
                        EXPECT_EQ(QPointF(A->X(), A->Y()), QPointF(100, 82));
                        EXPECT_EQ(QPointF(A->X2(), A->Y2()), QPointF(124, 82));
                        EXPECT_EQ(A->Order(), 1);
                        // Control values are plus and minus 24, half the width of 48, not page
                        // positions such as 124.
                        EXPECT_EQ(QPointF(A->ControlX(0), A->ControlY(0)), QPointF(24, 0));
                        EXPECT_EQ(QPointF(B->X(), B->Y()), QPointF(148, 82));
                        EXPECT_EQ(QPointF(B->X2(), B->Y2()), QPointF(124, 82));
                        EXPECT_EQ(QPointF(B->ControlX(0), B->ControlY(0)), QPointF(-24, 0));
                        EXPECT_EQ(C->Order(), 0);
                        EXPECT_EQ(QPointF(C->X(), C->Y()), QPointF(148, 82));
                        EXPECT_EQ(QPointF(C->X2(), C->Y2()), QPointF(100, 82));
                        // Pass 1 has fixed widths for the caret; only pass 2 follows the zoom.
                        const double w = pass == 1 ? (selected ? 2.5 : 1.5) : (selected ? line : half);
                        for (const auto &c : {A, B, C}) {
                            EXPECT_DOUBLE_EQ(c->BorderWidth(), w);
                            EXPECT_EQ(c->BorderColor(), QColor(255, 0, 0));
                        }
                        continue;
                    }
                    auto s = std::dynamic_pointer_cast<RectShape>(g.Item(0));
                    ASSERT_TRUE(s);
                    // The cast to RectShape succeeds for ovals too, so this line is what tells
                    // circle from box.
                    EXPECT_EQ(bool(std::dynamic_pointer_cast<OvalShape>(s)), mark == AnnotationMark::Circle);
                    EXPECT_EQ(s->Width(), 48);
                    EXPECT_EQ(s->X(), 124);
                    EXPECT_EQ(s->Y(), 82);
                    EXPECT_EQ(s->BorderColor(), QColor(255, 0, 0));
                    EXPECT_EQ(s->FillColor(), QColor(0, 0, 255));
                    EXPECT_EQ(s->Scale(), 1);
                    EXPECT_EQ(s->Rotation(), 0);
                    if (mark == AnnotationMark::Bar) {
                        // The bar ignores the box height and is always filled fully; selection
                        // shows only in its border.
                        EXPECT_EQ(s->Height(), 2);
                        EXPECT_EQ(s->Fill(), 100);
                        EXPECT_EQ(s->Border(), selected ? 50 : 0);
                        EXPECT_DOUBLE_EQ(s->BorderWidth(), selected ? (pass == 1 ? 3 : line) : 0);
                        continue;
                    }
                    // The frame's negative height reaches the shape as it is.
                    EXPECT_EQ(s->Height(), -22);
                    EXPECT_EQ(s->Border(), 50);
                    EXPECT_EQ(s->Fill(), selected ? 50 : 25);
                    // Circles follow the zoom in both passes, boxes only in pass 2. In pass 1 a
                    // box has 5 or 2 at any zoom.
                    double w = selected ? line : half;
                    if (mark == AnnotationMark::Box && pass == 1)
                        w = selected ? 5 : 2;
                    EXPECT_DOUBLE_EQ(s->BorderWidth(), w);
                }
    // The table of marks by code, written out rather than read back from the code under test.
    EXPECT_EQ(markForType(0), AnnotationMark::Caret);
    EXPECT_EQ(markForType(1), AnnotationMark::Circle);
    EXPECT_EQ(markForType(14), AnnotationMark::Bar);
    EXPECT_EQ(markForType(16), AnnotationMark::Bar);
    for (qint64 t : {3, 4, 5, 6, 8, 9, 11, 13, 15})
        EXPECT_EQ(markForType(t), AnnotationMark::Box) << t;
    for (qint64 t : {2, 7, 10, 12, 17, 19, -1})
        EXPECT_EQ(markForType(t), AnnotationMark::None) << t;
}

TEST_F(AnnotationDocs, GraphicsOfBothPagesWithTheSelectionInItsOwnDocumentOnly)
{
    source.pdf1 = load(annotatedPage());
    source.pdf2 = load(annotatedPage());
    const auto l1 = getAnnotationsPDF1(source), l2 = getAnnotationsPDF2(source);
    // Both working documents number their objects alike: the handles coincide.
    ASSERT_EQ((*l1)[0]->Handle, (*l2)[0]->Handle);

    auto g1 = Group2D::create(), g2 = Group2D::create();
    // A shape already in the group shows that marks are appended after it, which shifts PDF 1's
    // marks by one index.
    auto before = std::make_shared<RectShape>();
    g1->Append(before);
    getAllAnnotationGraphics(source, 1, g1.get(), g2.get(), (*l1)[0]);
    ASSERT_EQ(g1->Count(), 5);  // the shape it held, square, free text, circle, strike-out
    // Five annotations but four marks, since the link gets none.
    ASSERT_EQ(g2->Count(), 4);
    EXPECT_EQ(g1->Item(0), before);
    // At zoom 1 the selected square is 5 wide in pass 1 and would be 4.5 in pass 2; the 2.25 below
    // proves that an equal handle in the other document does not select.
    EXPECT_EQ(rectAt(*g1, 1)->BorderWidth(), 5);     // selected square of PDF 1
    EXPECT_EQ(rectAt(*g2, 0)->BorderWidth(), 2.25);  // PDF 2's square is another annotation
    EXPECT_EQ(rectAt(*g2, 0)->Fill(), 25);
    EXPECT_TRUE(std::dynamic_pointer_cast<OvalShape>(g2->Item(2)));
    EXPECT_EQ(rectAt(*g2, 3)->Height(), 2);

    Group2D h1, h2;
    getAllAnnotationGraphics(source, 1, &h1, &h2, (*l2)[0]);
    EXPECT_EQ(rectAt(h1, 0)->BorderWidth(), 2);
    EXPECT_EQ(rectAt(h2, 0)->BorderWidth(), 4.5);
    Group2D k1, k2;
    getAllAnnotationGraphics(source, 2, &k1, &k2, nullptr);
    // Zoom 2 halves the unselected width: 2.25 / 2 = 1.125.
    EXPECT_EQ(rectAt(k2, 0)->BorderWidth(), 1.125);

    // A missing group fails at its document's first mark; PDF 1's marks stay.
    Group2D m1;
    // PDF 1 is drawn first, so its four marks are in place when PDF 2's first mark meets the null
    // group.
    EXPECT_THROW(getAllAnnotationGraphics(source, 1, &m1, nullptr, nullptr), NilObjectException);
    EXPECT_EQ(m1.Count(), 4);
    // A document that is not loaded adds nothing; the other is still drawn.
    source.pdf1.reset();
    Group2D n2;
    // The null group does no harm here, as the unloaded PDF 1 has no mark to put in it.
    getAllAnnotationGraphics(source, 1, nullptr, &n2, nullptr);
    EXPECT_EQ(n2.Count(), 4);
}

TEST(AnnotationMarks, SameAnnotationNeedsTheSameDocument)
{
    auto a = synthetic(11, 5, 1);
    // A copy, so equality cannot come from the pointers.
    auto b = std::make_shared<DynaPDFAnnotationExMBS>(*a);
    EXPECT_TRUE(isSameAnnotation(a.get(), b.get()));
    b->PDFNum = 2;
    b->DocumentID = QStringLiteral("doc2");
    EXPECT_FALSE(isSameAnnotation(a.get(), b.get()));
    EXPECT_FALSE(isSameAnnotation(a.get(), nullptr));
    // Handle 0 identifies nothing: these two agree in all but Index, and that must keep them
    // apart.
    auto direct1 = synthetic(11, 0, 1);
    auto direct2 = std::make_shared<DynaPDFAnnotationExMBS>(*direct1);
    direct2->Index = 3;
    EXPECT_FALSE(isSameAnnotation(direct1.get(), direct2.get()));

    EXPECT_EQ(DynaPDFAnnotationExMBS::typeCodeForSubtype("Caret"), 0);
    EXPECT_EQ(DynaPDFAnnotationExMBS::typeCodeForSubtype("Underline"), 16);
    EXPECT_EQ(DynaPDFAnnotationExMBS::typeCodeForSubtype("FileAttachment"), 21);
    // An unknown subtype gets code 24, which has no mark.
    EXPECT_EQ(DynaPDFAnnotationExMBS::typeCodeForSubtype("Nonsense"), 24);
}
