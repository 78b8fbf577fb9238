// The page selector in the real program's control window: two documents on the
// command line, then the user steps through the comparison with its buttons and its
// pop-up, and the viewer beside it tells each pair's changed pixels.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QThread>

namespace {

class PageSelectorE2e : public e2e::ProgramWindowsE2e {
protected:
    // Three pages; the second document adds a block of 100 x 50, 200 x 50 and
    // 300 x 50 pt to pages 1, 2 and 3 (at 72 ppi, 5000, 10000 and 15000 pixels).
    void writeDocuments()
    {
        std::vector<PdfFixture::Page> a(3), b(3);
        for (int i = 0; i < 3; ++i) {
            a[i].texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i + 1)});
            b[i] = a[i];
            b[i].rects.push_back({PdfRect(100, 400, 200 + 100 * i, 350)});
        }
        PdfFixture::writeFixture(scratchPath("a.pdf"), a);
        PdfFixture::writeFixture(scratchPath("b.pdf"), b);
    }

    // A point of the selector, which lies at 94, 217 of the control window's content.
    static QPoint selectorPoint(int x, int y) { return {94 + x, 217 + y}; }
};

TEST_F(PageSelectorE2e, StepsThroughTheComparison)
{
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 15000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    ASSERT_TRUE(moveWindow(*viewer, {360, 0}));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);
    QString text;
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 1 - ", text)) << qPrintable(text);
    EXPECT_TRUE(text.contains("(5000 pixels)")) << qPrintable(text);
    const QImage first = controlPicture(*control, "page-1");
    ASSERT_FALSE(first.isNull());
    // The frame and the arrows are drawn, the pop-up shows "1".
    const QRect strip(selectorPoint(0, 0), QSize(170, 28));
    EXPECT_GT(e2e::countPixels(first.copy(strip), [](QRgb c) { return qGray(c) < 160; }), 60);

    // Next page.
    ASSERT_TRUE(clickControl(*control, selectorPoint(129, 13)));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 2 - ", text)) << qPrintable(text);
    ASSERT_TRUE(waitForViewerStatus(*viewer, "(10000 pixels)", text)) << qPrintable(text);
    // Last page.
    ASSERT_TRUE(clickControl(*control, selectorPoint(155, 13)));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 3 - ", text)) << qPrintable(text);
    ASSERT_TRUE(waitForViewerStatus(*viewer, "(15000 pixels)", text)) << qPrintable(text);
    controlPicture(*control, "page-3");
    // Back, then first.
    ASSERT_TRUE(clickControl(*control, selectorPoint(39, 13)));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 2 - ", text)) << qPrintable(text);
    ASSERT_TRUE(clickControl(*control, selectorPoint(13, 13)));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 1 - ", text)) << qPrintable(text);
    ASSERT_TRUE(waitForViewerStatus(*viewer, "(5000 pixels)", text)) << qPrintable(text);

    // The pop-up: open it and pick the third row with the keyboard.
    ASSERT_TRUE(clickControl(*control, selectorPoint(83, 13)));
    QThread::msleep(300);
    screenshot("pop-up");
    ASSERT_TRUE(key(*control, "Down Down Down Return"));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 3 - ", text)) << qPrintable(text);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
