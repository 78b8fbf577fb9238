// The paint pass, layer by layer, checked at pixels and on the shared groups it places.
#include "ViewTestSupport.h"

#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "engine/overlays/BoxGroups.h"
#include "fixtures/FullPageNotesFixture.h"
#include "view/PictureViewPaintNotes.h"
#include "view/PictureViewPaintRects.h"

#include <QSet>

namespace {

constexpr QRgb kLight = qRgb(239, 239, 239);
constexpr QRgb kDark = qRgb(166, 166, 166);

QImage filled(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

// Pages of 200 x 150 points with a dark square; PDF 2's square sits elsewhere.
const PdfRect kSquare1(20, 130, 60, 90);
const PdfRect kSquare2(120, 60, 160, 20);

// The square as canvas pixels at zoom s, resolution 1, not scrolled.
QRect onCanvas(const PdfRect &r, double pageHeight, double s = 1)
{
    return QRectF(r.Left * s, (pageHeight - r.Top) * s, r.Width() * s, r.Height() * s).toAlignedRect();
}

}  // namespace

// A coloured annotation with its contents, the other fields left as they come.
static pdflib::AnnotationSpec mark(const char *subtype, PdfRect rect, uint32_t color, const char *contents)
{
    pdflib::AnnotationSpec spec;
    spec.subtype = subtype;
    spec.rect = rect;
    spec.color = color;
    spec.contents = contents;
    return spec;
}

TEST_F(PictureViewTest, OnlyTheBackgroundUntilBothDocumentsAndAPictureAreThere)
{
    openView();
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    view->setDisplayPic(0, filled(300, 300, Qt::red));
    // No documents: whatever the view holds, only the background.
    EXPECT_EQ(passAt(100, 100, 0, 0).pixel(50, 50), kLight);
    modV4Globals::gDarkModeOn = true;
    EXPECT_EQ(passAt(100, 100, 0, 0).pixel(50, 50), kDark);
    modV4Globals::gDarkModeOn = false;

    loadPair({squarePage(200, 150, kSquare1)}, {squarePage(200, 150, kSquare2)});
    view->setDisplayPic(-1);
    EXPECT_EQ(passAt(100, 100, 0, 0).pixel(50, 50), kLight);
    view->setDisplayPic(0, filled(300, 300, Qt::red));
    EXPECT_EQ(passAt(100, 100, 0, 0).pixel(50, 50), qRgb(255, 0, 0));
}

TEST_F(PictureViewTest, ThePictureIsDrawnAtTheZoomFromTheCanvasOrigin)
{
    openView();
    loadPair({squarePage(200, 150, kSquare1)}, {squarePage(200, 150, kSquare2)});
    auto params = std::make_shared<clsPDFRasterParams>();
    params->setRasterizeFactor(2);
    view->setRasterParams(params);
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    view->setDisplayPic(0, filled(1200, 1600, Qt::red));

    // Zoom 1 at resolution 2: 600 x 800 view pixels, scrolled to (150, 40).
    const QImage a = passAt(700, 900, -150, -40);
    EXPECT_EQ(a.pixel(0, 0), qRgb(255, 0, 0));
    EXPECT_EQ(a.pixel(449, 759), qRgb(255, 0, 0));
    EXPECT_EQ(a.pixel(451, 300), kLight);
    EXPECT_EQ(a.pixel(300, 761), kLight);
    // Zoom 2 at resolution 2: the picture's own size.
    view->setScaleFactor(2, false);
    const QImage b = passAt(1300, 1700, 0, 0);
    EXPECT_EQ(b.pixel(1199, 1599), qRgb(255, 0, 0));
    EXPECT_EQ(b.pixel(1201, 1599), kLight);

    // A page picture with the picture-visible flag off leaves the background; a
    // difference picture is drawn all the same.
    view->setPDFVisible(false);
    EXPECT_EQ(passAt(100, 100, 0, 0).pixel(50, 50), kLight);
    view->setDisplayPic(2, filled(1200, 1600, Qt::red));
    EXPECT_EQ(passAt(100, 100, 0, 0).pixel(50, 50), qRgb(255, 0, 0));
}

TEST_F(PictureViewTest, HugePicturesAndZoomsDrawOnlyWhatIsVisible)
{
    openView();
    loadPair({squarePage(200, 150, kSquare1)}, {squarePage(200, 150, kSquare2)});
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    const QImage big = filled(40000, 8, Qt::blue);
    view->setDisplayPic(0, big);
    view->setScaleFactor(10, false);
    EXPECT_EQ(view->Canvas1()->extentWidth, 400024);
    const QImage a = passAt(200, 200, -399000, 0);
    EXPECT_EQ(a.pixel(100, 40), qRgb(0, 0, 255));
    EXPECT_EQ(a.pixel(100, 81), kLight);
    // An empty picture is no picture: the coordinator's page is shown.
    view->setDisplayPic(0, QImage(0, 0, QImage::Format_RGB32));
    EXPECT_EQ(view->mDisplayPic.cacheKey(), coordinator->getP1().cacheKey());
    EXPECT_EQ(passAt(50, 50, 0, 0).pixel(10, 10), qRgb(255, 255, 255));
}

TEST_F(PictureViewTest, HighlightCellsLieOnTheChangedSquaresAtTheirScale)
{
    openView();
    // Two squares far apart on a page of 400 x 300 points; each moved square differs.
    const PdfRect left(40, 260, 80, 220), right(300, 100, 340, 60);
    loadPair({squarePage(400, 300, left)}, {squarePage(400, 300, right)});
    clsPDFDifferenceParams diff = coordinator->getDifferenceParamsClone();
    diff.setDoFlagDifferences(true);
    coordinator->setDiffParams(diff, false);
    view->setDisplayPic(3);  // the differences alone: white where nothing changed
    ASSERT_FALSE(view->mDisplayPic.isNull());
    const QImage flagged = passAt(420, 320, 0, 0);
    ASSERT_NE(coordinator->PDiffHighlightGroup2D(), nullptr);
    diff.setDoFlagDifferences(false);
    coordinator->setDiffParams(diff, false);
    const QImage plain = passAt(420, 320, 0, 0);

    // Every pixel the flags change lies on one of the two squares, give or take the
    // cells of the reduced grid (20 pixels here) they are found in.
    const QRect s1 = onCanvas(left, 300), s2 = onCanvas(right, 300);
    const QRect near1 = s1.adjusted(-40, -40, 40, 40), near2 = s2.adjusted(-40, -40, 40, 40);
    int onSquares = 0, elsewhere = 0;
    for (int y = 0; y < flagged.height(); ++y)
        for (int x = 0; x < flagged.width(); ++x)
            if (flagged.pixel(x, y) != plain.pixel(x, y))
                ++(near1.contains(x, y) || near2.contains(x, y) ? onSquares : elsewhere);
    EXPECT_GT(onSquares, 2 * 40 * 40);
    EXPECT_EQ(elsewhere, 0);
    // Beside each square, where the differences picture is white, a cell shows.
    for (const QRect &sq : {s1, s2}) {
        const QPoint beside(sq.left() - 4, sq.center().y());
        EXPECT_NE(flagged.pixel(beside), plain.pixel(beside));
    }

    // At a zoom that puts cell edges between pixels, neighbouring cells neither overlap
    // nor leave gaps: over white, every flagged pixel has the one blend of a cell.
    diff.setDoFlagDifferences(true);
    coordinator->setDiffParams(diff, false);
    view->setScaleFactor(1.37, false);
    const QImage odd = passAt(560, 420, 0, 0);
    diff.setDoFlagDifferences(false);
    coordinator->setDiffParams(diff, false);
    const QImage oddPlain = passAt(560, 420, 0, 0);
    QSet<QRgb> blends;
    for (int y = 0; y < odd.height(); ++y)
        for (int x = 0; x < odd.width(); ++x)
            if (oddPlain.pixel(x, y) == qRgb(255, 255, 255) && odd.pixel(x, y) != oddPlain.pixel(x, y))
                blends.insert(odd.pixel(x, y));
    EXPECT_EQ(blends.size(), 1);
    view->setScaleFactor(1, false);

    // The group's scale: original scale x zoom / the coordinator's resolution factor.
    diff.setDoFlagDifferences(true);
    coordinator->setDiffParams(diff, false);
    coordinator->setHiliteGroup2DOriginalScale(40);
    clsPDFRasterParams raster = coordinator->getRasterParamsClone();
    raster.setRasterizeFactor(2);
    coordinator->setRasterParams(raster, false);
    view->setScaleFactor(1.5, false);
    passAt(50, 50, 0, 0);
    EXPECT_DOUBLE_EQ(coordinator->PDiffHighlightGroup2D()->Scale(), 30.0);
    // Never over a document page.
    coordinator->PDiffHighlightGroup2D()->setScale(7);
    view->setDisplayPic(0, filled(10, 10, Qt::red));
    passAt(50, 50, 0, 0);
    EXPECT_DOUBLE_EQ(coordinator->PDiffHighlightGroup2D()->Scale(), 7.0);
}

TEST_F(PictureViewTest, PageBoxesOfARotatedPageAreTurnedWithIt)
{
    openView();
    PdfFixture::Page page = squarePage(200, 100, PdfRect(20, 80, 60, 40));
    page.trim = PdfRect(20, 80, 180, 20);
    page.bleed = PdfRect(10, 90, 190, 10);
    loadPair({page}, {page});
    clsPDFRasterParams raster = coordinator->getRasterParamsClone();
    raster.setPDF1RotAngle(90);
    coordinator->setRasterParams(raster, true);
    ASSERT_TRUE(waitFor([this] { return coordinator->getP1().size() == QSize(100, 200); }));
    settle();
    ASSERT_NE(coordinator->getPDF1DisplayedPageBoxes(), nullptr);

    view->setPDFVisible(true);
    view->setDisplayPic(0);
    view->setPDFBoxesVisible(false);
    const QImage without = passAt(260, 260, 0, 0);
    view->setPDFBoxesVisible(true);
    const QImage with = passAt(260, 260, 0, 0);
    const QRect boxes = changedArea(without, with);
    // The outlines follow the turned picture (100 wide, 200 high), not the page.
    EXPECT_NEAR(boxes.width(), 100, 6);
    EXPECT_NEAR(boxes.height(), 200, 6);
    EXPECT_LE(boxes.right(), 104);

    // A highlighted box takes the page-box group's turn on every pass.
    view->mPDF1Group2DToHilite =
        modOverlays::getPDFGroup2DForBBox(coordinator->overlaySource(), 1, PdfRect(20, 80, 180, 20));
    ASSERT_NE(view->mPDF1Group2DToHilite, nullptr);
    view->mPDF1Group2DToHilite->setRotation(1.0);
    view->setPDFBoxesVisible(false);
    const QImage hilite = passAt(260, 260, 0, 0);
    EXPECT_DOUBLE_EQ(view->mPDF1Group2DToHilite->Rotation(), coordinator->getPDF1DisplayedPageBoxes()->Rotation());
    const QRect mark = changedArea(without, hilite);
    EXPECT_LT(mark.width(), mark.height());  // the 160 x 60 box, turned upright
    // Not drawn while PDF 2 is shown.
    view->setDisplayPic(1);
    EXPECT_EQ(changedArea(passAt(260, 260, 0, 0), [&] {
                  view->mPDF1Group2DToHilite.reset();
                  return passAt(260, 260, 0, 0);
              }()),
              QRect());
}

TEST_F(PictureViewTest, TheMarqueeCoversPressToDragUnlessTheSpaceBarIsDown)
{
    openView();
    loadPair({squarePage(200, 150, kSquare1)}, {squarePage(200, 150, kSquare2)});
    view->setDisplayPic(0, filled(400, 400, Qt::black));
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    view->mMouseDownX = 100;
    view->mMouseDownY = 80;
    view->mMouseDragX = 40;
    view->mMouseDragY = 200;
    view->mDragging = true;
    // Scrolling and zoom do not move it.
    view->setScaleFactor(3, false);
    const QImage a = passAt(300, 300, -37, -11);
    const QRgb inside = a.pixel(70, 140);
    EXPECT_EQ(qRed(inside), qGreen(inside));
    EXPECT_NEAR(qRed(inside), 166, 2);  // white at 65 % over black
    EXPECT_EQ(a.pixel(30, 140), qRgb(0, 0, 0));
    EXPECT_EQ(a.pixel(110, 140), qRgb(0, 0, 0));
    EXPECT_EQ(a.pixel(70, 70), qRgb(0, 0, 0));
    EXPECT_EQ(a.pixel(70, 210), qRgb(0, 0, 0));

    keys->spaceDown = true;
    EXPECT_EQ(passAt(300, 300, -37, -11).pixel(70, 140), qRgb(0, 0, 0));
    keys->spaceDown = false;
    view->mDragging = false;
    EXPECT_EQ(passAt(300, 300, -37, -11).pixel(70, 140), qRgb(0, 0, 0));
}

// The pass writes its plain fills straight into a picture it may write to; through a
// painter that clips (so everything goes through the painter) each pixel of every
// layer comes out the same, wherever the marquee lies: over the background, the page,
// across the page's edge, with the space bar down, or off the canvas.
TEST_F(PictureViewTest, PassesWrittenStraightLookAsPassesThroughThePainter)
{
    openView();
    PdfFixture::Page a = squarePage(200, 150, kSquare1);
    a.annotations.push_back(mark("Circle", PdfRect(100, 140, 140, 110), 0xFF0000, "one"));
    a.annotations.push_back(mark("Square", PdfRect(30, 60, 90, 30), 0x0000FF, "two"));
    loadPair({a}, {squarePage(200, 150, kSquare2)});
    view->setPDFVisible(true);
    view->setPDFBoxesVisible(true);
    auto params = std::make_shared<clsPDFRasterParams>();
    params->setShowAnnotations(true);
    view->setRasterParams(params);
    const auto throughThePainter = [&](int w, int h, int x, int y) {
        QImage out(w, h, QImage::Format_RGB32);
        out.fill(Qt::magenta);
        QPainter g(&out);
        g.setClipRect(0, 0, w, h);
        view->paintPass(g, w, h, x, y);
        return out;
    };
    struct Marquee {
        qint64 x0, y0, x1, y1;
        bool space;
    };
    const Marquee marquees[] = {
        {230, 20, 330, 250, false},  // beside the page
        {20, 20, 170, 120, false},   // over it
        {150, 100, 300, 200, false}, // across its edge
        {230, 20, 330, 250, true},   // held back by the space bar
        {-50, -40, 500, 900, false}, // past the canvas
        {240, 30, 245, 36, false},   // too small to hold anything back
    };
    for (const qint64 index : {0, 2}) {
        view->setDisplayPic(index);
        for (const double zoom : {1.0, 1.37}) {
            view->setScaleFactor(zoom, false);
            for (const Marquee &m : marquees) {
                SCOPED_TRACE(testing::Message() << "picture " << index << " zoom " << zoom << " marquee " << m.x0 << ","
                                                << m.y0 << " space " << m.space);
                view->mMouseDownX = m.x0;
                view->mMouseDownY = m.y0;
                view->mMouseDragX = m.x1;
                view->mMouseDragY = m.y1;
                view->mDragging = true;
                keys->spaceDown = m.space;
                EXPECT_EQ(passAt(360, 280, -3, -5), throughThePainter(360, 280, -3, -5));
            }
        }
    }
    keys->spaceDown = false;
}

TEST_F(PictureViewTest, ContentAndRasterRectanglesFollowTheirDocuments)
{
    openView();
    loadPair({squarePage(200, 150, kSquare1)}, {squarePage(200, 150, kSquare2)});
    ASSERT_NE(coordinator->mPDF1RectGraphics(), nullptr);
    view->setDisplayPic(0);
    passAt(50, 50, 0, 0);
    EXPECT_EQ(view->mPDF1Rects, coordinator->mPDF1RectGraphics());
    EXPECT_EQ(view->mPDF2Rects, coordinator->mPDF2RectGraphics());
    EXPECT_DOUBLE_EQ(view->mPDF1Rects->Scale(), 1.0);

    // The backdrop veils the page: white at 40 % over it.
    view->setPDFVisible(true);
    view->setDisplayPic(0, filled(200, 150, Qt::red));
    const QRgb veiled = passAt(50, 50, 0, 0).pixel(25, 25);
    EXPECT_EQ(qRed(veiled), 255);
    EXPECT_NEAR(qGreen(veiled), 102, 2);
    EXPECT_NEAR(qBlue(veiled), 102, 2);
    view->setDisplayPic(0);

    // Switched off: the references of the last pass stay, nothing is placed.
    view->setDoShowRectangles(false);
    view->setScaleFactor(2, false);
    passAt(50, 50, 0, 0);
    EXPECT_DOUBLE_EQ(view->mPDF1Rects->Scale(), 1.0);
    view->setDoShowRectangles(true);
    passAt(50, 50, 0, 0);
    EXPECT_DOUBLE_EQ(view->mPDF1Rects->Scale(), 2.0);

    // Mode 3 places the shown document's draggable group at its copied centre.
    view->SetMode(3);
    auto params = std::make_shared<clsPDFRasterParams>();
    params->setPDF2Scale(1.5);
    view->setRasterParams(params);
    view->mPDF2MediaVectorCenterX = -20;
    view->mPDF2MediaVectorCenterY = 10;
    view->setDisplayPic(1);
    const double before1 = view->mTheDraggableRectGroup1->Scale();
    passAt(50, 50, 0, 0);
    EXPECT_DOUBLE_EQ(view->mTheDraggableRectGroup2->Scale(), 3.0);
    EXPECT_DOUBLE_EQ(view->mTheDraggableRectGroup2->X(), -60.0);
    EXPECT_DOUBLE_EQ(view->mTheDraggableRectGroup2->Y(), 30.0);
    EXPECT_DOUBLE_EQ(view->mTheDraggableRectGroup1->Scale(), before1);
}

TEST_F(PictureViewTest, AnnotationsAreDrawnOverThePictureTheyBelongTo)
{
    openView();
    PdfFixture::Page a = squarePage(200, 150, kSquare1), b = squarePage(200, 150, kSquare1);
    a.annotations.push_back(mark("Square", PdfRect(100, 140, 140, 110), 0xFF0000, "one"));
    b.annotations.push_back(mark("Square", PdfRect(100, 60, 140, 30), 0x0000FF, "two"));
    loadPair({a}, {b});
    auto params = std::make_shared<clsPDFRasterParams>();
    view->setRasterParams(params);
    const QRect mark1 = onCanvas(PdfRect(100, 140, 140, 110), 150).adjusted(-6, -6, 6, 6);
    const QRect mark2 = onCanvas(PdfRect(100, 60, 140, 30), 150).adjusted(-6, -6, 6, 6);

    const auto marksFor = [&](qint64 index) {
        view->setDisplayPic(index);
        params->setShowAnnotations(false);
        const QImage off = passAt(220, 170, 0, 0);
        params->setShowAnnotations(true);
        const QImage on = passAt(220, 170, 0, 0);
        const QRect changed = changedArea(off, on);
        return std::pair<bool, bool>{!(changed & mark1).isEmpty(), !(changed & mark2).isEmpty()};
    };
    EXPECT_EQ(marksFor(0), (std::pair<bool, bool>{true, false}));
    EXPECT_EQ(marksFor(1), (std::pair<bool, bool>{false, true}));
    EXPECT_EQ(marksFor(2), (std::pair<bool, bool>{true, true}));
    EXPECT_EQ(marksFor(3), (std::pair<bool, bool>{false, false}));
}

// A page under tens of thousands of notes, each over the whole page: the pass blends
// a bounded number of the canvas's pixels for their marks, whatever the file holds,
// and the marks are shown.
TEST_F(PictureViewTest, NotesOverTheWholePageFillABoundedShareOfTheCanvas)
{
    openView();
    const QString notes = dir.filePath(QStringLiteral("notes.pdf"));
    ASSERT_TRUE(PdfFixture::writeFullPageNotes(notes, 20000));
    CoordinatorTest::loadPair(notes, write(QStringLiteral("plain.pdf"), {squarePage(612, 792, kSquare1)}));
    auto params = std::make_shared<clsPDFRasterParams>();
    view->setRasterParams(params);
    view->setDisplayPic(0);
    const QSize canvas(320, 240);
    const QImage off = passAt(canvas.width(), canvas.height(), 0, 0);
    params->setShowAnnotations(true);
    modPictureViewPaint::PixelSink::resetPixelsFilled();
    const QImage on = passAt(canvas.width(), canvas.height(), 0, 0);
    EXPECT_LE(modPictureViewPaint::PixelSink::pixelsFilled(),
              (modPictureViewPaint::kNoteLayers + 1) * canvas.width() * canvas.height());
    EXPECT_EQ(changedArea(off, on), QRect(QPoint(0, 0), canvas));
}

TEST_F(PictureViewTest, AFailingPassIsCaughtAtThePaintHandlerAndReported)
{
    openView();
    loadPair({squarePage(200, 150, kSquare1)}, {squarePage(200, 150, kSquare2)});
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    view->setDisplayPic(0, filled(2000, 2000, Qt::red));
    view->mCurrentMode = 3;  // without the groups SetMode(3) builds
    const QImage shot = view->Canvas1()->grab().toImage();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("PictureViewContainer.Canvas1_Paint")));
    // What was drawn before the failing layer stays.
    EXPECT_EQ(shot.pixel(10, 10), qRgb(255, 0, 0));

    view->mCurrentMode = 1;
    errors.clear();
    const QImage good = view->Canvas1()->grab().toImage();
    EXPECT_TRUE(errors.isEmpty());
    EXPECT_EQ(good.pixel(10, 10), qRgb(255, 0, 0));
}

TEST_F(PictureViewTest, AnnotationMarksLieOverTheirAnnotationsOnTurnedPages)
{
    // The page picture is rendered turned by the page's /Rotate and at the document's
    // scale: each mark must lie over its annotation as that picture shows it, on the
    // document's own picture and on the difference made from the two.
    openView();
    view->setPDFVisible(true);
    view->setDoShowRectangles(false);
    view->doScroll(0, 0);
    for (const TurnedPage &c : kTurnedPages) {
        SCOPED_TRACE(testing::Message() << "turn " << c.turn << " PDF " << c.pdfNum);
        ASSERT_NE(loadAnnotatedPair(c, 200, 100, PdfRect(20, 80, 60, 40)), nullptr);
        auto params = std::make_shared<clsPDFRasterParams>(coordinator->getRasterParamsClone());
        view->setRasterParams(params);
        view->setDisplayPic(c.pdfNum - 1);
        params->setShowAnnotations(false);
        const QRect square = darkArea(pass());
        ASSERT_FALSE(square.isEmpty());
        for (const qint64 shown : {c.pdfNum, qint64(3)}) {
            SCOPED_TRACE(testing::Message() << "picture " << shown);
            view->setDisplayPic(shown - 1);
            const QRectF marks = annotationMarks(*params);
            ASSERT_FALSE(marks.isEmpty());
            EXPECT_NEAR(marks.center().x(), QRectF(square).center().x(), 3);
            EXPECT_NEAR(marks.center().y(), QRectF(square).center().y(), 3);
            EXPECT_NEAR(marks.width(), square.width(), 6);
            EXPECT_NEAR(marks.height(), square.height(), 6);
        }
    }
}
