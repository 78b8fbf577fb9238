// A document written page by page as it is made against the same document saved whole:
// every page draws to the same pixels, the file is clean, and one never finished is gone.
#include "fixtures/PageDrawings.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

const char *const kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// Noise over a gradient: a picture that deflates to little gain, so its stream is long.
QImage noisyPicture(int w, int h, unsigned seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1664525u + 1013904223u;
            img.setPixel(x, y, qRgb((x * 255) / w, int(seed >> 24), (y * 255) / h));
        }
    return img;
}

// Three pages: text in an embedded and a base-14 font, pictures (one twice), art.
void writePages(pdflib::Writer &w)
{
    const std::string sans = w.unicodeFont(kDejaVu);
    const std::string helv = w.font("Helvetica");
    const std::string a = w.image(noisyPicture(120, 80, 1));
    const std::string b = w.image(noisyPicture(33, 47, 2));
    QImage argb(40, 30, QImage::Format_ARGB32);
    argb.fill(qRgba(10, 200, 30, 255));
    const std::string c = w.image(argb);
    for (int i = 0; i < 3; ++i) {
        pdflib::PageSpec page;
        page.mediaBox = PdfRect(0, 300 + 10 * i, 400.5, 0);
        page.cropBox = PdfRect(10, 290, 390, 5);
        page.content = "q 0.2 0.4 0.8 rg 20 20 100 60 re f Q\n" + w.text(sans, 14, 30, 250, "Größe ελληνικά " + std::to_string(i)) +
                       w.text(helv, 10, 30, 230, "Helvetica") + "q 120 0 0 80 150 120 cm /" + (i == 1 ? b : a) +
                       " Do Q\nq 40 0 0 30 300 40 cm /" + c + " Do Q\n";
        w.addPage(page);
    }
    w.setInfo("Title", "streamed");
}

}  // namespace

TEST(StreamedWriter, DrawsAsTheDocumentSavedWholeAndIsClean)
{
    ASSERT_TRUE(QFileInfo(QString::fromLatin1(kDejaVu)).isFile()) << "scripts/install-deps.sh installs fonts-dejavu-core";
    QTemporaryDir dir;
    const std::string whole = dir.filePath("whole.pdf").toStdString();
    const std::string streamed = dir.filePath("streamed.pdf").toStdString();
    {
        pdflib::Writer w;
        writePages(w);
        w.save(whole);
    }
    {
        pdflib::Writer w;
        pdflib::StreamOptions options;
        options.bytesInFlight = 1;  // every picture waits for the one before it
        w.streamTo(streamed, options);
        writePages(w);
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(streamed))) << "named only when whole";
        EXPECT_THROW(w.save(dir.filePath("other.pdf").toStdString()), pdflib::PdfError);
        EXPECT_THROW(w.addAnnotation(0, {}), pdflib::PdfError);
        w.finishStream();
    }
    const std::vector<QImage> expected = drawEveryPage(whole, 1.5), got = drawEveryPage(streamed, 1.5);
    ASSERT_EQ(got.size(), 3u);
    ASSERT_EQ(expected.size(), got.size());
    for (size_t i = 0; i < got.size(); ++i) {
        ASSERT_FALSE(got[i].isNull());
        EXPECT_TRUE(got[i] == expected[i]) << "page " << i + 1;
        // The pictures are drawn: the noisy one's rows are far from white.
        int coloured = 0;
        for (int x = 0; x < got[i].width(); ++x)
            coloured += qBlue(got[i].pixel(x, got[i].height() - int(160 * 1.5))) < 200 ? 1 : 0;
        EXPECT_GT(coloured, 100) << "page " << i + 1;
    }
    ASSERT_FALSE(QStandardPaths::findExecutable("qpdf").isEmpty()) << "scripts/install-deps.sh installs qpdf";
    QProcess qpdf;
    qpdf.start("qpdf", {"--check", QString::fromStdString(streamed)});
    ASSERT_TRUE(qpdf.waitForFinished(20000));
    EXPECT_EQ(qpdf.exitCode(), 0) << qpdf.readAll().toStdString();
}

TEST(StreamedWriter, AFileNeverFinishedLeavesNothingAndOneThatCannotBeMadeThrows)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("half.pdf");
    {
        pdflib::Writer w;
        w.streamTo(file.toStdString());
        writePages(w);
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty());
    pdflib::Writer w;
    EXPECT_THROW(w.streamTo(dir.filePath("missing/x.pdf").toStdString()), pdflib::PdfError);
}
