// What ends the real program, and what keeps its windows on screen: it runs on
// after its last viewer closes and after a dialog is cancelled with no viewer open,
// until Quit; the last viewer's close button, while one is kept open, says why in
// its status line; the control window's close asks whether to quit; another
// program in front leaves the control window where it is.
#include "ChangedBlock.h"
#include "ProgramWindowsE2e.h"

#include <QProcess>
#include <QThread>

namespace {

const QString kTitle = QStringLiteral("a / b @ 100 %");

class QuitE2e : public e2e::ProgramWindowsE2e {
protected:
    void TearDown() override
    {
        if (mOther.state() != QProcess::NotRunning) {
            mOther.kill();
            mOther.waitForFinished(3000);
        }
        ProgramWindowsE2e::TearDown();
    }

    // The control window and the viewer of the two documents, apart from each other.
    bool startOnTheDocuments(std::optional<e2e::Window> &control, std::optional<e2e::Window> &viewer,
                             const QMap<QString, QString> &environment = {})
    {
        e2e::writeMovedSquarePair(scratchPath("a.pdf"), scratchPath("b.pdf"));
        if (!startProgram({scratchPath("a.pdf"), scratchPath("b.pdf")}, environment))
            return false;
        control = waitForControlWindow();
        viewer = waitForWindow(kTitle, 15000);
        if (!control || !viewer || !moveWindow(*control, {0, 0}) || !moveWindow(*viewer, {380, 0}))
            return false;
        control = refreshed(*control);
        viewer = refreshed(*viewer);
        return control && viewer;
    }

    // Still running a while after the step, its control window on screen.
    bool stillRunning()
    {
        QThread::msleep(1500);
        return program().isRunning() && !findWindows("Quorvel Control").empty();
    }

    // Another program's window, which takes the focus: ours are then not in front.
    std::optional<e2e::Window> anotherProgramInFront()
    {
        mOther.setProcessEnvironment(clientEnvironment());
        mOther.start("xmessage", {"-geometry", "+900+600", "-title", "Another program", "A file manager, say"});
        if (!mOther.waitForStarted(5000))
            return std::nullopt;
        const std::optional<e2e::Window> other = waitForWindow("Another program");
        if (!other || !xdotool({"windowfocus", "--sync", other->id}).ok)
            return std::nullopt;
        return other;
    }

    // The program's alerts carry its name as their title: the window so titled that is
    // no viewer (one without documents has that title too, and is wider).
    std::optional<e2e::Window> waitForQuestion()
    {
        std::optional<e2e::Window> found;
        waitUntil([&] {
            const e2e::ToolResult untitled = xdotool({"search", "--onlyvisible", "--name", "^Quorvel$"});
            for (const QByteArray &id : untitled.out.split('\n'))
                if (const auto w = refreshed(e2e::Window{QString::fromLatin1(id.trimmed()), {}});
                    w && !id.trimmed().isEmpty() && w->rect.width() > 100 && w->rect.width() < 600)
                    found = w;
            return found.has_value();
        });
        if (!found)
            ADD_FAILURE() << "no question came up";
        return found;
    }

    // The control window's check box "Keep one viewer window open" (14, 687 in its content).
    static constexpr QPoint kKeepOneViewerBox{22, 697};

    QProcess mOther;
};

TEST_F(QuitE2e, ClosingTheLastViewerThenCancellingComparePdfsLeavesItRunningUntilQuit)
{
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startOnTheDocuments(control, viewer)) << qPrintable(program().output());

    // Unticked with both documents loaded: the viewer stays until the user closes it.
    ASSERT_TRUE(clickControl(*control, kKeepOneViewerBox));
    QThread::msleep(300);
    ASSERT_FALSE(findWindows(kTitle).empty()) << "unticking closed the viewer";
    ASSERT_TRUE(closeWindow(*viewer));
    ASSERT_TRUE(waitForWindowGone(*viewer)) << "the viewer did not close";
    ASSERT_TRUE(stillRunning()) << "closing the last viewer ended the program\n" << qPrintable(program().output());
    const QImage afterViewer = waitForPicture(*control, "after-the-viewer-closed", [](const QImage &s) {
        return lightWithText(s, 500);
    });
    ASSERT_FALSE(afterViewer.isNull());
    EXPECT_GT(e2e::countPixels(afterViewer, [](QRgb c) { return e2e::isDark(c); }), 500);

    // Compare PDFs, and its first dialog cancelled, with no viewer open.
    ASSERT_TRUE(key(*control, "ctrl+o"));
    const std::optional<e2e::Window> dialog = waitForWindow("Select PDF file 1");
    ASSERT_TRUE(dialog) << qPrintable(program().output());
    screenshot(*dialog, "compare-pdfs");
    ASSERT_TRUE(key(*dialog, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*dialog));
    ASSERT_TRUE(stillRunning()) << "cancelling Compare PDFs ended the program\n" << qPrintable(program().output());
    EXPECT_TRUE(findWindows(kTitle).empty());

    // Only Quit ends it.
    control = refreshed(*control);
    ASSERT_TRUE(control);
    EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
}

TEST_F(QuitE2e, TheLastViewersCloseButtonSaysWhyItStays)
{
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startOnTheDocuments(control, viewer)) << qPrintable(program().output());
    QString status;
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 1 -", status)) << qPrintable(status);

    ASSERT_TRUE(closeWindow(*viewer));
    ASSERT_TRUE(waitForViewerStatus(*viewer, "stays open while", status, 3000)) << qPrintable(status);
    EXPECT_EQ(status, "The last viewer stays open while \"Keep one viewer window open\" is ticked");
    // A click on the line's empty left end lets go of the selection that read it.
    ASSERT_TRUE(click(*viewer, {130, menuBarHeight(*control) + 13}));
    ASSERT_TRUE(raiseWindow(*viewer));
    // The notice is written in the window's text colour across the top of the content,
    // on the light ground the selection left (it paints late under load).
    const QRect notice(120, 0, 700, 60);
    const QImage shot = waitForPicture(*viewer, "close-refused", [&](const QImage &s) {
        const bool shown = lightWithText(s.copy(notice), 300);
        if (!shown)
            (void)raiseWindow(*viewer);
        return shown;
    });
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(e2e::countPixels(shot, QRect(120, 0, 700, 60), [](QRgb c) { return e2e::isDark(c); }), 300);
    EXPECT_FALSE(findWindows(kTitle).empty());

    // A few seconds later the line tells the page's result again.
    ASSERT_TRUE(waitForViewerStatus(*viewer, "Page 1 -", status, 10000)) << qPrintable(status);
    EXPECT_TRUE(program().isRunning());
}

// Without the test mode's logged alerts: the question shows as the user sees it.
TEST_F(QuitE2e, TheControlWindowsCloseAsksWhetherToQuit)
{
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startOnTheDocuments(control, viewer, {{"QUORVEL_TEST", ""}})) << qPrintable(program().output());
    ASSERT_TRUE(waitUntil([&] { return findWindows("Welcome to Quorvel 4").empty(); }, 10000));

    // Cancel: nothing closes.
    ASSERT_TRUE(closeWindow(*control));
    std::optional<e2e::Window> question = waitForQuestion();
    ASSERT_TRUE(question) << qPrintable(program().output());
    ASSERT_TRUE(moveWindow(*question, {400, 300}));
    question = refreshed(*question);
    ASSERT_TRUE(question);
    const QImage asked = waitForPicture(*question, "quit-question", [&](const QImage &s) {
        const bool shown = lightWithText(s, 200);
        if (!shown)
            (void)raiseWindow(*question);
        return shown;
    });
    ASSERT_FALSE(asked.isNull());
    EXPECT_GT(e2e::countPixels(asked, [](QRgb c) { return e2e::isDark(c); }), 200);
    ASSERT_TRUE(key(*question, "Escape"));
    ASSERT_TRUE(waitForWindowGone(*question));
    ASSERT_TRUE(stillRunning()) << qPrintable(program().output());
    EXPECT_FALSE(findWindows(kTitle).empty());

    // Quit (the default button): the program ends cleanly.
    ASSERT_TRUE(closeWindow(*control));
    question = waitForQuestion();
    ASSERT_TRUE(question) << qPrintable(program().output());
    ASSERT_TRUE(key(*question, "Return"));
    EXPECT_EQ(program().waitForExit(10000), std::optional<int>(0)) << qPrintable(program().output());
}

TEST_F(QuitE2e, AnotherProgramInFrontLeavesTheControlWindowShown)
{
    std::optional<e2e::Window> control, viewer;
    ASSERT_TRUE(startOnTheDocuments(control, viewer)) << qPrintable(program().output());
    ASSERT_TRUE(raiseWindow(*viewer));
    ASSERT_TRUE(key(*viewer, "ctrl+alt+3"));  // the viewer in front of everything of ours
    ASSERT_TRUE(anotherProgramInFront()) << "xmessage did not come up";
    // A while for the control window to hide, which it must not do.
    QThread::msleep(1000);
    ASSERT_FALSE(findWindows("Quorvel Control").empty()) << "the control window hid while another program was in front";
    // Shown as it is, not raised: that is what is checked.
    const QImage shot = waitForPicture(*control, "another-program-in-front", [](const QImage &s) {
        return lightWithText(s, 500);
    });
    ASSERT_FALSE(shot.isNull());
    EXPECT_GT(e2e::countPixels(shot, [](QRgb c) { return e2e::isDark(c); }), 500);
    control = refreshed(*control);
    ASSERT_TRUE(control);
    EXPECT_TRUE(quitFrom(*control)) << qPrintable(program().output());
}

}  // namespace
