// The control window's settings in the real program: the user lowers the sensitivity
// with the slider and picks "Line Art" from the mode pop-up, and the viewer's picture
// of the changed block pair follows each choice.
#include "ChangedBlock.h"
#include "harness/E2eTest.h"

#include <QThread>

namespace {

class ControlSettingsE2e : public e2e::E2eTest {
protected:
    // The viewer is titled after both documents ("a / b @ 100 %").
    std::optional<e2e::Window> waitForViewer()
    {
        std::optional<e2e::Window> viewer;
        waitUntil([&] {
            const e2e::ToolResult found = xdotool({"search", "--onlyvisible", "--name", "^a / b"});
            const QByteArray id = found.out.split('\n').value(0).trimmed();
            if (!id.isEmpty())
                viewer = refreshed(e2e::Window{QString::fromLatin1(id), {}});
            return viewer.has_value();
        });
        return viewer;
    }
    // The changed block pair, its block a light grey: a difference at the default
    // sensitivity, none at sensitivity 0.
    void writeGreyBlockPair()
    {
        PdfFixture::Page page;
        page.texts.push_back({"Helvetica", 24, 72, 700, "Page one"});
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page});
        page.rects.push_back({PdfRect(300, 400, 400, 350), 0x999999});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page});
    }
    // Line-art blue over the light grey block.
    static bool isBlue(QRgb c) { return qBlue(c) > 200 && qBlue(c) - qRed(c) > 60 && qBlue(c) - qGreen(c) > 60; }
    // The page's part of a viewer screenshot, left of its side panel and above its
    // tool bar (the panel's captions are red).
    static QImage page(const QImage &viewerShot) { return viewerShot.copy(62, 85, 610, 580); }
};

TEST_F(ControlSettingsE2e, SensitivityAndLineArtChangeWhatTheViewerShows)
{
    writeGreyBlockPair();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForWindow("Quorvel Control");
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForViewer();
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    // Side by side: without a window manager both open at the top left.
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    ASSERT_TRUE(moveWindow(*viewer, {380, 0}));
    control = refreshed(*control);
    viewer = refreshed(*viewer);
    ASSERT_TRUE(control && viewer);

    // The window's content lies below its menu bar.
    const int top = control->rect.height() - 722;

    // The viewer shows the difference: "Difference" from its display pop-up, the
    // third row (the pop-up sits 66 pixels above the viewer's bottom edge).
    ASSERT_TRUE(click(*viewer, {487, viewer->rect.height() - 66}));
    QThread::msleep(300);
    ASSERT_TRUE(key(*viewer, "Down Down Down Return"));

    // The difference at the default sensitivity shows the changed block in red.
    const QImage before = waitForPicture(*viewer, "default", [](const QImage &s) {
        return e2e::solidRedArea(page(s)).width() > 20;
    });
    ASSERT_FALSE(before.isNull()) << qPrintable(program().output());
    screenshot(*control, "control-default");

    // The slider to its left end (sensitivity 0): nothing counts as different.
    const QPoint slider(87 + 24 + 10, top + 345 + 15);
    ASSERT_TRUE(click(*control, slider));
    ASSERT_TRUE(key(*control, "Home"));
    const QImage insensitive = waitForPicture(*viewer, "sensitivity-0", [](const QImage &s) {
        return e2e::solidRedArea(page(s)).isNull();
    });
    EXPECT_FALSE(insensitive.isNull());
    screenshot(*control, "control-sensitivity-0");

    // "Line Art" from the mode pop-up: both pages drawn over each other, PDF 2's
    // block in its line-art blue.
    ASSERT_TRUE(click(*control, {87 + 45, top + 385 + 12}));
    QThread::msleep(300);
    screenshot("mode-menu");
    ASSERT_TRUE(key(*control, "Down Down Down Return"));
    const QImage lineArt = waitForPicture(*viewer, "line-art", [](const QImage &s) {
        return e2e::countPixels(page(s), [](QRgb c) { return isBlue(c); }) > 1000;
    });
    EXPECT_FALSE(lineArt.isNull());
    // The well beside "Line Art Colors" shows red over blue, once the control window
    // has painted the new mode (it may come after the viewer's).
    const QRect wellArea(304 + 6, top + 385 + 6, 16, 16);
    const QImage controlShot = waitForPicture(*control, "control-line-art", [&](const QImage &s) {
        const QImage w = s.copy(wellArea);
        return e2e::isRed(w.pixel(1, 1)) && qBlue(w.pixel(14, 14)) > 200 && qRed(w.pixel(14, 14)) < 60;
    });
    ASSERT_FALSE(controlShot.isNull());
    const QImage well = controlShot.copy(wellArea);
    EXPECT_TRUE(e2e::isRed(well.pixel(1, 1))) << std::hex << well.pixel(1, 1);
    EXPECT_TRUE(qBlue(well.pixel(14, 14)) > 200 && qRed(well.pixel(14, 14)) < 60) << std::hex << well.pixel(14, 14);
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
