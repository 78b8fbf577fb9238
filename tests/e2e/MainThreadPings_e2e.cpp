// The main thread answers the window manager's pings within half a second whatever a
// small file makes the library do: with a page of millions of cheap operators as PDF 1
// and "Text differences" open, through "Check All Pages" of a page tree listing one
// page a million times, and with "Text differences" showing two pages whose text is
// one line of 8,000,000 characters (one string; a million codes of eight characters
// each), with the marks of a page of 100,000 notes, each over the whole page, shown
// with "Comments", and while a page of 120,000 Type 3 fonts, each with resources of its
// own, is opened and shown; and Ctrl+Q then ends the program within 3 s, with 0.
#include "ProgramWindowsE2e.h"
#include "fixtures/FullPageNotesFixture.h"
#include "fixtures/LinesPage.h"
#include "fixtures/LongTextFixtures.h"
#include "fixtures/MainThreadFixtures.h"

#include <QThread>

namespace {

// In the plain build; the sanitizers' program does its own work several times slower.
const int kLongestPingMs = e2e::patient(500);
// The sanitizers' program (a debug build, ten times slower on the main thread's share)
// runs the same path on a tenth of the pages: there the run is for what the sanitizers
// find, the promise at a million pages is the plain build's.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kRepeatedPages = 100000;
constexpr int kLongLineCodes = 10000;
constexpr int kType3Fonts = 12000;
#else
constexpr int kRepeatedPages = 1000000;
constexpr int kLongLineCodes = 1000000;
constexpr int kType3Fonts = 120000;
#endif

class MainThreadPingsE2e : public e2e::ProgramWindowsE2e {
protected:
    // Every ping answered within kLongestPingMs (the longest wait is kept as the run's
    // longestPingMs), and enough of them sent to tell.
    void everyPingAnsweredAtOnce(const e2e::WindowPings &pings)
    {
        const int longest = pings.longestMs(), answered = pings.answered();
        RecordProperty("longestPingMs", longest);
        EXPECT_LT(longest, kLongestPingMs) << answered << " pings answered";
        EXPECT_GT(answered, 10);
    }

    // A pair of one-line pages of 8,000,000 characters each (a hundredth under the
    // sanitizers), one of them changed, with "Text differences" opened at once: Ctrl+Q
    // while the texts are still on their way, or once both panes show them (their
    // changed line tinted all along).
    void longLinesPair(bool quitOnceShown)
    {
        constexpr int kCodes = kLongLineCodes;
        ASSERT_TRUE(PdfFixture::writeLongStringPage(scratchPath("a.pdf"), 8 * kCodes, 4 * kCodes + 3));
        ASSERT_TRUE(PdfFixture::writeMappedCodesPage(scratchPath("b.pdf"), kCodes));
        ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
        const std::optional<e2e::Window> control = waitForControlWindow();
        ASSERT_TRUE(control) << qPrintable(program().output());
        const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 30000);
        ASSERT_TRUE(viewer) << qPrintable(program().output());
        const std::unique_ptr<e2e::WindowPings> pings = watchPings(*control);
        ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
        std::optional<e2e::Window> diffs = waitForWindow("Text differences");
        ASSERT_TRUE(diffs) << qPrintable(program().output());
        if (quitOnceShown) {
            ASSERT_TRUE(moveWindow(*diffs, {0, 0}));
            ASSERT_TRUE(raiseWindow(*diffs));
            diffs = refreshed(*diffs);
            ASSERT_TRUE(diffs);
            const auto tint = [](QRgb c) { return e2e::isNear(c, qRgb(0xFA, 0xFA, 0x00), 24); };
            const QImage shot = waitForPicture(*diffs, "shown", [&](const QImage &img) {
                const int third = img.width() / 3;
                return e2e::countPixels(img, QRect(0, 0, third, img.height()), tint) > 2000 &&
                       e2e::countPixels(img, QRect(2 * third, 0, third, img.height()), tint) > 2000;
            }, e2e::patient(60000));
            ASSERT_FALSE(shot.isNull()) << qPrintable(program().output());
            everyPingAnsweredAtOnce(*pings);
        } else {
            // Too soon for many pings: none may have waited long.
            EXPECT_LT(pings->longestMs(), kLongestPingMs) << pings->answered() << " pings answered";
        }
        quitsWithin3s(quitOnceShown ? *diffs : *viewer);
    }
};

TEST_F(MainThreadPingsE2e, ACheapOperatorsPageWithTextDifferencesOnHoldsNeitherAPingNorTheQuit)
{
    // Some ten seconds of the library's reading for the text alone.
    ASSERT_TRUE(PdfFixture::writeCheapOperatorsPage(scratchPath("a.pdf"), 40000000));
    PdfFixture::writeFixture(scratchPath("b.pdf"), PdfFixture::linesPage({"Cheap operators"}));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    // The key works in a window with the menu bar once a viewer shows the pair.
    const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 30000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+t"));
    const std::optional<e2e::Window> diffs = waitForWindow("Text differences");
    ASSERT_TRUE(diffs) << qPrintable(program().output());

    const std::unique_ptr<e2e::WindowPings> pings = watchPings(*control);
    QThread::msleep(4000);  // the page's text is being read
    screenshot(*diffs, "reading");
    everyPingAnsweredAtOnce(*pings);
    quitsWithin3s(*viewer);
}

TEST_F(MainThreadPingsE2e, CheckAllPagesOfAMillionEntryPageTreeHoldsNeitherAPingNorTheQuit)
{
    for (const char *name : {"a.pdf", "b.pdf"})
        ASSERT_TRUE(PdfFixture::writeRepeatedPageTree(scratchPath(name), kRepeatedPages));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    const std::optional<e2e::Window> viewer = viewerOfThePair(20000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*control, {0, 0}));
    control = refreshed(*control);
    ASSERT_TRUE(control);
    // "Check All Pages" (16, 254 in the content) is enabled once the first pair is compared.
    const QRect button(16, 254, 105, 22);
    ASSERT_TRUE(waitUntil([&] { return controlButtonEnabled(*control, button); }, 20000, 300))
        << qPrintable(program().output());

    const std::unique_ptr<e2e::WindowPings> pings = watchPings(*control);
    QThread::msleep(300);
    ASSERT_TRUE(clickControl(*control, button.center()));
    const std::optional<e2e::Window> check = waitForWindow("Document Check");
    QThread::msleep(3000);  // the check starts and goes through its first pairs
    if (check)
        screenshot(*check, "checking");
    everyPingAnsweredAtOnce(*pings);
    quitsWithin3s(*viewer);
}

TEST_F(MainThreadPingsE2e, APageOfAHundredThousandType3FontsOpenedAndShownHoldsNeitherAPingNorTheQuit)
{
    ASSERT_TRUE(PdfFixture::writeType3FontsPage(scratchPath("a.pdf"), kType3Fonts));
    PdfFixture::writeFixture(scratchPath("b.pdf"), PdfFixture::linesPage({"One font"}));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    // From before the file is read on through its first page pair's import and drawing.
    const std::unique_ptr<e2e::WindowPings> pings = watchPings(*control);
    const std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", e2e::patient(60000));
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    QThread::msleep(2000);  // the pair is compared
    screenshot(*viewer, "shown");
    everyPingAnsweredAtOnce(*pings);
    quitsWithin3s(*viewer);
}

TEST_F(MainThreadPingsE2e, TwoPagesOfOneLineOfMillionsOfCharactersShownInTextDifferencesHoldNeitherAPingNorTheQuit)
{
    longLinesPair(true);
}

TEST_F(MainThreadPingsE2e, TwoPagesOfOneLineOfMillionsOfCharactersOnTheirWayIntoTextDifferencesHoldNotTheQuit)
{
    longLinesPair(false);
}

TEST_F(MainThreadPingsE2e, CommentsShownOverAPageOfAHundredThousandFullPageNotesHoldNeitherAPingNorTheQuit)
{
    ASSERT_TRUE(PdfFixture::writeFullPageNotes(scratchPath("a.pdf"), 100000));
    PdfFixture::writeFixture(scratchPath("b.pdf"), PdfFixture::linesPage({"No notes"}));
    ASSERT_TRUE(startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}));
    const std::optional<e2e::Window> control = waitForControlWindow();
    ASSERT_TRUE(control) << qPrintable(program().output());
    std::optional<e2e::Window> viewer = waitForWindow("a / b @ 100 %", 30000);
    ASSERT_TRUE(viewer) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*viewer, {0, 0}));
    viewer = refreshed(*viewer);
    ASSERT_TRUE(viewer);
    const std::unique_ptr<e2e::WindowPings> pings = watchPings(*control);
    ASSERT_TRUE(key(*viewer, "ctrl+shift+alt+c"));
    const std::optional<e2e::Window> comments = waitForWindow("Comments");
    ASSERT_TRUE(comments) << qPrintable(program().output());
    // The notes' yellow over the page, wherever Comments was placed.
    const auto yellowish = [](QRgb c) { return qRed(c) > qBlue(c) + 60 && qGreen(c) > qBlue(c) + 60; };
    ASSERT_TRUE(raiseWindow(*viewer));
    const QImage shown = waitForPicture(*viewer, "marks-shown", [&](const QImage &img) {
        return e2e::countPixels(img, yellowish) > 20000;
    }, e2e::patient(30000));
    ASSERT_FALSE(shown.isNull()) << qPrintable(program().output());
    QThread::msleep(2000);  // the viewer and Comments drawn again as the windows settle
    everyPingAnsweredAtOnce(*pings);
    quitsWithin3s(*viewer);
}

}  // namespace
