// Every application-level handler, reached by its item name as the menus reach it,
// carries out its command and reports it handled.
#include "CommandsTestSupport.h"
#include "../../report/FakeProgressWindow.h"
#include "app/App.h"
#include "app/AppMenuCommands.h"
#include "engine/coordinator/modSingletonInstancesPDFManager.h"
#include "report/clsResultsReport.h"
#include "report/formats/PageMapFile.h"
#include "windows/filedrop/winFileOpenPad.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

using AppMenuHandlersTest = CommandsTest;

struct ChosenExport : ifExportSettingsDialogRole {
    modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &, bool &cancelled) override
    {
        cancelled = false;
        return {true, true, true, true, 0, false, false};
    }
};

struct RealReport : ifResultsReportRole {
    std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file) override
    {
        return std::make_shared<clsResultsReport>(file, clsResultsReport::Setup{});
    }
};

QByteArray contentsOf(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST_F(AppMenuHandlersTest, EveryBoundHandlerAnswersTrueWithItsDialogsCancelled)
{
    App app;
    app.bindMenuCommands();
    QStringList notHandled;
    for (const QString &name : AppMenuCommands::names()) {
        if (!app.menuCommands().run(name.toUpper()))  // names match whatever their case
            notHandled << name;
    }
    EXPECT_TRUE(notHandled.isEmpty()) << qPrintable(notHandled.join(' '));
    EXPECT_EQ(AppMenuCommands::names().size(), 33);

    // What reached the other parts, in binding order.
    EXPECT_EQ(windows->without("showHideFloaters"),
              (QStringList{"doAbout", "doCheckForUpdate 0", "emailBugReport", "doUpdatePrefsUI", "showHelpViewer",
                           "makeNewViewerWindow", "showAnnotationsWindow", "showTextDiffsWindow"}));
    EXPECT_EQ(launcher->opened.size(), 1);
    // Compare PDFs and the two loads asked for a file, as did the two saves and the
    // export of all pages; the export of the page was refused without documents.
    EXPECT_EQ(openDialogs->asked.size(), 3u);
    EXPECT_EQ(saveDialogs->asked.size(), 3u);
    // The program's coordinator keeps its switches as they were.
    app.menuCommands().run("ViewShowComments");
    app.menuCommands().run("ViewShowTextDiffs");
    if (winFileOpenPad *pad = winFileOpenPad::openPad())
        pad->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// With two documents in the program's coordinator, each command changes what it is
// for: a file written or read, a page moved to, a switch turned, a check started.
TEST_F(AppMenuHandlersTest, EachCommandChangesWhatItIsFor)
{
    const std::shared_ptr<clsRasterizationManager> program = modSingletonInstances::thePDFManager();
    RecordingObserver seen;
    program->subscribe(&seen);
    const auto progress = std::make_shared<FakeProgress>();
    modRoles::ScopedRole<ifExportSettingsDialogRole> e1{std::make_shared<ChosenExport>()};
    modRoles::ScopedRole<ifResultsReportRole> e2{std::make_shared<RealReport>()};
    modRoles::ScopedRole<ifProgressWindowRole> e3{progress};
    program->setPDF1(doc("docs/a.pdf", textPages(3)));
    program->setPDF2(doc("docs/b.pdf", textPages(3, {2})));
    ASSERT_TRUE(program->getPDFsValid());
    ASSERT_TRUE(waitFor([&] { return seen.count("picReady 3") > 0; }));

    App app;
    app.bindMenuCommands();
    const auto run = [&](const char *item) {
        SCOPED_TRACE(item);
        EXPECT_TRUE(app.menuCommands().run(QLatin1String(item)));
    };
    const QString out = folder("out");

    // Pages.
    run("MoveLast");
    EXPECT_EQ(program->getCurrentPageNum(), 3);
    run("MovePrevious");
    EXPECT_EQ(program->getCurrentPageNum(), 2);
    run("MoveFirst");
    EXPECT_EQ(program->getCurrentPageNum(), 1);
    run("MoveNext");
    EXPECT_EQ(program->getCurrentPageNum(), 2);

    // Switches.
    const bool comments = program->getRasterParams().showAnnotations();
    const bool textDiffs = program->getRasterParams().showTextDiffs();
    run("ViewShowComments");
    EXPECT_NE(program->getRasterParams().showAnnotations(), comments);
    run("ViewShowTextDiffs");
    EXPECT_NE(program->getRasterParams().showTextDiffs(), textDiffs);
    run("ViewShowComments");
    run("ViewShowTextDiffs");
    EXPECT_EQ(program->getRasterParams().showAnnotations(), comments);
    run("ViewShowDropWIndow");
    EXPECT_NE(winFileOpenPad::openPad(), nullptr);

    // Job files: written, then read back into a changed coordinator.
    saveDialogs->answers = {out + "/s.qrvls"};
    run("FileSaveSettings");
    EXPECT_TRUE(contentsOf(out + "/s.qrvls").contains("<Raster_Settings>"));
    program->setUOM(3);
    openDialogs->answers = {out + "/s.qrvls"};
    run("FilLoadSettings");
    EXPECT_EQ(program->getUOM(), 0);

    saveDialogs->answers = {out + "/m.qrvlm"};
    run("FileSavePageMap");
    EXPECT_TRUE(contentsOf(out + "/m.qrvlm").contains("<page_maps>"));
    clsPageMap reversed(1, 3);
    reversed.setVirtualPages(std::make_shared<clsVirtualPageList>(
        clsVirtualPageList{std::make_shared<clsVirtualPage>(1, 3, 0), std::make_shared<clsVirtualPage>(1, 2, 0),
                           std::make_shared<clsVirtualPage>(1, 1, 0)}));
    {
        QFile f(out + "/reversed.qrvlm");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(modJobFiles::pageMapDocument(reversed, clsPageMap(2, 3)).toByteArray());
    }
    openDialogs->answers = {out + "/reversed.qrvlm"};
    const auto differencesBefore = seen.count("picReady 3");
    run("FileLoadPageMap");
    EXPECT_EQ(program->getActualPageNumPDF1(1), 3);
    // The new pair's own difference, not the one still held from the pair before.
    ASSERT_TRUE(waitFor([&] { return seen.count("picReady 3") > differencesBefore && !program->getP2().isNull(); }));

    // Reports and the package.
    saveDialogs->answers = {out + "/page.pdf"};
    run("FileExport");
    EXPECT_TRUE(contentsOf(out + "/page.pdf").startsWith("%PDF-"));
    saveDialogs->answers = {out + "/all.pdf"};
    run("fileExportAllPages");
    ASSERT_TRUE(progress->started);
    EXPECT_EQ(program->autocheckExportFile(), out + "/all.pdf");
    progress->started.reset();
    progress->report.reset();
    saveDialogs->answers = {out + "/package"};
    run("filePackage");
    EXPECT_TRUE(progress->started);
    EXPECT_EQ(QDir(out + "/package").entryList(QDir::Files, QDir::Name),
              (QStringList{"PDF1_a.pdf", "PDF2_b.pdf", "PageMap.qrvlm", "Settings.qrvls"}));
    progress->report.reset();

    if (winFileOpenPad *pad = winFileOpenPad::openPad())
        pad->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    program->unSubscribe(&seen);
    program->clear(true);
    settle();
}

}  // namespace
