#pragma once
// What shows that a check the user asked for is under way: a line of text, a busy
// bar and Cancel. Not modal, so the windows stay in use meanwhile; Cancel, Escape
// and the window manager's close all ask the owner to stop the check.
#include "windows/workaroundWindow.h"

#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

class DiriCheckingDialog : public workaroundDialog {
public:
    static inline const QString kTitle = QStringLiteral("Checking for Updates");

    explicit DiriCheckingDialog(std::function<void()> cancel);

    // Shown in the middle of the screen, in front.
    void showChecking();
    // Hidden by its owner (the check's transfer is over): no cancel.
    void hideChecking() { hide(); }

    QLabel *lblMessage() const { return mMessage; }
    QProgressBar *pbBusy() const { return mBusy; }
    QPushButton *btnCancel() const { return mCancel; }

protected:
    // Only the user closes it (hide raises no close).
    void Event_close() override;

private:
    std::function<void()> mOnCancel;
    QLabel *mMessage;
    QProgressBar *mBusy;
    QPushButton *mCancel;
};
