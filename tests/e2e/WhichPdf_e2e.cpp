// One document on the command line: the program asks "Which PDF ?"; Return and
// Escape answer nothing, and "PDF 2" clicked loads it as PDF 2.
#include "fixtures/PdfFixtures.h"
#include "ProgramWindowsE2e.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

namespace {

class WhichPdfE2e : public e2e::ProgramWindowsE2e {};

TEST_F(WhichPdfE2e, OneDocumentAsksAndPdf2LoadsItAsPdf2)
{
    PdfFixture::Page page;
    page.texts.push_back({"Helvetica", 24, 72, 700, "Only one"});
    QDir().mkpath(scratchPath("side"));
    PdfFixture::writeFixture(scratchPath("side/one.pdf"), {page});
    ASSERT_TRUE(startProgram({scratchPath("side/one.pdf")}));
    std::optional<e2e::Window> question = waitForWindow("Which PDF ?");
    ASSERT_TRUE(question) << qPrintable(program().output());
    // No window manager here: the question must be put apart and on top to be seen.
    ASSERT_TRUE(moveWindow(*question, {40, 300}));
    ASSERT_TRUE(raiseWindow(*question));
    question = refreshed(*question);
    ASSERT_TRUE(question);
    EXPECT_EQ(question->rect.size(), QSize(476, 124));

    // The icon at the top left, dark text to its right.
    const QImage shot = waitForPicture(*question, "question", [](const QImage &image) {
        return !e2e::boundsOf(image.copy(105, 13, 249, 40), [](QRgb c) { return e2e::isDark(c); }).isNull();
    });
    ASSERT_FALSE(shot.isNull());
    const QRect icon = e2e::boundsOf(shot.copy(20, 12, 64, 64), [](QRgb c) { return qGray(c) < 200; });
    EXPECT_GT(icon.width(), 32) << "the program's icon is drawn";

    // No button is the default or the cancel one: the question stays.
    ASSERT_TRUE(key(*question, "Return"));
    ASSERT_TRUE(key(*question, "Escape"));
    QThread::msleep(300);
    EXPECT_FALSE(findWindows("Which PDF ?").empty()) << "Return or Escape answered the question";

    ASSERT_TRUE(click(*question, {299 + 37, 85 + 10}));
    ASSERT_TRUE(waitForWindowGone(*question));

    // The document went to the PDF 2 side: quitting keeps its folder as PDF 2's last
    // folder, and PDF 1's stays unset.
    const std::optional<e2e::Window> window = waitForControlWindow();
    ASSERT_TRUE(window) << qPrintable(program().output());
    QThread::msleep(300);
    ASSERT_TRUE(quitFrom(*window)) << qPrintable(program().output());
    QFile prefs(QDir(program().home()).filePath(
        ".local/share/Varnholt Systems/Quorvel/Varnholt Systems Quorvel 4.plist"));
    ASSERT_TRUE(prefs.open(QIODevice::ReadOnly));
    const QString stored = QString::fromUtf8(prefs.readAll());
    // Folders are stored as base64 text.
    const QString folder = QString::fromLatin1(QFileInfo(scratchPath("side/one.pdf")).absolutePath().toUtf8().toBase64());
    EXPECT_TRUE(stored.contains("<key>lastUsedSourceFolder2</key>\n\t<string>" + folder + "</string>"))
        << qPrintable(stored);
    EXPECT_FALSE(stored.contains("<key>lastUsedSourceFolder1</key>\n\t<string>" + folder)) << qPrintable(stored);
}

}  // namespace
