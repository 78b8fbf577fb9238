#pragma once
// The debug window's waiting messages, handed from any sender's thread to the main
// thread. Each sending thread keeps its messages in a list of its own, so that senders
// (who append while they hold the log's lock) never write to memory another sender
// wrote a moment before; the main thread gathers the lists and puts the messages back
// in the order they were received. A message is never left waiting while the timer is
// off: a sender arms it after its message is in, and the main thread, having switched
// the timer off on finding nothing, looks once more.
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class clsDebugMessageQueue {
public:
    clsDebugMessageQueue();
    ~clsDebugMessageQueue();
    clsDebugMessageQueue(const clsDebugMessageQueue &) = delete;
    clsDebugMessageQueue &operator=(const clsDebugMessageQueue &) = delete;

    // Any thread. True when this message arms the timer (it was off): the caller then
    // has the timer started on the main thread.
    bool append(const QString &message);
    // Main thread. Every waiting message, oldest first; none switches the timer off.
    QStringList takeAll();

    bool armed() const;

private:
    struct Sender;
    Sender &mine();
    // Every waiting message, oldest first.
    QStringList gather();

    const std::uint64_t mId;  // tells this queue from an earlier one at the same address
    std::atomic<std::uint64_t> mNext{0};  // the place of the next message received
    std::atomic<bool> mArmed{false};
    std::mutex mSendersLock;
    std::vector<std::shared_ptr<Sender>> mSenders;
};
