// A settings file given on the command line beside two documents: the real program
// applies it through its coordinator, so the comparison runs at the file's resolution.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QFile>
#include <QRegularExpression>

namespace {

class JobFilesE2e : public e2e::ProgramWindowsE2e {
protected:
    // Page 1 of the second document adds a 100 x 50 pt block: 5000 changed pixels at the
    // default 72 ppi, four times as many at the settings file's factor 2.
    void writeJob()
    {
        PdfFixture::Page page;
        page.texts.push_back({"Helvetica", 24, 72, 700, "Page one"});
        PdfFixture::writeFixture(scratchPath("a.pdf"), {page});
        page.rects.push_back({PdfRect(300, 400, 400, 350)});
        PdfFixture::writeFixture(scratchPath("b.pdf"), {page});
        QFile settings(scratchPath("s.qrvls"));
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
        settings.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<root>\n"
                       "  <Raster_Settings>\n    <rasterizeFactor value=\"2,000\"/>\n    <uom value=\"3\"/>\n"
                       "  </Raster_Settings>\n  <Difference_Settings>\n    <toleranceValue value=\"0.150\"/>\n"
                       "  </Difference_Settings>\n</root>\n");
    }
};

TEST_F(JobFilesE2e, ASettingsFileOnTheCommandLineSetsTheResolutionOfTheComparison)
{
    writeJob();
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf"), scratchPath("s.qrvls")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> window = viewerInTheOpen(*control);
    ASSERT_TRUE(window) << qPrintable(program().output());

    QString text;
    const bool compared = waitUntil(
        [&] {
            text = viewerStatus(*window);
            return text.contains("pixels)") || text.contains("could not");
        },
        10000, 200);
    ASSERT_TRUE(compared) << "the viewer says: " << qPrintable(text);
    EXPECT_TRUE(text.contains(QRegularExpression("Page 1 - .* differences \\(20000 pixels\\)"))) << qPrintable(text);
    EXPECT_FALSE(program().output().contains("Oops")) << qPrintable(program().output());

    // Text on the window's light face (an unpainted window is all dark).
    const QImage shot = waitForPicture(*window, "settings-applied", [](const QImage &s) {
        return !e2e::boundsOf(s, [](QRgb c) { return e2e::isDark(c); }).isNull() &&
               e2e::countPixels(s, [](QRgb c) { return qGray(c) > 200; }) > s.width() * s.height() / 2;
    });
    ASSERT_FALSE(shot.isNull());
    const QRect ink = e2e::boundsOf(shot, [](QRgb c) { return e2e::isDark(c); });
    EXPECT_FALSE(ink.isNull()) << "no text drawn";
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
