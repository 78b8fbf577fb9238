// The export settings dialog as the program reaches it: the job files ask for export
// choices through their role, the shell's adapter runs the one dialog, and confirmed
// choices become the current ones the all-pages check's report is laid out by. The
// dialog's files go through the job files' real reader and writer.
#include "app/ExportSettingsDialogAdapter.h"
#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifDocumentFilesRole.h"
#include "report/ExportSettingsFile.h"
#include "report/clsJobFilesRole.h"
#include "windows/exportsettings/ExportLayoutList.h"
#include "windows/exportsettings/winExportSettings.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using modV4Globals::vhExportSettings;

// The adapter with its file dialogs answered by the test.
struct AnsweredAdapter final : ExportSettingsDialogAdapter {
    QString answer;
    QString chooseFileToLoad(const QString &, const QString &, const QString &) override { return answer; }
    QString chooseFileToSave(const ExportSettingsSaveRequest &) override { return answer; }
};

class ExportSettingsAdapterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSaved = modV4Globals::gLastUsedExportSettings;
        modV4Globals::gLastUsedExportSettings = {};
    }
    void TearDown() override { modV4Globals::gLastUsedExportSettings = mSaved; }

    // During the next modal run of the adapter's dialog.
    void during(const std::function<void(winExportSettings &)> &steps)
    {
        QTimer::singleShot(0, &adapter->dialog(), [this, steps] { steps(adapter->dialog()); });
    }

    std::shared_ptr<AnsweredAdapter> adapter = std::make_shared<AnsweredAdapter>();
    modRoles::ScopedRole<ifExportSettingsDialogRole> dialogRole{adapter};
    modRoles::ScopedRole<ifDocumentFilesRole> filesRole{std::make_shared<clsJobFilesRole>()};

private:
    vhExportSettings mSaved;
};

TEST_F(ExportSettingsAdapterTest, ConfirmedChoicesBecomeTheCurrentOnesTheReportIsLaidOutBy)
{
    bool cancelled = true;
    during([](winExportSettings &d) {
        d.cbSettings()->click();
        d.cbDiff()->click();  // the two pictures: Stacked Vertically
        d.containerOKCancel1()->PushButton2()->click();
    });
    const vhExportSettings chosen = modResultsRendering::getExportSettings(cancelled);
    EXPECT_FALSE(cancelled);
    vhExportSettings expected = modResultsRendering::defaultExportSettings();
    expected.includePDiff = expected.includeSettings = false;
    expected.layoutMode = 1;
    EXPECT_EQ(chosen, expected);
    EXPECT_EQ(modResultsRendering::CurrentExportSettings(), expected);
    EXPECT_EQ(modRoles::get<ifDocumentFilesRole>().currentExportSettings(), expected);

    // A cancel of the same (reused) dialog keeps the current choices.
    during([](winExportSettings &d) { d.containerOKCancel1()->PushButton1()->click(); });
    EXPECT_EQ(modResultsRendering::getExportSettings(cancelled), vhExportSettings{});
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(modResultsRendering::CurrentExportSettings(), expected);
}

TEST_F(ExportSettingsAdapterTest, ASavedFileLoadsBackThroughTheJobFiles)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    adapter->answer = scratch.filePath("Quorvel Export Settings.qrvle");
    bool cancelled = false;
    during([](winExportSettings &d) {
        d.cbPDF1()->click();
        d.cbViewPDF()->click();
        d.pbSaveSettings()->click();  // three items, Quadrant, view after export
        d.cbPDF2()->click();
        d.cbViewPDF()->click();
        d.pbLoadSettings()->click();  // back as saved
        d.containerOKCancel1()->PushButton2()->click();
    });
    const vhExportSettings chosen = modResultsRendering::getExportSettings(cancelled);
    vhExportSettings saved = modResultsRendering::defaultExportSettings();
    saved.includePDF1 = false;
    saved.launchPDFafterCreation = true;
    EXPECT_EQ(chosen, saved);
    saved.holdsValues = true;
    EXPECT_EQ(modV4Globals::gLastUsedExportSettings, saved);
    EXPECT_EQ(modResultsRendering::loadExportSettings(adapter->answer), saved);
}

}  // namespace
