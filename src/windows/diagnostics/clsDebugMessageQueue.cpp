#include "windows/diagnostics/clsDebugMessageQueue.h"

#include <algorithm>
#include <iterator>
#include <utility>

// One thread's waiting messages, with their places in the order received. Its lock is
// taken by that thread and, once per drain, by the main thread.
struct clsDebugMessageQueue::Sender {
    struct Message {
        std::uint64_t place;
        QString text;
    };
    std::mutex lock;
    std::vector<Message> waiting;
};

namespace {

std::atomic<std::uint64_t> gNextQueueId{1};

// The list this thread last sent to, and whose. Held here as well as by the queue, so
// that what a thread sent outlives it until it is shown.
struct SenderOfThisThread {
    std::uint64_t queueId = 0;
    std::shared_ptr<void> sender;
};
thread_local SenderOfThisThread tMine;

}  // namespace

clsDebugMessageQueue::clsDebugMessageQueue() : mId(gNextQueueId.fetch_add(1)) {}

clsDebugMessageQueue::~clsDebugMessageQueue() = default;

clsDebugMessageQueue::Sender &clsDebugMessageQueue::mine()
{
    if (tMine.queueId != mId) {
        auto sender = std::make_shared<Sender>();
        {
            const std::lock_guard<std::mutex> hold(mSendersLock);
            mSenders.push_back(sender);
        }
        tMine = {mId, std::move(sender)};
    }
    return *static_cast<Sender *>(tMine.sender.get());
}

bool clsDebugMessageQueue::append(const QString &message)
{
    Sender &sender = mine();
    {
        const std::lock_guard<std::mutex> hold(sender.lock);
        sender.waiting.push_back({mNext.fetch_add(1, std::memory_order_relaxed), message});
    }
    // Read first: while the timer is armed, senders only read the flag.
    return !mArmed.load() && !mArmed.exchange(true);
}

QStringList clsDebugMessageQueue::gather()
{
    std::vector<Sender::Message> all;
    {
        const std::lock_guard<std::mutex> hold(mSendersLock);
        for (const std::shared_ptr<Sender> &sender : mSenders) {
            std::vector<Sender::Message> taken;
            {
                const std::lock_guard<std::mutex> holdSender(sender->lock);
                taken.swap(sender->waiting);
            }
            std::move(taken.begin(), taken.end(), std::back_inserter(all));
        }
        // A list no thread can reach any more, once empty, is done with.
        std::erase_if(mSenders, [](const std::shared_ptr<Sender> &sender) {
            if (sender.use_count() != 1)
                return false;
            const std::lock_guard<std::mutex> holdSender(sender->lock);
            return sender->waiting.empty();
        });
    }
    std::sort(all.begin(), all.end(),
              [](const Sender::Message &a, const Sender::Message &b) { return a.place < b.place; });
    QStringList messages;
    messages.reserve(static_cast<qsizetype>(all.size()));
    for (Sender::Message &m : all)
        messages.append(std::move(m.text));
    return messages;
}

QStringList clsDebugMessageQueue::takeAll()
{
    if (QStringList messages = gather(); !messages.isEmpty())
        return messages;
    mArmed.store(false);
    // A sender that found the timer armed just before it went off has its message in
    // by now: shown in this drain, with the timer kept on.
    QStringList late = gather();
    if (!late.isEmpty())
        mArmed.store(true);
    return late;
}

bool clsDebugMessageQueue::armed() const
{
    return mArmed.load();
}
