// The tools of the pickers' modes on the real coordinator: moving and resizing the
// draggable raster rectangle with its hover cursors (mode 3), and a click that selects
// the annotation under the pointer through the coordinator (mode 2).
#include "PictureViewToolsTestSupport.h"

#include "engine/coordinator/ifPDFRasterizationObserver.h"
#include "engine/overlays/clsDraggableRect.h"
#include "foundation/modV4Geometry.h"

namespace {

class ModeToolsTest : public PictureViewToolsTest {
protected:
    // Mode 3 on PDF 1 with the groups placed as the paint pass places them.
    void openRasterRectangle()
    {
        openLoaded();
        view->SetMode(3);
        view->setDisplayPic(0, whitePage(3000, 3000));
        ASSERT_EQ(view->mCurrentPicIndex, 1);
        pass();
        rect = view->getDraggableRectFromGroup();
    }
    // Where a handle (1 to 8) or the body (9) shows, in canvas pixels.
    QPoint at(qint64 element) const
    {
        const auto &shape = element == clsDraggableRect::kBody ? rect->Item(0) : rect->Item(element);
        const QPointF p = shape->absolutePosition();
        return QPoint(int(std::lround(p.x())) + view->Canvas1()->xOrigin, int(std::lround(p.y())) + view->Canvas1()->yOrigin);
    }
    void hover(QPoint p) { send(QEvent::MouseMove, p.x(), p.y(), Qt::NoButton, Qt::NoButton, Qt::NoModifier); }
    bool appShape(Qt::CursorShape shape) const { return appCursorIs(QCursor(shape)); }

    std::shared_ptr<clsDraggableRect> rect;
};

// Hands the coordinator's annotation news to the view, as its host window does.
struct ViewHost : ifPDFRasterizationObserver {
    PictureViewContainer *view = nullptr;
    int selections = 0;
    void mouseCorrdinatesChanged(float, float, const DynaPDFAnnotationExRef &annotation, qint64 pdfNum) override
    {
        view->highlightAnnotation(annotation, pdfNum);
    }
    void selectAnnotation(const DynaPDFAnnotationExRef &annotation, qint64 pdfNum, bool zoomTo) override
    {
        ++selections;
        view->selectAnnotation(annotation, pdfNum, zoomTo);
    }
};

}  // namespace

TEST_F(ModeToolsTest, HoverShowsTheCursorOfTheHandleOrBodyUnderThePointer)
{
    openRasterRectangle();
    struct Case {
        const char *name;
        qint64 element;  // -1: off the rectangle
        Qt::CursorShape cursor;
    };
    const Case cases[] = {
        {"top-left", 1, Qt::SizeFDiagCursor},     {"top-centre", 2, Qt::SizeVerCursor},
        {"top-right", 3, Qt::SizeBDiagCursor},    {"middle-left", 4, Qt::SizeHorCursor},
        {"middle-right", 5, Qt::SizeHorCursor},   {"bottom-left", 6, Qt::SizeBDiagCursor},
        {"bottom-centre", 7, Qt::SizeVerCursor},  {"bottom-right", 8, Qt::SizeFDiagCursor},
        {"the body", clsDraggableRect::kBody, Qt::SizeAllCursor},
    };
    for (const Case &c : cases) {
        hover(QPoint(595, 395));  // a move to the same place is passed over
        hover(at(c.element));
        EXPECT_TRUE(appShape(c.cursor)) << c.name;
        EXPECT_EQ(rect->controlTypeUnderMouse(), c.element) << c.name;
    }
    hover(QPoint(595, 395));
    EXPECT_TRUE(appShape(Qt::ArrowCursor));
    EXPECT_EQ(rect->controlTypeUnderMouse(), -1);

    // A quarter-turned rectangle turns its resize arrows; a half-turned one does not.
    const std::pair<double, Qt::CursorShape> turns[] = {{90, Qt::SizeHorCursor}, {180, Qt::SizeVerCursor}, {270, Qt::SizeHorCursor}};
    for (const auto &[degrees, cursor] : turns) {
        view->mTheDraggableRectGroup1->setRotation(modV4Globals::degreesToRadians(degrees));  // as the view turns it
        pass();
        const QPoint handle = at(2);  // turned about the page's corner: maybe off the canvas
        view->checkMousePos(handle.x() - view->Canvas1()->xOrigin, handle.y() - view->Canvas1()->yOrigin);
        EXPECT_EQ(rect->controlTypeUnderMouse(), 2) << degrees;
        EXPECT_TRUE(appShape(cursor)) << degrees << " at " << handle.x() << "," << handle.y();
    }
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

TEST_F(ModeToolsTest, DraggingTheBodyMovesAndAHandleResizesTheRectangle)
{
    openRasterRectangle();
    const double w = rect->getRectShape()->Width(), h = rect->getRectShape()->Height();
    const double scale = rect->Scale();
    ASSERT_GT(scale, 0);

    // The body: the rectangle follows the pointer, its size stays.
    const QPoint body = at(clsDraggableRect::kBody);
    hover(body);
    press(body.x(), body.y());
    drag(body.x() + 30, body.y() + 20);
    pass();
    EXPECT_EQ(at(clsDraggableRect::kBody), body + QPoint(30, 20));
    EXPECT_DOUBLE_EQ(rect->getRectShape()->Width(), w);
    // Back onto the press point: back to the start.
    drag(body.x(), body.y());
    pass();
    EXPECT_EQ(at(clsDraggableRect::kBody), body);
    drag(body.x() + 30, body.y() + 20);
    release(body.x() + 30, body.y() + 20);
    pass();
    EXPECT_TRUE(appShape(Qt::SizeAllCursor)) << "the release looks under the pointer again";

    // The bottom-right handle: the rectangle grows by the movement, at the view's scale.
    const QPoint corner = at(8);
    hover(corner);
    ASSERT_EQ(rect->controlTypeUnderMouse(), 8);
    press(corner.x(), corner.y());
    drag(corner.x() + 40, corner.y() + 10);
    release(corner.x() + 40, corner.y() + 10);
    pass();
    EXPECT_NEAR(rect->getRectShape()->Width(), w + 40 / scale, 1e-9);
    EXPECT_NEAR(rect->getRectShape()->Height(), h + 10 / scale, 1e-9);
    EXPECT_EQ(at(8), corner + QPoint(40, 10));
    EXPECT_TRUE(appShape(Qt::SizeFDiagCursor)) << "released over the handle it dragged";
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

TEST_F(ModeToolsTest, ScrolledTheReleaseFindsTheHandleInContentCoordinates)
{
    openRasterRectangle();
    view->setScaleFactor(4.0, false);
    view->doScroll(0, 0);
    pass();
    // Scroll so that the bottom-right handle lies inside the canvas.
    const QPoint content = at(8);
    view->doScroll(content.x() - 300, content.y() - 200);
    ASSERT_EQ(view->Canvas1()->xOrigin, -(content.x() - 300));
    pass();
    const QPoint corner = at(8);
    ASSERT_EQ(corner, QPoint(300, 200));
    hover(corner);
    press(corner.x(), corner.y());
    // Without the space bar the drag scrolls at the edge; with it, it does not.
    space(true);
    drag(corner.x() + 400, corner.y());
    EXPECT_EQ(view->Canvas1()->xOrigin, -(content.x() - 300)) << "no automatic scrolling with the space bar";
    space(false);
    drag(corner.x() + 10, corner.y() + 10);
    release(corner.x() + 10, corner.y() + 10);
    EXPECT_TRUE(appShape(Qt::SizeFDiagCursor));
    EXPECT_EQ(rect->controlTypeUnderMouse(), 8);
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}

TEST_F(ModeToolsTest, AClickSelectsTheAnnotationUnderThePointerThroughTheCoordinator)
{
    // PDF 2 has a square annotation at x 100..200, y 50..150 from the top of a
    // 300 x 200 page; PDF 1 none.
    openView();
    PdfFixture::Page withAnnotation = squarePage(300, 200, PdfRect(10, 190, 60, 140));
    pdflib::AnnotationSpec square;
    square.rect = PdfRect(100, 150, 200, 50);
    square.color = 0xFF0000;
    withAnnotation.annotations.push_back(square);
    loadPair({squarePage(300, 200, PdfRect(10, 190, 60, 140))}, {withAnnotation});
    view->resize(600 + 53, 400 + 67);
    coordinator->setShowAnnotations(true);
    ViewHost host;
    host.view = view.get();
    coordinator->subscribe(&host);
    QObject::connect(view.get(), &PictureViewContainer::mouseMoved, view.get(),
                     [this](double x, double y) { coordinator->mouseCorrdinatesChanged(float(x), float(y), 0); });
    view->mCurrentMode = 2;
    view->setScaleFactor(1.0, false);

    struct Case {
        const char *name;
        qint64 shown;  // setDisplayPic index
        QPoint at;
        bool selected;
    };
    const Case cases[] = {
        {"PDF 2 shown, over its annotation", 1, {150, 100}, true},
        {"the difference shown", 2, {150, 100}, true},
        {"PDF 1 shown: not its annotation", 0, {150, 100}, false},
        {"the differences alone", 3, {150, 100}, false},
        {"PDF 2 shown, off the annotation", 1, {250, 100}, false},
    };
    for (const Case &c : cases) {
        view->setDisplayPic(c.shown, whitePage(300, 200));
        view->doScroll(0, 0);
        view->mCurrentlySelectedAnnotation = nullptr;
        host.selections = 0;
        hover(c.at - QPoint(1, 0));  // a move to a new place is what looks up the annotation
        hover(c.at);
        press(c.at.x(), c.at.y());
        release(c.at.x() + 2, c.at.y() - 2);
        if (c.selected) {
            ASSERT_NE(view->mCurrentAnnotation2Highlight, nullptr) << c.name;
            EXPECT_EQ(host.selections, 1) << c.name;
            EXPECT_EQ(view->mCurrentlySelectedAnnotation, view->mCurrentAnnotation2Highlight) << c.name;
            EXPECT_EQ(view->mCurrentMouseOverAnnotationParent, 2) << c.name;
        } else {
            EXPECT_EQ(view->mCurrentlySelectedAnnotation, nullptr) << c.name;
        }
    }
    coordinator->unSubscribe(&host);
    EXPECT_TRUE(app->errors.empty()) << app->errors.join("\n").toStdString();
}
