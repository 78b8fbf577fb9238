// The results-file and package-folder dialogs, the folder operations and the Package
// command on a real coordinator, with the dialogs, the report and the progress window
// played by fakes.
#include "../engine/coordinator/CoordinatorTestSupport.h"
#include "FakeProgressWindow.h"
#include "ReportTestSupport.h"
#include "foundation/modV4Globals.h"
#include "report/ExportSettingsFile.h"
#include "report/JobPackage.h"
#include "report/ResultsFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>

using namespace modResultsRendering;

namespace {

// Runs the package command and the results-file dialog on a real coordinator holding two small
// PDFs, and the folder operations on plain temporary folders. Fakes put in place through scoped
// roles stand for the dialogs, the report maker and the progress window: a test sets their
// answers, runs the command, then compares what they recorded with the folder contents, the alerts
// and the remembered globals. Those globals belong to the whole process, so the fixture clears
// them around each test. The report handed out here draws and writes nothing, so a finished
// package shows four entries and no Results.pdf.
struct FakeReport : ifAutocheckReport {
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &, const QImage &, const QImage &,
                                       const QImage &, const QString &, const QString &, const QString &,
                                       const QString &, const clsPDFRasterParams &, const clsPDFDifferenceParams &,
                                       double, qint64) override
    {
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                       const QString &, const QString &, const clsPDFRasterParams &,
                                       const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &, const QString &, const QString &,
                                        const QString &, const QString &, const clsPDFRasterParams &,
                                        const clsPDFDifferenceParams &, const QString &) override
    {
    }
    void CloseFile() override {}
};

// Hands out a report that does nothing, or null when fail is set, which plays a report document
// that cannot be created. The path is noted before fail is looked at, so a refused request is in
// the list too.
struct FakeReportMaker : ifResultsReportRole {
    bool fail = false;
    QStringList made;
    std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file) override
    {
        made << file;
        return fail ? nullptr : std::make_shared<FakeReport>();
    }
};

// Hidden and system entries are included, so a leftover temporary file would show up in a
// comparison, and sorting by name lets the result be compared with a literal list. A folder that
// does not exist also gives an empty list, so a check for emptiness says nothing about existence.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
}

class PackageTest : public CoordinatorTest {
protected:
    void SetUp() override
    {
        // The base comes first because the temporary folder and the coordinator used below are its
        // own.
        CoordinatorTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(dir.filePath("docs")) && QDir().mkpath(dir.filePath("other")));
        exportDialog->answer = {true, false, true, true, 2, false, false};
        // A folder remembered from an earlier test in the same process would change the initial
        // folder the dialogs are offered, so every test starts with nothing remembered.
        modV4Globals::gLastUsedPackageFolder.clear();
        modV4Globals::gLastUsedExportFolder.clear();
        modV4Globals::gLastUsedExportSettings = {};
    }
    void TearDown() override
    {
        modV4Globals::gLastUsedPackageFolder.clear();
        modV4Globals::gLastUsedExportFolder.clear();
        modV4Globals::gLastUsedExportSettings = {};
        CoordinatorTest::TearDown();
    }

    // Two loaded documents of the same name in two folders.
    void loadDocuments(const QString &name1 = "a.pdf", const QString &name2 = "a.pdf")
    {
        // The two files may share a name because they lie in different folders. In the package
        // they land side by side, where the prefixes PDF1_ and PDF2_ keep them apart.
        doc1 = write("docs/" + name1, textPages(1));
        QDir().mkpath(dir.filePath("docs2"));
        // Written under a short name: the writer's own temporary name is longer.
        doc2 = dir.filePath("docs2/" + name2);
        ASSERT_TRUE(QFile::rename(write("docs2/short.pdf", textPages(1, {1})), doc2));
        loadPair(doc1, doc2);
    }
    // The path is captured by value, so the answer outlives the caller's string. It is given to
    // every later request until it is replaced, and an empty path plays a cancelled dialog.
    void answerFolder(const QString &path)
    {
        dialogs->answer = [path](const SaveDialogRequest &) { return path; };
    }

    // The fakes are declared ahead of the scoped roles that take them: members are built in the
    // order of declaration, so moving a role above its fake would hand it a pointer not yet made.
    // On destruction the roles go first.
    std::shared_ptr<FakeDialogs> dialogs = std::make_shared<FakeDialogs>();
    std::shared_ptr<FakeExportDialog> exportDialog = std::make_shared<FakeExportDialog>();
    std::shared_ptr<FakeReportMaker> reports = std::make_shared<FakeReportMaker>();
    std::shared_ptr<FakeProgress> progress = std::make_shared<FakeProgress>();
    modRoles::ScopedRole<ifJobFileDialogsRole> r1{dialogs};
    modRoles::ScopedRole<ifExportSettingsDialogRole> r2{exportDialog};
    modRoles::ScopedRole<ifResultsReportRole> r3{reports};
    modRoles::ScopedRole<ifProgressWindowRole> r4{progress};
    QString doc1, doc2;
};

}  // namespace

TEST_F(PackageTest, AFinishedPackageHoldsTheCopiesAndJobFilesAndStartsTheCheck)
{
    loadDocuments();
    const QString folder = dir.filePath("other/Job 1");
    answerFolder(folder);
    packageForArchive(*coordinator);

    ASSERT_EQ(dialogs->asked.size(), 1u);
    const SaveDialogRequest &asked = dialogs->asked[0];
    EXPECT_EQ(asked.suggestedName, "Quorvel Package");
    EXPECT_EQ(asked.title, "Select a Folder");
    EXPECT_EQ(asked.acceptCaption, "Create Folder");
    EXPECT_EQ(asked.prompt,
              QString::fromUtf8("Please specify where you\u2019d like Quorvel to create a new folder for the packaged files."));
    // The expected folder is worked out on the machine at hand, because a test account may have no
    // documents folder. The home folder is then the one offered.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_EQ(asked.initialFolder, QFileInfo(documents).isDir() ? documents : QDir::homePath());

    EXPECT_EQ(entries(folder), (QStringList{"PDF1_a.pdf", "PDF2_a.pdf", "PageMap.qrvlm", "Settings.qrvls"}));
    EXPECT_EQ(readBytes(folder + "/PDF1_a.pdf"), readBytes(doc1));
    EXPECT_EQ(readBytes(folder + "/PDF2_a.pdf"), readBytes(doc2));
    // The report is asked for inside the package folder, and the coordinator is told the same
    // path. The file itself is missing from the list above because the fake report does not write
    // it.
    EXPECT_EQ(reports->made, QStringList{folder + "/Results.pdf"});
    EXPECT_EQ(coordinator->autocheckExportFile(), folder + "/Results.pdf");
    EXPECT_EQ(progress->labels, QStringList{"Packaging current job."});
    ASSERT_TRUE(progress->started);
    // What the command starts the check with and remembers is the dialog's answer marked as
    // holding values, so the expected value is a copy of the answer with that one field set.
    modV4Globals::vhExportSettings remembered = exportDialog->answer;
    remembered.holdsValues = true;
    EXPECT_EQ(*progress->started, remembered);
    EXPECT_EQ(modV4Globals::gLastUsedExportSettings, remembered);
    EXPECT_EQ(CurrentExportSettings(), exportDialog->answer);
    // A finished package sets both remembered folders, the one for packages and the one for
    // results files, to the new folder.
    EXPECT_EQ(modV4Globals::gLastUsedPackageFolder, folder);
    EXPECT_EQ(modV4Globals::gLastUsedExportFolder, folder);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));

    // The next package opens inside this one; naming it again asks before replacing.
    answerFolder(folder);
    packageForArchive(*coordinator);
    EXPECT_EQ(dialogs->asked.back().initialFolder, folder);
    // The list of alerts was empty after the first run, so this one is the question about the
    // folder. Its count of 4 is the two copies, the page map and the settings file.
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("already holds 4 item(s)")) << qPrintable(alerts[0]);
    EXPECT_EQ(entries(folder).size(), 4) << "declined: nothing deleted";
}

// Stops the command in two ways, by cancelling the settings dialog and by a report maker that
// returns null. In both cases nothing is remembered and no check is started.
TEST_F(PackageTest, GivingUpRemovesOnlyWhatTheCommandMade)
{
    loadDocuments();
    // A folder the command creates goes entirely.
    const QString created = dir.filePath("other/new");
    answerFolder(created);
    exportDialog->cancel = true;
    packageForArchive(*coordinator);
    EXPECT_FALSE(QFileInfo::exists(created));
    EXPECT_TRUE(modV4Globals::gLastUsedPackageFolder.isEmpty());

    // An existing folder, emptied with the user's consent, stays, and so does what the
    // user put there meanwhile; no report document: the same.
    const QString existing = dir.filePath("other/old");
    QDir().mkpath(existing);
    writeBytes(existing + "/notes.txt", "keep?");
    answerFolder(existing);
    exportDialog->cancel = false;
    reports->fail = true;
    // Answers 1 to whatever is asked, which agrees to emptying the folder. The recorder used
    // elsewhere declines.
    struct Consent : modV4Globals::ifAlertPresenter {
        int present(const modV4Globals::AlertRequest &) override { return 1; }
    };
    {
        modRoles::ScopedRole<modV4Globals::ifAlertPresenter> yes(std::make_shared<Consent>());
        packageForArchive(*coordinator);
    }
    EXPECT_TRUE(QFileInfo(existing).isDir());
    // Empty here covers two removals: notes.txt went with the user's consent, and what the command
    // had put in since went when it gave up.
    EXPECT_TRUE(entries(existing).isEmpty()) << qPrintable(entries(existing).join(' '));
    EXPECT_FALSE(progress->started);
    EXPECT_TRUE(modV4Globals::gLastUsedPackageFolder.isEmpty());
}

TEST_F(PackageTest, AJobFileThatCannotBeWrittenIsToldAndLeavesNoDebris)
{
    loadDocuments();
    const QString before = dir.filePath("other/before");
    answerFolder(before);
    // A complete package comes first, so that the failing run has an earlier folder it must leave
    // alone and a remembered folder it must not keep.
    packageForArchive(*coordinator);
    const QStringList earlier = entries(before);
    ASSERT_EQ(earlier.size(), 4);  // the fake report writes no file

    // The page map cannot be written: the copies and the settings file already made go
    // with the folder this run created, the user is told why, and nothing is started.
    progress->started.reset();
    // A document without a page map makes the export of the map fail after other files were made.
    // The map is held here and put back straight after the command, ahead of the assertions, since
    // a failed ASSERT would leave the test early.
    const clsPageMapPtr map = coordinator->getPDF1()->getPageMap();
    coordinator->getPDF1()->setPageMap(nullptr);
    const QString created = dir.filePath("other/new");
    answerFolder(created);
    packageForArchive(*coordinator);
    coordinator->getPDF1()->setPageMap(map);
    ASSERT_EQ(alerts.size(), 1) << qPrintable(alerts.join('\n'));
    EXPECT_TRUE(alerts[0].startsWith("The job cannot be packaged. | ")) << qPrintable(alerts[0]);
    EXPECT_TRUE(alerts[0].contains("pageMapExportToFile")) << qPrintable(alerts[0]);
    EXPECT_FALSE(QFileInfo::exists(created));
    EXPECT_EQ(entries(before), earlier);
    EXPECT_FALSE(progress->started);
    // The first run had remembered its own folder. The failed run leaves the value empty instead
    // of falling back to that one.
    EXPECT_TRUE(modV4Globals::gLastUsedPackageFolder.isEmpty());
}

TEST_F(PackageTest, FoldersThatMustNotBeEmptiedAreRefused)
{
    loadDocuments();
    writeBytes(dir.filePath("docs/unrelated.txt"), "mine");
    const QString docs = dir.filePath("docs");
    QDir().mkpath(dir.filePath("tree/inner"));
    writeBytes(dir.filePath("tree/inner/deep.txt"), "deep");
    writeBytes(dir.filePath("tree/top.txt"), "top");
    // The link points to an existing folder with nothing in it, so the refusal comes from its
    // being a link and not from any contents.
    QFile::link(dir.filePath("other"), dir.filePath("link"));
    // Agrees to everything and notes the text. With consent given each time, a folder that keeps
    // its files was refused by the command and not spared by the user's answer.
    struct Consent : modV4Globals::ifAlertPresenter {
        QStringList seen;
        int present(const modV4Globals::AlertRequest &r) override
        {
            seen << r.message + " | " + r.explanation;
            return 1;
        }
    };
    auto consent = std::make_shared<Consent>();
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> yes(consent);
    struct Row {
        QString folder;
        QString why;
    };
    // Each row is a path and a part of the reason expected for it. The second row is the temporary
    // folder itself, which holds the documents further down and not directly, and the last is a
    // file where a folder is wanted.
    for (const Row &row : {Row{docs, "one of the documents being compared"}, Row{dir.path(), "one of the documents"},
                           Row{dir.filePath("tree"), "other folders"}, Row{dir.filePath("link"), "symbolic link"},
                           Row{doc1, "A file of that name exists"}}) {
        SCOPED_TRACE(row.folder.toStdString());
        consent->seen.clear();
        answerFolder(row.folder);
        packageForArchive(*coordinator);
        // One alert per row means that the refusal is told at once, with no question about
        // replacing the contents before it.
        ASSERT_EQ(consent->seen.size(), 1);
        EXPECT_TRUE(consent->seen[0].contains(row.why)) << qPrintable(consent->seen[0]);
    }
    EXPECT_EQ(entries(docs), (QStringList{"a.pdf", "unrelated.txt"}));
    EXPECT_EQ(entries(dir.filePath("tree")), (QStringList{"inner", "top.txt"}));
    EXPECT_FALSE(progress->started);
}

TEST_F(PackageTest, AMissingDocumentOrAFailedCopyEndsTheCommandWithAnAlert)
{
    // A second document whose copy name is too long for the file system.
    loadDocuments("a.pdf", QString(247, QLatin1Char('b')) + ".pdf");
    // The second document's own name has 247 + 4 = 251 characters and fits the usual limit of 255
    // bytes. With PDF2_ in front the copy would need 256, one too many, so the second copy fails
    // after the first has succeeded.
    const QString folder = dir.filePath("other/pack");
    answerFolder(folder);
    packageForArchive(*coordinator);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("Error copying file 'PDF2_bbbb")) << qPrintable(alerts[0]);
    // The reason is the system's own text for the error, so the expected string is taken from
    // strerror and follows the machine's wording.
    EXPECT_TRUE(alerts[0].endsWith("': | " + QString::fromLocal8Bit(std::strerror(ENAMETOOLONG)))) << qPrintable(alerts[0]);
    // The package is given up whole: the first copy goes with the folder the command made.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(modV4Globals::gLastUsedPackageFolder.isEmpty());
    EXPECT_FALSE(progress->started);

    // Document 1 gone: told before any folder is asked for.
    alerts.clear();
    // Cleared so that an empty list at the end proves the missing file was noticed before the
    // folder dialog.
    dialogs->asked.clear();
    QFile::remove(doc1);
    packageForArchive(*coordinator);
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].contains("The file of PDF 1")) << qPrintable(alerts[0]);
    EXPECT_TRUE(dialogs->asked.empty());
}

TEST_F(PackageTest, ACopyOnAFullDiskGivesThePackageUpAndNamesTheReason)
{
    doc1 = write("docs/small.pdf", textPages(1));
    doc2 = write("docs/large.pdf", textPages(6, {2, 4}));
    loadPair(doc1, doc2);
    // The file-size limit makes every write past PDF 1's size fail, as a full disk does
    // once the first copy has taken the room left.
    const qint64 room = QFileInfo(doc1).size();
    // The test depends on the second file being longer than the limit. If the page generator ever
    // made the two alike, both copies would succeed, so this is checked first.
    ASSERT_GT(QFileInfo(doc2).size(), room);
    // By default this signal ends the process when a write passes the size limit. Ignored, it lets
    // the write fail with EFBIG, which the command can report.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    // The soft limit alone is lowered. The hard limit stays as it was, so the process may raise
    // the soft one again without special rights. PDF 1 is exactly as long as the limit, so its
    // copy still fits.
    small.rlim_cur = rlim_t(room);

    // A folder the command makes goes; an empty one of the user's stays, empty.
    for (const bool made : {true, false}) {
        SCOPED_TRACE(made ? "made by the command" : "the user's");
        alerts.clear();
        const QString folder = dir.filePath(made ? "other/new" : "other/old");
        if (!made) {
            ASSERT_TRUE(QDir().mkpath(folder));
        }
        answerFolder(folder);
        // The limit holds for every file the process writes, so it is in force just for the
        // command and is lifted before the assertions, which may leave the test or write output.
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        packageForArchive(*coordinator);
        setrlimit(RLIMIT_FSIZE, &saved);
        ASSERT_EQ(alerts.size(), 1) << qPrintable(alerts.join('\n'));
        EXPECT_EQ(alerts[0].toStdString(), "Error copying file 'PDF2_large.pdf': | " + std::string(std::strerror(EFBIG)));
        EXPECT_EQ(QFileInfo::exists(folder), !made);
        // For the folder the command made this holds because it is gone. For the user's folder it
        // shows that neither the first copy nor the cut-off second one was left behind.
        EXPECT_TRUE(entries(folder).isEmpty()) << qPrintable(entries(folder).join(' '));
        EXPECT_TRUE(modV4Globals::gLastUsedPackageFolder.isEmpty());
        EXPECT_FALSE(progress->started);
    }
}

TEST_F(PackageTest, TheResultsFileDialogAndARunningCheck)
{
    loadDocuments();
    // Nothing remembered: PDF 1's folder; then the chosen file's folder.
    const QString chosen = dir.filePath("other/r.pdf");
    answerFolder(chosen);
    EXPECT_EQ(getExportResultsFolderItem(*coordinator), chosen);
    EXPECT_EQ(dialogs->asked.back().initialFolder, dir.filePath("docs"));
    EXPECT_EQ(dialogs->asked.back().suggestedName, "Results.pdf");
    EXPECT_EQ(dialogs->asked.back().title, "Export Comparison Result");
    EXPECT_EQ(dialogs->asked.back().prompt, "Export Results");
    EXPECT_EQ(coordinator->autocheckExportFile(), chosen);
    // An empty answer is a cancel. The folder of the earlier choice is still offered, and stays
    // remembered afterwards, although the report file is cleared.
    answerFolder(QString());
    EXPECT_TRUE(getExportResultsFolderItem(*coordinator).isEmpty());
    EXPECT_EQ(dialogs->asked.back().initialFolder, dir.filePath("other"));
    EXPECT_TRUE(coordinator->autocheckExportFile().isEmpty()) << "a cancel clears the report file";
    EXPECT_EQ(modV4Globals::gLastUsedExportFolder, dir.filePath("other"));
    // A remembered folder that is gone is passed over.
    modV4Globals::gLastUsedExportFolder = dir.filePath("gone");
    getExportResultsFolderItem(*coordinator);
    EXPECT_EQ(dialogs->asked.back().initialFolder, dir.filePath("docs"));

    // While a check runs its report file stays, and no package starts.
    coordinator->setAutocheckExportFile(dir.filePath("running.pdf"));
    coordinator->setAutocheckInProgress(true);
    answerFolder(chosen);
    // The chosen path is still returned to the caller during a check, but the coordinator keeps
    // the path of the running report.
    EXPECT_EQ(getExportResultsFolderItem(*coordinator), chosen);
    EXPECT_EQ(coordinator->autocheckExportFile(), dir.filePath("running.pdf"));
    dialogs->asked.clear();
    packageForArchive(*coordinator);
    EXPECT_TRUE(dialogs->asked.empty());
    EXPECT_EQ(alerts.size(), 1);
    // The flag was set by hand with no check behind it, so it is taken back before the fixture is
    // torn down.
    coordinator->setAutocheckInProgress(false);
}

TEST(ResultsFolders, EmptyingNeverDescendsNorFollowsLinks)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("f");
    QDir().mkpath(folder + "/sub");
    QDir().mkpath(folder + "/emptysub");
    QDir().mkpath(dir.filePath("target"));
    writeBytes(folder + "/.hidden", "h");
    writeBytes(folder + "/sub/kept.txt", "k");
    writeBytes(dir.filePath("target/t.txt"), "t");
    QFile::link(dir.filePath("target"), folder + "/link");
    EXPECT_FALSE(isFolderEmpty(folder, false));
    // The hidden file, the empty subfolder and the link itself go. The subfolder with a file in it
    // stays, and so the folder stays too. The last lines make the same call on a folder with
    // nothing to keep, and there the folder itself is removed.
    emptyFolder(folder, true);
    EXPECT_EQ(entries(folder), QStringList{"sub"});
    EXPECT_EQ(entries(folder + "/sub"), QStringList{"kept.txt"});
    EXPECT_EQ(entries(dir.filePath("target")), QStringList{"t.txt"});

    // Hidden items count, except when only visible ones are asked about.
    const QString hidden = dir.filePath("h");
    QDir().mkpath(hidden);
    writeBytes(hidden + "/.dot", "x");
    EXPECT_FALSE(isFolderEmpty(hidden, false));
    EXPECT_TRUE(isFolderEmpty(hidden, true));
    // A file and a path that does not exist are not empty folders, so a true answer also means
    // that the folder is there.
    EXPECT_FALSE(isFolderEmpty(dir.filePath("target/t.txt"), false));
    EXPECT_FALSE(isFolderEmpty(dir.filePath("missing"), false));
    emptyFolder(hidden, true);
    EXPECT_FALSE(QFileInfo::exists(hidden));
}
