// The export commands on a real coordinator: what is asked, what is remembered, the
// report of the current page through the real report writer, and the refusals.
#include "CommandsTestSupport.h"
#include "../../report/FakeProgressWindow.h"
#include "app/commands/ExportCommands.h"
#include "report/clsResultsReport.h"

#include <QDir>
#include <QFile>
#include <stdexcept>

using namespace modMenuCommands;

namespace {

// Notes the choices it was offered, then runs the hook, then answers. As cancel and answer are
// read after the hook, a test can change either while the dialog counts as open.
struct ScriptedExportDialog : ifExportSettingsDialogRole {
    bool cancel = false;
    // Layout 3 and opening afterwards both differ from the defaults offered first (0 and false),
    // so remembered choices can be told from untouched ones.
    modV4Globals::vhExportSettings answer{true, true, true, true, 3, true, false};
    std::vector<modV4Globals::vhExportSettings> offered;
    std::function<void()> whileOpen;
    modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &o, bool &cancelled) override
    {
        offered.push_back(o);
        if (whileOpen)
            whileOpen();
        cancelled = cancel;
        return cancel ? modV4Globals::vhExportSettings{} : answer;
    }
};

// The real report writer; the made files are written down.
struct RealReports : ifResultsReportRole {
    QStringList made;
    std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file) override
    {
        // Noted before the report object is built, so an empty list means the command never got as
        // far as asking for one.
        made << file;
        return std::make_shared<clsResultsReport>(file, clsResultsReport::Setup{});
    }
};

// A failed ASSERT in a helper ends the helper and not the calling test. The file is closed when f
// goes out of scope, so the bytes are written out before the caller continues.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A file that cannot be opened gives the same empty result as an empty file, so callers compare
// with content that is not empty.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Hidden entries are included so that a temporary file left behind by a report would show up.
// Sorting by name makes the list comparable whatever order the file system returns.
QStringList entries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
}

class ExportTest : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        out = folder("out");
    }
    // Called by the tests and not by SetUp, because one of them needs a coordinator without
    // documents.
    void loadDocuments()
    {
        loadPair(doc("docs/a.pdf", textPages(2)), doc("docs/b.pdf", textPages(2, {1})));
    }
    // Stored choices carry holdsValues, which the scripted answer does not set. This gives the
    // form in which an accepted answer is expected in the global and in the next offer.
    modV4Globals::vhExportSettings remembered(modV4Globals::vhExportSettings s) const
    {
        s.holdsValues = true;
        return s;
    }

    QString out;
    std::shared_ptr<ScriptedExportDialog> exportDialog = std::make_shared<ScriptedExportDialog>();
    std::shared_ptr<RealReports> reports = std::make_shared<RealReports>();
    std::shared_ptr<FakeProgress> progress = std::make_shared<FakeProgress>();
    modRoles::ScopedRole<ifExportSettingsDialogRole> e1{exportDialog};
    modRoles::ScopedRole<ifResultsReportRole> e2{reports};
    modRoles::ScopedRole<ifProgressWindowRole> e3{progress};
};

TEST_F(ExportTest, ThePageReportIsTheOneFileWrittenAndOpensWhenAsked)
{
    loadDocuments();
    const QString file = out + "/Results.pdf";
    saveDialogs->answers = {file};
    EXPECT_TRUE(exportPageResults(*coordinator));

    ASSERT_EQ(saveDialogs->asked.size(), 1u);
    EXPECT_EQ(saveDialogs->asked[0].suggestedName, "Results.pdf");
    // The first export offers the defaults: every item, layout 0, no opening.
    ASSERT_EQ(exportDialog->offered.size(), 1u);
    EXPECT_EQ(exportDialog->offered[0], (modV4Globals::vhExportSettings{true, true, true, true, 0, false, false}));
    // Exactly one entry: nothing used while writing the report may remain beside it.
    EXPECT_EQ(entries(out), QStringList{"Results.pdf"});
    EXPECT_TRUE(QFile(file).size() > 1000);
    EXPECT_EQ(modV4Globals::gLastUsedExportSettings, remembered(exportDialog->answer));
    EXPECT_EQ(modV4Globals::gLastUsedExportFolder, out);
    EXPECT_EQ(launcher->launched, QStringList{file});

    // The next export offers these choices; without opening, nothing opens.
    exportDialog->answer.launchPDFafterCreation = false;
    saveDialogs->answers = {out + "/Second.pdf"};
    exportPageResults(*coordinator);
    // The offer holds the choices of the first export, layout 3 with opening still true. The false
    // set above is this dialog's answer, so it would be offered at a third export.
    EXPECT_EQ(exportDialog->offered[1], remembered({true, true, true, true, 3, true, false}));
    EXPECT_EQ(entries(out), (QStringList{"Results.pdf", "Second.pdf"}));
    // Still the one launch from the first export.
    EXPECT_EQ(launcher->launched.size(), 1);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(ExportTest, CancelledChoicesLeaveNoFileAndTheLastChoicesAsTheyWere)
{
    loadDocuments();
    exportDialog->cancel = true;
    saveDialogs->answers = {out + "/Results.pdf"};
    EXPECT_TRUE(exportPageResults(*coordinator));
    EXPECT_TRUE(entries(out).isEmpty());
    // Choices that were never confirmed must not become the next offer.
    EXPECT_FALSE(modV4Globals::gLastUsedExportSettings.holdsValues);
    // The file dialog comes before the choices and was answered, so its folder and file are kept
    // although the export then stops.
    EXPECT_EQ(modV4Globals::gLastUsedExportFolder, out);
    EXPECT_EQ(coordinator->autocheckExportFile(), out + "/Results.pdf");

    // A cancelled file dialog leaves the coordinator no report file.
    EXPECT_TRUE(exportAllPageResults(*coordinator));
    EXPECT_EQ(coordinator->autocheckExportFile(), QString());
    // Still 1 from the export before: with no file chosen, the choices are not asked for.
    EXPECT_EQ(exportDialog->offered.size(), 1u);
    EXPECT_TRUE(reports->made.isEmpty());
    EXPECT_FALSE(progress->started);
}

TEST_F(ExportTest, APendingPictureIsRefusedBeforeAnythingIsMadeOrRemembered)
{
    // No documents at all: refused before the first dialog.
    EXPECT_TRUE(exportPageResults(*coordinator));
    EXPECT_TRUE(saveDialogs->asked.empty());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_TRUE(alerts[0].startsWith("Sorry. | ")) << qPrintable(alerts[0]);

    // A page change while the dialogs are open drops the pictures until they are made again.
    loadDocuments();
    // Drops the alert of the first refusal, so that the count of 1 below belongs to the second.
    alerts.clear();
    // The pictures were there when the command began, so its first check passes. The page change
    // comes during the last dialog, which means the state has to be checked again after the
    // dialogs and before a report is made.
    exportDialog->whileOpen = [this] { coordinator->setPage(2); };
    saveDialogs->answers = {out + "/Results.pdf"};
    EXPECT_TRUE(exportPageResults(*coordinator));
    ASSERT_EQ(alerts.size(), 1) << qPrintable(alerts.join('\n'));
    EXPECT_TRUE(alerts[0].startsWith("Sorry. | "));
    EXPECT_TRUE(reports->made.isEmpty());
    EXPECT_TRUE(entries(out).isEmpty());
    // The choices were confirmed here, yet they are remembered only if the export gets past this
    // second check.
    EXPECT_FALSE(modV4Globals::gLastUsedExportSettings.holdsValues);
    settle();
}

TEST_F(ExportTest, APagePastThePageMapsIsRefused)
{
    loadDocuments();
    // The maps lose their pages while the pictures of page 1 are still shown.
    coordinator->getPDF1PageMap()->setVirtualPages(std::make_shared<clsVirtualPageList>());
    coordinator->getPDF2PageMap()->setVirtualPages(std::make_shared<clsVirtualPageList>());
    // Proves that the picture of page 1 is present, so the refusal below comes from the empty maps
    // and not from a pending picture.
    ASSERT_FALSE(coordinator->getP1().isNull());
    saveDialogs->answers = {out + "/Results.pdf"};
    EXPECT_TRUE(exportPageResults(*coordinator));
    EXPECT_EQ(alerts, QStringList{"Sorry. | The page maps hold no page pair to export."});
    // Refused before the file dialog, so the queued answer is never used.
    EXPECT_TRUE(saveDialogs->asked.empty());
    EXPECT_TRUE(reports->made.isEmpty());
    EXPECT_TRUE(entries(out).isEmpty());
}

// The real report, failing while the pair goes in.
struct FailingReport : ifAutocheckReport {
    clsResultsReport real;
    explicit FailingReport(const QString &file) : real(file, clsResultsReport::Setup{}) {}
    void addResultsPage_s_ToPDFContext(const modV4Globals::vhExportSettings &s, const QImage &p1, const QImage &p2,
                                       const QImage &d, const QString &a, const QString &b, const QString &n1,
                                       const QString &n2, const clsPDFRasterParams &r, const clsPDFDifferenceParams &dp,
                                       double percent, qint64 count) override
    {
        // The page goes into the real report before the exception, so the failure comes when there
        // is already something to clean up. Throwing first would test just an empty report.
        real.addResultsPage_s_ToPDFContext(s, p1, p2, d, a, b, n1, n2, r, dp, percent, count);
        throw std::runtime_error("no room for the pictures");
    }
    void addUncomparedPageToPDFContext(const modV4Globals::vhExportSettings &s, const QString &a, const QString &b,
                                       const QString &n1, const QString &n2, const clsPDFRasterParams &r,
                                       const clsPDFDifferenceParams &dp, const QString &why) override
    {
        real.addUncomparedPageToPDFContext(s, a, b, n1, n2, r, dp, why);
    }
    void addUndrawnSamePageToPDFContext(const modV4Globals::vhExportSettings &s, const QString &a, const QString &b,
                                        const QString &n1, const QString &n2, const clsPDFRasterParams &r,
                                        const clsPDFDifferenceParams &dp, const QString &why) override
    {
        real.addUndrawnSamePageToPDFContext(s, a, b, n1, n2, r, dp, why);
    }
    void CloseFile() override { real.CloseFile(); }
};

struct FailingReports : ifResultsReportRole {
    std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file) override
    {
        return std::make_shared<FailingReport>(file);
    }
};

TEST_F(ExportTest, AReportThatFailsHalfWayIsToldAndLeavesTheEarlierFile)
{
    loadDocuments();
    // Replaces the fixture's report role for this test. Being a local, it is destroyed before the
    // fixture's own ScopedRole members.
    modRoles::ScopedRole<ifResultsReportRole> failing{std::make_shared<FailingReports>()};
    const QString file = out + "/Results.pdf";
    // An earlier report lies at the chosen path, to show whether a failed export damages what it
    // was about to replace.
    writeFile(file, "the report of yesterday");
    // Opening is asked for, so the empty launch list at the end shows that the failure prevented
    // it.
    exportDialog->answer.launchPDFafterCreation = true;
    saveDialogs->answers = {file};
    EXPECT_TRUE(exportPageResults(*coordinator));
    ASSERT_EQ(alerts.size(), 1) << qPrintable(alerts.join('\n'));
    EXPECT_TRUE(alerts[0].startsWith("The report could not be written. | "));
    EXPECT_TRUE(alerts[0].endsWith("no room for the pictures")) << qPrintable(alerts[0]);
    // The old text survives although a page had already been added, so the target must not be
    // touched until the new report is complete.
    EXPECT_EQ(readFile(file), "the report of yesterday");
    // The half-made report must leave no file of its own in the folder either.
    EXPECT_EQ(entries(out), QStringList{"Results.pdf"});
    EXPECT_TRUE(launcher->launched.isEmpty());
}

TEST_F(ExportTest, AReportThatCannotBeWrittenIsToldAndNeverOpened)
{
    loadDocuments();
    const QString gone = folder("gone");
    // The folder goes while the choices are made.
    exportDialog->whileOpen = [gone] { QDir(gone).removeRecursively(); };
    saveDialogs->answers = {gone + "/Results.pdf"};
    EXPECT_TRUE(exportPageResults(*coordinator));
    ASSERT_EQ(alerts.size(), 1) << qPrintable(alerts.join('\n'));
    EXPECT_TRUE(alerts[0].startsWith("The report could not be written.")) << qPrintable(alerts[0]);
    EXPECT_TRUE(launcher->launched.isEmpty());
    // The command must not bring the missing folder back to make room for its report.
    EXPECT_FALSE(QFileInfo::exists(gone));
}

TEST_F(ExportTest, AllPagesStartTheCheckWithTheReportAndTheRememberedChoices)
{
    loadDocuments();
    saveDialogs->answers = {out + "/All.pdf"};
    EXPECT_TRUE(exportAllPageResults(*coordinator));
    EXPECT_EQ(reports->made, QStringList{out + "/All.pdf"});
    EXPECT_EQ(progress->labels, QStringList{"Exporting results for all pages."});
    // An ASSERT, because the next line dereferences started and must not run when no check was
    // begun.
    ASSERT_TRUE(progress->started);
    // The check gets the choices in their remembered form, with holdsValues set, and not the
    // dialog's bare answer.
    EXPECT_EQ(*progress->started, remembered(exportDialog->answer));
    EXPECT_NE(progress->report, nullptr);
    EXPECT_EQ(coordinator->autocheckExportFile(), out + "/All.pdf");

    // While a check runs another is refused before anything is asked.
    progress->report.reset();
    // The flag is set by hand to put the coordinator in the state of a running check.
    coordinator->setAutocheckInProgress(true);
    // Removes the request of the first export; otherwise the list could not be empty below.
    saveDialogs->asked.clear();
    EXPECT_TRUE(exportAllPageResults(*coordinator));
    // Switched off before the checks, since a failing ASSERT would leave the test and skip
    // anything after it.
    coordinator->setAutocheckInProgress(false);
    EXPECT_TRUE(saveDialogs->asked.empty());
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0], "Sorry. | Please wait until the running check of all pages has finished.");
}

}  // namespace
