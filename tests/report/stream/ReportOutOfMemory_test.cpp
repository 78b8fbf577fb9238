// Memory refused to the threads that deflate the report's pictures (whole pictures and
// pieces of large ones) ends the report with words that say memory ran out: nothing
// leaves a thread, nothing waits for ever, and the file of the report's name keeps
// what it held.
#include "../ReportTestSupport.h"
#include "RefusedAllocations.h"
#include "Watchdog.h"
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "report/clsResultsReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace {

QImage noise(int w, int h, unsigned seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, qRgb(int(seed >> 24), (x * 255) / w, (y * 255) / h));
        }
    return img;
}

struct Case {
    const char *name;
    int side;            // of the pictures
    qint64 budget;       // the pictures in flight: small, and a picture goes in pieces
};

}  // namespace

TEST(ReportOutOfMemory, MemoryRefusedToTheDeflatingThreadsFailsTheReportInWordsAndKeepsTheOldFile)
{
    const Case cases[] = {{"whole pictures", 200, qint64(128) << 20}, {"pieces of pictures", 400, qint64(1) << 20}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString file = dir.filePath("Results.pdf");
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier report");
        }
        AlertRecorder alerts;
        std::string closing;
        {
            const testsupport::Watchdog watch("the report refused memory to end", std::chrono::seconds(60));
            clsResultsReport::Setup setup;
            setup.author = "tester";
            setup.version = "4.0.47.0";
            setup.deflateThreads = 4;
            setup.picturesInFlightBytes = c.budget;
            clsResultsReport report(file, setup);
            modV4Globals::vhExportSettings s;
            s.includePDF1 = s.includePDF2 = s.includePDiff = s.includeSettings = true;
            // Every allocation, as where the address space ran out: also one for the words.
            const teststream::RefusedAllocations refused("qv-deflate", 0);
            for (int i = 0; i < 4; ++i) {
                const unsigned k = unsigned(i) * 3;
                try {
                    report.addResultsPage_s_ToPDFContext(s, noise(c.side, c.side, k + 1), noise(c.side, c.side, k + 2),
                                                         noise(c.side, c.side, k + 3), "/a/before.pdf", "/a/after.pdf",
                                                         QString::number(i + 1), QString::number(i + 1),
                                                         clsPDFRasterParams(), clsPDFDifferenceParams(), 0.01, 100);
                } catch (const std::exception &) {
                    // a picture taken back failed: the report says so when it is closed
                }
            }
            try {
                report.CloseFile();
            } catch (const std::exception &e) {
                closing = e.what();
            }
            EXPECT_GT(teststream::RefusedAllocations::refused(), 0);
        }
        EXPECT_NE(closing.find("memory ran out"), std::string::npos) << closing;
        ASSERT_EQ(alerts.alerts.size(), 1) << alerts.alerts.join("\n").toStdString();
        EXPECT_TRUE(alerts.alerts[0].startsWith("The report could not be written. | ")) << alerts.alerts[0].toStdString();
        EXPECT_TRUE(alerts.alerts[0].contains("memory ran out")) << alerts.alerts[0].toStdString();
        QFile kept(file);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), QByteArray("an earlier report"));
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files | QDir::NoDotAndDotDot).filter(".quorvel").isEmpty());
    }
}
