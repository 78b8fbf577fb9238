/*
 * Gives tests a real winExportSettings dialog on top of a fake file service and lets them script a
 * modal run. A test sets the answers in files, calls run with a function that clicks in the
 * dialog, and then checks the returned record, the cancelled flag and the recorded calls. run
 * queues that function on the event loop before it makes the blocking call, so the function works
 * on the open dialog and has to end it. The fixture clears two globals before each test, so that
 * no test depends on the choices of another.
 */
#pragma once
// The export settings dialog on fake files: the file dialogs answer what the test
// sets, the reader and writer keep records by path (and touch the file, which a load
// looks for), a save can be made to fail. Alerts, alert sounds and the application's
// floater calls are recorded; the remembered export choices and save folder are put
// back after each test.
#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4Alerts.h"
#include "foundation/modV4Globals.h"
#include "foundation/roles/ifApplicationRole.h"
#include "windows/exportsettings/ExportLayoutList.h"
#include "windows/exportsettings/ifExportSettingsFiles.h"
#include "windows/exportsettings/winExportSettings.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <optional>

struct FakeExportSettingsFiles final : ifExportSettingsFiles {
    QString loadAnswer;
    QString saveAnswer;
    QString loadTitle, loadPrompt, loadFilter;
    // Empty until a save file is asked for, so a test can tell "never asked" from any request.
    std::optional<ExportSettingsSaveRequest> saveRequest;
    // The key is the path text as given; two spellings of one path are two records.
    std::map<QString, modV4Globals::vhExportSettings> stored;
    QString saveError;  // not empty: every save fails with it
    int loads = 0;
    int saves = 0;

    QString chooseFileToLoad(const QString &title, const QString &prompt, const QString &filter) override
    {
        loadTitle = title, loadPrompt = prompt, loadFilter = filter;
        return loadAnswer;
    }
    QString chooseFileToSave(const ExportSettingsSaveRequest &request) override
    {
        saveRequest = request;
        return saveAnswer;
    }
    modV4Globals::vhExportSettings loadExportSettings(const QString &file) override
    {
        ++loads;
        const auto it = stored.find(file);
        // A path that was never stored gives a default record instead of a failure.
        return it == stored.end() ? modV4Globals::vhExportSettings{} : it->second;
    }
    bool saveExportSettingsOK(const modV4Globals::vhExportSettings &s, const QString &file, QString &error) override
    {
        // Counted before the failure check, so this is the number of attempts, not of successful
        // saves.
        ++saves;
        if (!saveError.isEmpty()) {
            // A failed save leaves both the stored records and the file untouched.
            error = saveError;
            return false;
        }
        modV4Globals::vhExportSettings kept = s;
        // The stored copy is marked as holding values whatever the caller's record says, so a
        // later load returns it that way.
        kept.holdsValues = true;
        stored[file] = kept;
        // The file is created empty or emptied; the record itself lives only in stored.
        QFile touch(file);
        return touch.open(QIODevice::WriteOnly);
    }
};

struct FloaterRecorder final : ifApplicationRole {
    QList<bool> calls;
    void showHideFloaters(bool show) override { calls << show; }
};

inline modV4Globals::vhExportSettings exportRecord(bool pdf1, bool pdf2, bool diff, bool settings, int layout,
                                                   bool view = false, bool holds = false)
{
    modV4Globals::vhExportSettings s;
    s.includePDF1 = pdf1, s.includePDF2 = pdf2, s.includePDiff = diff, s.includeSettings = settings;
    // The record keeps the mode in eight bits, so only -128 to 127 come through unchanged.
    s.layoutMode = static_cast<int8_t>(layout);
    s.launchPDFafterCreation = view, s.holdsValues = holds;
    return s;
}

class ExportSettingsDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        mSavedLast = modV4Globals::gLastUsedExportSettings;
        mSavedFolder = modV4Globals::gLastUsedSaveFolder;
        modV4Globals::gLastUsedExportSettings = {};
        modV4Globals::gLastUsedSaveFolder.clear();
        ASSERT_TRUE(scratch.isValid());
        // Built after the globals are cleared, so the dialog cannot pick up values left by an
        // earlier test.
        dialog = std::make_unique<winExportSettings>(files);
        dialog->setAlertSound([this] { ++beeps; });
    }
    void TearDown() override
    {
        // The dialog goes first, so nothing it does on its way out can overwrite the values
        // restored below.
        dialog.reset();
        modV4Globals::gLastUsedExportSettings = mSavedLast;
        modV4Globals::gLastUsedSaveFolder = mSavedFolder;
    }

    // Runs the dialog modally with during() run inside the run; during must end it
    // (a guard ends it after three seconds, as a failure).
    modV4Globals::vhExportSettings run(const modV4Globals::vhExportSettings &offered, bool &cancelled,
                                       const std::function<void()> &during)
    {
        bool ended = false;
        // A zero timer fires only once an event loop runs, which here is the one inside the modal
        // call below. Capturing by reference is fine because that call blocks until the run is
        // over.
        QTimer::singleShot(0, dialog.get(), [&] {
            EXPECT_TRUE(dialog->isVisible());
            during();
        });
        // A local timer: it is destroyed when run returns and cannot fire into a later run.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, dialog.get(), [&] {
            ADD_FAILURE() << "the run did not end";
            // Ends the modal loop, so a test that forgot to close the dialog fails instead of
            // hanging.
            dialog->reject();
        });
        guard.start(3000);
        const modV4Globals::vhExportSettings result = dialog->getExportSettingsOK(offered, cancelled);
        ended = !dialog->isVisible();
        EXPECT_TRUE(ended);
        return result;
    }

    // In this pair PushButton2 is OK and PushButton1 is Cancel.
    void pressOK() { dialog->containerOKCancel1()->PushButton2()->click(); }
    void pressCancel() { dialog->containerOKCancel1()->PushButton1()->click(); }
    void clickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        ExportLayoutList *list = dialog->Listbox1();
        // Sent to the viewport, where the list receives its mouse events, so selection and
        // modifiers take the same path as a user's click. The row must be one the list has.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                          list->visualItemRect(list->item(row)).center());
    }
    // QCheckBox::click() does nothing on a disabled box, so a box that is switched off keeps its
    // state.
    static void click(QCheckBox *box) { box->click(); }

    QString scratchFile(const QString &name) const { return scratch.filePath(name); }

    QTemporaryDir scratch;
    // Declared before the dialog that is built on it; members are destroyed in reverse order, so
    // it outlives the dialog.
    FakeExportSettingsFiles files;
    std::unique_ptr<winExportSettings> dialog;
    int beeps = 0;

private:
    modV4Globals::vhExportSettings mSavedLast;
    QString mSavedFolder;
};
