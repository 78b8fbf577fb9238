// The settings and page-map file commands: their dialogs, the remembered folder of job
// files, and what a failed write or a damaged file leaves behind.
#include "CommandsTestSupport.h"
#include "app/commands/JobFileCommands.h"
#include "report/ResultsFolders.h"

#include <QFileInfo>

#include <QFile>
#include <QStandardPaths>

using modMenuCommands::JobFileCommand;
using modMenuCommands::runJobFileCommand;

namespace {

// Gives an empty array for a file that cannot be opened, so a missing file and an empty one look
// alike here. The callers therefore compare with text known not to be empty.
QByteArray contents(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Returns void because ASSERT_TRUE needs that, and a failed assertion leaves this helper but not
// the test that called it. The folder must exist already. The file closes at the end of the
// function, so the bytes are written out before a command opens the path.
void putContents(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The start folder expected of a save dialog when no remembered folder can be used and no
// documents are loaded. It falls back to the home folder when the documents path is not an
// existing directory.
QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

using JobFileTest = CommandsTest;

// Runs four commands against three remembered folders, twelve dialogs in all. No answers are
// queued, so each dialog ends as a cancel and the request it recorded is what gets checked.
TEST_F(JobFileTest, EachDialogHasItsTitlePromptNameFilterAndFolder)
{
    const QString jobs = folder("jobs");
    // For the filter just the closing pattern is compared, so the descriptive text in front of it
    // may change without breaking the test.
    const struct {
        JobFileCommand command;
        bool save;
        QString title, prompt, name, filterEnd;
    } cases[] = {
        {JobFileCommand::SaveSettings, true, "Save As", "Save Current Settings As:", "Quorvel Settings.qrvls", "(*.qrvls)"},
        {JobFileCommand::SavePageMap, true, "Save As", "Save Current Page Map As:", "Quorvel PageMap.qrvlm", "(*.qrvlm)"},
        {JobFileCommand::LoadSettings, false, "Please Choose a Quorvel Settings File",
         "Please Choose a Quorvel Settings File", "", "(*.qrvls)"},
        {JobFileCommand::LoadPageMap, false, "Please Choose a Quorvel Page Map File",
         "Please Choose a Quorvel Page Map File", "", "(*.qrvlm)"},
    };
    // Remembered folder unset, gone, then set: only the save dialogs use it.
    const QString remembered[] = {QString(), dir.filePath("gone"), jobs};
    for (const auto &c : cases) {
        for (const QString &r : remembered) {
            modV4Globals::gLastUsedSaveFolder = r;
            // Both records are emptied each round; otherwise the requests of earlier rounds would
            // spoil the count of one and the check that the other kind of dialog stayed unused.
            openDialogs->asked.clear();
            saveDialogs->asked.clear();
            // True means the command was handled, which holds for a cancelled dialog as well.
            EXPECT_TRUE(runJobFileCommand(c.command, *coordinator));  // cancelled
            EXPECT_EQ(modV4Globals::gLastUsedSaveFolder, r) << "a cancel changes nothing";
            if (c.save) {
                ASSERT_EQ(saveDialogs->asked.size(), 1u);
                ASSERT_TRUE(openDialogs->asked.empty());
                const SaveDialogRequest &asked = saveDialogs->asked[0];
                EXPECT_EQ(asked.title, c.title);
                EXPECT_EQ(asked.prompt, c.prompt);
                EXPECT_EQ(asked.suggestedName, c.name);
                EXPECT_TRUE(asked.nameFilter.endsWith(c.filterEnd)) << qPrintable(asked.nameFilter);
                // Of the three values only jobs is an existing folder. The unset one and "gone"
                // both have to lead to documentsFolder(), so a remembered path must be checked for
                // existence before it is used.
                EXPECT_EQ(asked.initialFolder, r == jobs ? jobs : documentsFolder());
            } else {
                ASSERT_EQ(openDialogs->asked.size(), 1u);
                ASSERT_TRUE(saveDialogs->asked.empty());
                const OpenDialogRequest &asked = openDialogs->asked[0];
                EXPECT_EQ(asked.title, c.title);
                EXPECT_EQ(asked.prompt, c.prompt);
                EXPECT_TRUE(asked.nameFilter.endsWith(c.filterEnd)) << qPrintable(asked.nameFilter);
                EXPECT_TRUE(asked.initialFolder.isEmpty());
            }
        }
    }
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(JobFileTest, SavedSettingsLoadBackAndEachFileRemembersItsFolder)
{
    // Without documents: the settings are the parameters alone.
    const QString file = folder("a") + "/mine.qrvls";
    putContents(file, "old content");
    saveDialogs->answers = {file};
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::SaveSettings, *coordinator));
    EXPECT_EQ(modV4Globals::gLastUsedSaveFolder, dir.filePath("a"));
    // What the save wrote becomes the input of the load below, so the round trip reads the
    // command's own output and not a hand-made sample.
    const QByteArray written = contents(file);
    EXPECT_TRUE(written.contains("Raster_Settings")) << "saving replaces the old content";

    // A load from another folder makes that folder the save dialogs' one.
    const QString copy = folder("b") + "/copy.qrvls";
    putContents(copy, written);
    openDialogs->answers = {copy};
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::LoadSettings, *coordinator));
    EXPECT_EQ(modV4Globals::gLastUsedSaveFolder, dir.filePath("b"));
    // One notification for the save and the load together: loading applies the parameters, while
    // saving announces nothing.
    EXPECT_EQ(observer.count("paramsChanged"), 1);
    // The single queued answer was used by the first save, so this one is cancelled. It is run for
    // its start folder, and shows that settings and page maps share one remembered folder.
    runJobFileCommand(JobFileCommand::SavePageMap, *coordinator);  // cancelled
    EXPECT_EQ(saveDialogs->asked.back().initialFolder, dir.filePath("b"));

    // A file gone by the time the dialog returns is neither read nor remembered.
    openDialogs->answers = {folder("c") + "/gone.qrvls"};
    // Folder c exists and just the file in it is missing, so the remembered folder staying at b
    // depends on the file and not on its folder.
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::LoadSettings, *coordinator));
    EXPECT_EQ(modV4Globals::gLastUsedSaveFolder, dir.filePath("b"));
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(JobFileTest, DamagedFilesGetTheReadersAlertsAndStillRememberTheFolder)
{
    loadPair(doc("d/a.pdf", textPages(2)), doc("d/b.pdf", textPages(2)));
    // Loading the pair sends notifications of its own. Dropping them here makes the zero counts at
    // the end speak for the two damaged files alone.
    observer.reset();
    const QString empty = folder("d") + "/empty.qrvls";
    putContents(empty, "");
    const QString broken = dir.filePath("d/broken.qrvlm");
    putContents(broken, "<not xml");
    // Answers are handed out in the order the dialogs are asked: the empty settings file first,
    // then the broken page map.
    openDialogs->answers = {empty, broken};
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::LoadSettings, *coordinator));
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::LoadPageMap, *coordinator));
    ASSERT_EQ(alerts.size(), 2) << qPrintable(alerts.join('\n'));
    EXPECT_TRUE(alerts[0].startsWith("Oops!")) << qPrintable(alerts[0]);
    EXPECT_TRUE(alerts[1].startsWith("Oops!")) << qPrintable(alerts[1]);
    // Unlike a file that has gone, a damaged one exists, so its folder is remembered although its
    // content is refused.
    EXPECT_EQ(modV4Globals::gLastUsedSaveFolder, dir.filePath("d"));
    // A refused file must not be half applied: neither the parameters nor the page mapping may
    // report a change.
    EXPECT_EQ(observer.count("paramsChanged"), 0);
    EXPECT_EQ(observer.count("updatePageMapping"), 0);
}

TEST_F(JobFileTest, AFailedWriteIsToldAndLeavesTheExistingFileWhole)
{
    // No documents to take page maps from: the writer refuses.
    const QString map = folder("e") + "/kept.qrvlm";
    putContents(map, "the earlier page map");
    // The first answer serves the page map save, the second the settings save.
    saveDialogs->answers = {map, dir.filePath("vanished/x.qrvls")};
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::SavePageMap, *coordinator));
    // A writer that opened the target before finding out that it had nothing to write would have
    // truncated it, and contents() would return an empty array here.
    EXPECT_EQ(contents(map), "the earlier page map");
    // A folder that is not there.
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::SaveSettings, *coordinator));
    ASSERT_EQ(alerts.size(), 2) << qPrintable(alerts.join('\n'));
    // The text after the bar starts with the path for the page map; for the settings just the part
    // up to the bar is compared.
    EXPECT_TRUE(alerts[0].startsWith("The page map could not be saved. | " + map)) << qPrintable(alerts[0]);
    EXPECT_TRUE(alerts[1].startsWith("The settings could not be saved. | ")) << qPrintable(alerts[1]);
    // A failed save must not create the missing folder on its way.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("vanished")));
}

}  // namespace

TEST_F(JobFileTest, WithNoFolderRememberedSettingsAreSavedInThePDFsFolderAsAnExportIs)
{
    folder("pdfs");
    const QString a = write("pdfs/a.pdf", {PdfFixture::Page{}}), b = write("pdfs/b.pdf", {PdfFixture::Page{}});
    loadPair(a, b);
    // Both remembered folders are cleared so that neither can supply the start folder. What
    // remains is the folder of the loaded PDFs, which comes before the documents folder used when
    // nothing is loaded.
    modV4Globals::gLastUsedSaveFolder.clear();
    modV4Globals::gLastUsedExportFolder.clear();
    saveDialogs->asked.clear();
    EXPECT_TRUE(runJobFileCommand(JobFileCommand::SaveSettings, *coordinator));  // cancelled
    modResultsRendering::getExportResultsFolderItem(*coordinator);              // cancelled
    ASSERT_EQ(saveDialogs->asked.size(), 2u);
    EXPECT_EQ(saveDialogs->asked[0].initialFolder, dir.filePath("pdfs")) << "Save Settings";
    EXPECT_EQ(saveDialogs->asked[1].initialFolder, dir.filePath("pdfs")) << "Export";
}
