// Zooming the viewer as a Linux user does, in the real program: Ctrl with the wheel
// zooms a step per notch at the mouse (the square under the mouse grows about it), and
// Ctrl++ (Ctrl with Shift and =, or with the keypad's plus) zooms in as Ctrl+= does.
// The title follows the zoom ("a / b @ 125 %").
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

namespace {

class ViewerZoomInputE2e : public e2e::ProgramWindowsE2e {
protected:
    // The viewer on a blue square of 100 pt, alone at the screen's top left. The page,
    // wider and higher than the view at 100 %, scrolls both ways, so a zoom can keep
    // any point of the square where it is.
    std::optional<e2e::Window> viewerOnTheSquare()
    {
        PdfFixture::Page page;
        page.media = PdfRect(0, 900, 1400, 0);
        page.rects.push_back({PdfRect(400, 600, 500, 500), 0x2040C0});
        for (const char *name : {"a.pdf", "b.pdf"})
            PdfFixture::writeFixture(scratchPath(name), {page});
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}))
            return std::nullopt;
        const std::optional<e2e::Window> control = waitForControlWindow();
        return control ? viewerInTheOpen(*control) : std::nullopt;
    }

    // The blue square's place in the window, once it is drawn at about the width a zoom
    // gives it (the title shows a new zoom before the picture at it is painted; a width
    // of 0 takes any square).
    QRect square(const e2e::Window &viewer, const QString &name, int width = 0)
    {
        const QImage shot = waitForPicture(viewer, name, [width](const QImage &s) {
            const int drawn = squareIn(s).width();
            return drawn > 50 && (width == 0 || std::abs(drawn - width) <= 3);
        });
        return shot.isNull() ? QRect() : squareIn(shot);
    }

    static QRect squareIn(const QImage &shot)
    {
        // The picture only: right of the side panel's handle, above the controls below.
        const QRect picture(60, 40, shot.width() - 100, shot.height() - 140);
        QRect box = e2e::boundsOf(shot.copy(picture), isBlue);
        return box.isNull() ? box : box.translated(picture.topLeft());
    }

    static bool isBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 110; }
};

TEST_F(ViewerZoomInputE2e, CtrlWithTheWheelZoomsAStepPerNotchAtTheMouse)
{
    const std::optional<e2e::Window> viewer = viewerOnTheSquare();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    const QRect before = square(*viewer, "at-100", 100);
    ASSERT_FALSE(before.isNull()) << qPrintable(program().output());
    EXPECT_NEAR(before.width(), 100, 3);

    // A notch away from the user with Ctrl held, over the square's upper left part.
    const QPoint mouse = before.topLeft() + QPoint(30, 20);
    ASSERT_TRUE(wheel(*viewer, mouse, 1, "ctrl"));
    ASSERT_TRUE(waitForWindow("a / b @ 125 %", 5000)) << qPrintable(program().output());
    QRect after = square(*viewer, "at-125", 125);
    // One step: 125 %; the point under the mouse stayed there, so the square grew about it.
    EXPECT_NEAR(after.width(), 125, 3);
    EXPECT_NEAR(after.height(), 125, 3);
    EXPECT_NEAR(after.left(), mouse.x() - 30 * 1.25, 2);
    EXPECT_NEAR(after.top(), mouse.y() - 20 * 1.25, 2);

    // Two notches toward the user: two steps out, to 75 %.
    ASSERT_TRUE(wheel(*viewer, mouse, -2, "ctrl"));
    ASSERT_TRUE(waitForWindow("a / b @ 75 %", 5000)) << qPrintable(program().output());
    after = square(*viewer, "at-75", 75);
    EXPECT_NEAR(after.width(), 75, 3);

    // Without Ctrl the wheel scrolls (the square moves up by a notch's three lines of
    // 4 pixels) and the zoom stays.
    ASSERT_TRUE(wheel(*viewer, mouse, -1));
    const QImage shot =
        waitForPicture(*viewer, "scrolled", [&](const QImage &s) { return squareIn(s).top() != after.top(); });
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(squareIn(shot).top(), after.top() - 12);
    EXPECT_EQ(squareIn(shot).width(), after.width());
    EXPECT_EQ(findWindows("a / b @ 75 %").size(), 1u);
}

TEST_F(ViewerZoomInputE2e, CtrlPlusZoomsInWithShiftAndEqualsOrTheKeypad)
{
    const std::optional<e2e::Window> viewer = viewerOnTheSquare();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_FALSE(square(*viewer, "at-100", 100).isNull()) << qPrintable(program().output());

    ASSERT_TRUE(key(*viewer, "ctrl+shift+equal"));
    ASSERT_TRUE(waitForWindow("a / b @ 125 %", 5000)) << qPrintable(program().output());
    EXPECT_NEAR(square(*viewer, "ctrl-shift-equal", 125).width(), 125, 3);
    ASSERT_TRUE(key(*viewer, "ctrl+KP_Add"));
    ASSERT_TRUE(waitForWindow("a / b @ 150 %", 5000)) << qPrintable(program().output());
    EXPECT_NEAR(square(*viewer, "ctrl-keypad-plus", 150).width(), 150, 3);
    // And Ctrl+= as before.
    ASSERT_TRUE(key(*viewer, "ctrl+equal"));
    EXPECT_TRUE(waitForWindow("a / b @ 175 %", 5000)) << qPrintable(program().output());
}

}  // namespace
