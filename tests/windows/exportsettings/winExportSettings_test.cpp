// The export settings dialog driven as the user drives it: its form, a modal run
// ended by OK, Cancel, the title bar and the keyboard, the layout list following the
// item boxes, the last item that cannot be unchecked, and settings files loaded and
// saved through the (faked) file dialogs.
#include "ExportSettingsTestSupport.h"
#include "TabChain.h"

#include "controls/containerOKCancel.h"

#include <QLabel>
#include <QPushButton>
#include <QStandardPaths>

namespace {

using modV4Globals::vhExportSettings;
using ExportSettingsForm = ExportSettingsDialogTest;
using ExportSettingsRun = ExportSettingsDialogTest;
using ExportSettingsLayout = ExportSettingsDialogTest;
using ExportSettingsFiles = ExportSettingsDialogTest;

// Reads the dialog as the fixture built it, with no run started, so every value here comes from
// construction alone. Later tests fill the same kind of dialog from a record. A handler that fired
// too early would show up at the end of this test as a changed record, a layout picture or a beep.
TEST_F(ExportSettingsForm, BuildsItsControlsWithoutRunningAHandler)
{
    winExportSettings &d = *dialog;
    EXPECT_EQ(d.windowTitle(), QString("Export Settings"));
    // Equal minimum and maximum sizes stop the user from resizing the window, so the fixed
    // rectangles checked below stay valid.
    EXPECT_EQ(d.minimumSize(), QSize(362, 235));
    EXPECT_EQ(d.maximumSize(), QSize(362, 235));
    EXPECT_FALSE(d.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(d.windowFlags() & Qt::WindowCloseButtonHint);

    struct Box { QCheckBox *box; const char *text; QRect place; };
    // The four item boxes stand 24 pixels apart (41, 65, 89, 113). The view box shares the lowest
    // row but sits in the right column at x 173. The box's text is streamed into the checks so
    // that a failure names the box.
    for (const Box &b : {Box{d.cbSettings(), "Settings", {20, 113, 141, 20}},
                         Box{d.cbDiff(), "Difference Image", {20, 89, 141, 20}},
                         Box{d.cbPDF2(), "PDF2 Image", {20, 65, 141, 20}},
                         Box{d.cbPDF1(), "PDF1 Image", {20, 41, 141, 20}},
                         Box{d.cbViewPDF(), "View PDF After Export", {173, 113, 141, 20}}}) {
        EXPECT_EQ(b.box->text(), QString(b.text));
        EXPECT_EQ(b.box->geometry(), b.place) << b.text;
        EXPECT_FALSE(b.box->isChecked()) << b.text;
    }
    EXPECT_EQ(d.Label1()->text(), QString("Layout:"));
    EXPECT_EQ(d.Label2()->text(), QString("Include:"));
    EXPECT_TRUE(d.Label1()->font().underline() && d.Label2()->font().underline());
    EXPECT_EQ(d.Canvas1()->geometry(), QRect(287, 44, 55, 55));
    EXPECT_TRUE(d.Canvas1()->pixmap().isNull());
    EXPECT_EQ(d.Listbox1()->geometry(), QRect(173, 44, 111, 55));
    // This has to be an ASSERT, because item() returns null for a row that does not exist and the
    // next lines dereference it.
    ASSERT_EQ(d.Listbox1()->count(), 4);
    EXPECT_EQ(d.Listbox1()->item(0)->text(), QString("Quadrant"));
    EXPECT_EQ(d.Listbox1()->item(1)->text(), QString("Stacked Vertically"));
    EXPECT_EQ(d.Listbox1()->item(2)->text(), QString("Side-by-Side"));
    EXPECT_EQ(d.Listbox1()->item(3)->text(), QString("Single"));
    // No row is selected until a run puts a record in; -1 stands for no selection.
    EXPECT_EQ(d.Listbox1()->selectedRow(), -1);
    EXPECT_EQ(d.pbLoadSettings()->text(), QString("Load Export Settings..."));
    EXPECT_EQ(d.pbSaveSettings()->text(), QString("Save Export Settings..."));
    EXPECT_EQ(d.pbLoadSettings()->geometry(), QRect(20, 160, 135, 20));
    EXPECT_EQ(d.pbSaveSettings()->geometry(), QRect(20, 192, 135, 20));

    // The pair is captioned on opening, keeps its right edge and makes OK the default.
    containerOKCancel *pair = d.containerOKCancel1();
    EXPECT_EQ(pair->PushButton2()->text(), QString("OK"));
    EXPECT_EQ(pair->PushButton1()->text(), QString("Cancel"));
    // The sum is used because QRect::right() would give one less. The right edge stays at 353 in
    // the 362 wide form even if the captions change the width of the pair.
    EXPECT_EQ(pair->x() + pair->width(), 353);
    EXPECT_TRUE(pair->PushButton2()->isDefault());
    // An autoDefault button takes over as the default while it has the focus, so Return on a file
    // button would open a file dialog instead of pressing OK.
    EXPECT_FALSE(d.pbLoadSettings()->autoDefault() || d.pbSaveSettings()->autoDefault());

    // No handler ran while the form was built.
    EXPECT_EQ(d.currentSettings(), vhExportSettings{});
    EXPECT_TRUE(d.shownLayoutPicture().isEmpty());
    EXPECT_EQ(beeps, 0);

    // The tab chain in reading order: the left column top to bottom (the item boxes,
    // the file buttons), then the right one (the list, the view box, the pair).
    const QList<QWidget *> chain = support::tabChain(d.cbPDF1());
    // In the right column Cancel (PushButton1) comes before OK (PushButton2), although OK is the
    // default button.
    const QList<QWidget *> expected{d.cbPDF1(),       d.cbPDF2(),          d.cbDiff(),   d.cbSettings(),
                                    d.pbLoadSettings(), d.pbSaveSettings(), d.Listbox1(), d.cbViewPDF(),
                                    pair->PushButton1(), pair->PushButton2()};
    EXPECT_EQ(chain, expected);
    EXPECT_TRUE(support::readingOrderBreaks(chain).isEmpty()) << qPrintable(support::readingOrderBreaks(chain).join('\n'));
}

// Each run() blocks in the dialog's modal loop and calls the lambda while the dialog is up, so the
// lambda has to end the run with OK, Cancel or close. One dialog serves all four runs, which lets
// state left by one run show in the next.
TEST_F(ExportSettingsRun, OKReturnsTheControlsAndCancelAllZeroOnTheReusedDialog)
{
    FloaterRecorder app;
    // The recorder lives on the stack, so the shared pointer gets a deleter that does nothing. The
    // role is declared after the recorder and is therefore withdrawn before the recorder goes
    // away.
    modRoles::ScopedRole<ifApplicationRole> appRole(std::shared_ptr<ifApplicationRole>(&app, [](auto *) {}));
    // Starts as the opposite of the expected answer, so the check after the run passes only if the
    // run wrote the flag.
    bool cancelled = true;
    const vhExportSettings chosen = run(exportRecord(true, true, true, true, 0, false, true), cancelled, [&] {
        EXPECT_EQ(dialog->Listbox1()->selectedRow(), 0);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutQuadrant"));
        click(dialog->cbDiff());
        click(dialog->cbSettings());      // two items: Stacked Vertically
        EXPECT_EQ(dialog->Listbox1()->selectedRow(), 1);
        clickRow(2);                      // the user takes Side-by-Side
        click(dialog->cbViewPDF());
        pressOK();
    });
    EXPECT_FALSE(cancelled);
    // Difference and Settings were unchecked, row 2 was clicked and the view box was switched on.
    // The last flag went in as true and comes back false: it is not part of what OK returns.
    EXPECT_EQ(chosen, exportRecord(true, true, false, false, 2, true, false));
    // The floaters are hidden once and shown again once for this run. The list is compared before
    // the next run, which would add to it.
    EXPECT_EQ(app.calls, (QList<bool>{false, true}));

    // The same dialog again: the Side-by-Side choice is remembered; Cancel gives zero.
    const vhExportSettings dropped = run(exportRecord(false, true, true, false, 0), cancelled, [&] {
        EXPECT_EQ(dialog->Listbox1()->selectedRow(), 2);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutSideBySide"));
        click(dialog->cbPDF1());
        pressCancel();
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(dropped, vhExportSettings{});

    // OK, then a run closed by the title bar: a cancel, not the earlier OK.
    run(exportRecord(true, false, false, false, 3), cancelled, [&] { pressOK(); });
    EXPECT_FALSE(cancelled);
    const vhExportSettings closed = run(exportRecord(true, false, false, false, 3), cancelled, [&] { dialog->close(); });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(closed, vhExportSettings{});
}

// Escape is sent first and the dialog must still be up. Return then goes to a focused file button,
// and a load count of 0 together with the accepted record shows that OK was pressed and not that
// button.
TEST_F(ExportSettingsRun, ReturnPressesOKWhereverTheFocusIsAndEscapeNothing)
{
    bool cancelled = true;
    const vhExportSettings chosen = run(exportRecord(true, false, true, false, 1), cancelled, [&] {
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        EXPECT_TRUE(dialog->isVisible());
        dialog->pbLoadSettings()->setFocus();
        QTest::keyClick(dialog->pbLoadSettings(), Qt::Key_Return);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(files.loads, 0);
    EXPECT_EQ(chosen, exportRecord(true, false, true, false, 1));
}

TEST_F(ExportSettingsRun, ARecordOfSettingsAloneOpensWithSettingsAlone)
{
    bool cancelled = false;
    // This run leaves both picture boxes checked, which is the state the next record has to
    // replace.
    run(exportRecord(true, true, false, false, 1), cancelled, [&] { pressOK(); });
    // Filling the reused dialog unchecks both pictures before Settings is checked:
    // no refusal, no sound while the record goes in.
    const vhExportSettings chosen = run(exportRecord(false, false, false, true, 1), cancelled, [&] { pressOK(); });
    // Stacked Vertically (1) went in but 3 comes out, because a single item leaves Single as the
    // one possible layout.
    EXPECT_EQ(chosen, exportRecord(false, false, false, true, 3));
    EXPECT_EQ(beeps, 0);
}

// Walks one run from four items down to one and watches which rows the list accepts. With all four
// items Quadrant can be chosen, with two it is refused, and with one only Single is left. Each
// step builds on the selection left by the step before, so their order matters.
TEST_F(ExportSettingsLayout, TheListFollowsTheItemBoxes)
{
    bool cancelled = false;
    run(exportRecord(true, true, true, true, 3), cancelled, [&] {
        ExportLayoutList *list = dialog->Listbox1();
        EXPECT_EQ(list->selectedRow(), 3);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutSingle"));
        EXPECT_FALSE(dialog->Canvas1()->pixmap().isNull());
        clickRow(0);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutQuadrant"));
        // A click on a row changes the layout in the current settings at once, without waiting for
        // OK.
        EXPECT_EQ(dialog->currentSettings().layoutMode, 0);
        click(dialog->cbViewPDF());  // any update selects the record's layout again
        EXPECT_EQ(list->selectedRow(), 3);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutSingle"));

        click(dialog->cbSettings());
        click(dialog->cbDiff());     // two items, no choice yet: Stacked Vertically
        EXPECT_EQ(list->selectedRow(), 1);
        // A row that is not offered stays in the list, but in another text colour than the offered
        // ones, so the row numbers keep matching the layout numbers.
        EXPECT_FALSE(dialog->layoutRules().rowEnabled(0));
        EXPECT_NE(list->item(0)->foreground().color(), list->item(1)->foreground().color());
        clickRow(3);                 // Single is still offered
        EXPECT_EQ(list->selectedRow(), 3);
        // Row 3 was clicked just before, yet the refusal selects row 1: it returns to the row
        // chosen when the boxes last changed, not to the last row clicked.
        clickRow(0);                 // Quadrant is refused: back to the update's row
        EXPECT_EQ(list->selectedRow(), 1);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutStacked"));
        EXPECT_EQ(dialog->currentSettings().layoutMode, 1);

        // In a single-selection Qt list, Ctrl with a click or with Space can deselect the current
        // row. That would leave -1 as the layout, so both ways are tried on the selected row.
        clickRow(1, Qt::ControlModifier);  // Ctrl-click keeps the row
        EXPECT_EQ(list->selectedRow(), 1);
        QTest::keyClick(list, Qt::Key_Space, Qt::ControlModifier);
        EXPECT_EQ(list->selectedRow(), 1);

        // Only PDF1 is left now, so the list moves to row 3 by itself, and the click on row 2 that
        // follows is refused.
        click(dialog->cbPDF2());     // one item: Single only
        EXPECT_EQ(list->selectedRow(), 3);
        clickRow(2);
        EXPECT_EQ(list->selectedRow(), 3);
        pressOK();
    });
}

// Unchecks the items of a two-item record one after the other. The first click is accepted
// silently. The second would leave nothing to export, so the box is checked again, the record
// keeps the item and one beep sounds.
TEST_F(ExportSettingsLayout, UncheckingTheLastItemIsRefusedWithASound)
{
    bool cancelled = false;
    const vhExportSettings chosen = run(exportRecord(true, false, false, true, 3), cancelled, [&] {
        click(dialog->cbSettings());  // another item is left: no sound
        EXPECT_EQ(beeps, 0);
        EXPECT_FALSE(dialog->currentSettings().includeSettings);
        click(dialog->cbPDF1());      // the last one
        EXPECT_EQ(beeps, 1);
        EXPECT_TRUE(dialog->cbPDF1()->isChecked());
        EXPECT_TRUE(dialog->currentSettings().includePDF1);
        // The view box is not an item: it may be switched off while one item is left. Two clicks
        // bring it back to off, which is why the final record has it false.
        click(dialog->cbViewPDF());
        click(dialog->cbViewPDF());   // the view box never sounds
        EXPECT_EQ(beeps, 1);
        pressOK();
    });
    EXPECT_EQ(chosen, exportRecord(true, false, false, false, 3));
}

// Feeds layout numbers below and above the rows 0 to 3. With three items each of them ends on
// Quadrant, so OK returns 0 and not the number that was passed in.
TEST_F(ExportSettingsLayout, LayoutModesOutsideTheListOpenOnARow)
{
    bool cancelled = false;
    for (const int odd : {-1, 4, 100, -7}) {
        const vhExportSettings chosen = run(exportRecord(true, true, true, false, odd), cancelled, [&] { pressOK(); });
        EXPECT_EQ(chosen.layoutMode, 0) << odd;
    }
    // No item at all: the selection the record asks for stays (none for -1).
    const vhExportSettings none = run(exportRecord(false, false, false, false, -1), cancelled, [&] { pressOK(); });
    EXPECT_EQ(none.layoutMode, -1);
}

// Saves from inside a run, changes two boxes, loads the same file and then cancels. The run's
// result is dropped, but the record remembered by the save and the load outlives the Cancel.
TEST_F(ExportSettingsFiles, SaveThenLoadBringsTheChoicesBackAndRemembersThem)
{
    modV4Globals::gLastUsedSaveFolder = scratch.path();
    const QString file = scratchFile("Quorvel Export Settings.qrvle");
    // Both faked dialogs answer with the same path, so the load reads what the save has just
    // stored.
    files.saveAnswer = file;
    files.loadAnswer = file;
    bool cancelled = false;
    // Two items: Stacked Vertically.
    const vhExportSettings dropped = run(exportRecord(true, false, true, false, 3, true), cancelled, [&] {
        dialog->pbSaveSettings()->click();
        ASSERT_TRUE(files.saveRequest.has_value());
        EXPECT_EQ(files.saveRequest->initialFolder, scratch.path());
        EXPECT_EQ(files.saveRequest->title, QString("Save As"));
        EXPECT_EQ(files.saveRequest->prompt, QString("Save Current Export Settings As:"));
        EXPECT_EQ(files.saveRequest->suggestedName, QString("Quorvel Export Settings.qrvle"));
        EXPECT_TRUE(files.saveRequest->nameFilter.contains("*.qrvle"));
        // The record came in with Single (3), but two items without a clicked choice select row 1,
        // and that is what gets saved. The last flag is set in the remembered record, unlike in
        // the records OK returns.
        EXPECT_EQ(modV4Globals::gLastUsedExportSettings, exportRecord(true, false, true, false, 1, true, true));

        // These clicks check PDF2 and uncheck the view box, so the two checks after the load can
        // only pass if the load put both back.
        click(dialog->cbPDF2());
        click(dialog->cbViewPDF());
        dialog->pbLoadSettings()->click();
        EXPECT_EQ(files.loadTitle, QString("Please Choose a Quorvel Export Settings File"));
        EXPECT_EQ(files.loadPrompt, files.loadTitle);
        EXPECT_FALSE(dialog->cbPDF2()->isChecked());
        EXPECT_TRUE(dialog->cbViewPDF()->isChecked());
        pressCancel();
    });
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(dropped, vhExportSettings{});
    EXPECT_EQ(modV4Globals::gLastUsedSaveFolder, scratch.path());  // read, never changed
    EXPECT_EQ(modV4Globals::gLastUsedExportSettings, exportRecord(true, false, true, false, 1, true, true));
}

TEST_F(ExportSettingsFiles, ALoadRunsTheLayoutRules)
{
    const QString file = scratchFile("one.qrvle");
    // Opening for writing creates an empty file. The path has to exist for the dialog to read it,
    // while the record itself comes from the fake's stored map.
    QFile(file).open(QIODevice::WriteOnly);
    files.stored[file] = exportRecord(false, false, true, false, 0, false, true);  // Quadrant with one item
    files.loadAnswer = file;
    bool cancelled = false;
    const vhExportSettings chosen = run(exportRecord(false, false, true, false, 0), cancelled, [&] {
        dialog->pbLoadSettings()->click();
        EXPECT_EQ(dialog->Listbox1()->selectedRow(), 3);
        EXPECT_EQ(dialog->shownLayoutPicture(), QString("LayoutSingle"));
        pressOK();
    });
    EXPECT_EQ(chosen, exportRecord(false, false, true, false, 3));
    // The remembered record is the one read from the file, still with layout 0. The correction to
    // 3 reaches the controls and the result, not this copy.
    EXPECT_EQ(modV4Globals::gLastUsedExportSettings, files.stored[file]);
}

// Five attempts in one run: three loads and two saves, none of which succeeds. The counters tell
// how far each one got, since they move only when the fake is really asked to read or write.
TEST_F(ExportSettingsFiles, FailedOrCancelledFilesChangeNothing)
{
    QList<modV4Globals::AlertRequest> alerts;
    modRoles::ScopedRole<modV4Globals::ifAlertPresenter> alertRole(
        std::make_shared<modV4Globals::AlertPresenterFunction>([&](const modV4Globals::AlertRequest &r) {
            alerts << r;
            return 0;
        }));
    const QString unread = scratchFile("unread.qrvle");
    QFile(unread).open(QIODevice::WriteOnly);  // the fake reads no record from it
    bool cancelled = false;
    const vhExportSettings offered = exportRecord(true, true, true, false, 2);
    const vhExportSettings chosen = run(offered, cancelled, [&] {
        files.loadAnswer.clear();                  // the open dialog cancelled
        dialog->pbLoadSettings()->click();
        files.loadAnswer = scratchFile("gone.qrvle");  // a file that is not there
        dialog->pbLoadSettings()->click();
        // Neither the cancelled dialog nor the missing file got as far as a read.
        EXPECT_EQ(files.loads, 0);
        files.loadAnswer = unread;                 // read, but holds no values
        dialog->pbLoadSettings()->click();
        EXPECT_EQ(files.loads, 1);

        files.saveAnswer.clear();                  // the save dialog cancelled
        dialog->pbSaveSettings()->click();
        EXPECT_EQ(files.saves, 0);
        // This save does reach the fake, which answers with the error text; that text becomes the
        // explanation of the alert.
        files.saveAnswer = scratchFile("locked.qrvle");
        files.saveError = "Permission denied";
        dialog->pbSaveSettings()->click();
        EXPECT_EQ(files.saves, 1);
        pressOK();
    });
    // The result equals the record that went in, so the file that was read without values left the
    // boxes and the layout alone.
    EXPECT_EQ(chosen, offered);
    EXPECT_EQ(modV4Globals::gLastUsedExportSettings, vhExportSettings{});
    // Only the failed write raises an alert; the two cancelled dialogs and the two useless loads
    // stay silent. The ASSERT guards the access to alerts[0].
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].message, QString("Sorry; an error occured in saving the file:"));
    EXPECT_EQ(alerts[0].explanation, QString("Permission denied"));
    EXPECT_TRUE(alerts[0].stop);
    EXPECT_EQ(alerts[0].parent, nullptr);
}

// Tries an empty remembered folder and then one that does not exist on disk. Both fall back to the
// documents folder, or to the home folder on a machine that has no documents folder.
TEST_F(ExportSettingsFiles, TheSaveDialogOpensInDocumentsWithoutALiveSaveFolder)
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    bool cancelled = false;
    for (const QString &remembered : {QString(), scratchFile("deleted-since")}) {
        modV4Globals::gLastUsedSaveFolder = remembered;
        // Cleared for each case, so that the request from the first one cannot satisfy the checks
        // of the second.
        files.saveRequest.reset();
        run(exportRecord(true, true, true, true, 0), cancelled, [&] {
            dialog->pbSaveSettings()->click();
            pressCancel();
        });
        ASSERT_TRUE(files.saveRequest.has_value());
        if (QFileInfo(documents).isDir())
            EXPECT_EQ(files.saveRequest->initialFolder, documents);
        else
            EXPECT_EQ(files.saveRequest->initialFolder, QDir::homePath());
    }
    EXPECT_EQ(dialog->currentSettings(), exportRecord(true, true, true, true, 0));  // refreshed before asking
}

}  // namespace
