// The report goes to its file as its pages are made, its pictures deflated on threads
// of its own: the file holds them while pages are added, unseen or as one hidden file,
// and a report written so draws page for page as one written on one thread. A picture
// that comes again is written once, and the report reads as one that wrote it each time.
#include "../ReportTestSupport.h"
#include "fixtures/PageDrawings.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/writing/PdfPendingFile.h"
#include "report/clsResultsReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A picture of its own per seed: bands of colour and noise, so no two deflate alike.
QImage picture(int w, int h, unsigned seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int band = ((y / 16) % 3) * 90;
            img.setPixel(x, y, qRgb(band, int(seed >> 24), (x * 255) / w));
        }
    return img;
}

clsResultsReport::Setup setup(int threads)
{
    clsResultsReport::Setup s;
    s.author = "tester";
    s.version = "4.0.47.0";
    s.rasterizeFactor = 1;
    s.clock = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    s.deflateThreads = threads;
    return s;
}

void addPairs(clsResultsReport &report, int8_t layout, int pairs)
{
    modV4Globals::vhExportSettings s;
    s.includePDF1 = s.includePDF2 = s.includePDiff = s.includeSettings = true;
    s.layoutMode = layout;
    for (int i = 0; i < pairs; ++i) {
        const unsigned k = unsigned(i) * 3;
        report.addResultsPage_s_ToPDFContext(s, picture(200, 260, k + 1), picture(200, 260, k + 2),
                                             picture(200, 260, k + 3), "/a/before.pdf", "/a/after.pdf",
                                             QString::number(i + 1), QString::number(i + 1), clsPDFRasterParams(),
                                             clsPDFDifferenceParams(), 0.01 * i, 100 * i);
    }
}

QStringList hiddenFiles(const QString &folder)
{
    return QDir(folder).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).filter(QStringLiteral(".quorvel"));
}

}  // namespace

namespace {

QImage deepCopy(const QImage &img)
{
    return img.copy();  // its own pixels, as a second render's are
}

// Pairs without differences (PDF 2's picture is PDF 1's again, drawn apart), one whose
// pictures differ by a pixel, and a pair drawn as an earlier one was: the report of a
// check that was cancelled.
void addSamePictures(clsResultsReport &report, int8_t layout)
{
    modV4Globals::vhExportSettings s;
    s.includePDF1 = s.includePDF2 = s.includePDiff = s.includeSettings = true;
    s.layoutMode = layout;
    const auto pair = [&](const QImage &pic1, const QImage &pic2, const QImage &diff, int page, double fraction) {
        report.addResultsPage_s_ToPDFContext(s, pic1, pic2, diff, "/a/before.pdf", "/a/after.pdf", QString::number(page),
                                             QString::number(page), clsPDFRasterParams(), clsPDFDifferenceParams(),
                                             fraction, qint64(fraction * 1e4));
    };
    for (int i = 0; i < 4; ++i) {
        // The check's pictures are 8-bit RGB; others go in too.
        const QImage pic = picture(200, 260, 100 + unsigned(i))
                               .convertToFormat(i % 2 ? QImage::Format_RGB888 : QImage::Format_RGB32);
        pair(pic, deepCopy(pic), picture(200, 260, 200 + unsigned(i)), i + 1, 0);
    }
    QImage touched = picture(200, 260, 104);
    QImage other = deepCopy(touched);
    other.setPixel(199, 259, qRgb(1, 2, 3));
    pair(touched, other, picture(200, 260, 204), 5, 1.0 / 52000);
    pair(picture(200, 260, 100), picture(200, 260, 100), picture(200, 260, 200), 6, 0);
    // One picture handed for both documents, as the check hands a pair that draws
    // alike; and one whose second is the first changed by a pixel after it was handed.
    const QImage one = picture(200, 260, 300);
    pair(one, one, picture(200, 260, 301), 7, 0);
    const QImage first = picture(200, 260, 302);
    QImage changed = first;
    changed.setPixel(0, 0, qRgb(1, 2, 3));
    pair(first, changed, picture(200, 260, 303), 8, 1.0 / 52000);
    report.noteCancelled(8, 9);
}

int imageObjects(const QString &file)
{
    return int(readBytes(file).count("/Subtype/Image"));
}

}  // namespace

TEST(ReportStream, APictureThatComesAgainIsWrittenOnceAndTheReportReadsAsBefore)
{
    QTemporaryDir dir;
    // Both documents' pictures on one page, and each on a page of its own.
    for (const auto &[threads, layout] : {std::pair<int, int8_t>{1, 0}, {5, 0}, {5, 3}}) {
        SCOPED_TRACE(std::to_string(threads) + " threads, layout " + std::to_string(layout));
        const QString before = dir.filePath(QStringLiteral("before%1-%2.pdf").arg(threads).arg(layout));
        const QString once = dir.filePath(QStringLiteral("once%1-%2.pdf").arg(threads).arg(layout));
        for (const bool picturesOnce : {false, true}) {
            clsResultsReport::Setup s = setup(threads);
            s.picturesOnce = picturesOnce;
            clsResultsReport report(picturesOnce ? once : before, s);
            addSamePictures(report, layout);
            report.CloseFile();
        }
        EXPECT_EQ(imageObjects(before), 24);
        // One image for both documents' pictures of every pair without differences and
        // one for its difference; the pairs that differ by a pixel have three, the pair
        // drawn again none of its own.
        EXPECT_EQ(imageObjects(once), 4 * 2 + 3 + 2 + 3);

        const std::vector<QImage> expected = drawEveryPage(QFile::encodeName(before).toStdString(), 1),
                                  got = drawEveryPage(QFile::encodeName(once).toStdString(), 1);
        const size_t pages = 8 * (layout == 0 ? 1 : 4) + 1;  // eight pairs and the note of the cancelled check
        ASSERT_EQ(got.size(), pages);
        ASSERT_EQ(got.size(), expected.size());
        const pdflib::Document a = pdflib::Document::open(QFile::encodeName(before).toStdString());
        const pdflib::Document b = pdflib::Document::open(QFile::encodeName(once).toStdString());
        for (size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i + 1);
            ASSERT_FALSE(got[i].isNull());
            EXPECT_TRUE(got[i] == expected[i]);
            EXPECT_EQ(pageText(b, int(i)), pageText(a, int(i)));
        }
        EXPECT_NE(pageText(b, int(pages) - 1).find("Check cancelled."), std::string::npos)
            << pageText(b, int(pages) - 1);
    }
}

TEST(ReportStream, DeflatedOnManyThreadsItDrawsPageForPageAsOnOne)
{
    QTemporaryDir dir;
    for (int8_t layout : {int8_t(0), int8_t(3)}) {
        SCOPED_TRACE(int(layout));
        const QString one = dir.filePath(QStringLiteral("one%1.pdf").arg(layout));
        const QString many = dir.filePath(QStringLiteral("many%1.pdf").arg(layout));
        {
            clsResultsReport report(one, setup(1));
            addPairs(report, layout, 6);
            report.CloseFile();
        }
        for (const qint64 inFlight : {qint64(1), qint64(64) << 20}) {
            SCOPED_TRACE(inFlight);
            clsResultsReport::Setup s = setup(5);
            s.picturesInFlightBytes = inFlight;  // one picture at a time, or all at once
            {
                clsResultsReport report(many, s);
                addPairs(report, layout, 6);
                report.CloseFile();
            }
            const std::vector<QImage> expected = drawEveryPage(QFile::encodeName(one).toStdString(), 0.5),
                                      got = drawEveryPage(QFile::encodeName(many).toStdString(), 0.5);
            ASSERT_EQ(got.size(), layout == 0 ? 6u : 24u);
            ASSERT_EQ(got.size(), expected.size());
            for (size_t i = 0; i < got.size(); ++i) {
                ASSERT_FALSE(got[i].isNull());
                EXPECT_TRUE(got[i] == expected[i]) << "page " << i + 1;
            }
        }
    }
}

namespace {

// The bytes of the file the report writes while it has no name: an unnamed file of
// the folder, found among this process's open files. -1: none.
qint64 unnamedFileBytes(const QString &folder)
{
    qint64 found = -1;
    const QString prefix = folder + QStringLiteral("/#");
    for (const QFileInfo &fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files)) {
        char target[4096] = {};
        const QByteArray self = QFile::encodeName(fd.filePath());
        if (::readlink(self.constData(), target, sizeof target - 1) <= 0)
            continue;
        const QString seen = QFile::decodeName(target);
        struct stat st {};
        if (seen.startsWith(prefix) && seen.endsWith(QStringLiteral(" (deleted)")) && ::stat(self.constData(), &st) == 0)
            found = std::max<qint64>(found, st.st_size);
    }
    return found;
}

}  // namespace

TEST(ReportStream, PagesGoToTheFileAsTheyAreAddedWhileTheReportKeepsItsOldFile)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed file" : "hidden file");
        pdflib::PendingFile::setUnnamedFilesForTesting(unnamed);
        QTemporaryDir dir;
        const QString file = dir.filePath("Results.pdf");
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier report");
        }
        {
            clsResultsReport report(file, setup(3));
            // Pictures of about 4 MB of samples: more than the file's own buffer.
            addPairs(report, 0, 8);
            const QStringList partial = hiddenFiles(dir.path());
            if (unnamed) {
                EXPECT_TRUE(partial.isEmpty()) << partial.join(" ").toStdString();
                EXPECT_GT(unnamedFileBytes(dir.path()), 1 << 20);  // already written, not held
            } else {
                ASSERT_EQ(partial.size(), 1) << partial.join(" ").toStdString();
                EXPECT_TRUE(partial[0].startsWith(QStringLiteral(".quorvel-report-%1-").arg(::getpid())));
                EXPECT_TRUE(partial[0].endsWith(QStringLiteral(".part")));
                EXPECT_FALSE(partial[0].endsWith(QStringLiteral(".part.part")));
                EXPECT_GT(QFileInfo(dir.filePath(partial[0])).size(), 1 << 20);
            }
            QFile kept(file);
            ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
            EXPECT_EQ(kept.readAll(), QByteArray("an earlier report"));
            kept.close();
            report.CloseFile();
        }
        EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());
        EXPECT_EQ(unnamedFileBytes(dir.path()), -1);
        EXPECT_EQ(pdflib::Document::open(QFile::encodeName(file).toStdString()).pageCount(), 8);
    }
    pdflib::PendingFile::setUnnamedFilesForTesting(true);
}
