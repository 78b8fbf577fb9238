// An export killed while it writes its report leaves nothing in the report's folder:
// the report is an unnamed file till it is whole. Where the folder cannot hold one, the
// hidden file that the killed export leaves is cleared by the next export there.
#include "model/clsPDFDifferenceParams.h"
#include "model/clsPDFRasterParams.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/writing/PdfPendingFile.h"
#include "report/clsResultsReport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <signal.h>

namespace {

QStringList everythingIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeReport(const QString &file)
{
    clsResultsReport::Setup setup;
    setup.deflateThreads = 1;
    clsResultsReport report(file, setup);
    modV4Globals::vhExportSettings settings;
    settings.includePDF1 = settings.includePDiff = true;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    report.addResultsPage_s_ToPDFContext(settings, picture, picture, picture, "/a/before.pdf", "/a/after.pdf", "1",
                                         "1", clsPDFRasterParams(), clsPDFDifferenceParams(), 0.5, 100);
    report.CloseFile();
}

}  // namespace

TEST(ReportKilled, AKilledExportAndALaterOneLeaveOnlyTheReports)
{
    for (const bool unnamed : {true, false}) {
        SCOPED_TRACE(unnamed ? "unnamed file" : "hidden file");
        QTemporaryDir dir;
        const QString file = dir.filePath("Results.pdf");
        {
            QFile earlier(file);
            ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
            earlier.write("an earlier report");
        }
        QProcess writer;
        writer.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writer.start(QStringLiteral(REPORT_UNTIL_KILLED),
                     unnamed ? QStringList{file} : QStringList{file, QStringLiteral("hidden")});
        ASSERT_TRUE(writer.waitForStarted(60000));
        // Its word that pages went to the file; it then waits for its end.
        while (!writer.canReadLine())
            ASSERT_TRUE(writer.waitForReadyRead(120000)) << "the writer ended before it wrote";
        ASSERT_EQ(writer.readLine(), "writing\n");
        const QStringList during = everythingIn(dir.path());
        EXPECT_EQ(during.size(), unnamed ? 1 : 2) << during.join(" ").toStdString();
        const qint64 pid = writer.processId();
        ASSERT_EQ(::kill(pid_t(pid), SIGKILL), 0);
        ASSERT_TRUE(writer.waitForFinished(60000));
        EXPECT_EQ(writer.exitStatus(), QProcess::CrashExit);

        EXPECT_EQ(contents(file), "an earlier report");
        const QStringList left = everythingIn(dir.path());
        if (unnamed) {
            EXPECT_EQ(left, QStringList{"Results.pdf"});
        } else {
            ASSERT_EQ(left.size(), 2) << left.join(" ").toStdString();
            EXPECT_TRUE(left[0].startsWith(QStringLiteral(".quorvel-report-%1-").arg(pid)))
                << left[0].toStdString();
        }

        // The next export into the folder, as the killed one wrote.
        pdflib::PendingFile::setUnnamedFilesForTesting(unnamed);
        writeReport(dir.filePath("Second.pdf"));
        pdflib::PendingFile::setUnnamedFilesForTesting(true);
        EXPECT_EQ(everythingIn(dir.path()), (QStringList{"Results.pdf", "Second.pdf"}));
        EXPECT_EQ(contents(file), "an earlier report");
        EXPECT_GE(pdflib::Document::open(QFile::encodeName(dir.filePath("Second.pdf")).toStdString()).pageCount(), 1);
    }
}
