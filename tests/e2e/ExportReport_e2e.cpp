// Export Page Results in the real program: the results file typed into the desktop's
// save dialog, the choices confirmed in the Export Settings dialog. The report is then
// checked as another program reads it: qpdf finds its structure sound, and its first
// page drawn by mutool shows each picture where the quadrant layout puts it and the
// difference band in the colour of its grade.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace {

// The fixtures' Letter page, and the quadrant layout of two such pictures at 72 ppi:
// every picture scaled by s into a W x H slot; slots 36 pt from the edges and from each
// other, a 36 pt caption band above each.
constexpr double kPageW = 612, kPageH = 792;
constexpr double kScale = 2736.0 / (2 * kPageH);  // the taller side decides
constexpr double kSlotW = kPageW * kScale, kSlotH = kPageH * kScale;
constexpr double kReportH = 2 * kSlotH + 144;
constexpr double kDpi = 18;  // the report page drawn at a quarter of its size

// The blue square of both pages, and the black block only the second page has (PDF space).
const PdfRect kSquare(100, 400, 200, 300);
const PdfRect kBlock(350, 650, 500, 560);

bool isBlue(QRgb c) { return qBlue(c) > 150 && qRed(c) < 90 && qGreen(c) < 120; }
bool isWhite(QRgb c) { return qRed(c) > 235 && qGreen(c) > 235 && qBlue(c) > 235; }
bool isPurple(QRgb c) { return qAbs(qRed(c) - 155) < 30 && qGreen(c) < 40 && qAbs(qBlue(c) - 200) < 30; }

// Where a point of a compared page lands in the drawn report, for the slot whose
// picture area has its top left corner at (left, top) in report space (top from above).
QPoint inReport(double left, double top, double x, double y)
{
    const double rx = left + x * kScale, ryFromTop = top + (kPageH - y) * kScale;
    return QPoint(int(rx * kDpi / 72), int(ryFromTop * kDpi / 72));
}

QRect areaInReport(double left, double top, const PdfRect &r)
{
    return QRect(inReport(left, top, r.Left, r.Top), inReport(left, top, r.Right, r.Bottom)).normalized();
}

// The slots' top left corners, measured from the report page's top: the top caption
// bands run along the page's top edge, the bottom ones 36 pt below the top slots.
constexpr double kTopRow = 36;
constexpr double kBottomRow = kTopRow + kSlotH + 72;
constexpr double kLeftColumn = 36, kRightColumn = 36 + kSlotW + 36;

class ExportReportE2e : public e2e::ProgramWindowsE2e {
protected:
    void writeDocuments()
    {
        PdfFixture::Page page;
        page.rects.push_back({kSquare, 0x2040C0});
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page});
        page.rects.push_back({kBlock, 0x000000});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page});
    }

    static QString run(const QString &program, const QStringList &args, int &exitCode)
    {
        QProcess p;
        p.start(program, args);
        if (!p.waitForFinished(30000))
            return QStringLiteral("%1 did not finish").arg(program);
        exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        return QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    }
};

TEST_F(ExportReportE2e, ThePageReportHoldsThePicturesWhereTheLayoutPutsThem)
{
    ASSERT_FALSE(QStandardPaths::findExecutable("qpdf").isEmpty()) << "scripts/install-deps.sh installs qpdf";
    ASSERT_FALSE(QStandardPaths::findExecutable("mutool").isEmpty()) << "scripts/install-deps.sh installs mupdf-tools";
    writeDocuments();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> viewer = viewerInTheOpen(*control);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    // The pictures must be there before the page's results can be exported.
    QString status;
    ASSERT_TRUE(waitForViewerStatus(*viewer, "pixels)", status)) << "the viewer says: " << qPrintable(status);

    // File > Export Page Results..., the file typed as a user types it, then OK.
    const QString report = scratchPath("Results of a.pdf");
    const std::optional<e2e::Window> choices = exportSettingsFor(*viewer, "ctrl+e", report);
    ASSERT_TRUE(choices) << qPrintable(program().output());
    screenshot(*choices, "export-settings");
    ASSERT_TRUE(key(*choices, "Return"));
    ASSERT_TRUE(waitForWindowGone(*choices));
    ASSERT_TRUE(waitUntil([&] { return QFileInfo(report).size() > 0; }, 15000)) << qPrintable(program().output());
    EXPECT_TRUE(program().isRunning());

    int code = -1;
    const QString check = run("qpdf", {"--check", report}, code);
    EXPECT_EQ(code, 0) << qPrintable(check);

    const QString drawn = artifactsFolder() + "/report-page1.png";
    const QString drawOutput =
        run("mutool", {"draw", "-r", QString::number(kDpi), "-o", drawn, report, "1"}, code);
    ASSERT_EQ(code, 0) << qPrintable(drawOutput);
    const QImage page(drawn);
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.height(), kReportH * kDpi / 72, 2);
    EXPECT_NEAR(page.width(), (2 * kSlotW + 108) * kDpi / 72, 2);

    // PDF 1 top left, PDF 2 top right: the square of each where the layout puts it, and
    // the block only in PDF 2's.
    const QRect square1 = areaInReport(kLeftColumn, kTopRow, kSquare).adjusted(2, 2, -2, -2);
    const QRect square2 = areaInReport(kRightColumn, kTopRow, kSquare).adjusted(2, 2, -2, -2);
    EXPECT_EQ(e2e::countPixels(page, square1, isBlue), square1.width() * square1.height());
    EXPECT_EQ(e2e::countPixels(page, square2, isBlue), square2.width() * square2.height());
    const QRect block1 = areaInReport(kLeftColumn, kTopRow, kBlock).adjusted(2, 2, -2, -2);
    const QRect block2 = areaInReport(kRightColumn, kTopRow, kBlock).adjusted(2, 2, -2, -2);
    EXPECT_EQ(e2e::countPixels(page, block1, isWhite), block1.width() * block1.height());
    EXPECT_EQ(e2e::countPixels(page, block2, [](QRgb c) { return qGray(c) < 40; }), block2.width() * block2.height());

    // The difference bottom left: the block stands out there, the page around it is pale;
    // its caption band, just above it, in the purple of a difference under 5 %.
    const QRect changed = areaInReport(kLeftColumn, kBottomRow, kBlock).adjusted(2, 2, -2, -2);
    EXPECT_GT(e2e::countPixels(page, changed, [](QRgb c) { return !isWhite(c); }), changed.width() * changed.height() / 2);
    const QRect calm = areaInReport(kLeftColumn, kBottomRow, PdfRect(350, 250, 550, 100));
    EXPECT_EQ(e2e::countPixels(page, calm, [](QRgb c) { return !isWhite(c); }), 0);
    const int bandTop = int((kBottomRow - 36) * kDpi / 72) + 2, bandBottom = int(kBottomRow * kDpi / 72) - 2;
    const QRect band(int((kLeftColumn + 200) * kDpi / 72), bandTop, int((kSlotW - 240) * kDpi / 72),
                     bandBottom - bandTop);
    EXPECT_GT(e2e::countPixels(page, band, isPurple), band.width() * band.height() / 2);
    // The comparison data bottom right: text on white.
    const QRect data(int(kRightColumn * kDpi / 72), int(kBottomRow * kDpi / 72), int(kSlotW * kDpi / 72),
                     int(kSlotH * kDpi / 72));
    EXPECT_GT(e2e::countPixels(page, data, [](QRgb c) { return qGray(c) < 100; }), 100);

    ASSERT_TRUE(quitFrom(*control));
}

}  // namespace
