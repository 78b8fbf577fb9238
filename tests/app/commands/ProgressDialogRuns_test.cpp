// The progress dialog as the program reaches it: "Export All Page Results..." and the
// package write their reports under the one dialog the shell's adapter owns, on a
// real coordinator with the real report; the adapter's accessor keeps one dialog
// while it is open and takes it along when it goes.
#include "CommandsTestSupport.h"
#include "app/ProgressWindowAdapter.h"
#include "app/commands/ExportCommands.h"
#include "controls/containerOKCancel.h"
#include "platform/pdflib/PdfDocument.h"
#include "report/ExportSettingsFile.h"
#include "report/JobPackage.h"
#include "report/clsResultsReport.h"
#include "windows/progress/winProgress.h"
#include "MainThreadReadWatch.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

// The export settings dialog confirmed with the quadrant: one report page per pair.
struct ConfirmedChoices : ifExportSettingsDialogRole {
    modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &, bool &cancelled) override
    {
        cancelled = false;
        return modResultsRendering::defaultExportSettings();
    }
};

struct RealReports : ifResultsReportRole {
    std::shared_ptr<ifAutocheckReport> createExportResultsPDFContext(const QString &file) override
    {
        return std::make_shared<clsResultsReport>(file, clsResultsReport::Setup{});
    }
};

class ProgressDialogRuns : public CommandsTest {
protected:
    void SetUp() override
    {
        CommandsTest::SetUp();
        // On the test's coordinator, which exists from here on.
        adapter = std::make_shared<ProgressWindowAdapter>(coordinator.get());
        mRole.emplace(adapter);
    }
    void TearDown() override
    {
        mRole.reset();
        adapter.reset();
        CommandsTest::TearDown();
    }

    void loadDocuments(int pages) { loadPair(doc("docs/a.pdf", textPages(pages)), doc("docs2/a.pdf", textPages(pages, {1}))); }

    // The dialog of the run just started, as the caller leaves it.
    void expectStarted(const QString &status)
    {
        winProgress *d = adapter->existingDialog();
        ASSERT_NE(d, nullptr);
        EXPECT_TRUE(d->isVisible());
        EXPECT_EQ(d->Label1()->text(), status);
        EXPECT_EQ(d->ProgressBar1()->value(), 0);
        EXPECT_EQ(d->ProgressBar1()->maximum(), 100);
        EXPECT_TRUE(d->containerOKCancel1()->PushButton1()->isEnabled());
        EXPECT_FALSE(d->containerOKCancel1()->PushButton2()->isEnabled());
        EXPECT_EQ(coordinator->subscriberCount(), 2);
    }
    bool waitForTheDialogToClose()
    {
        return waitFor([this] { return adapter->existingDialog() == nullptr; });
    }

    std::shared_ptr<ProgressWindowAdapter> adapter;
    modRoles::ScopedRole<ifExportSettingsDialogRole> e1{std::make_shared<ConfirmedChoices>()};
    modRoles::ScopedRole<ifResultsReportRole> e2{std::make_shared<RealReports>()};

private:
    std::optional<modRoles::ScopedRole<ifProgressWindowRole>> mRole;
};

}  // namespace

TEST_F(ProgressDialogRuns, ExportAllPageResultsRunsUnderTheDialogUntilTheReportIsWritten)
{
    loadDocuments(3);
    const QString report = folder("out") + "/All.pdf";
    saveDialogs->answers = {report};
    EXPECT_TRUE(modMenuCommands::exportAllPageResults(*coordinator));
    expectStarted("Exporting results for all pages.");
    ASSERT_TRUE(waitForTheDialogToClose());
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    ASSERT_TRUE(QFileInfo(report).isFile());
    EXPECT_EQ(support::ownRead([&] { return pdflib::Document::open(report.toStdString()).pageCount(); }), 3);
    EXPECT_EQ(observer.count("autoCheckComplete"), 1);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(ProgressDialogRuns, ThePackageWritesItsReportUnderTheDialog)
{
    loadDocuments(2);
    const QString package = dir.filePath("Job");
    saveDialogs->answers = {package};
    modResultsRendering::packageForArchive(*coordinator);
    expectStarted("Packaging current job.");
    ASSERT_TRUE(waitForTheDialogToClose());
    const QString report = package + "/Results.pdf";
    ASSERT_TRUE(QFileInfo(report).isFile());
    EXPECT_EQ(support::ownRead([&] { return pdflib::Document::open(report.toStdString()).pageCount(); }), 2);
    EXPECT_TRUE(alerts.isEmpty()) << qPrintable(alerts.join('\n'));
}

TEST_F(ProgressDialogRuns, TheAccessorKeepsOneDialogWhileItIsOpenAndTakesItAlongAtQuit)
{
    auto own = std::make_unique<ProgressWindowAdapter>(coordinator.get());
    winProgress &first = own->dialog();
    EXPECT_EQ(&own->dialog(), &first);
    own->updateLabel("Packaging current job.");
    EXPECT_EQ(first.Label1()->text(), "Packaging current job.");
    EXPECT_EQ(coordinator->subscriberCount(), 2);

    // Closed: forgotten; the next request makes a new dialog, subscribed anew.
    first.containerOKCancel1()->PushButton2()->click();
    EXPECT_EQ(own->existingDialog(), nullptr);
    EXPECT_EQ(coordinator->subscriberCount(), 1);
    winProgress &second = own->dialog();
    EXPECT_EQ(second.Label1()->text(), "");
    EXPECT_EQ(coordinator->subscriberCount(), 2);

    // One left open goes with the adapter, out of the coordinator's list.
    const QPointer<winProgress> open = &second;
    own.reset();
    EXPECT_TRUE(open.isNull());
    EXPECT_EQ(coordinator->subscriberCount(), 1);
}
