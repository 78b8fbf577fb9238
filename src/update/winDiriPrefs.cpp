/*
 * Runs the modal schedule dialog over a numeric code: 0 is off, 1 weekly, 2 monthly.
 * doUpdatePrefsUI borrows the manager for one run, sets the controls from its stored code and
 * writes a new code only after OK. While the dialog is up, ticking or unticking the box goes
 * through cbAutoCheck_Action, which reads the stored code through the borrowed pointer. OK, Cancel
 * and Escape leave their answer in okPressed, which is read once exec() has returned.
 */
#include "update/winDiriPrefs.h"

#include "controls/containerOKCancel.h"
#include "foundation/modRoles.h"
#include "foundation/modV4WindowPlacement.h"
#include "foundation/roles/ifApplicationRole.h"
#include "update/clsDiriUpdateManager.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>

winDiriPrefs::winDiriPrefs(QWidget *parent)
    : workaroundDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("winDiriPrefs"));
    setWindowTitle(QStringLiteral("Update Preferences"));
    setModal(true);
    setFixedSize(310, 136);
    const QFont small = modV4Globals::smallSystemFont();

    mAutoCheck = new QCheckBox(QStringLiteral("Automatically Check for Updates"), this);
    mAutoCheck->setObjectName(QStringLiteral("cbAutoCheck"));
    mAutoCheck->setGeometry(53, 14, 231, 18);
    mAutoCheck->setFont(small);

    mFrequency = new QComboBox(this);
    mFrequency->setObjectName(QStringLiteral("puAutoCheckFrequency"));
    mFrequency->setGeometry(113, 44, 96, 18);
    mFrequency->setFont(small);
    // Starts disabled to match the unticked box: toggled fires only on a change, so nothing else
    // would set this state at first.
    mFrequency->setEnabled(false);

    mEvery = new QLabel(QStringLiteral("Every"), this);
    mEvery->setObjectName(QStringLiteral("stAutoCheck"));
    mEvery->setGeometry(67, 44, 41, 18);
    mEvery->setFont(small);
    mEvery->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    mEvery->setEnabled(false);

    mOKCancel = new containerOKCancel(this);
    mOKCancel->setObjectName(QStringLiteral("containerOKCancel1"));
    mOKCancel->setGeometry(110, 95, 180, 21);
    mOKCancel->okText = QStringLiteral("OK");
    mOKCancel->cancelText = QStringLiteral("Cancel");

    setTabOrder(mAutoCheck, mFrequency);
    setTabOrder(mFrequency, mOKCancel->PushButton1());
    setTabOrder(mOKCancel->PushButton1(), mOKCancel->PushButton2());

    puAutoCheckFrequency_Open();
    // toggled, not clicked: setting the box from code runs its action as a click does.
    connect(mAutoCheck, &QCheckBox::toggled, this, [this] { cbAutoCheck_Action(); });
    connect(mOKCancel, &containerOKCancel::okPushed, this, [this] { containerOKCancel1_okPushed(); });
    connect(mOKCancel, &containerOKCancel::cancelPushed, this, [this] { containerOKCancel1_cancelPushed(); });
}

void winDiriPrefs::showEvent(QShowEvent *event)
{
    mOKCancel->setSmallFonts();
    workaroundDialog::showEvent(event);
}

// Row order matters: selectStoredRow finds a row as code minus 1, while OK stores the row's data,
// so the two must keep agreeing.
void winDiriPrefs::puAutoCheckFrequency_Open()
{
    mFrequency->addItem(QStringLiteral("Weekly"), qint64(1));
    mFrequency->addItem(QStringLiteral("Monthly"), qint64(2));
}

// Outside a run there is no manager and the code reads as 0, so ticking the box from code then
// selects Weekly.
qint64 winDiriPrefs::storedCode() const
{
    return mManager ? mManager->updateCheckFrequency() : 0;
}

void winDiriPrefs::selectStoredRow()
{
    // A stored code without a row (off, or above 2) shows "Weekly", the schedule OK
    // stores for a ticked box: an empty pop-up would hide what OK does.
    const qint64 row = storedCode() - 1;
    // Code 2 gives row 1, Monthly. Code 0 gives row -1 and code 3 gives row 2, outside the two
    // rows, so both fall back to row 0.
    mFrequency->setCurrentIndex(row >= 0 && row < mFrequency->count() ? int(row) : 0);
}

// Unticking clears the pop-up; ticking again brings back the stored schedule, not a row picked
// earlier in the same run.
void winDiriPrefs::cbAutoCheck_Action()
{
    const bool on = mAutoCheck->isChecked();
    mEvery->setEnabled(on);
    mFrequency->setEnabled(on);
    if (on)
        selectStoredRow();
    else
        mFrequency->setCurrentIndex(-1);
}

bool winDiriPrefs::doUpdatePrefsUI(clsDiriUpdateManager &manager)
{
    // Must come before setChecked: a change of the box runs cbAutoCheck_Action at once, and that
    // reads the stored code through this pointer.
    mManager = &manager;
    const qint64 oldCode = manager.updateCheckFrequency();
    mAutoCheck->setChecked(oldCode > 0);
    // Set here as well because setChecked signals nothing when the box already had that state; a
    // row left over from a cancelled run would otherwise stay selected.
    if (mAutoCheck->isChecked()) {
        mEvery->setEnabled(true);
        mFrequency->setEnabled(true);
        selectStoredRow();
    } else {
        mFrequency->setCurrentIndex(-1);
    }

    ifApplicationRole &app = modRoles::get<ifApplicationRole>();
    app.showHideFloaters(false);
    // The dialog is reused, so an OK from an earlier run must not count for this one.
    okPressed = false;
    exec();
    app.showHideFloaters(true);
    mManager = nullptr;

    if (!okPressed)
        return false;
    if (mAutoCheck->isChecked()) {
        // A ticked box with no row chosen (turned on from off) means weekly.
        const QVariant tag = mFrequency->currentData();
        manager.setUpdateCheckFrequency(tag.isValid() ? tag.toLongLong() : 1);
    } else {
        manager.setUpdateCheckFrequency(0);
    }
    // Compared with what the manager reports after the write: going from 2 to 1 gives true, from 1
    // to 2 or unchanged gives false.
    return manager.updateCheckFrequency() < oldCode;
}

void winDiriPrefs::containerOKCancel1_okPushed()
{
    // Set before done(), which ends the exec() that doUpdatePrefsUI is waiting in.
    okPressed = true;
    done(Accepted);
}

void winDiriPrefs::containerOKCancel1_cancelPushed()
{
    okPressed = false;
    done(Rejected);
}

void winDiriPrefs::reject()
{
    // Escape counts as Cancel: the window has no close button.
    okPressed = false;
    workaroundDialog::reject();
}
