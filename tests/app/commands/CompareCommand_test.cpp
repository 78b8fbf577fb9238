// "Compare PDFs...": the two dialogs, the remembered folders and the loading of both
// documents into a real coordinator.
#include "CommandsTestSupport.h"
#include "app/commands/CompareCommand.h"

#include <QFile>
#include <QTimer>

using modMenuCommands::compareFiles;

namespace {

// The two documents differ: comparing them finds differing pixels on page 1, while a compared with
// itself finds none.
class CompareTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        a = doc("one/a.pdf", textPages(2));
        b = doc("two/b.pdf", textPages(2, {1}));
    }
    QString a, b;
};

TEST_F(CompareTest, FirstDialogCancelledAsksNothingMoreAndChangesNothing)
{
    // Folder 2 gets a value and folder 1 stays empty, so the checks below would notice a cancel
    // that clears one or fills the other.
    modV4Globals::gLastUsedSourceFolder2 = folder("two");
    // The pause runs the event loop, and a timer due at once fires in any such run.
    QObject call;
    bool paused = false;
    QTimer::singleShot(0, &call, [&paused] { paused = true; });
    // No answers are queued, so the first dialog is cancelled. The command still returns true: a
    // cancel counts as handled. The 2000 ms pause belongs between the dialogs and must not happen
    // here.
    EXPECT_TRUE(compareFiles(*coordinator, 2000));
    EXPECT_FALSE(paused) << "a pause after a cancel";

    ASSERT_EQ(openDialogs->asked.size(), 1u);
    EXPECT_EQ(openDialogs->asked[0].title, "Select PDF file 1");
    EXPECT_EQ(openDialogs->asked[0].prompt, "Select PDF file 1");
    EXPECT_TRUE(openDialogs->asked[0].nameFilter.endsWith("(*.pdf *.ai)")) << qPrintable(openDialogs->asked[0].nameFilter);
    EXPECT_TRUE(modV4Globals::gLastUsedSourceFolder1.isEmpty());
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder2, dir.filePath("two"));
    // The floating windows are hidden for the dialogs and must come back even when the user
    // cancels at once.
    EXPECT_EQ(windows->calls, (QStringList{"showHideFloaters 0", "showHideFloaters 1"}));
}

TEST_F(CompareTest, SecondDialogCancelledRemembersOnlyTheFirstFolderAndKeepsTheComparison)
{
    loadPair(a, b);
    // Forgets the events of loading the pair, so that a "clear" counted below can come from the
    // command alone.
    observer.reset();
    const QString folder2 = modV4Globals::gLastUsedSourceFolder2;  // the coordinator's, from loading b
    const QString other = doc("three/c.pdf", textPages(1));
    // One answer for two dialogs: the second finds the queue empty, which is a cancel.
    openDialogs->answers = {other};
    EXPECT_TRUE(compareFiles(*coordinator, 0));

    EXPECT_EQ(openDialogs->asked.size(), 2u);
    EXPECT_EQ(openDialogs->asked[1].title, "Select PDF file 2");
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder1, dir.filePath("three"));
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder2, folder2);
    EXPECT_EQ(observer.count("clear"), 0);
    EXPECT_EQ(coordinator->getPDF1Path(), a);
    EXPECT_EQ(coordinator->getPDF2Path(), b);
    EXPECT_TRUE(windows->without("showHideFloaters").isEmpty());
}

TEST_F(CompareTest, InitialFoldersFollowTheRememberedFoldersThatStillExist)
{
    // folder() creates the first two, while gone is just a path where nothing exists.
    const QString one = folder("one"), two = folder("two"), gone = dir.filePath("gone");
    const struct {
        QString folder1, folder2, firstAt, secondAt;
    } cases[] = {
        {{}, {}, {}, {}},
        {one, {}, one, one},     // the second opens where the first did
        {one, two, one, two},
        {gone, {}, {}, {}},      // a folder that has gone counts as unset
        {gone, two, {}, two},
        {one, gone, one, one},
    };
    // Both globals are set anew in each round because the command itself overwrites folder 1 once
    // the first file is chosen. Take {gone, two}: the first dialog gets no folder and the second
    // opens in two. With {one, gone} the second falls back to one.
    for (const auto &c : cases) {
        modV4Globals::gLastUsedSourceFolder1 = c.folder1;
        modV4Globals::gLastUsedSourceFolder2 = c.folder2;
        // Emptied so that entries 0 and 1 are this round's two dialogs.
        openDialogs->asked.clear();
        // The first file comes from a third folder: the second dialog still opens in
        // the first dialog's folder.
        openDialogs->answers = {doc("elsewhere/x.pdf", textPages(1)), QString()};
        compareFiles(*coordinator, 0);
        ASSERT_EQ(openDialogs->asked.size(), 2u);
        EXPECT_EQ(openDialogs->asked[0].initialFolder, c.firstAt) << qPrintable(c.folder1 + "|" + c.folder2);
        EXPECT_EQ(openDialogs->asked[1].initialFolder, c.secondAt) << qPrintable(c.folder1 + "|" + c.folder2);
    }
}

TEST_F(CompareTest, BothChosenClearThenLoadInOrderAndCompare)
{
    // An Illustrator file is handed on like a PDF.
    const QString ai = dir.filePath("two/b.ai");
    ASSERT_TRUE(QFile::copy(b, ai));
    loadPair(a, b);
    observer.reset();
    openDialogs->answers = {a, ai};
    EXPECT_TRUE(compareFiles(*coordinator, 0));

    // The page selector returns to page 1 before the loads, and file 1 is loaded before file 2.
    EXPECT_EQ(windows->without("showHideFloaters"),
              (QStringList{"setPageSelectorPage 1", "loadPDF1 " + a, "loadPDF2 " + ai}));
    // value(0) yields an empty string when nothing was noted, so a missing event fails the check
    // instead of reading past the list.
    EXPECT_EQ(observer.events.value(0), "clear");
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder1, dir.filePath("one"));
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder2, dir.filePath("two"));
    ASSERT_TRUE(coordinator->getPDFsValid());
    EXPECT_EQ(coordinator->getPDF2Path(), ai);
    // The difference is made after the command has returned, so the pixel count is read once it
    // has arrived.
    EXPECT_TRUE(waitForDifference());
    settle();
    EXPECT_GT(coordinator->getNumDiffPixels(), 0);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(CompareTest, OneFileTwiceIsBothDocuments)
{
    openDialogs->answers = {a, a};
    compareFiles(*coordinator, 0);
    ASSERT_TRUE(coordinator->getPDFsValid());
    EXPECT_EQ(coordinator->getPDF1Path(), a);
    EXPECT_EQ(coordinator->getPDF2Path(), a);
    EXPECT_TRUE(waitForDifference());
    settle();
    EXPECT_EQ(coordinator->getNumDiffPixels(), 0);
}

TEST_F(CompareTest, AFileThatIsNoPdfOrHasGoneGetsTheLoadersAlert)
{
    const QString text = dir.filePath("two/notes.pdf");
    // The name ends in .pdf, so it is the content that gets this file refused.
    PdfFixture::writeNotPdf(text);
    // Never created, but its folder exists from the set-up and can still be remembered.
    const QString gone = dir.filePath("one/gone.pdf");
    openDialogs->answers = {gone, text};
    EXPECT_TRUE(compareFiles(*coordinator, 0));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the coordinator's alerts come after its step

    // One alert per file, in loading order: the failure of the first does not stop the second from
    // being tried.
    ASSERT_EQ(alerts.size(), 2) << qPrintable(alerts.join('\n'));
    EXPECT_TRUE(alerts[0].startsWith("gone.pdf is either not a PDF file, or cannot be read.")) << qPrintable(alerts[0]);
    EXPECT_TRUE(alerts[1].startsWith("notes.pdf is either not a PDF file, or cannot be read.")) << qPrintable(alerts[1]);
    EXPECT_FALSE(coordinator->getPDFsValid());
    // The folders are remembered all the same.
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder1, dir.filePath("one"));
    EXPECT_EQ(modV4Globals::gLastUsedSourceFolder2, dir.filePath("two"));
}

TEST_F(CompareTest, ThePauseLetsEventsRunAndHoldsTheSecondDialogBack)
{
    bool timerRan = false;
    bool ranBeforeSecondDialog = false;
    openDialogs->answers = {a, QString()};
    // The first dialog's title ends in 1 and starts a timer due at once; the second notes whether
    // it has fired. The fake dialogs run no event loop, so the timer needs the pause in between to
    // be heard.
    openDialogs->whileOpen = [&](const OpenDialogRequest &r) {
        if (r.title.endsWith('1'))
            QTimer::singleShot(0, [&] { timerRan = true; });
        else
            ranBeforeSecondDialog = timerRan;
    };
    compareFiles(*coordinator, 300);
    ASSERT_EQ(openDialogs->askedAtMs.size(), 2u);
    EXPECT_TRUE(ranBeforeSecondDialog);
    EXPECT_GE(openDialogs->askedAtMs[1] - openDialogs->askedAtMs[0], 300);
}

}  // namespace
