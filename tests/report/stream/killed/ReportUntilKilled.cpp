// report_until_killed FILE [hidden]: writes pages of a report for FILE ("hidden": as
// where the folder has no unnamed files), says "writing" on its output once they went
// to the file, and waits, without ending the report, until it is killed (or its input
// ends).
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/writing/PdfPendingFile.h"
#include "report/clsResultsReport.h"

#include <QCoreApplication>
#include <QImage>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    if (argc > 2 && std::strcmp(argv[2], "hidden") == 0)
        pdflib::PendingFile::setUnnamedFilesForTesting(false);
    clsResultsReport::Setup setup;
    setup.author = QStringLiteral("tester");
    setup.version = QStringLiteral("4.0.47.0");
    setup.deflateThreads = 2;
    clsResultsReport report(QString::fromLocal8Bit(argv[1]), setup);
    modV4Globals::vhExportSettings settings;
    settings.includePDF1 = settings.includePDF2 = settings.includePDiff = settings.includeSettings = true;
    unsigned seed = 1;
    for (int pair = 0; pair < 3; ++pair) {
        QImage pictures[3];
        for (QImage &picture : pictures) {
            picture = QImage(600, 600, QImage::Format_RGB32);
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x) {
                    seed = seed * 1664525u + 1013904223u;
                    picture.setPixel(x, y, qRgb(x % 256, int(seed >> 24), y % 256));
                }
        }
        report.addResultsPage_s_ToPDFContext(settings, pictures[0], pictures[1], pictures[2], "/a/before.pdf",
                                             "/a/after.pdf", QString::number(pair + 1), QString::number(pair + 1),
                                             clsPDFRasterParams(), clsPDFDifferenceParams(), 0.5, 100);
    }
    std::printf("writing\n");
    std::fflush(stdout);
    char byte = 0;
    while (::read(STDIN_FILENO, &byte, 1) > 0) {
    }
    return 3;
}
