// The control window in the real program: two documents on the command line (given
// in reverse order: the drop rule still makes the alphabetically first PDF 1) open it
// beside a viewer; its forward button moves the viewer to page 2; the File menu's Quit
// ends the program cleanly.
#include "fixtures/PdfFixtures.h"
#include "harness/E2eTest.h"

namespace {

class ControlWindowE2e : public e2e::E2eTest {
protected:
    // Two pages; each has a blue square, on the left of page 1 and on the right of
    // page 2. The second document moves each square 30 pt down.
    void writeDocuments()
    {
        for (const auto &[name, dy] : {std::pair{"a-old.pdf", 0.0}, std::pair{"b-new.pdf", 30.0}}) {
            std::vector<PdfFixture::Page> pages(2);
            for (int i = 0; i < 2; ++i) {
                const double x = i == 0 ? 80 : 420;
                pages[i].texts.push_back({"Helvetica", 24, 72, 720, "Page " + std::to_string(i + 1)});
                pages[i].rects.push_back({PdfRect(x, 500 - dy, x + 110, 390 - dy), 0x2040C0});
            }
            PdfFixture::writeFixture(scratchPath(name), pages);
        }
    }
};

bool isBlue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 110;
}

// The middle of the viewer's blue square, as a share of the picture's width.
double blueCentre(const QImage &shot)
{
    const QRect blue = e2e::boundsOf(shot, isBlue);
    return blue.isNull() ? -1 : double(blue.center().x()) / shot.width();
}

TEST_F(ControlWindowE2e, ItsForwardButtonMovesTheViewerToPageTwo)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("b-new.pdf"), scratchPath("a-old.pdf")}));
    std::optional<e2e::Window> control = waitForWindow("Quorvel Control", 15000);
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a-old / b-new @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());

    // Side by side: the control window on the left, the viewer right of it.
    ASSERT_TRUE(moveWindow(*control, QPoint(0, 0)));
    ASSERT_TRUE(moveWindow(*viewer, QPoint(380, 0)));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);

    // Page 1: the square on the left of the page.
    ASSERT_TRUE(raiseWindow(*viewer));
    QImage shot = waitForPicture(*viewer, "page-1", [](const QImage &s) {
        return e2e::countPixels(s, isBlue) > 3000 && blueCentre(s) < 0.5;
    });
    ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());

    // The control window as the user sees it: its fixed content below the menu bar.
    ASSERT_TRUE(raiseWindow(*control));
    const QImage panel = waitForPicture(*control, "control", [](const QImage &s) { return s.height() >= 722; });
    ASSERT_FALSE(panel.isNull());
    EXPECT_EQ(panel.width(), 357);
    const int menuBar = panel.height() - 722;
    EXPECT_GE(menuBar, 0);
    EXPECT_LT(menuBar, 60);
    const auto dark = [](QRgb c) { return e2e::isDark(c); };
    // Both document names are written in their boxes ("Select a PDF..." would be
    // wider): some dark ink, less than a full label's width.
    for (const int top : {41, 90}) {
        const QRect path(27, top + menuBar, 210, 20);
        const QRect ink = e2e::boundsOf(panel.copy(path), dark);
        EXPECT_FALSE(ink.isNull()) << top;
        EXPECT_LT(ink.width(), 120) << top;
    }
    // "Clear" is enabled: its caption in dark ink.
    EXPECT_GT(e2e::countPixels(panel, QRect(262, 254 + menuBar, 79, 22), dark), 15);

    // The page selector's forward button (the selector lies at 94, 217 in the content).
    ASSERT_TRUE(click(*control, QPoint(94 + 129, 217 + 13 + menuBar)));
    ASSERT_TRUE(raiseWindow(*viewer));
    shot = waitForPicture(*viewer, "page-2", [](const QImage &s) {
        return e2e::countPixels(s, isBlue) > 3000 && blueCentre(s) > 0.5;
    });
    ASSERT_FALSE(shot.isNull()) << "the viewer stayed on page 1\n" << qPrintable(program().output());
    ASSERT_TRUE(raiseWindow(*control));
    screenshot(*control, "control-page-2");

    // Ctrl+Q quits: the program ends cleanly.
    ASSERT_TRUE(key(*control, "ctrl+q"));
    EXPECT_EQ(program().waitForExit(10000), std::optional<int>(0)) << qPrintable(program().output());
}

}  // namespace
