// The viewer window in the real program: two documents on the command line open a
// viewer on the first page pair, titled by the documents and the zoom, with the
// difference in its status line; its display pop-up then shows the difference.
#include "ChangedBlock.h"
#include "harness/E2eTest.h"

#include <QThread>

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

}  // namespace
