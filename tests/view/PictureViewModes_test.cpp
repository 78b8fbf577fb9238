// Modes, the draggable raster rectangles, picked rectangles and annotations.
#include "ViewTestSupport.h"
#include "view/PictureViewMath.h"

#include "engine/overlays/clsDraggableRect.h"
#include "model/clsPDFRasterParams.h"
#include "pdf/NilObjectException.h"

namespace {

DynaPDFAnnotationExRef annotation(const PdfRect &box, qint64 pdfNum)
{
    auto a = std::make_shared<DynaPDFAnnotationExMBS>();
    a->Type = 11;
    a->BBox = box;
    a->PDFNum = pdfNum;
    return a;
}

}  // namespace

TEST_F(PictureViewTest, ModeThreeBuildsBothDraggableGroupsTurnedByTheirDocuments)
{
    openView();
    loadPair({squarePage(300, 200, PdfRect(10, 190, 60, 140))}, {squarePage(400, 300, PdfRect(10, 190, 60, 140))});
    clsPDFRasterParams params = coordinator->getRasterParamsClone();
    params.setPDF1RotAngle(90);
    params.setPDF2RotAngle(270);
    coordinator->setRasterParams(params, false);
    coordinator->PDF1VectorCenterX_Temp = -20;
    coordinator->PDF2VectorCenterY_Temp = 10;

    view->SetMode(2);
    EXPECT_EQ(view->mTheDraggableRectGroup1, nullptr);
    view->SetMode(3);
    ASSERT_NE(view->mTheDraggableRectGroup1, nullptr);
    ASSERT_NE(view->mTheDraggableRectGroup2, nullptr);
    EXPECT_EQ(view->mTheDraggableRectGroup1->Count(), 2);
    EXPECT_DOUBLE_EQ(view->mTheDraggableRectGroup1->Rotation(), 90 * 0.01745329251994);
    EXPECT_DOUBLE_EQ(view->mTheDraggableRectGroup2->Rotation(), 270 * 0.01745329251994);
    EXPECT_EQ(view->mPDF1MediaVectorCenterX, -20);
    EXPECT_EQ(view->mPDF2MediaVectorCenterY, 10);
    // Each group outlines its own document's media box.
    const auto outline1 = std::dynamic_pointer_cast<RectShape>(view->mTheDraggableRectGroup1->Item(0));
    const auto outline2 = std::dynamic_pointer_cast<RectShape>(view->mTheDraggableRectGroup2->Item(0));
    ASSERT_TRUE(outline1 && outline2);
    EXPECT_EQ(outline1->Width(), 300);
    EXPECT_EQ(outline2->Width(), 400);

    view->setDisplayPic(2);
    EXPECT_EQ(view->getCurrentDraggableGroup(), nullptr);
    EXPECT_EQ(view->getDraggableRectFromGroup(), view->mTheDraggableRectGroup2->Item(1));
    view->setDisplayPic(0);
    EXPECT_EQ(view->getCurrentDraggableGroup(), view->mTheDraggableRectGroup1);
    EXPECT_EQ(view->getDraggableRectFromGroup(), view->mTheDraggableRectGroup1->Item(1));

    // Leaving mode 3 keeps the groups but hands none out; coming back builds new ones.
    const auto before = view->mTheDraggableRectGroup1;
    view->SetMode(2);
    EXPECT_EQ(view->getCurrentDraggableGroup(), nullptr);
    EXPECT_EQ(view->mTheDraggableRectGroup1, before);
    view->SetMode(3);
    EXPECT_NE(view->mTheDraggableRectGroup1, before);
}

TEST_F(PictureViewTest, ModeThreeWithoutDocumentsFailsAfterStoringTheMode)
{
    openView();
    EXPECT_THROW(view->SetMode(3), NilObjectException);
    EXPECT_EQ(view->mCurrentMode, 3);
    EXPECT_THROW(view->getDraggableRectFromGroup(), NilObjectException);
}

TEST_F(PictureViewTest, SelectedIndicesRaiseTheirEventOnEveryAssignment)
{
    view->setSelectedIndexPDF1(4);
    view->setSelectedIndexPDF1(4);
    view->setSelectedIndexPDF2(-1);
    EXPECT_EQ(view->SelectedIndexPDF1(), 4);
    EXPECT_EQ(view->SelectedIndexPDF2(), -1);
    EXPECT_EQ(events.selected, (std::vector<std::pair<qint64, qint64>>{{1, 4}, {1, 4}, {2, -1}}));
}

TEST_F(PictureViewTest, AnnotationsAreSelectedOnlyWhereTheirDocumentIsShown)
{
    openView();
    loadPair({squarePage(612, 792, PdfRect(10, 190, 60, 140))}, {squarePage(612, 792, PdfRect(10, 190, 60, 140))});
    const auto a1 = annotation(PdfRect(100, 700, 110, 690), 1);

    view->setDisplayPic(1);  // PDF 2
    view->selectAnnotation(a1, 1, false);
    EXPECT_EQ(view->mCurrentlySelectedAnnotation, nullptr);
    EXPECT_EQ(view->mCurrentMouseOverAnnotationParent, 0);

    view->setDisplayPic(2);  // the difference takes both documents
    view->selectAnnotation(a1, 1, false);
    EXPECT_EQ(view->mCurrentlySelectedAnnotation, a1);
    EXPECT_EQ(view->mCurrentMouseOverAnnotationParent, 1);
    view->selectAnnotation(nullptr, 2, false);
    EXPECT_EQ(view->mCurrentlySelectedAnnotation, nullptr);
    EXPECT_EQ(view->mCurrentMouseOverAnnotationParent, 2);
    // Zooming to no annotation only clears the selection.
    view->selectAnnotation(a1, 1, false);
    view->selectAnnotation(nullptr, 1, true);
    EXPECT_EQ(view->mCurrentlySelectedAnnotation, nullptr);
    EXPECT_EQ(view->mScaleFactor, 1.0);

    view->setDisplayPic(3);  // the differences alone take none
    view->selectAnnotation(a1, 1, false);
    EXPECT_EQ(view->mCurrentlySelectedAnnotation, nullptr);

    // The hovered annotation is kept whatever is shown.
    view->setDisplayPic(0);
    const auto a2 = annotation(PdfRect(0, 10, 10, 0), 2);
    view->highlightAnnotation(a2, 2);
    EXPECT_EQ(view->mCurrentAnnotation2Highlight, a2);
    EXPECT_EQ(view->mCurrentMouseOverAnnotationParent, 2);
}

TEST_F(PictureViewTest, ZoomingToAnAnnotationFitsItBetweenAQuarterAndTen)
{
    openView();
    loadPair({squarePage(612, 792, PdfRect(10, 190, 60, 140))}, {squarePage(612, 792, PdfRect(10, 190, 60, 140))});
    view->resize(860 + 53, 679 + 67);  // a canvas of 860 x 679
    view->setDisplayPic(0);
    view->doScroll(0, 0);

    events.scrolls.clear();
    view->selectAnnotation(annotation(PdfRect(100, 700, 110, 690), 1), 1, true);
    EXPECT_EQ(view->mScaleFactor, 10.0);
    ASSERT_EQ(events.scrolls.size(), 1u);
    // The centre (105, 792 - 695) at zoom 1 goes to the middle at zoom 10.
    EXPECT_EQ(events.scrolls[0], (std::pair<qint64, qint64>{qint64(-430 + 10 * 105), qint64(-339.5 + 10 * 97)}));

    view->setScaleFactor(1, false);
    view->selectAnnotation(annotation(PdfRect(0, 800, 600, 0), 1), 1, true);
    EXPECT_DOUBLE_EQ(view->mScaleFactor, 679.0 / 800.0 * 0.9);
    view->selectAnnotation(annotation(PdfRect(0, 100000, 100000, 0), 1), 1, true);
    EXPECT_EQ(view->mScaleFactor, 0.25);
}

TEST_F(PictureViewTest, ZoomingToAnAnnotationOfATurnedPageCentresItWhereItIsDrawn)
{
    // A double-click in the comments window zooms to the annotation: on a page shown
    // turned, or at another scale or with its media box away from 0, the view must
    // centre the annotation where the page picture shows it and fit it as drawn (its
    // width and height swap on a quarter turn). The difference, made from the same
    // pictures, zooms alike.
    openView();
    view->resize(860 + 53, 679 + 67);  // a canvas of 860 x 679
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    for (const TurnedPage &c : kTurnedPages) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " PDF " << c.pdfNum);
        // A page with room to scroll its middle to the canvas's middle at any zoom.
        const auto note = loadAnnotatedPair(c, 800, 400, PdfRect(320, 220, 480, 180));
        ASSERT_NE(note, nullptr);
        auto params = std::make_shared<clsPDFRasterParams>(coordinator->getRasterParamsClone());
        view->setRasterParams(params);
        const bool quarter = c.turn % 180 != 0;
        const double drawnWidth = c.scale * (quarter ? 40 : 160), drawnHeight = c.scale * (quarter ? 160 : 40);
        const auto zoomFrom = [&](qint64 shown) {
            view->setDisplayPic(shown - 1);
            view->setScaleFactor(1, false);
            view->doScroll(0, 0);
            events.scrolls.clear();
            view->selectAnnotation(note, c.pdfNum, true);
            return events.scrolls;
        };
        const auto scrolls = zoomFrom(c.pdfNum);
        ASSERT_EQ(scrolls.size(), 1u);
        const double zoom = view->mScaleFactor;
        EXPECT_DOUBLE_EQ(zoom, modPictureViewMath::annotationZoomFactor(860, 679, drawnWidth, drawnHeight));
        params->setShowAnnotations(false);
        const QRect square = darkArea(pass());
        ASSERT_FALSE(square.isEmpty());
        EXPECT_NEAR(QRectF(square).center().x(), 430, 3);
        EXPECT_NEAR(QRectF(square).center().y(), 339.5, 3);
        EXPECT_GT(std::max(square.width() / 860.0, square.height() / 679.0), 0.85);

        EXPECT_EQ(zoomFrom(3), scrolls);
        EXPECT_EQ(view->mScaleFactor, zoom);
    }
}
