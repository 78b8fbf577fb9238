#pragma once
// "Export Settings": the modal dialog in which the user chooses what a results
// report holds (the pictures of PDF 1 and PDF 2, the difference picture, the block of
// comparison data), how they are laid out on its pages and whether the report is
// opened once written, and keeps such choices in export-settings files. One dialog
// serves the whole run: each run ends with it hidden, and the next run finds it as
// the last one left it (the remembered layout choices included). Main thread only.
#include "foundation/modV4Records.h"
#include "windows/exportsettings/clsExportLayoutRules.h"
#include "windows/workaroundWindow.h"

#include <functional>

class ExportLayoutList;
class QCheckBox;
class QLabel;
class QPushButton;
class containerOKCancel;
class ifExportSettingsFiles;

class winExportSettings final : public workaroundDialog {
public:
    // files must outlive the dialog.
    explicit winExportSettings(ifExportSettingsFiles &files, QWidget *parent = nullptr);
    ~winExportSettings() override;

    // Shows the dialog modally, filled from settings. Confirmed: cancelled false and
    // the choices the controls show (holdsValues false). Cancelled or closed:
    // cancelled true and an all-zero record.
    modV4Globals::vhExportSettings getExportSettingsOK(const modV4Globals::vhExportSettings &settings,
                                                       bool &cancelled);

    // The sound of a refused uncheck; QApplication::beep unless replaced (tests count).
    void setAlertSound(std::function<void()> sound) { mAlertSound = std::move(sound); }

    // --- controls (by their names) ---------------------------------------------------
    QCheckBox *cbSettings() const { return mcbSettings; }
    QCheckBox *cbDiff() const { return mcbDiff; }
    QCheckBox *cbPDF2() const { return mcbPDF2; }
    QCheckBox *cbPDF1() const { return mcbPDF1; }
    QLabel *Label1() const { return mLabel1; }
    QLabel *Canvas1() const { return mCanvas1; }
    ExportLayoutList *Listbox1() const { return mListbox1; }
    QCheckBox *cbViewPDF() const { return mcbViewPDF; }
    QLabel *Label2() const { return mLabel2; }
    containerOKCancel *containerOKCancel1() const { return mcontainerOKCancel1; }
    QPushButton *pbLoadSettings() const { return mpbLoadSettings; }
    QPushButton *pbSaveSettings() const { return mpbSaveSettings; }

    // The working record the handlers keep (read by a save) and the layout rules'
    // state, for tests and the curious.
    const modV4Globals::vhExportSettings &currentSettings() const { return mCurrentSettings; }
    const clsExportLayoutRules &layoutRules() const { return mRules; }
    // The layout picture's name that Canvas1 shows; empty before any.
    QString shownLayoutPicture() const { return mShownPicture; }

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void CreateControls();
    void Event_Open();

    void applySettingsToUI(const modV4Globals::vhExportSettings &settings);
    void updateUI();
    modV4Globals::vhExportSettings shownSettings() const;
    void showLayoutPicture(int row);
    void selectRow(int row);
    int selectedRow() const;

    void itemAction(QCheckBox *box, bool modV4Globals::vhExportSettings::*field);
    void Listbox1_Change();
    void cbViewPDF_Action();
    void containerOKCancel1_okPushed();
    void containerOKCancel1_cancelPushed();
    void pbLoadSettings_Action();
    void pbSaveSettings_Action();

    ifExportSettingsFiles &mFiles;
    std::function<void()> mAlertSound;

    QCheckBox *mcbSettings = nullptr;
    QCheckBox *mcbDiff = nullptr;
    QCheckBox *mcbPDF2 = nullptr;
    QCheckBox *mcbPDF1 = nullptr;
    QLabel *mLabel1 = nullptr;
    QLabel *mCanvas1 = nullptr;
    ExportLayoutList *mListbox1 = nullptr;
    QCheckBox *mcbViewPDF = nullptr;
    QLabel *mLabel2 = nullptr;
    containerOKCancel *mcontainerOKCancel1 = nullptr;
    QPushButton *mpbLoadSettings = nullptr;
    QPushButton *mpbSaveSettings = nullptr;

    modV4Globals::vhExportSettings mCurrentSettings{};
    bool mOKPushed = false;
    // A count, not a flag: filling the controls runs updateUI from the boxes' own
    // handlers, and the outer filling must stay marked until it ends.
    int mUIUpdateInProcess = 0;
    clsExportLayoutRules mRules;
    QString mShownPicture;
};
