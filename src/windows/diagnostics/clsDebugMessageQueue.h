#pragma once
// The debug window's waiting messages, handed from any sender's thread to the main
// thread. One lock covers the list and the display timer's state, so a message is
// never left waiting while the timer is off: appending and arming are one step, and
// so are finding the list empty and switching the timer off.
#include <QString>
#include <QStringList>

#include <mutex>

class clsDebugMessageQueue {
public:
    // Any thread. True when this message arms the timer (it was off): the caller then
    // has the timer started on the main thread.
    bool append(const QString &message);
    // Main thread. Every waiting message, oldest first; none switches the timer off.
    QStringList takeAll();
    // Main thread: a list takeAll gave, once shown. Its room is kept for the senders,
    // so a steady stream of messages costs them no growth of the list.
    void giveBack(QStringList &&shown);

    bool armed() const;

private:
    mutable std::mutex mLock;
    bool mArmed = false;
    QStringList mWaiting;
    QStringList mSpare;
};
