/*
 * Checks how files handed over one at a time are gathered until a countdown ends and are then
 * given to PDF 1 and PDF 2. Most cases hand files to clsFileDropTimer, move a manual clock forward
 * and compare the calls FakeShell recorded, with file facts taken from a table instead of the
 * disk. The OpenDocumentTest cases enter through App's open-document event, which also routes
 * settings and page maps. The last two cases use the real disk: one with the real countdown on the
 * event loop, the other with the real control window and comparison.
 */
#include "FakeShell.h"
#include "app/App.h"
#include "engine/coordinator/clsRasterizationManager.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "fixtures/PdfFixtures.h"
#include "windows/controller/clsControlWindowRole.h"
#include "windows/controller/winController.h"
#include "app/DropCountdown.h"
#include "foundation/FileFacts.h"
#include "app/clsFileDropTimer.h"
#include "foundation/modDebug.h"
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

namespace {

// A countdown on a hand-driven clock.
class ManualCountdown final : public DropCountdown {
public:
    // A restart replaces the deadline instead of adding to it: at 400 with a period of 500 the new
    // deadline is 900, and the earlier one is forgotten.
    void restart(int periodMs, std::function<void()> onFire) override
    {
        mDeadline = mNow + periodMs;
        mOnFire = std::move(onFire);
        mRunning = true;
        ++restarts;
    }
    void stop() override { mRunning = false; }
    bool isRunning() const override { return mRunning; }

    // Fires when the deadline is reached exactly or passed, and once at most per call, however
    // large the step. mRunning is cleared before the callback, so isRunning answers false inside
    // it and a nested advance does not fire the same countdown again.
    void advance(int ms)
    {
        mNow += ms;
        if (mRunning && mNow >= mDeadline) {
            mRunning = false;
            mOnFire();
        }
    }
    int restarts = 0;

private:
    qint64 mNow = 0;
    qint64 mDeadline = 0;
    bool mRunning = false;
    std::function<void()> mOnFire;
};

// By default an existing file that is no folder and has no dates. The rule table fills it by
// position: exists, folder, created, modified.
struct FakeFile {
    bool exists = true;
    bool folder = false;
    QDateTime created;
    QDateTime modified;
};

// A path that is not in files answers like a default FakeFile, so it exists. A missing file has to
// be entered explicitly, with gone().
class FakeFacts final : public FileFacts {
public:
    QHash<QString, FakeFile> files;
    bool exists(const QString &p) const override { return files.value(p).exists; }
    bool isFolder(const QString &p) const override { return files.value(p).folder; }
    QDateTime created(const QString &p) const override { return files.value(p).created; }
    QDateTime modified(const QString &p) const override { return files.value(p).modified; }
};

// Collects log lines while a test runs.
class LogCatcher final : public ifDebugReceiver {
public:
    // modDebug is given a plain pointer to this object, so the destructor has to take it back
    // before the object goes.
    LogCatcher() { modDebug::subscribe(this); }
    ~LogCatcher() override { modDebug::unSubscribe(this); }
    void handleMessage(const QString &message) override { lines.append(message); }
    QStringList lines;
};

FakeFile gone()
{
    FakeFile f;
    f.exists = false;
    return f;
}

FakeFile folderFile()
{
    FakeFile f;
    f.folder = true;
    return f;
}

// Noon on a day of one fixed month. Only the order counts: at(1) is earlier than at(9).
QDateTime at(int day)
{
    return QDateTime(QDate(2024, 1, day), QTime(12, 0));
}

class FileDropTimerTest : public ::testing::Test {
protected:
    void SetUp() override { modDebug::gDebuggingON = true; }

    // The facts are entered before the timer gets the path, because the timer already looks at
    // them on adding, to refuse folders. Facts entered earlier for the same path win over the
    // argument, so a test that reuses a path with other facts must clear the table first.
    void hand(const QString &path, FakeFile file = {})
    {
        if (!facts.files.contains(path))
            facts.files.insert(path, file);
        timer.addFolderItem(path);
    }
    // The prefix matches loadPDF1 and loadPDF2 and leaves out questions, alerts and error reports.
    QStringList loads() const { return env.callsStartingWith("load"); }

    FakeShell env;
    FakeFacts facts;
    ManualCountdown clock;
    // Declared after the facts and the clock it works with, so that it is built last and destroyed
    // first.
    clsFileDropTimer timer{facts, clock};
};

TEST_F(FileDropTimerTest, FilesWithinTheDelayArePairedAndTheCountdownRestarts)
{
    // The first file sets the deadline to 500. The second arrives at 400 and moves it to 900, so
    // nothing happens at 800 and both files are loaded at 900.
    hand("/d/b.pdf");
    clock.advance(400);
    EXPECT_TRUE(env.calls.isEmpty());
    hand("/d/A.pdf");  // 400 ms after the first: joins it, the countdown starts again
    clock.advance(400);
    EXPECT_TRUE(env.calls.isEmpty()) << "fired 500 ms after the first file instead of the last";
    clock.advance(100);
    // Rule 0 (no key stored), letter case ignored: A.pdf sorts first.
    EXPECT_EQ(loads(), (QStringList{"loadPDF1 /d/A.pdf", "loadPDF2 /d/b.pdf"}));
    EXPECT_TRUE(timer.filesBeingAccumulated().isEmpty());
    EXPECT_FALSE(timer.isCounting());
}

TEST_F(FileDropTimerTest, RuleTableWithItsTies)
{
    struct Case {
        qint64 rule;
        QString first, second;
        FakeFile a, b;
        QString expectedPdf1;  // empty: nothing chosen
    };
    const FakeFile plain{true, false, at(1), at(1)};
    // The rows show what each rule makes PDF 1: 0 the first name, 1 the last name, 2 the earlier
    // created, 3 the later created, 4 the earlier modified, 5 the later modified. Names are
    // compared without their folders, so /x/same.pdf and /y/same.pdf tie. A tie goes to the file
    // handed over second, and equal creation dates do not fall back on the modification dates.
    const Case cases[] = {
        {0, "/x/b.pdf", "/y/A.pdf", plain, plain, "/y/A.pdf"},
        {1, "/x/b.pdf", "/y/A.pdf", plain, plain, "/x/b.pdf"},
        {0, "/x/same.pdf", "/y/same.pdf", plain, plain, "/y/same.pdf"},  // tie: the second
        {1, "/x/same.pdf", "/y/SAME.pdf", plain, plain, "/y/SAME.pdf"},
        {2, "/x/a.pdf", "/x/b.pdf", {true, false, at(1), at(9)}, {true, false, at(2), at(1)}, "/x/a.pdf"},
        {3, "/x/a.pdf", "/x/b.pdf", {true, false, at(1), at(9)}, {true, false, at(2), at(1)}, "/x/b.pdf"},
        {2, "/x/a.pdf", "/x/b.pdf", {true, false, at(3), at(1)}, {true, false, at(3), at(2)}, "/x/b.pdf"},
        {3, "/x/a.pdf", "/x/b.pdf", {true, false, at(3), at(1)}, {true, false, at(3), at(2)}, "/x/b.pdf"},
        {4, "/x/a.pdf", "/x/b.pdf", {true, false, at(9), at(1)}, {true, false, at(1), at(2)}, "/x/a.pdf"},
        {5, "/x/a.pdf", "/x/b.pdf", {true, false, at(9), at(1)}, {true, false, at(1), at(2)}, "/x/b.pdf"},
        {5, "/x/a.pdf", "/x/b.pdf", {true, false, at(9), at(5)}, {true, false, at(1), at(2)}, "/x/a.pdf"},
        {4, "/x/a.pdf", "/x/b.pdf", {true, false, at(1), at(4)}, {true, false, at(1), at(4)}, "/x/b.pdf"},
        // A date the file system cannot give counts as a tie.
        {2, "/x/a.pdf", "/x/b.pdf", {true, false, QDateTime(), at(1)}, {true, false, at(2), at(1)}, "/x/b.pdf"},
        // A stored rule outside 0..5 is rule 0.
        {7, "/x/b.pdf", "/x/a.pdf", plain, plain, "/x/a.pdf"},
        {-1, "/x/b.pdf", "/x/a.pdf", plain, plain, "/x/a.pdf"},
    };
    for (const Case &c : cases) {
        env.calls.clear();
        // Paths such as /x/a.pdf return in later rows with other dates, and hand() would keep the
        // old ones.
        facts.files.clear();
        modV4Globals::gThePrefs->putPref("pdf1SelectionOp", QVariant::fromValue<qint64>(c.rule));
        hand(c.first, c.a);
        hand(c.second, c.b);
        clock.advance(500);
        // The file that was not chosen must go to PDF 2, so each row checks both sides.
        const QString other = c.expectedPdf1 == c.first ? c.second : c.first;
        const QStringList expected = c.expectedPdf1.isEmpty()
                                         ? QStringList{"loadPDF1 (none)", "loadPDF2 (none)"}
                                         : QStringList{"loadPDF1 " + c.expectedPdf1, "loadPDF2 " + other};
        EXPECT_EQ(loads(), expected) << "rule " << c.rule << " " << qPrintable(c.first) << " "
                                     << qPrintable(c.second);
    }
}

TEST_F(FileDropTimerTest, RuleIsZeroWithoutAStore)
{
    // Without a preferences store there is no rule to read, and the pair must still be decided:
    // a.pdf becomes PDF 1 although it came second.
    modV4Globals::gThePrefs.reset();
    hand("/d/b.pdf");
    hand("/d/a.pdf");
    clock.advance(500);
    EXPECT_EQ(loads(), (QStringList{"loadPDF1 /d/a.pdf", "loadPDF2 /d/b.pdf"}));
}

// A missing file takes its side by the rule like any other: the control window's
// comparison refuses it with its alert (below, on the real window).
TEST_F(FileDropTimerTest, PairWithAMissingFileHandsBothToTheControlWindow)
{
    LogCatcher log;
    hand("/d/nope.pdf", gone());
    hand("/d/b.pdf");
    clock.advance(500);
    // By rule 0 b.pdf sorts before nope.pdf, so the missing file becomes PDF 2. Its absence is
    // logged but does not change the choice.
    EXPECT_EQ(loads(), (QStringList{"loadPDF1 /d/b.pdf", "loadPDF2 /d/nope.pdf"}));
    EXPECT_TRUE(log.lines.contains("clsFileDropTimer.Event_Action - /d/nope.pdf does not exist"))
        << qPrintable(log.lines.join('\n'));
}

TEST_F(FileDropTimerTest, ThreeFilesAreRefusedAndTheNextSingleFileIsAsked)
{
    hand("/d/1.pdf");
    hand("/d/2.pdf");
    hand("/d/3.pdf");
    clock.advance(500);
    // Comparing the whole list also shows that none of the three files was loaded.
    EXPECT_EQ(env.calls, (QStringList{"alert Sorry.|You may only drop one or two files at a time on Quorvel."}));
    EXPECT_TRUE(timer.filesBeingAccumulated().isEmpty());

    // The fourth file is asked about as a single one, which shows that nothing of the refused
    // batch still counts.
    env.calls.clear();
    env.whichAnswer = 2;
    hand("/d/4.pdf");
    clock.advance(500);
    EXPECT_EQ(env.calls, (QStringList{"askWhich", "loadPDF2 /d/4.pdf"}));
}

TEST_F(FileDropTimerTest, SingleFileIsAskedAbout)
{
    // Answers 1 and 2 name the side to load. With 0 nothing is loaded, yet the file still leaves
    // the collection.
    const struct {
        qint64 answer;
        QStringList loads;
    } cases[] = {{1, {"loadPDF1 /d/one.pdf"}}, {2, {"loadPDF2 /d/one.pdf"}}, {0, {}}};
    for (const auto &c : cases) {
        env.calls.clear();
        env.whichAnswer = c.answer;
        // The single file is not tested for existence: the control window decides.
        hand("/d/one.pdf", gone());
        clock.advance(500);
        EXPECT_EQ(env.callsStartingWith("askWhich").size(), 1);
        EXPECT_EQ(loads(), c.loads) << "answer " << c.answer;
        EXPECT_TRUE(timer.filesBeingAccumulated().isEmpty());
    }
}

TEST_F(FileDropTimerTest, FolderOnlyLogs)
{
    LogCatcher log;
    // The name ends in .pdf, so the refusal rests on the folder fact and not on the name. No
    // countdown starts, and moving the clock on brings no call.
    hand("/d/folder.pdf", folderFile());
    EXPECT_TRUE(log.lines.contains("Oops - tried to add a directory to the timer's file array"));
    EXPECT_TRUE(timer.filesBeingAccumulated().isEmpty());
    EXPECT_FALSE(timer.isCounting());
    clock.advance(1000);
    EXPECT_TRUE(env.calls.isEmpty());
}

TEST_F(FileDropTimerTest, FileArrivingDuringTheQuestionIsDiscardedWithoutASecondDecision)
{
    bool handedDuringQuestion = false;
    FakeShell &asking = env;
    asking.whichAnswer = 1;
    clsFileDropTimer askingTimer{facts, clock};
    // Runs inside askWhich, while the first firing is still in progress. The late file must
    // neither raise a second question nor be loaded, and it must be gone from the collection once
    // the first decision is made.
    asking.whileAsking = [&] {
        facts.files.insert("/d/late.pdf", FakeFile{});
        askingTimer.addFolderItem("/d/late.pdf");
        clock.advance(500);  // its countdown ends while the question is still open
        handedDuringQuestion = true;
    };
    facts.files.insert("/d/first.pdf", FakeFile{});
    askingTimer.addFolderItem("/d/first.pdf");
    clock.advance(500);
    EXPECT_TRUE(handedDuringQuestion);
    EXPECT_EQ(asking.calls, (QStringList{"askWhich", "loadPDF1 /d/first.pdf"}));
    EXPECT_TRUE(askingTimer.filesBeingAccumulated().isEmpty());
    EXPECT_FALSE(askingTimer.isCounting());
}

TEST_F(FileDropTimerTest, FailingFiringStillEmptiesTheCollection)
{
    // FakeShell throws in loadPDF1, in the middle of handing over the pair. The failure must end
    // in one error report and must not leave a.pdf and b.pdf behind: with them still collected,
    // c.pdf below would be a third file and would be refused.
    env.failing.insert("loadPDF1");
    hand("/d/a.pdf");
    hand("/d/b.pdf");
    clock.advance(500);
    EXPECT_EQ(env.callsStartingWith("errorReport").size(), 1);
    EXPECT_TRUE(timer.filesBeingAccumulated().isEmpty());

    env.failing.clear();
    env.calls.clear();
    env.whichAnswer = 1;
    hand("/d/c.pdf");
    clock.advance(500);
    EXPECT_EQ(env.calls, (QStringList{"askWhich", "loadPDF1 /d/c.pdf"}));
}

// The application with a drop timer on a clock of the test's own.
class OpenDocumentTest : public ::testing::Test {
protected:
    // app is the last member, so the timer already exists when it is handed over here, and app is
    // destroyed before the timer.
    OpenDocumentTest() { app.setFileDropTimer(&timer); }
    // Start-up done, its calls forgotten.
    void open()
    {
        // Documents are held back until this event has run, so tests of the routing need it first.
        // The start-up makes calls of its own, which are cleared to let a test compare complete
        // lists.
        app.Event_Open();
        env.calls.clear();
    }

    FakeShell env;
    FakeFacts facts;
    ManualCountdown clock;
    clsFileDropTimer timer{facts, clock};
    App app;
};

// The open-document event routes by name alone, letter case ignored.
TEST_F(OpenDocumentTest, RoutesSettingsAtOnceAndCollectsPdfAndIllustratorFiles)
{
    open();

    // The clock is not moved here, so the two collected files stay pending and the map handed over
    // after them is still waiting. notes.txt brings neither a call nor an entry.
    const QStringList names{"/d/Report.PDF", "/d/Poster.AI", "/d/notes.txt", "/d/map.qrvlm", "/d/x.qrvls",
                            "/d/X.QRVLS"};
    for (const QString &name : names)
        app.Event_OpenDocument(name);
    EXPECT_EQ(env.calls, (QStringList{"settingsLoadFromFile /d/x.qrvls", "settingsLoadFromFile /d/X.QRVLS"}));
    EXPECT_EQ(timer.filesBeingAccumulated(), (QStringList{"/d/Report.PDF", "/d/Poster.AI"}));
}

// A page map pairs the pages of the documents being compared: handed over with them,
// it is read once they are open; alone, at once (its reader says why not when no
// documents are open).
TEST_F(OpenDocumentTest, APageMapIsReadAfterTheDocumentsHandedOverWithIt)
{
    open();

    // The map arrives between the two documents, yet its reading comes last: both loads are made
    // when the countdown ends, and the map follows them.
    app.Event_OpenDocument("/d/a.pdf");
    app.Event_OpenDocument("/d/Map.QRVLM");
    app.Event_OpenDocument("/d/b.pdf");
    EXPECT_TRUE(env.calls.isEmpty()) << qPrintable(env.calls.join(", "));
    clock.advance(500);
    EXPECT_EQ(env.calls, (QStringList{"loadPDF1 /d/a.pdf", "loadPDF2 /d/b.pdf", "pageMapLoadFromFile /d/Map.QRVLM"}));

    // With no document pending the map is read without waiting. Moving the clock on afterwards
    // shows that it was not queued as well.
    env.calls.clear();
    app.Event_OpenDocument("/d/map.qrvlm");
    EXPECT_EQ(env.calls, QStringList{"pageMapLoadFromFile /d/map.qrvlm"});
    clock.advance(500);
    EXPECT_EQ(env.calls.size(), 1) << "read once";
}

TEST_F(OpenDocumentTest, SettingsAndAPdfTogetherGiveSettingsAtOnceAndAQuestionLater)
{
    open();
    env.whichAnswer = 1;

    app.Event_OpenDocument("/d/job.qrvls");
    app.Event_OpenDocument("/d/a.pdf");
    // The settings are applied before the countdown ends, and the PDF does not hold them up.
    EXPECT_EQ(env.calls, (QStringList{"settingsLoadFromFile /d/job.qrvls"}));
    clock.advance(500);
    EXPECT_EQ(env.calls, (QStringList{"settingsLoadFromFile /d/job.qrvls", "askWhich", "loadPDF1 /d/a.pdf"}));
}

TEST_F(OpenDocumentTest, DocumentsHandedOverBeforeStartupWaitForTheOpenEvent)
{
    app.Event_OpenDocument("/d/early.qrvls");
    EXPECT_TRUE(env.calls.isEmpty());
    app.Event_Open();
    // Only the last entry is compared, because the start-up records calls of its own before the
    // waiting document is opened.
    EXPECT_EQ(env.calls.last(), "settingsLoadFromFile /d/early.qrvls");
}

// The real countdown on the event loop and the real file system.
TEST(FileDropTimerRealClockTest, FiresOnceAfterTheLastFileOnTheEventLoop)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString a = dir.filePath("a.pdf");
    const QString b = dir.filePath("b.pdf");
    // The files stay empty: they only have to exist, since FakeShell records the loads without
    // reading anything.
    for (const QString &p : {a, b}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    FakeShell env;
    DiskFileFacts facts;
    QtDropCountdown countdown;
    clsFileDropTimer timer{facts, countdown};
    // b is handed over first, so a as PDF 1 shows that the name decides and not the order of
    // arrival.
    timer.addFolderItem(b);
    timer.addFolderItem(a);
    timer.addFolderItem(dir.path());  // a folder: only a log line
    QElapsedTimer waited;
    waited.start();
    while (env.calls.isEmpty() && waited.elapsed() < 60000)  // only a hang is this slow
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // The stopwatch starts a little after the countdown does and can read less than the full
    // period, hence the allowance of 50 ms.
    EXPECT_GE(waited.elapsed(), clsFileDropTimer::kPeriodMs - 50);
    EXPECT_EQ(env.calls, (QStringList{"loadPDF1 " + a, "loadPDF2 " + b}));
}

// "quorvel nope.pdf b.pdf" on the real control window and comparison: the missing
// file's alert names it, and the other file is loaded (PDF 1 by the rule).
void dropAMissingFileAndAnother()
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString missing = dir.filePath("nope.pdf");
    const QString present = dir.filePath("b.pdf");
    PdfFixture::writeFixture(present, {PdfFixture::Page{}});
    FakeShell env;
    const auto controlWindow = std::make_shared<clsControlWindowRole>();
    // Replaces only the control window role. FakeShell remains the alert presenter, so alerts
    // raised by the real window and comparison are still recorded in env.
    modRoles::ScopedRole<ifControlWindowRole> real(controlWindow);
    DiskFileFacts facts;
    ManualCountdown clock;
    clsFileDropTimer timer{facts, clock};
    timer.addFolderItem(missing);
    timer.addFolderItem(present);
    clock.advance(500);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);  // the coordinator's alerts come after its step

    EXPECT_EQ(env.callsStartingWith("alert"),
              (QStringList{"alert nope.pdf is either not a PDF file, or cannot be read.|PDF 2 could not be opened."}));
    const std::shared_ptr<clsRasterizationManager> comparison = modSingletonInstances::thePDFManager();
    EXPECT_NE(comparison->getPDF1(), nullptr);
    EXPECT_EQ(comparison->getPDF1FolderItem(), present);
    EXPECT_EQ(comparison->getPDF2(), nullptr);
    // The window must exist before its labels are read. The loaded side shows the bare file name,
    // and the refused side shows its prompt.
    ASSERT_NE(controlWindow->existingWindow(), nullptr);
    EXPECT_EQ(controlWindow->existingWindow()->stPath1()->text(), QString("b.pdf"));
    EXPECT_EQ(controlWindow->existingWindow()->stPath2()->text(), QString("Select a PDF..."));
    // The comparison is shared by the whole process, so it is emptied and the window closed while
    // the roles and the scratch folder still exist.
    comparison->clear(true);
    controlWindow->closeControlWindow();
}

// The comparison is the program's one coordinator, which a quit earlier in the run (the
// quit's own tests) stops for good: the case runs in a process of its own, started
// afresh, where nothing before it touched the coordinator.
TEST(FileDropTimerControlWindowTest, AMissingFileIsNamedInAnAlertAndTheOtherIsLoaded)
{
    // In this style GoogleTest starts the test program again for the child process and runs up to
    // this statement there, instead of only forking the current process with its state.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Failed expectations in the child do not reach the parent by themselves, so they are turned
    // into exit code 1. HasFailure also covers an ASSERT that left the helper early. The streams
    // are flushed by hand because _Exit does not do so, and it skips the destructors of static
    // objects.
    EXPECT_EXIT(
        {
            dropAMissingFileAndAnother();
            std::fflush(nullptr);
            std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace
