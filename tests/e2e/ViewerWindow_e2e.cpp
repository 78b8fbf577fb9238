// The viewer window in the real program: two documents on the command line open a
// viewer on the first page pair, titled by the documents and the zoom, with the
// difference in its status line; its display pop-up then shows the difference. With
// layered documents the side panel lists each page's layers, and a layer unchecked
// there leaves the picture.
#include "ChangedBlock.h"
#include "harness/E2eTest.h"

#include <QThread>

#include <utility>

namespace {

class ViewerWindowE2e : public e2e::E2eTest {
protected:
    // A Letter page with a blue square that the second document moves 40 pt right.
    void writeDocuments() { e2e::writeMovedSquarePair(scratchPath("a.pdf"), scratchPath("b.pdf")); }
};

bool isBlue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 110;
}

using e2e::isRed;

TEST_F(ViewerWindowE2e, ShowsTheFirstPairAndItsDifference)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*viewer, QPoint(300, 0)));
    const std::optional<e2e::Window> placed = refreshed(*viewer);
    ASSERT_TRUE(placed);

    // PDF 1: the square, blue, and no difference colour yet.
    QImage shot = waitForPicture(*placed, "pdf1", [](const QImage &s) {
        return e2e::countPixels(s, isBlue) > 5000;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    // (The side panel's red "NO LAYERS" titles lie left of the picture.)
    const QRect picture(40, 30, 880, 640);
    EXPECT_LT(e2e::countPixels(shot, picture, isRed), 50);

    // "View Difference" (Ctrl+Alt+3) on the viewer in front.
    ASSERT_TRUE(key(*placed, "ctrl+alt+3"));
    // The floating control window may come up over the viewer meanwhile.
    ASSERT_TRUE(raiseWindow(*placed));
    shot = waitForPicture(*placed, "difference", [&](const QImage &s) {
        return e2e::countPixels(s, picture, isRed) > 2000;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
    // The moved square leaves two red bands of 40 x 100 pt at the view's 100 %.
    const qint64 red = e2e::countPixels(shot, picture, isRed);
    EXPECT_GT(red, 6000);
    EXPECT_LT(red, 9500);
}

// Two layers, "Blue" and "Red", each a row of squares; the second document moves one
// blue square.
void writeLayeredPair(const QString &a, const QString &b)
{
    for (const auto &[path, shift] : {std::pair{a, 0.0}, std::pair{b, 30.0}}) {
        PdfFixture::Pdf pdf;
        pdf.layers = {{"Blue", true}, {"Red", true}};
        PdfFixture::Page page;
        for (int i = 0; i < 4; ++i) {
            const double x = 100 + i * 100 + (i == 2 ? shift : 0.0);
            page.rects.push_back({PdfRect(x, 600, x + 60, 540), 0x2040C0, "Blue"});
            page.rects.push_back({PdfRect(x, 450, x + 60, 390), 0xD02020, "Red"});
        }
        pdf.pages.push_back(page);
        PdfFixture::writeFixture(path, pdf);
    }
}

bool isLayerRed(QRgb c)
{
    return qRed(c) > 170 && qGreen(c) < 80 && qBlue(c) < 80;
}

TEST_F(ViewerWindowE2e, TheSidePanelListsThePagesLayersAndHidesAnUncheckedOne)
{
    writeLayeredPair(scratchPath("a.pdf"), scratchPath("b.pdf"));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    // The control window at the left, the viewer beside it: nothing covers the side panel.
    const std::optional<e2e::Window> control = waitForWindow("Quorvel Control");
    ASSERT_TRUE(control);
    ASSERT_TRUE(moveWindow(*control, QPoint(0, 0)));
    ASSERT_TRUE(moveWindow(*viewer, QPoint(380, 0)));
    std::optional<e2e::Window> placed = refreshed(*viewer);
    ASSERT_TRUE(placed);
    ASSERT_TRUE(raiseWindow(*placed));
    const auto picture = [](const QImage &s) { return QRect(260, 40, s.width() - 300, s.height() - 140); };
    QImage shot = waitForPicture(*placed, "pdf1", [&](const QImage &s) {
        return e2e::countPixels(s, picture(s), isBlue) > 5000 && e2e::countPixels(s, picture(s), isLayerRed) > 5000;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());

    // The panel opened by its handle: each list holds the page's two layers, highest first.
    ASSERT_TRUE(drag(*placed, {27, 300}, {220, 300}));
    ASSERT_TRUE(xdotool({"mousemove", "--window", placed->id, "600", "20"}).ok);
    shot = waitForPicture(*placed, "layer-lists", [](const QImage &s) {
        return e2e::countPixels(s, QRect(20, 66, 190, 30), [](QRgb c) { return e2e::isDark(c); }) > 60;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());

    // "Red", PDF 1's first row, unchecked: after the list's pause PDF 1 is drawn without it.
    ASSERT_TRUE(click(*placed, {31, 75}));
    ASSERT_TRUE(xdotool({"mousemove", "--window", placed->id, "600", "20"}).ok);
    // (While it renders the picture may be covered: the blue squares must be back.)
    shot = waitForPicture(*placed, "red-hidden", [&](const QImage &s) {
        return e2e::countPixels(s, picture(s), isLayerRed) < 50 && e2e::countPixels(s, picture(s), isBlue) > 5000;
    });
    EXPECT_FALSE(shot.isNull()) << qPrintable(program().output());
}

}  // namespace
