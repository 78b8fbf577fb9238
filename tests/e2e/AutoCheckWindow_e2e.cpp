// "Document Check" in the real program: the pair benchmarks/compare_pair.sh makes (a
// 36-page manual and a copy with words changed on pages 5 and 20) is checked from the
// control window's "Check All Pages"; screenshots in mid-check and after,
// the hotkey help over the Help icon, and a hotkey that shows the next page.
#include "ProgramWindowsE2e.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

namespace {

const QString kManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");

// The script beside compare_pair.sh that changes the words.
QString changeWords()
{
    return QStringLiteral(QUORVEL_BENCHMARKS_DIR "/change_words.js");
}

class AutoCheckWindowE2e : public e2e::ProgramWindowsE2e {
protected:
    // The pair of compare_pair.sh; false (with the reason) when it cannot be made.
    bool makePair(QString &why)
    {
        if (!QFile::exists(kManual)) {
            why = kManual + " is missing (scripts/install-deps.sh installs libtasn1-doc)";
            return false;
        }
        QFile::copy(kManual, scratchPath("a.pdf"));
        QProcess mutool;
        mutool.setProcessChannelMode(QProcess::MergedChannels);
        mutool.start("mutool", {"run", changeWords(),
                                scratchPath("a.pdf"), scratchPath("b.pdf"), "5", "20"});
        if (!mutool.waitForFinished(30000) || mutool.exitCode() != 0) {
            why = "mutool run change_words.js failed: " + QString::fromLocal8Bit(mutool.readAll());
            return false;
        }
        return true;
    }

};

// The list's rows in the window picture: page and value cells in the row colours.
bool isGreen(QRgb c) { return qGreen(c) > qRed(c) + 50 && qGreen(c) > qBlue(c) + 30; }
bool isRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 170 && qBlue(c) < 170 && qRed(c) > qGreen(c) + 40; }
// The progress bar's filled part (the palette's highlight, a blue).
bool isChunk(QRgb c) { return qBlue(c) > qRed(c) + 40 && qBlue(c) > 120; }

TEST_F(AutoCheckWindowE2e, CheckAllPagesListsEveryPageAndEndsIdle)
{
    QString why;
    if (!makePair(why))
        GTEST_SKIP() << qPrintable(why);
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 20000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    // The viewer goes off the screen until it is looked at; the control window to the left.
    ASSERT_TRUE(moveWindow(*viewer, {1280, 0}));
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    control = refreshed(*control);
    ASSERT_TRUE(control);
    // "Check All Pages" (16, 254 in the content) is enabled once the first pair is compared.
    const QRect checkAllPages(16, 254, 105, 22);
    ASSERT_TRUE(waitUntil([&] { return controlButtonEnabled(*control, checkAllPages); }, 20000, 300))
        << qPrintable(program().output());
    ASSERT_TRUE(clickControl(*control, checkAllPages.center()));
    std::optional<e2e::Window> check = waitForWindow("Document Check");
    ASSERT_TRUE(check) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*check, {400, 0}));
    ASSERT_TRUE(raiseWindow(*check));
    check = refreshed(*check);
    ASSERT_TRUE(check);
    EXPECT_EQ(check->rect.width(), 185);
    const QImage mid = screenshot(*check, "mid-check");
    ASSERT_FALSE(mid.isNull());

    // Idle: the bar is empty again and Cancel is off, every page listed.
    QImage after;
    const QRect bar(20, 53, 145, 16), list(20, 103, 145, check->rect.height() - 148);
    const bool idle = waitUntil(
        [&] {
            after = screenshot(*check, "polling");
            return !after.isNull() && e2e::countPixels(after, bar, isChunk) == 0 &&
                   e2e::countPixels(after, list, isGreen) > 150;
        },
        60000, 500);
    after = screenshot(*check, "after");
    ASSERT_TRUE(idle) << qPrintable(program().output());
    // Rows of unchanged pages are green; the two changed pages stand out from them.
    EXPECT_GT(e2e::countPixels(after, list, isGreen), 200);
    EXPECT_GT(e2e::countPixels(after, list, [](QRgb c) { return isRed(c) || (qGray(c) > 110 && qGray(c) < 160); }),
              10);
    // The first row's stripe.
    // (Right of the page cell: the raised window's list marks its current row there.)
    const QRgb stripe = after.pixel(120, 103 + 25);
    EXPECT_LT(std::abs(qGray(stripe) - 0xF0), 12) << std::hex << stripe;

    // Over the Help icon the hotkey help comes up; away from it, it goes.
    ASSERT_TRUE(xdotool({"mousemove", "--window", check->id, QString::number(153),
                         QString::number(check->rect.height() - 26)})
                    .ok);
    const std::optional<e2e::Window> help = waitForWindow("Hotkey Help", 5000);
    ASSERT_TRUE(help);
    EXPECT_EQ(help->rect.size(), QSize(358, 88));
    EXPECT_LT(help->rect.bottom(), check->rect.bottom());
    // Its text on a light ground: an unpainted window is all dark.
    const QImage helpShot = waitForPicture(*help, "hotkey-help", [](const QImage &s) {
        return e2e::countPixels(s, [](QRgb c) { return e2e::isDark(c); }) > 200 &&
               e2e::countPixels(s, [](QRgb c) { return qGray(c) > 180; }) > s.width() * s.height() / 2;
    });
    ASSERT_FALSE(helpShot.isNull());
    EXPECT_GT(e2e::countPixels(helpShot, [](QRgb c) { return e2e::isDark(c); }), 200);
    ASSERT_TRUE(xdotool({"mousemove", "--window", check->id, "90", "60"}).ok);
    EXPECT_TRUE(waitForWindowGone(*help));

    // The first row, then Ctrl+Down: the comparison goes to page 2, as the viewer says.
    ASSERT_TRUE(click(*check, {40, 103 + 25}));
    screenshot(*check, "row-clicked");
    ASSERT_TRUE(key(*check, "ctrl+Down"));
    screenshot(*check, "ctrl-down");
    ASSERT_TRUE(moveWindow(*viewer, {360, 0}));
    ASSERT_TRUE(raiseWindow(*viewer));
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);
    QString status;
    EXPECT_TRUE(waitForViewerStatus(*viewer, "Page 2 ", status)) << qPrintable(status);
    screenshot("whole-screen");
}

}  // namespace
