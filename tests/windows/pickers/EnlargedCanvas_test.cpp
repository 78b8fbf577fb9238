// The enlarged view: its marker, what it paints, and what a press does.
#include "platform/shapes/Shapes.h"
#include "windows/pickers/PointMarker.h"
#include "windows/pickers/clsEnlargedPDFViewingCanvas.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QImage painted(clsEnlargedPDFViewingCanvas &view)
{
    return view.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QImage page(QRgb colour = qRgb(255, 255, 255))
{
    QImage p(300, 300, QImage::Format_ARGB32);
    p.fill(colour);
    return p;
}

QRgb rgb(const QImage &img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }

}  // namespace

TEST(PointMarker, FourteenShapesInTheirOrder)
{
    const auto marker = modPointMarker::buildMarker();
    ASSERT_EQ(marker->Count(), 14);
    for (qsizetype i = 0; i < 14; ++i) {
        const bool oval = i == 0 || i == 7;
        EXPECT_EQ(dynamic_cast<OvalShape *>(marker->Item(i).get()) != nullptr, oval) << i;
        EXPECT_NE(dynamic_cast<RectShape *>(marker->Item(i).get()), nullptr) << i;
    }
    const auto *whiteTick = dynamic_cast<RectShape *>(marker->Item(3).get());
    EXPECT_DOUBLE_EQ(whiteTick->X(), 15.41);
    EXPECT_DOUBLE_EQ(whiteTick->Width(), 13.5);
    const auto *redRing = dynamic_cast<OvalShape *>(marker->Item(7).get());
    EXPECT_EQ(redRing->BorderColor(), QColor(0xAA, 0, 0));
    EXPECT_DOUBLE_EQ(redRing->BorderWidth(), 3);
    EXPECT_DOUBLE_EQ(redRing->Fill(), 0);
    // Built again, the view holds a new group of 14, not 28.
    clsEnlargedPDFViewingCanvas view;
    const auto first = view.pointMarker();
    view.initMarker();
    EXPECT_NE(view.pointMarker(), first);
    EXPECT_EQ(view.pointMarker()->Count(), 14);
}

TEST(EnlargedCanvas, PaintsGreyWithoutAPictureAndTheMarkerOnOne)
{
    clsEnlargedPDFViewingCanvas view;
    view.resize(300, 300);
    view.setSelectedPoint(QPointF(150, 150));
    QImage shot = painted(view);
    for (const QPoint p : {QPoint(0, 0), QPoint(150, 150), QPoint(299, 299), QPoint(150, 127)})
        EXPECT_EQ(rgb(shot, p.x(), p.y()), 0xAAAAAAu) << p.x() << "," << p.y();

    // On a white page: the red ring at radius 23, its inside open, the tick above the
    // centre red in its middle.
    view.setPic(page(), std::nullopt);
    shot = painted(view);
    const QRgb ring = rgb(shot, 150 + 23, 150);
    EXPECT_GT(qRed(ring), 120);
    EXPECT_LT(qGreen(ring), 60);
    EXPECT_EQ(rgb(shot, 150 + 8, 150 + 8), 0xFFFFFFu);  // inside the ring, off the cross
    const QRgb tick = rgb(shot, 150, 150 - 17);
    EXPECT_GT(qRed(tick) - qGreen(tick), 50);
    EXPECT_EQ(rgb(shot, 10, 10), 0xFFFFFFu);  // the page away from the marker
    // A smaller picture leaves the grey right of and below it.
    view.setPic(page().copy(0, 0, 100, 100), std::nullopt);
    shot = painted(view);
    EXPECT_EQ(rgb(shot, 250, 20), 0xAAAAAAu);
    EXPECT_EQ(rgb(shot, 20, 20), 0xFFFFFFu);
}

// The view fills only what its picture leaves uncovered: an opaque picture a pixel
// short, one at twice the pixel ratio (half as large in the view) and one with
// transparent pixels over the grey.
TEST(EnlargedCanvas, GreyWhereverThePictureDoesNotReach)
{
    QImage short1(299, 299, QImage::Format_RGB32);
    short1.fill(qRgb(255, 255, 255));
    QImage sharp(200, 200, QImage::Format_RGB32);
    sharp.fill(qRgb(255, 255, 255));
    sharp.setDevicePixelRatio(2);
    QImage clear(300, 300, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    const struct {
        QImage picture;
        QPoint white, grey;
    } cases[] = {{short1, {298, 298}, {299, 150}}, {short1, {150, 298}, {150, 299}},
                 {sharp, {99, 99}, {100, 20}}, {sharp, {20, 99}, {20, 100}}, {clear, {-1, -1}, {150, 20}}};
    for (const auto &c : cases) {
        clsEnlargedPDFViewingCanvas view;
        view.resize(300, 300);
        view.setPic(c.picture, std::nullopt);
        const QImage shot = painted(view);
        if (c.white.x() >= 0) {
            EXPECT_EQ(rgb(shot, c.white.x(), c.white.y()), 0xFFFFFFu) << c.white.x() << "," << c.white.y();
        }
        EXPECT_EQ(rgb(shot, c.grey.x(), c.grey.y()), 0xAAAAAAu) << c.grey.x() << "," << c.grey.y();
    }
}

TEST(EnlargedCanvas, MouseLinesGreenWhereLevelWithThePoint)
{
    clsEnlargedPDFViewingCanvas view;
    view.resize(300, 300);
    view.show();
    view.setPic(page(), QPointF(150, 150));
    // QTest sends no move to where its cursor already is: a run before this one may
    // have left it there.
    QTest::mouseMove(&view, QPoint(10, 10));
    QTest::mouseMove(&view, QPoint(150, 80));
    ASSERT_EQ(view.mouseX(), 150);
    ASSERT_EQ(view.mouseY(), 80);
    QImage shot = painted(view);
    EXPECT_EQ(rgb(shot, 20, 80), 0x0000FFu);   // horizontal line at 80: blue
    EXPECT_EQ(rgb(shot, 150, 20), 0x00FF00u);  // vertical line at 150: green
    view.setSelectedPoint(std::nullopt);
    shot = painted(view);
    EXPECT_EQ(rgb(shot, 150, 20), 0x0000FFu);
    // Leaving the view takes the lines away.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&view, &leave);
    EXPECT_EQ(view.mouseX(), -1);
    shot = painted(view);
    EXPECT_EQ(rgb(shot, 20, 80), 0xFFFFFFu);
}

TEST(EnlargedCanvas, APressSelectsThePixelOnceEvenWithoutAPicture)
{
    clsEnlargedPDFViewingCanvas view;
    view.resize(300, 300);
    view.show();
    QSignalSpy clicked(&view, &clsEnlargedPDFViewingCanvas::pointClicked);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(37, 211));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(1).toPointF(), QPointF(37, 211));
    EXPECT_EQ(view.getSelectedPoint(), QPointF(37, 211));
    // A picture without a point keeps the clicked one; with a point it replaces it;
    // neither reports a click.
    view.setPic(page(), std::nullopt);
    EXPECT_EQ(view.getSelectedPoint(), QPointF(37, 211));
    view.setPic(page(), QPointF(150.5, 150.5));
    EXPECT_EQ(view.getSelectedPoint(), QPointF(150.5, 150.5));
    EXPECT_EQ(clicked.count(), 1);
}

TEST(EnlargedCanvas, ArrowKeysReachTheHostAsTheirCodesWithShift)
{
    clsEnlargedPDFViewingCanvas view;
    std::vector<std::pair<int, bool>> keys;
    view.setKeyDownHandler([&keys](clsEnlargedPDFViewingCanvas &, int code, bool shift) {
        keys.emplace_back(code, shift);
        return code >= 28 && code <= 31;
    });
    QTest::keyClick(&view, Qt::Key_Left);
    QTest::keyClick(&view, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&view, Qt::Key_Up);
    QTest::keyClick(&view, Qt::Key_Down);
    QTest::keyClick(&view, Qt::Key_A);
    const std::vector<std::pair<int, bool>> expected = {{28, false}, {29, true}, {30, false}, {31, false}, {'a', false}};
    EXPECT_EQ(keys, expected);
}
