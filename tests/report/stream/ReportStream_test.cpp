// The report goes to its hidden file as its pages are made, its pictures deflated on
// threads of its own: the file is there while pages are added, and a report written so
// draws page for page as one written on one thread.
#include "fixtures/PageDrawings.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfDocument.h"
#include "report/clsResultsReport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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

TEST(ReportStream, PagesGoToOneHiddenPartFileWhileTheReportKeepsItsOldFile)
{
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
        ASSERT_EQ(partial.size(), 1) << partial.join(" ").toStdString();
        EXPECT_TRUE(partial[0].endsWith(QStringLiteral(".part")));
        EXPECT_FALSE(partial[0].endsWith(QStringLiteral(".part.part")));
        EXPECT_EQ(dir.filePath(partial[0]), report.partialFile());
        EXPECT_GT(QFileInfo(report.partialFile()).size(), 1 << 20);  // already written, not held
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("an earlier report"));
        kept.close();
        report.CloseFile();
    }
    EXPECT_TRUE(hiddenFiles(dir.path()).isEmpty());
    EXPECT_EQ(pdflib::Document::open(QFile::encodeName(file).toStdString()).pageCount(), 8);
}
