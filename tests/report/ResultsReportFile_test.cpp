// Reports written to files and read back: pages, boxes, document information, text,
// a clean structure and a caption band's colour in a render.
#include "ReportTestSupport.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/writing/PdfPendingFile.h"
#include "platform/pdflib/PdfText.h"
#include "report/clsResultsReport.h"
#include "MainThreadReadWatch.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <vector>

namespace {

// Writes reports with clsResultsReport and judges the finished files by reading them back, through
// pdflib or through the poppler and qpdf programs. The helpers give plain one-colour pictures, a
// setup with a fixed author, version and clock, and settings with every part switched on, so a
// test states just what differs. The order is to construct, add pairs, close and then read,
// because the file appears under its name when the report is closed. Reads through pdflib are
// wrapped in TestsOwnRead or ownRead.
QImage picture(int w, int h, QColor c)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

clsResultsReport::Setup setup()
{
    clsResultsReport::Setup s;
    s.author = "tester";
    s.version = "4.0.47.0";
    s.rasterizeFactor = 2;
    // A fixed time keeps the report's date line the same on each run.
    s.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    return s;
}

// The mode is passed on unchecked, so that tests can ask for layouts that do not exist, such as 4
// and 9.
modV4Globals::vhExportSettings everything(int8_t mode)
{
    modV4Globals::vhExportSettings s;
    s.includePDF1 = s.includePDF2 = s.includePDiff = s.includeSettings = true;
    s.layoutMode = mode;
    return s;
}

// Blue stands for PDF 1, green for PDF 2 and gray for the difference, so a rendered pixel tells
// which picture it came from. The default fraction of 0.25 with 57 pixels appears in the report as
// "57 pixels / 25.0%".
void addPair(clsResultsReport &report, const modV4Globals::vhExportSettings &s, const QString &path1 = "/a/before.pdf",
             double fraction = 0.25)
{
    const clsPDFRasterParams raster;
    const clsPDFDifferenceParams diff;
    report.addResultsPage_s_ToPDFContext(s, picture(20, 30, Qt::blue), picture(20, 30, Qt::green),
                                         picture(20, 30, Qt::gray), path1, "/a/after.pdf", "1", "1", raster, diff,
                                         fraction, 57);
}

}  // namespace

TEST(ResultsReportFile, TwoPairsInEveryLayoutReopen)
{
    QTemporaryDir dir;
    // Indexed by layout mode, with all four parts included. Two pairs therefore give 2, 4, 4 and 8
    // pages for the modes 0 to 3.
    const int pagesPerPair[] = {1, 2, 2, 4};
    for (int8_t mode = 0; mode <= 3; ++mode) {
        SCOPED_TRACE(int(mode));
        const QString file = dir.filePath(QStringLiteral("Results%1.pdf").arg(mode));
        {
            clsResultsReport report(file, setup());
            // The rasterize factor of 2 from the setup times 72 points per inch gives 144.
            EXPECT_EQ(report.resolution(), 144);
            addPair(report, everything(mode));
            addPair(report, everything(mode));
            report.CloseFile();
            EXPECT_TRUE(report.isClosed());
        }
        // With the variable unset or empty nothing is kept. QFile::copy does not overwrite, so a
        // report of the same name already in that folder stays as it is.
        if (const QString keep = qEnvironmentVariable("QUORVEL_KEEP_REPORTS"); !keep.isEmpty())
            QFile::copy(file, keep + "/" + QFileInfo(file).fileName());  // to be looked at
        const support::TestsOwnRead ownRead;
        const pdflib::Document doc = pdflib::Document::open(file.toStdString());
        ASSERT_EQ(doc.pageCount(), 2 * pagesPerPair[mode]);
        double scale = 0;
        // The first rectangle is the page itself, worked out from the size of the pictures and the
        // mode. Every page of the report must have that size, whichever part it shows.
        const PdfRect page = modResultsRendering::getRects(20, 30, mode, scale)[0];
        std::string all;
        for (int i = 0; i < doc.pageCount(); ++i) {
            const auto media = doc.pageBoxes(i).BBox(kBoxMedia);
            ASSERT_TRUE(media);
            EXPECT_NEAR(media->Width(), page.Width(), 0.01);
            EXPECT_NEAR(media->Height(), page.Height(), 0.01);
            // The text of all pages is joined before the search, because in the modes with several
            // pages per pair the captions and the settings are spread over them.
            all += pageText(doc, i);
        }
        for (const char *needle : {"PDF1", "PDF2", "Difference - ", "57 pixels / 25.0%", "Comparison Data",
                                   "Date and Time: ", "/a/before.pdf", "Flag Differences: OFF"})
            EXPECT_NE(all.find(needle), std::string::npos) << needle;
        expectCleanStructure(file);
    }
}

TEST(ResultsReportFile, DocumentInformation)
{
    if (!have("pdfinfo"))
        GTEST_SKIP() << "pdfinfo is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("Results.pdf");
    clsResultsReport report(file, setup());
    addPair(report, everything(3));
    report.CloseFile();
    const QString info = run("pdfinfo", {file});
    // The title is the file's name without its folder.
    EXPECT_TRUE(info.contains(QRegularExpression("Title:\\s+Results.pdf\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Author:\\s+tester\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Creator:\\s+Quorvel 4.0.47.0\n")));
    EXPECT_TRUE(info.contains(QRegularExpression("Producer:\\s+Quorvel 4.0.47.0\n")));
    // One pair in mode 3 with all four parts takes four pages.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+4\n")));
    // Keywords and Subject are written, empty.
    const QString raw = run("qpdf", {"--qdf", "--object-streams=disable", file, "-"});
    // The qdf form is uncompressed, so the information dictionary can be searched as text. Without
    // any output, as when qpdf cannot be started, these two checks are passed over.
    if (!raw.isEmpty()) {
        EXPECT_TRUE(raw.contains("/Keywords ()"));
        EXPECT_TRUE(raw.contains("/Subject ()"));
    }
}

TEST(ResultsReportFile, DifferenceBandColourInARender)
{
    if (!have("pdftoppm"))
        GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("r.pdf");
    // The band's colour follows the fraction of differing pixels: red for a quarter, purple for a
    // hundredth, green for none at all. The last case has to be exactly zero.
    const struct {
        double fraction;
        QColor band;
    } cases[] = {{0.25, QColor(200, 0, 0)}, {0.01, QColor(155, 0, 200)}, {0, QColor(0, 200, 0)}};
    for (const auto &c : cases) {
        {
            clsResultsReport report(file, setup());
            addPair(report, everything(0), "/a/before.pdf", c.fraction);
            report.CloseFile();
        }
        // With -singlefile the program adds .png and no page number to the prefix. Each round
        // writes over the picture of the one before, as it does with the report.
        const QString prefix = dir.filePath("png");
        run("pdftoppm", {"-r", "18", "-png", "-singlefile", file, prefix});
        const QImage img(prefix + ".png");
        ASSERT_FALSE(img.isNull());
        double scale = 0;
        const std::vector<PdfRect> r = modResultsRendering::getRects(20, 30, 0, scale);
        const PdfRect band = r[5];  // lower left: the difference picture's band
        // Pixels per point: at 18 dots per inch a point is a quarter of a pixel, so a page 400
        // points wide would come out 100 pixels wide.
        const double k = 18.0 / 72;
        // PDF heights count up from the bottom and image rows count down from the top, so the row
        // is the page's top less the band's middle, times the scale.
        const QColor got = img.pixelColor(int((band.Left + band.Right) / 2 * k + 0.5),
                                          int((r[0].Top - (band.Top + band.Bottom) / 2) * k));
        // The colours pass through decimal fractions in the file, such as 0.7843 for 200 of 255,
        // and through the renderer's rounding, hence the tolerance of 3.
        EXPECT_NEAR(got.red(), c.band.red(), 3) << c.fraction;
        EXPECT_NEAR(got.green(), c.band.green(), 3) << c.fraction;
        EXPECT_NEAR(got.blue(), c.band.blue(), 3) << c.fraction;
        const PdfRect area = r[2];  // upper left: the PDF 1 picture, blue
        EXPECT_EQ(img.pixelColor(int((area.Left + area.Right) / 2 * k),
                                 int((r[0].Top - (area.Top + area.Bottom) / 2) * k)),
                  QColor(Qt::blue));
    }
}

TEST(ResultsReportFile, CaptionBandOperators)
{
    pdflib::Writer writer;
    const std::string f1 = writer.font("Helvetica");
    // The rectangle is given as left, top, right, bottom. The text starts 24 points right of the
    // left edge, 36 + 24 = 60, and 10 above the bottom, 64 + 10 = 74. The q and Q around it keep
    // the colours from reaching whatever is drawn next.
    const std::string ops = clsResultsReport::captionBand(writer, f1, PdfRect(36, 100, 236, 64), "PDF1", 0);
    EXPECT_EQ(ops, "q\n0 0.7843 0 rg\n0 1 0 RG\n36 64 m 36 100 l 236 100 l 236 64 l h B\n1 1 1 rg\n"
                   "BT /F1 24 Tf 60 74 Td (PDF1) Tj ET\nQ\n");
    // The last argument picks the colour: 0 gave the green fill with a brighter green outline
    // above, while 2 gives a red of the same value for both.
    const std::string red = clsResultsReport::captionBand(writer, f1, PdfRect(0, 36, 10, 0), "x", 2);
    EXPECT_NE(red.find("0.7843 0 0 rg\n0.7843 0 0 RG\n"), std::string::npos);
    const std::string other = clsResultsReport::captionBand(writer, f1, PdfRect(0, 36, 10, 0), "x", 7);
    EXPECT_EQ(other.find("RG"), std::string::npos);  // no colour of its own
}

TEST(ResultsReportFile, BadInputStillGivesAValidReport)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("bad.pdf");
    {
        clsResultsReport report(file, setup());
        const clsPDFRasterParams raster;
        const clsPDFDifferenceParams diff;
        // Missing pictures, a tall difference picture, odd and long paths.
        const QString longPath = "/" + QString(1000, QChar('n')) + ".pdf";
        // Null pictures, a difference of zero and a path of 1005 characters must still give the
        // one page of mode 0. The second path mixes backslashes, brackets and Japanese characters,
        // which have to come out as plain text.
        report.addResultsPage_s_ToPDFContext(everything(0), QImage(), QImage(), QImage(), longPath,
                                             QString::fromUtf8("/x/\\ul#[1]\\LD[9]#日本.pdf"), "1", "2", raster,
                                             diff, 0, 0);
        // Here the three pictures differ in size, the difference picture is ten times as tall as
        // the first, and the fraction is not a number. Mode 1 still gives its two pages.
        report.addResultsPage_s_ToPDFContext(everything(1), picture(20, 30, Qt::red), picture(10, 5, Qt::red),
                                             picture(20, 300, Qt::red), "a", "b", "1", "2", raster, diff, NAN, 0);
        // A layout of no kind writes nothing.
        modV4Globals::vhExportSettings odd = everything(4);
        report.addResultsPage_s_ToPDFContext(odd, QImage(), QImage(), QImage(), "a", "b", "1", "2", raster, diff,
                                             0, 0);
        // Mode 0 adds one page, mode 1 adds two and mode 4 none, so 1 + 2 + 0 = 3.
        EXPECT_EQ(report.pageCount(), 3);
        report.CloseFile();
    }
    const support::TestsOwnRead ownRead;
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    ASSERT_EQ(doc.pageCount(), 3);
    const std::string text = pageText(doc, 0);
    // Names in any script survive as text that can be copied out (the CJK run is a
    // piece of its own: another font).
    EXPECT_NE(text.find("/x/\\ul#[1]\\LD[9]#|日本|.pdf"), std::string::npos) << text;
    // A short run of the letter is enough to look for, since pageText puts a bar after each piece
    // and a long name may be drawn in several.
    EXPECT_NE(text.find("nnnnnnnn"), std::string::npos);
    expectCleanStructure(file);
}

// Copied out with another program, as a user would: every script comes back as written,
// from embedded fonts (Identity-H with a ToUnicode map) or, for CJK, UTF-16 encoded ones.
TEST(ResultsReportFile, NamesInAnyScriptSurviveAndCanBeCopiedOut)
{
    // The programs are required here, so a machine without them fails the test instead of skipping
    // it.
    ASSERT_TRUE(have("pdftotext") && have("pdffonts")) << "poppler-utils are missing: scripts/install-deps.sh installs them";
    // The report's own font must be found before anything is written, because the names below rely
    // on it for their Cyrillic, Greek and accented letters.
    ASSERT_FALSE(modResultsRendering::reportFontFile(false).isEmpty())
        << "DejaVu Sans is missing: scripts/install-deps.sh installs fonts-dejavu-core";
    QTemporaryDir dir;
    const QString file = dir.filePath("scripts.pdf");
    const QString names[] = {QString::fromUtf8("/home/анна/Größe naïve café €.pdf"),
                             QString::fromUtf8("/data/日本語の資料/한국어 ελληνικά עברית.pdf")};
    {
        clsResultsReport report(file, setup());
        report.addResultsPage_s_ToPDFContext(everything(0), picture(20, 30, Qt::blue), picture(20, 30, Qt::green),
                                             picture(20, 30, Qt::gray), names[0], names[1], "1", "2",
                                             clsPDFRasterParams(), clsPDFDifferenceParams(), 0.5, 3);
        report.CloseFile();
    }
    // The raw mode gives the text in the order it was written to the page, so each path can be
    // searched for as one string.
    QString text = run("pdftotext", {"-raw", file, "-"});
    // pdftotext marks a right-to-left run it put back in reading order; the marks are its own.
    text.remove(QRegularExpression(QStringLiteral("[\\x{200E}\\x{200F}\\x{202A}-\\x{202E}]")));
    for (const QString &name : names)
        EXPECT_TRUE(text.contains(name)) << name.toStdString() << "\n" << text.toStdString();
    const QString fonts = run("pdffonts", {file});
    EXPECT_TRUE(fonts.contains("DejaVu Sans")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("Identity-H")) << fonts.toStdString();
    // No text may fall back to the built-in Helvetica, which cannot show these scripts.
    EXPECT_FALSE(fonts.contains("Helvetica")) << fonts.toStdString();
    expectCleanStructure(file);
}

// A pair that could not be compared names its pages as the pair has them: one number
// where both documents' pages have it, both where they differ.
TEST(ResultsReportFile, APairNotComparedNamesBothPagesWhereTheyDiffer)
{
    ASSERT_TRUE(have("pdftotext")) << "poppler-utils are missing: scripts/install-deps.sh installs them";
    // Each row is the page of document 1, the page of document 2 and the sentence expected. In the
    // last row the second number is the smaller, which shows that the order is that of the
    // documents and not of size.
    const struct {
        const char *page1, *page2, *said;
    } cases[] = {
        {"2", "2", "Page 2 could not be compared: damaged"},
        {"3", "4", "Pages 3 and 4 could not be compared: damaged"},
        {"12", "1", "Pages 12 and 1 could not be compared: damaged"},
    };
    QTemporaryDir dir;
    const QString file = dir.filePath("uncompared.pdf");
    {
        clsResultsReport report(file, setup());
        for (const auto &c : cases)
            report.addUncomparedPageToPDFContext(everything(0), "/a/before.pdf", "/a/after.pdf", c.page1, c.page2,
                                                 clsPDFRasterParams(), clsPDFDifferenceParams(), "damaged");
        report.CloseFile();
    }
    // Line breaks and repeated blanks become single blanks, so a sentence wrapped on the page is
    // still found whole.
    const QString text = run("pdftotext", {"-raw", file, "-"}).simplified();
    for (const auto &c : cases)
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.said))) << c.said << "\n" << text.toStdString();
    // The pair 3 and 4 must not be reported under its first number alone.
    EXPECT_FALSE(text.contains("Page 3 could not")) << text.toStdString();
}

TEST(ResultsReportFile, EmptyReportsAreWrittenUnclosedOnesDiscardedCancelledOnesSaySo)
{
    QTemporaryDir dir;
    const QString empty = dir.filePath("empty.pdf");
    {
        clsResultsReport report(empty, setup());
        modV4Globals::vhExportSettings odd = everything(9);
        addPair(report, odd);
        report.CloseFile();
    }
    // A report to which no page was added still closes into a file with one page.
    EXPECT_EQ(support::ownRead([&] { return pdflib::Document::open(empty.toStdString()).pageCount(); }), 1);

    // Never closed (an export that failed half way): the file keeps what it held.
    const QString earlier = dir.filePath("earlier.pdf");
    writeBytes(earlier, "an earlier report");
    {
        // The catcher stands in the outer block because the line about discarding is logged when
        // the report is destroyed at the end of the inner one.
        LogCatcher log;
        {
            clsResultsReport report(earlier, setup());
            addPair(report, everything(3));
        }
        EXPECT_EQ(log.count("is discarded"), 1);
    }
    // Adding pages leaves the target file alone. Its contents are replaced on closing, so an
    // abandoned report costs the user nothing.
    EXPECT_EQ(readBytes(earlier), "an earlier report");

    // A cancelled check: what it holds, and a last page that says it stops short.
    const QString cancelled = dir.filePath("cancelled.pdf");
    {
        clsResultsReport report(cancelled, setup());
        addPair(report, everything(3));
        report.noteCancelled(1, 5);
        report.CloseFile();
    }
    const support::TestsOwnRead ownRead;
    const pdflib::Document doc = pdflib::Document::open(cancelled.toStdString());
    // One pair in mode 3 takes four pages and the note about the cancel is the fifth, read below
    // under index 4.
    ASSERT_EQ(doc.pageCount(), 5);
    const std::string note = pageText(doc, 4);
    EXPECT_NE(note.find("Check cancelled."), std::string::npos) << note;
    EXPECT_NE(note.find("first 1 of 5 page pairs"), std::string::npos) << note;
    // Looks through the whole folder, so it covers the discarded report as well as the two that
    // were closed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).filter(".part").size(), 0);
}

// A check cancelled after pairs without differences: the pictures written once for
// both documents, the file clean and marked as cut short.
TEST(ResultsReportFile, ACancelledReportOfPicturesThatComeAgainIsClean)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("again.pdf");
    {
        clsResultsReport report(file, setup());
        const modV4Globals::vhExportSettings s = everything(0);
        for (int i = 0; i < 3; ++i)
            report.addResultsPage_s_ToPDFContext(s, picture(20, 30, Qt::blue), picture(20, 30, Qt::blue),
                                                 picture(20, 30, Qt::white), "/a/before.pdf", "/a/after.pdf",
                                                 QString::number(i + 1), QString::number(i + 1), clsPDFRasterParams(),
                                                 clsPDFDifferenceParams(), 0, 0);
        report.noteCancelled(3, 10);
        report.CloseFile();
    }
    expectCleanStructure(file);
    // Three pairs with three pictures each make nine uses, but there are just two different
    // pictures, the blue and the white, and each is stored once. The count is made on the raw
    // bytes of the file.
    EXPECT_EQ(readBytes(file).count("/Subtype/Image"), 2);
    const support::TestsOwnRead ownRead;
    const pdflib::Document doc = pdflib::Document::open(file.toStdString());
    // Mode 0 gives one page per pair, so three pages and the note.
    ASSERT_EQ(doc.pageCount(), 4);
    EXPECT_NE(pageText(doc, 3).find("first 3 of 10 page pairs"), std::string::npos) << pageText(doc, 3);
}

// The alert names the report the user chose, never the file it was written to first,
// whether that was unnamed or hidden.
TEST(ResultsReportFile, AFailedWriteIsShownAndThrown)
{
    QTemporaryDir dir;
    const QString blocked = dir.filePath("folder.pdf");
    ASSERT_TRUE(QDir().mkdir(blocked));  // a folder where the report should go
    const QString readOnly = dir.filePath("read-only");
    ASSERT_TRUE(QDir().mkdir(readOnly));
    // The folder can be entered and listed but no file can be created in it, which brings out the
    // third reason below.
    ASSERT_TRUE(QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    struct Case {
        QString file;
        const char *why;
    };
    // Each target comes with the system's text for why it cannot be written: a folder stands in
    // its place, or the folder meant to hold it does not exist.
    std::vector<Case> cases{{blocked, "Is a directory"}, {dir.filePath("missing/r.pdf"), "No such file or directory"}};
    if (geteuid() != 0)  // permissions do not bind root
        cases.push_back({readOnly + "/r.pdf", "Permission denied"});
    for (const bool unnamed : {true, false}) {
        // The switch is static and holds for the whole process, so it is set for each round and
        // set to true again after the loops.
        pdflib::PendingFile::setUnnamedFilesForTesting(unnamed);
        for (const Case &c : cases) {
            SCOPED_TRACE(c.file.toStdString() + (unnamed ? " (unnamed)" : " (hidden)"));
            // A fresh recorder for each case, so the count of one below belongs to this report.
            AlertRecorder alerts;
            {
                clsResultsReport report(c.file, setup());
                addPair(report, everything(3));
                // Closing does both: it shows the alert and throws, so a caller that catches the
                // exception has no need to tell the user again. The report counts as closed
                // afterwards even though no file was written.
                EXPECT_ANY_THROW(report.CloseFile());
                EXPECT_TRUE(report.isClosed());
            }
            ASSERT_EQ(alerts.alerts.size(), 1);
            const QString &alert = alerts.alerts[0];
            // The alert starts with the chosen path on a line of its own and ends with that path
            // and the system's reason. Any temporary name would show up as one of the two endings
            // looked for next.
            EXPECT_TRUE(alert.startsWith("The report could not be written. | " + c.file + "\n")) << qPrintable(alert);
            EXPECT_TRUE(alert.endsWith(c.file + ": " + c.why)) << qPrintable(alert);
            EXPECT_FALSE(alert.contains(".part")) << qPrintable(alert);
            EXPECT_FALSE(alert.contains(".quorvel")) << qPrintable(alert);
            // Folders are not listed, so the ones made for the test do not count and any entry
            // found would be a leftover.
            EXPECT_EQ(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files).size(), 0);  // no temporary file left
        }
    }
    pdflib::PendingFile::setUnnamedFilesForTesting(true);
    // Write permission is given back before the temporary folder is cleared away.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

TEST(ResultsReportFile, HugePicturesGoInSmallerAtTheSamePlace)
{
    if (!have("pdfimages") || !have("pdftoppm"))
        GTEST_SKIP() << "poppler-utils are not installed";
    QTemporaryDir dir;
    const QString file = dir.filePath("huge.pdf");
    clsResultsReport::Setup s = setup();
    // The picture has 20 x 30 = 600 pixels, four times the limit. Halving both sides gives 10 x 15
    // = 150, which just fits and is the size looked for below.
    s.maxPicturePixels = 150;  // a 20 x 30 picture counts as huge here
    {
        clsResultsReport report(file, s);
        modV4Globals::vhExportSettings single = everything(3);
        // With the other parts off the report is one page with the PDF 1 picture alone, so the
        // image list has a single row to match.
        single.includePDF2 = single.includePDiff = single.includeSettings = false;
        addPair(report, single);
        report.CloseFile();
    }
    const QString list = run("pdfimages", {"-list", file});
    // The columns matched are the page, the image's number, its type, its width and its height.
    EXPECT_TRUE(list.contains(QRegularExpression("\\n\\s*1\\s+0\\s+image\\s+10\\s+15\\s"))) << list.toStdString();
    const QString prefix = dir.filePath("png");
    run("pdftoppm", {"-r", "9", "-png", "-singlefile", file, prefix});
    const QImage img(prefix + ".png");
    ASSERT_FALSE(img.isNull());
    // The stored picture is smaller but is drawn over the same area, so the middle of the page is
    // still its blue.
    EXPECT_EQ(img.pixelColor(img.width() / 2, img.height() / 2), QColor(Qt::blue));
}
