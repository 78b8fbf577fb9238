#pragma once
// The debug window of debug mode: shows every diagnostic message as it comes, one
// per line. Senders on any thread only queue the message; the main thread shows the
// waiting ones in one batch when the display timer (1000 ms, one-shot, armed by the
// first waiting message) fires. "Clear" empties the text, "Quit" quits the program,
// "Memory" logs a memory report (with Alt held, one line per object), which comes
// back through the log like any other message.
#include "foundation/modDebug.h"
#include "foundation/roles/ifMenuItemHandler.h"
#include "windows/diagnostics/clsDebugMessageQueue.h"
#include "windows/workaroundWindow.h"

class AnchoredForm;
class QPlainTextEdit;
class QPushButton;
class QTimer;

class winDebug : public workaroundWindow, public ifDebugReceiver, public ifMenuItemHandler {
public:
    // The one debug window, made (and subscribed to the log) when there is none. A
    // closed window is gone; the next call makes a new one.
    static winDebug *instance();
    // The window if there is one; never makes it.
    static winDebug *existing();

    ~winDebug() override;

    // Any thread, under the log's lock: queues the message and arms the timer. Never
    // logs and never touches the text area.
    void handleMessage(const QString &message) override;

    // Main thread: shows every waiting message (dropped while the window is hidden)
    // until none is left, then leaves the timer off.
    void processWaitingMessages();
    // Appends one or more messages, each ending its own line, after all the text.
    void insertMessages(const QStringList &messages);

    void PushButton1_Action();  // Clear
    void PushButton2_Action();  // Quit
    void PushButton3_Action();  // Memory
    // Edit > Select All: the whole text; false, so the item counts as not handled.
    bool _EditSelectAll_Action();

    bool handlesMenuItem(const QString &itemName) const override;
    bool doMenuItem(const QString &itemName) override;

    QPlainTextEdit *EditField1() const { return mEditField1; }
    QPushButton *PushButton1() const { return mPushButton1; }
    QPushButton *PushButton2() const { return mPushButton2; }
    QPushButton *PushButton3() const { return mPushButton3; }
    QTimer *Timer1() const { return mTimer1; }
    const clsDebugMessageQueue &queue() const { return mWaitingMessages; }

protected:
    void Event_close() override;

private:
    winDebug();
    void Layout();
    void CreateControls();

    clsDebugMessageQueue mWaitingMessages;
    bool mSubscribed = false;
    AnchoredForm *mForm = nullptr;
    QPlainTextEdit *mEditField1 = nullptr;
    QPushButton *mPushButton1 = nullptr;
    QPushButton *mPushButton2 = nullptr;
    QPushButton *mPushButton3 = nullptr;
    QTimer *mTimer1 = nullptr;
};
