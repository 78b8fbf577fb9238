// The progress dialog in the real program: File > "Export All Page Results..." typed
// as its shortcut, the report file named in the save dialog and the choices confirmed in
// Export Settings; then the dialog over the running check, caught in mid-run with the
// caller's status, a partly filled bar, Cancel enabled and OK dimmed; it closes itself
// at the end, and the report it accompanied opens with a page per compared pair.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"
#include "platform/pdflib/PdfDocument.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int kPages = 40;

// The dialog's controls, in its content's coordinates.
const QRect kLabel(20, 14, 353, 24);
const QRect kBar(20, 50, 353, 20);
const QRect kCancel(207, 81, 80, 22);
const QRect kOK(300, 81, 80, 22);

bool isInk(QRgb c) { return qGray(c) < 70; }
// The bar's filled part: the style's highlight, a clear blue.
bool isFill(QRgb c) { return qBlue(c) > qRed(c) + 60 && qBlue(c) > 120; }

// The columns of the bar's inside that show its fill, as a share of its width.
double filledShare(const QImage &shot)
{
    const QRect inside = kBar.adjusted(3, 4, -3, -4);
    int filled = 0;
    for (int x = inside.left(); x <= inside.right(); ++x)
        if (e2e::countPixels(shot, QRect(x, inside.top(), 1, inside.height()), isFill) > inside.height() / 2)
            ++filled;
    return double(filled) / inside.width();
}

class ProgressDialogE2e : public e2e::ProgramWindowsE2e {
protected:
    void writeDocuments()
    {
        std::vector<PdfFixture::Page> pages1, pages2;
        for (int i = 1; i <= kPages; ++i) {
            PdfFixture::Page page;
            page.rects.push_back({PdfRect(100, 400, 200, 300), 0x2040C0});
            page.texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i)});
            pages1.push_back(page);
            if (i % 3 == 0)
                page.rects.push_back({PdfRect(350, 650, 500, 560), 0x000000});
            pages2.push_back(page);
        }
        PdfFixture::writeFixture(scratchPath("a.pdf"), pages1);
        PdfFixture::writeFixture(scratchPath("b.pdf"), pages2);
    }
};

TEST_F(ProgressDialogE2e, FollowsTheExportOfAllPagesAndClosesWhenTheReportIsWritten)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("qpdf").isEmpty()) << "scripts/install-deps.sh installs qpdf";
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> viewer = viewerInTheOpen(*control);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    QString status;
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 1 - ", status)) << "the viewer says: " << qPrintable(status);

    // File > Export All Page Results...: the file, then the choices as offered.
    const QString report = scratchPath("All pages.pdf");
    const std::optional<e2e::Window> choices = exportSettingsFor(*viewer, "ctrl+shift+alt+e", report);
    ASSERT_TRUE(choices) << qPrintable(program().output());
    ASSERT_TRUE(key(*choices, "Return"));

    // In mid-run: the status line, the bar partly filled, Cancel in ink and OK dimmed.
    // The run could pass that while a picture is taken, so it is held for each look.
    double share = 0;
    const std::optional<Caught> midRun = catchInPassing("Progress", "mid-run", [&](const QImage &s) {
        share = filledShare(s);
        return share > 0.02 && share < 0.9;
    });
    ASSERT_TRUE(midRun) << "filled share " << share << "\n" << qPrintable(program().output());
    const e2e::Window &progress = midRun->window;
    const QImage &shot = midRun->picture;
    EXPECT_EQ(progress.rect.size(), QSize(393, 122));
    EXPECT_GT(e2e::countPixels(shot, kLabel, isInk), 150) << "the status line";
    EXPECT_GT(e2e::countPixels(shot, kCancel.adjusted(4, 4, -4, -4), isInk), 20) << "Cancel enabled";
    EXPECT_EQ(e2e::countPixels(shot, kOK.adjusted(4, 4, -4, -4), isInk), 0) << "OK dimmed";

    // It goes by itself at the end; the report is written right after.
    ASSERT_TRUE(waitForWindowGone(progress, 120000)) << qPrintable(program().output());
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(report).isFile(); }, 120000)) << qPrintable(program().output());
    QProcess qpdf;
    qpdf.start("qpdf", {"--check", report});
    ASSERT_TRUE(qpdf.waitForFinished(30000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAllStandardOutput().constData();
    EXPECT_EQ(pdflib::Document::open(report.toStdString()).pageCount(), kPages);

    ASSERT_TRUE(quitFrom(*control));
}

}  // namespace
