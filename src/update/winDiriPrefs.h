#pragma once
// The update schedule dialog: whether the program looks for updates by itself, and
// weekly or monthly. It shows the update manager's schedule and, on OK, writes the
// choice back; it stores nothing itself. Hidden, not closed, between uses.
#include "windows/workaroundWindow.h"

#include <QtGlobal>

class QCheckBox;
class QComboBox;
class QLabel;
class containerOKCancel;
class clsDiriUpdateManager;

class winDiriPrefs : public workaroundDialog {
public:
    explicit winDiriPrefs(QWidget *parent = nullptr);

    // Modal; true only after OK when the schedule code became smaller (a check may
    // now be due). Cancel leaves the manager as it was.
    bool doUpdatePrefsUI(clsDiriUpdateManager &manager);

    bool okPressed = false;

    QCheckBox *cbAutoCheck() const { return mAutoCheck; }
    QComboBox *puAutoCheckFrequency() const { return mFrequency; }
    QLabel *stAutoCheck() const { return mEvery; }
    containerOKCancel *containerOKCancel1() const { return mOKCancel; }

    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void cbAutoCheck_Action();
    void puAutoCheckFrequency_Open();
    void containerOKCancel1_okPushed();
    void containerOKCancel1_cancelPushed();
    void selectStoredRow();
    qint64 storedCode() const;

    QCheckBox *mAutoCheck;
    QComboBox *mFrequency;
    QLabel *mEvery;
    containerOKCancel *mOKCancel;
    clsDiriUpdateManager *mManager = nullptr;
};
