// A document of 2,000,000 pages as PDF 1: while it is read the program shows a dialog
// with a busy bar, Escape cancels the read, and the program goes on answering (PDF 2,
// a small file, opens after it; Ctrl+Q quits).
#include "ProgramWindowsE2e.h"
#include "fixtures/ManyPagesFixture.h"
#include "fixtures/PdfFixtures.h"

#include <QElapsedTimer>
#include <QThread>

namespace {

bool isBarBlue(QRgb c)
{
    return qBlue(c) > 150 && qRed(c) < 120 && qBlue(c) > qRed(c) + 60;
}

class OpeningDialogE2e : public e2e::ProgramWindowsE2e {
protected:
    // PDF 1 of 2,000,000 pages and a small PDF 2; the dialog of PDF 1 caught with the
    // program held between looks, so the read cannot end unseen.
    std::optional<Caught> startAndCatchTheDialog()
    {
        if (!PdfFixture::writeManyPages(scratchPath("a.pdf"), 2000000)) {
            ADD_FAILURE() << "the fixture could not be written";
            return std::nullopt;
        }
        PdfFixture::Page page;
        page.rects.push_back({PdfRect(100, 700, 300, 500), 0x3366CC});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page});
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")})) {
            ADD_FAILURE() << "the program did not start";
            return std::nullopt;
        }
        return catchInPassing("Opening PDF 1", "opening-dialog",
                              [](const QImage &s) { return e2e::countPixels(s, isBarBlue) > 300; });
    }
};

TEST_F(OpeningDialogE2e, TheDialogOfALongOpenShowsItsBarAndEscapeCancelsIt)
{
    const std::optional<Caught> dialog = startAndCatchTheDialog();
    ASSERT_TRUE(dialog) << qPrintable(program().output());
    // Escape reaches it before the program goes on reading.
    ASSERT_TRUE(program().pause());
    const bool pressed = key(dialog->window, "Escape");
    ASSERT_TRUE(program().resume());
    ASSERT_TRUE(pressed);
    EXPECT_TRUE(waitForWindowGone(dialog->window, 10000)) << qPrintable(program().output());

    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    // PDF 1 stays unopened: the viewer never names the pair (a read left to go on ends
    // within a second or two here, and the name, once given, stays).
    QThread::msleep(4000);
    EXPECT_TRUE(findWindows("a / b @ 100 %").empty()) << "the cancelled document was opened all the same";
    ASSERT_TRUE(key(*control, "ctrl+q"));
    EXPECT_EQ(program().waitForExit(10000), std::optional<int>(0)) << qPrintable(program().output());
}

TEST_F(OpeningDialogE2e, CtrlQOnTheDialogQuitsWithinSeconds)
{
    const std::optional<Caught> dialog = startAndCatchTheDialog();
    ASSERT_TRUE(dialog) << qPrintable(program().output());
    ASSERT_TRUE(program().pause());
    const bool pressed = key(dialog->window, "ctrl+q");
    QElapsedTimer took;
    took.start();
    ASSERT_TRUE(program().resume());
    ASSERT_TRUE(pressed);
    EXPECT_EQ(program().waitForExit(3000), std::optional<int>(0)) << qPrintable(program().output());
    EXPECT_LT(took.elapsed(), 3000);
}

}  // namespace
