// The diagnostics windows of the real program: the debug window that --debug shows,
// and the error report window a failure nobody caught opens.
#include "harness/E2eTest.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

class ErrorReportE2e : public e2e::E2eTest {
protected:
    // Dark pixels (text) in a part of a window's picture.
    static qint64 textPixels(const QImage &shot, const QRect &part)
    {
        return e2e::countPixels(shot.copy(part), [](QRgb c) { return e2e::isDark(c); });
    }
    // Text in a white text area: dark pixels over a mostly white part.
    static bool showsText(const QImage &shot, const QRect &part, qint64 least)
    {
        const qint64 white = e2e::countPixels(shot.copy(part), [](QRgb c) { return e2e::isNear(c, qRgb(255, 255, 255), 12); });
        return white > part.width() * part.height() / 2 && textPixels(shot, part) >= least;
    }
    static bool blank(const QImage &shot, const QRect &part)
    {
        return showsText(shot, part, 0) && textPixels(shot, part) < 20;
    }
};

TEST_F(ErrorReportE2e, DebugOptionShowsTheLogInTheDebugWindow)
{
    ASSERT_TRUE(startProgram({"--debug"}));
    auto debug = waitForWindow("Debug", 15000);
    ASSERT_TRUE(debug);
    // Clear of the control window and the viewer, in front of them.
    ASSERT_TRUE(moveWindow(*debug, {740, 0}));
    ASSERT_TRUE(raiseWindow(*debug));
    debug = refreshed(*debug);
    ASSERT_TRUE(debug);
    EXPECT_GE(debug->rect.width(), 521);
    EXPECT_GE(debug->rect.height(), 530);

    // The messages of the start-up (library version, displays) arrive with the timer.
    const int bottom = debug->rect.height();
    const QRect textArea(30, bottom - 500, 440, 420);
    // The viewer and the control window open after it: it is brought to the front
    // until the picture is right.
    const QImage logged = waitForPicture(*debug, "log-shown", [&](const QImage &shot) {
        const bool shown = showsText(shot, textArea, 300);
        if (!shown)
            (void)raiseWindow(*debug);
        return shown;
    });
    ASSERT_FALSE(logged.isNull());
    // The buttons' row under the text area: "Quit" and "Memory" at the left, "Clear" at the right.
    EXPECT_GT(textPixels(logged, QRect(20, bottom - 40, 172, 20)), 20);
    EXPECT_GT(textPixels(logged, QRect(421, bottom - 40, 80, 20)), 10);

    ASSERT_TRUE(click(*debug, {461, bottom - 30}));  // Clear
    const QImage cleared = waitForPicture(*debug, "cleared", [&](const QImage &shot) {
        return blank(shot, textArea);
    });
    ASSERT_FALSE(cleared.isNull());

    ASSERT_TRUE(click(*debug, {152, bottom - 30}));  // Memory: one line, through the log
    const QImage memory = waitForPicture(*debug, "memory-line", [&](const QImage &shot) {
        return showsText(shot, QRect(textArea.topLeft(), QSize(440, 20)), 20);
    });
    ASSERT_FALSE(memory.isNull());
    EXPECT_TRUE(blank(memory, QRect(30, bottom - 440, 440, 360))) << "one line only";
}

TEST_F(ErrorReportE2e, AnEscapedFailureOpensTheReportWindow)
{
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_FAIL_AFTER_STARTUP", "1"}}));
    auto report = waitForWindow("An unexpected error occured", 15000);
    ASSERT_TRUE(report);
    ASSERT_TRUE(moveWindow(*report, {700, 0}));
    ASSERT_TRUE(raiseWindow(*report));
    report = refreshed(*report);
    ASSERT_TRUE(report);
    EXPECT_EQ(report->rect.width(), 523);
    const int bar = report->rect.height() - 547;  // the window's own menu bar
    EXPECT_GE(bar, 0);
    EXPECT_LT(bar, 40);

    // The start-up's windows may still open over it, and under load it paints late:
    // wait for the whole form, brought to the front until it shows.
    const QImage shot = waitForPicture(*report, "report", [&](const QImage &s) {
        const bool whole = textPixels(s, QRect(19, bar + 14, 483, 124)) > 1500
            && showsText(s, QRect(24, bar + 352, 460, 120), 200)
            && blank(s, QRect(26, bar + 176, 440, 130))
            && textPixels(s, QRect(300, bar + 507, 200, 23)) > 40;
        if (!whole)
            (void)raiseWindow(*report);
        return whole;
    });
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(textPixels(shot, QRect(19, bar + 14, 483, 124)), 1500) << "the apology";
    EXPECT_GT(textPixels(shot, QRect(20, bar + 151, 100, 20)), 30) << "Your Comments:";
    EXPECT_TRUE(showsText(shot, QRect(24, bar + 352, 460, 120), 200)) << "the program state";
    EXPECT_GT(textPixels(shot, QRect(20, bar + 508, 138, 20)), 30) << "Copy to Clipboard";
    EXPECT_GT(textPixels(shot, QRect(300, bar + 507, 200, 23)), 40) << "Prepare Email for support";
    EXPECT_TRUE(blank(shot, QRect(26, bar + 176, 440, 130))) << "no comments yet";

    ASSERT_TRUE(type(*report, "It broke & I waited"));
    ASSERT_TRUE(click(*report, {89, bar + 518}));  // Copy to Clipboard
    ASSERT_TRUE(waitUntil([&] { return clipboardText().contains("My Comments:"); }, 5000));
    const QString copied = clipboardText();
    EXPECT_TRUE(copied.startsWith("Varnholt Systems Quorvel 4 Version: "));
    EXPECT_TRUE(copied.contains("Application State:\nclsTracedError\n\na failure injected for a test run\n   "));
    EXPECT_TRUE(copied.contains("My Comments:\n" + QString(30, '-') + "\nIt broke & I waited\n"));
    // The stack names the throwing lambda as C++ does, without look-alike characters
    // the window's font may lack.
    EXPECT_TRUE(copied.contains("{lambda()#")) << qPrintable(copied);
    static const QRegularExpression lookAlikes(QStringLiteral("[\\x{FF01}-\\x{FF5E}\\x{2039}\\x{203A}]"));
    EXPECT_FALSE(copied.contains(lookAlikes)) << qPrintable(copied);
    EXPECT_TRUE(copied.endsWith("We value your input."));
    screenshot(*report, "commented");

    // Cancel is the left button of the pair, which ends at the form's right edge 502.
    ASSERT_TRUE(click(*report, {502 - 230, bar + 518}));
    if (!waitForWindowGone(*report)) {
        ADD_FAILURE() << "Cancel left the window open";
    }
    EXPECT_TRUE(program().isRunning()) << "the program goes on";
}

// On a desktop without a mail program the desktop's mail tool (xdg-email) only ends
// with status 3: "Prepare Email for support" says so in an alert instead of nothing.
TEST_F(ErrorReportE2e, PrepareEmailWithoutAMailProgramSaysSo)
{
    const QString bin = scratchPath("bin");
    ASSERT_TRUE(QDir().mkpath(bin));
    QFile tool(QDir(bin).filePath("xdg-email"));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\necho \"xdg-email: no method available for opening '$1'\" >&2\nexit 3\n");
    tool.close();
    ASSERT_TRUE(tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner));
    ASSERT_TRUE(startProgram({}, {{"QUORVEL_FAIL_AFTER_STARTUP", "1"},
                                  {"QUORVEL_TEST", ""},
                                  {"PATH", bin + ":" + qEnvironmentVariable("PATH")}}));
    auto report = waitForWindow("An unexpected error occured", 20000);
    ASSERT_TRUE(report) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*report, {700, 0}));
    ASSERT_TRUE(raiseWindow(*report));
    report = refreshed(*report);
    ASSERT_TRUE(report);
    const int bar = report->rect.height() - 547;
    const QImage shot = waitForPicture(*report, "report", [&](const QImage &s) {
        const bool drawn = textPixels(s, QRect(300, bar + 507, 200, 23)) > 40;
        if (!drawn)
            (void)raiseWindow(*report);
        return drawn;
    });
    ASSERT_FALSE(shot.isNull());

    // The alert has only a _NET_WM_NAME, which xdotool's name search misses: it is the
    // program's one new window.
    const auto programWindows = [this] {
        return xdotool({"search", "--onlyvisible", "--class", "quorvel"}).out.split('\n');
    };
    const QList<QByteArray> before = programWindows();
    ASSERT_TRUE(click(*report, {400, bar + 518}));  // Prepare Email for support
    std::optional<e2e::Window> alert;
    ASSERT_TRUE(waitUntil(
        [&] {
            for (const QByteArray &id : programWindows())
                if (!id.trimmed().isEmpty() && !before.contains(id))
                    if (const auto w = refreshed(e2e::Window{QString::fromLatin1(id.trimmed()), {}});
                        w && w->rect.width() < 700 && w->rect.height() < 500)
                        alert = w;
            return alert.has_value();
        },
        10000))
        << "no alert: " << qPrintable(program().output());
    const QImage told = waitForPicture(*alert, "no-mail-program", [&](const QImage &s) {
        return e2e::countPixels(s, [](QRgb c) { return e2e::isDark(c); }) > 1500;
    });
    ASSERT_FALSE(told.isNull()) << "the alert tells nothing";
    ASSERT_TRUE(key(*alert, "Return"));
    EXPECT_TRUE(waitForWindowGone(*alert));
    EXPECT_TRUE(program().isRunning());
}

}  // namespace
