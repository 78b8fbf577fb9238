// A page that would never be drawn (a tiling of cells far below a pixel) as the first
// page of both documents: a page turn away from it shows the next page at once, and
// Ctrl+Q ends the program within seconds while the page draws, also from the progress
// dialog of Export All, which then leaves its report written as far as it got.
#include "ProgramWindowsE2e.h"
#include "fixtures/HostilePdfFixtures.h"
#include "fixtures/UnstoppablePageFixture.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <functional>

namespace {

bool isBlue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 80 && qGreen(c) < 110;
}

class EndlessPageE2e : public e2e::ProgramWindowsE2e {
protected:
    // Both documents the endless page and `ordinaryPages` squares after it, the program
    // started on them and its viewer raised. Null (with the reason reported) when a step failed.
    struct Windows {
        e2e::Window control, viewer;
    };
    std::optional<Windows> startOnEndlessPair(int ordinaryPages)
    {
        return startOnPair([&](const QString &path) {
            PdfFixture::writeHostile(path, PdfFixture::Hostile::TinyTiles, ordinaryPages);
        });
    }
    // The same with both documents as `write` writes them.
    std::optional<Windows> startOnPair(const std::function<void(const QString &path)> &write)
    {
        for (const char *name : {"a.pdf", "b.pdf"})
            write(scratchPath(name));
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}))
            return std::nullopt;
        const std::optional<e2e::Window> control = waitForControlWindow();
        const std::optional<e2e::Window> viewer = control ? viewerOfThePair() : std::nullopt;
        if (!viewer || !raiseWindow(*viewer)) {
            ADD_FAILURE() << "no control window or viewer: " << qPrintable(program().output());
            return std::nullopt;
        }
        return Windows{*control, *viewer};
    }
};

TEST_F(EndlessPageE2e, APageTurnAwayShowsTheNextPageAndCtrlQQuitsWhileAPageDraws)
{
    const std::optional<Windows> started = startOnEndlessPair(1);
    ASSERT_TRUE(started);
    const e2e::Window &viewer = started->viewer;
    QThread::msleep(500);  // page 1 draws on both render threads and both thumbnail workers
    screenshot(viewer, "page1-drawing");

    // Far within the 20 s of processor time the endless page may take.
    ASSERT_TRUE(key(viewer, "Next"));
    const QImage next = waitForPicture(viewer, "page2", [](const QImage &s) { return e2e::countPixels(s, isBlue) > 5000; },
                                       8000);
    ASSERT_FALSE(next.isNull()) << qPrintable(program().output());

    // Back to the endless page, and quit while it draws.
    ASSERT_TRUE(key(viewer, "Prior"));
    QThread::msleep(500);
    quitsWithin3s(viewer);
}

// The modal progress dialog keeps the key from the menus that hold Quit: it has the
// key of its own, and the check it shows is cancelled by the quit.
TEST_F(EndlessPageE2e, CtrlQInTheProgressDialogOfExportAllQuitsWhileAPageDraws)
{
    const std::optional<Windows> started = startOnEndlessPair(3);
    ASSERT_TRUE(started);
    const e2e::Window &control = started->control, &viewer = started->viewer;
    // A pair shown: the commands that need one are on. The page keys work once both
    // documents are open; every page after the first is the same blue square.
    ASSERT_FALSE(waitForPicture(viewer, "a-later-page", [&](const QImage &s) {
                     if (e2e::countPixels(s, isBlue) > 5000)
                         return true;
                     (void)key(viewer, "Next");
                     return false;
                 }).isNull());

    const QString report = scratchPath("All pages.pdf");
    const std::optional<e2e::Window> choices = exportSettingsFor(control, "ctrl+shift+alt+e", report);
    ASSERT_TRUE(choices) << qPrintable(program().output());
    ASSERT_TRUE(key(*choices, "Return"));
    const std::optional<e2e::Window> progress = waitForWindow("Progress");
    ASSERT_TRUE(progress) << qPrintable(program().output());
    QThread::msleep(500);  // the check's first pair draws page 1, the endless one

    quitsWithin3s(*progress);
    ASSERT_TRUE(QFileInfo(report).isFile()) << "no report was written";
    QProcess qpdf;
    qpdf.start("qpdf", {"--check", report});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().constData();
}

// A page the library cannot be made to stop at all (one path's scan conversion, which
// looks at no stop, minutes long at the viewer's size): a page turn away from it still
// shows the next page at once, and Ctrl+Q still ends the program within 3 s with 0, the
// drawing written off instead of waited for.
TEST_F(EndlessPageE2e, APageNoStopReachesNeitherHoldsAPageTurnNorTheQuit)
{
    const std::optional<Windows> started =
        startOnPair([](const QString &path) { PdfFixture::writeUnstoppable(path, 600000, 1); });
    ASSERT_TRUE(started);
    const e2e::Window &viewer = started->viewer;
    QThread::msleep(500);  // page 1 draws on the render threads and both thumbnail workers

    ASSERT_TRUE(key(viewer, "Next"));
    QElapsedTimer shown;
    shown.start();
    const QImage next = waitForPicture(viewer, "page2", [](const QImage &s) { return e2e::countPixels(s, isBlue) > 5000; },
                                       8000);
    ASSERT_FALSE(next.isNull()) << qPrintable(program().output());
    RecordProperty("pageTurnMs", int(shown.elapsed()));

    // Back to the page, and quit while it draws.
    ASSERT_TRUE(key(viewer, "Prior"));
    QThread::msleep(500);
    quitsWithin3s(viewer);
}

}  // namespace
