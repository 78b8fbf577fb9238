// "Document Check" in the real program: the pair benchmarks/compare_pair.sh makes (a
// 36-page manual and a copy with words changed on pages 5 and 20) is checked from the
// control window's "Check All Pages"; screenshots in mid-check and after,
// the hotkey help over the Help icon, and a hotkey that shows the next page.
#include "ProgramWindowsE2e.h"

#include <iostream>
#include "fixtures/PdfFixtures.h"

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

    // The scratch pair started, the viewer moved to viewerAt, the control window to the
    // screen's top left, and "Check All Pages" clicked once the first pair is compared:
    // "Document Check", which it opens; none (with the reason reported) when a step failed.
    std::optional<e2e::Window> checkAllPages(std::optional<e2e::Window> &control, std::optional<e2e::Window> &viewer,
                                            QPoint viewerAt)
    {
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}) || !(control = waitForControlWindow()) ||
            !(viewer = waitForWindow("a / b @ 100 %", 20000)) || !moveWindow(*viewer, viewerAt) ||
            !moveWindow(*control, {0, 0}) || !(control = refreshed(*control))) {
            ADD_FAILURE() << "no control window and viewer in place: " << qPrintable(program().output());
            return std::nullopt;
        }
        // "Check All Pages" (16, 254 in the content) is enabled once the first pair is compared.
        const QRect button(16, 254, 105, 22);
        if (!waitUntil([&] { return controlButtonEnabled(*control, button); }, 20000, 300) ||
            !clickControl(*control, button.center())) {
            ADD_FAILURE() << "Check All Pages stayed disabled: " << qPrintable(program().output());
            return std::nullopt;
        }
        return waitForWindow("Document Check");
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
    // The viewer goes off the screen until it is looked at; the control window to the left.
    std::optional<e2e::Window> control, viewer;
    std::optional<e2e::Window> check = checkAllPages(control, viewer, {1280, 0});
    ASSERT_TRUE(check) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*check, {400, 0}));
    ASSERT_TRUE(raiseWindow(*check));
    check = refreshed(*check);
    ASSERT_TRUE(check);
    EXPECT_GE(check->rect.width(), 185) << "the form's width, or wider for its title";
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
    // The first row is selected once the check ends: the keys start from it.
    const QRgb first = after.pixel(120, 103 + 25);
    EXPECT_GT(qBlue(first), qRed(first) + 60) << std::hex << first;

    // Over the Help icon (32 from the window's right edge) the hotkey help comes up,
    // above it; away from it, it goes.
    ASSERT_TRUE(xdotool({"mousemove", "--window", check->id, QString::number(check->rect.width() - 32),
                         QString::number(check->rect.height() - 26)})
                    .ok);
    // Its text on a light ground: an unpainted window is all dark. The help closes
    // itself after a few seconds, so it is looked at with the program held.
    const std::optional<Caught> caught = catchInPassing("Hotkey Help", "hotkey-help", [](const QImage &s) {
        return e2e::countPixels(s, [](QRgb c) { return e2e::isDark(c); }) > 200 &&
               e2e::countPixels(s, [](QRgb c) { return qGray(c) > 180; }) > s.width() * s.height() / 2;
    });
    ASSERT_TRUE(caught) << qPrintable(program().output());
    const std::optional<e2e::Window> help = caught->window;
    const QImage &helpShot = caught->picture;
    EXPECT_EQ(help->rect.size(), QSize(358, 88));
    EXPECT_LT(help->rect.bottom(), check->rect.bottom() - 26) << "above its button";
    EXPECT_LE(std::abs(help->rect.center().x() - (check->rect.left() + check->rect.width() - 32)), 2)
        << "centred on its button";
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

// The window's keys work whenever it is active, without a click in its list: a small
// pair checked, the keyboard taken from the list to the Mode pop-up, the control window
// made active and Document Check again by the keyboard's focus alone (as Alt+Tab does,
// the pointer far from it): Down selects the row below the list's current one (page
// 2's) and Ctrl+Down shows the page after it.
TEST_F(AutoCheckWindowE2e, ItsKeysWorkOnceItIsActiveWithoutAClick)
{
    std::vector<PdfFixture::Page> pages(3), changed(3);
    for (int i = 0; i < 3; ++i) {
        pages[size_t(i)].texts.push_back({"Helvetica", 24, 72, 700, "Page " + std::to_string(i + 1)});
        changed[size_t(i)] = pages[size_t(i)];
    }
    changed[1].texts.push_back({"Helvetica", 24, 72, 500, "A change"});
    PdfFixture::writeFixture(scratchPath("a.pdf"), pages);
    PdfFixture::writeFixture(scratchPath("b.pdf"), changed);
    ASSERT_TRUE(startWindowManager());
    std::optional<e2e::Window> control, viewer;
    std::optional<e2e::Window> check = checkAllPages(control, viewer, {360, 0});
    ASSERT_TRUE(check) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*check, {1080, 300}));
    check = refreshed(*check);
    ASSERT_TRUE(check);
    const QRect list(20, 103, 145, check->rect.height() - 148);
    // Three rows: the two unchanged pages' green figures and the changed one's.
    const QImage idle = waitForPicture(*check, "checked", [&](const QImage &s) {
        return e2e::countPixels(s, list, isGreen) > 20 && e2e::countPixels(s, list, isRed) > 10;
    }, 30000);
    ASSERT_FALSE(idle.isNull()) << qPrintable(program().output());
    // Tab takes the keyboard from the list to the "?" button; then the control window
    // takes it, and the keyboard alone goes back to Document Check (the pointer stays
    // over the control window: over the list it would hand the list the keys).
    ASSERT_TRUE(xdotool({"mousemove", "--window", control->id, "200", "600"}).ok);
    ASSERT_TRUE(key(*check, "Tab"));
    ASSERT_TRUE(key(*control, "shift"));
    ASSERT_TRUE(key(*check, "Down"));
    ASSERT_TRUE(key(*check, "ctrl+Down"));
    screenshot(*check, "keys");
    QString status;
    EXPECT_TRUE(waitForViewerStatus(*viewer, "Page 3 ", status)) << qPrintable(status);
}

// The "?" button pressed from the keyboard (Tab from the list, Space), the pointer far
// away over the control window, at the top of the screen: the hotkey help opens beside
// the button, above it, wholly on the screen, as it does for the pointer.
TEST_F(AutoCheckWindowE2e, TheHotkeyHelpByKeyboardOpensBesideItsButton)
{
    PdfFixture::writeFixture(scratchPath("a.pdf"), {PdfFixture::Page{}});
    PdfFixture::writeFixture(scratchPath("b.pdf"), {PdfFixture::Page{}});
    ASSERT_TRUE(startWindowManager());
    std::optional<e2e::Window> control, viewer;
    std::optional<e2e::Window> check = checkAllPages(control, viewer, {360, 0});
    ASSERT_TRUE(check) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*check, {900, 200}));
    QThread::msleep(1500);
    check = refreshed(*check);
    ASSERT_TRUE(check);
    ASSERT_TRUE(xdotool({"mousemove", "--window", control->id, "100", "5"}).ok);
    ASSERT_TRUE(key(*check, "Tab"));
    ASSERT_TRUE(key(*check, "space"));
    const std::optional<Caught> caught = catchInPassing("Hotkey Help", "hotkey-help-by-keys", [](const QImage &s) {
        return e2e::countPixels(s, [](QRgb c) { return e2e::isDark(c); }) > 200;
    });
    ASSERT_TRUE(caught) << qPrintable(program().output());
    const QRect help = frameRect(caught->window);
    const QRect button(check->rect.left() + check->rect.width() - 44, check->rect.bottom() - 37, 24, 24);
    std::cout << "Hotkey Help by keys at " << help.x() << "," << help.y() << " " << help.width() << "x"
              << help.height() << ", its button at " << button.x() << "," << button.y() << "\n";
    EXPECT_TRUE(QRect(QPoint(0, 0), screenSize()).contains(help)) << "on the screen";
    EXPECT_LE(help.bottom(), button.top()) << "above its button";
    EXPECT_GE(help.bottom(), button.top() - 40) << "beside its button";
    // Centred on it (the button's place is read from the form, give or take its width).
    EXPECT_LE(std::abs(help.center().x() - button.center().x()), button.width());
}

}  // namespace
