#pragma once
// The About box, which is also the start-up splash: the program's icon, its version
// and build date, and below them either the OK button (About) or a spinning wheel
// with "Initializing..." (splash). At most one exists; every use builds a new one,
// and a closed window is gone.
#include "windows/workaroundWindow.h"

#include <QString>
#include <chrono>

class ProgressWheel;
class QLabel;
class QPushButton;
class QTimer;

class winAbout final : public workaroundDialog {
public:
    // winAbout.winAbout: the open window, or a new one built from the form.
    static winAbout &instance();
    // The window if one is open (or built and not yet used), else none.
    static winAbout *existing();
    // How long the splash stays up (tests shorten it).
    static void setSplashPeriodForTesting(std::chrono::milliseconds period);

    // The About box, modal; returns once it has been closed. Asked while the window
    // is already up, it brings that window to the front and returns.
    void doAbout();
    // The splash, modal, until its timer closes it; then completeStartup.
    void doStartup();
    // What follows the splash: the update check when one is due (a failing check is
    // logged and start-up goes on), then the application's startupComplete.
    static void completeStartup();

    bool doingStartup() const { return mDoingStartup; }

    QLabel *StaticText1() const { return mStaticText1; }
    QLabel *Canvas1() const { return mCanvas1; }
    QPushButton *PushButton1() const { return mPushButton1; }
    QTimer *Timer1() const { return mTimer1; }
    ProgressWheel *ProgressWheel1() const { return mProgressWheel1; }
    QLabel *StaticText2() const { return mStaticText2; }
    QLabel *stBeta() const { return mStBeta; }

    // The version label's text as the form stores it, before the open handler fills it.
    static QString versionTemplate();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    // The splash ignores a close request (a window manager's key); only its timer ends it.
    void closeEvent(QCloseEvent *event) override;
    // A closed window is gone for the accessor at once.
    void Event_close() override;

private:
    winAbout();
    void Layout();
    void CreateControls();

    void StaticText1_Open();
    void PushButton1_Open();
    void PushButton1_Action();
    void Timer1_Action();
    void stBeta_Open();
    bool Event_KeyDown(const QString &key);
    bool Event_MouseDown();
    void Event_MouseUp();
    void Event_Open();
    // Shows the window modally and has it destroyed once the run is over.
    void runModal();

    bool mDoingStartup = false;
    bool mTimerFired = false;
    bool mInModalRun = false;

    QLabel *mStaticText1 = nullptr;
    QLabel *mCanvas1 = nullptr;
    QPushButton *mPushButton1 = nullptr;
    QTimer *mTimer1 = nullptr;
    ProgressWheel *mProgressWheel1 = nullptr;
    QLabel *mStaticText2 = nullptr;
    QLabel *mStBeta = nullptr;
};
