/*
 * Keeps one process-wide table, under one mutex, of the open copies of file versions and of the
 * threads that want one. A Copy adds a row when made and erases it by its turn number when it
 * goes; a Want adds a row that hand() fills with a document and take() empties. Letting go and
 * handing over both notify the shared condition variable that take() sleeps on, and take()
 * rechecks the table after each wake.
 */
#include "pdf/rendering/ReaderCopies.h"

#include "pdf/rendering/WrittenOffWork.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace readerCopies {
namespace {

// How often a thread waiting for a handed copy looks at its stop: the stop wakes no one.
constexpr std::chrono::milliseconds kStopLook{20};

struct Held {
    pdflib::FileVersion version;
    uint64_t turn = 0;
    Holder holder = Holder::Reader;
    // The holder's thread: a copy held by work written off is never handed.
    std::weak_ptr<const modWrittenOffWork::ThreadMark> mark;
};

struct Wanting {
    pdflib::FileVersion version;
    uint64_t id = 0;
    std::optional<pdflib::Document> handed;
};

struct Table {
    std::mutex lock;
    std::condition_variable changed;  // a copy let go or handed
    std::vector<Held> copies;
    std::vector<Wanting> wants;
    // Both counters are raised before use, so the first number given is 1 and 0 stays free to mean
    // no copy.
    uint64_t lastTurn = 0;
    uint64_t lastWant = 0;
};

Table &table()
{
    static Table t;
    return t;
}

// Under the table's lock: a copy is held by a holder that hands it on, or handed and not
// yet taken.
bool heldByLiveHolder(const Table &t, const pdflib::FileVersion &version)
{
    return std::any_of(t.copies.begin(), t.copies.end(),
                       [&](const Held &h) {
                           if (h.version != version || h.holder == Holder::Reader)
                               return false;
                           // Only a mark that still exists and says written off rules a holder
                           // out. A holder with no mark, or whose mark is gone, still counts as
                           // live, so a want goes on waiting for it.
                           const std::shared_ptr<const modWrittenOffWork::ThreadMark> mark = h.mark.lock();
                           return !mark || !mark->writtenOff();
                       }) ||
           std::any_of(t.wants.begin(), t.wants.end(),
                       [&](const Wanting &w) { return w.version == version && w.handed; });
}

std::weak_ptr<const modWrittenOffWork::ThreadMark> markOfThisThread()
{
    // The table keeps a weak reference, so a row never keeps a thread's mark alive.
    const modWrittenOffWork::ThreadMark *const mark = modWrittenOffWork::ThreadMark::current();
    return mark ? mark->weak_from_this() : std::weak_ptr<const modWrittenOffWork::ThreadMark>();
}

}  // namespace

namespace {
// Under the table's lock.
uint64_t noteHeld(Table &t, const pdflib::FileVersion &version, Holder holder)
{
    const uint64_t turn = ++t.lastTurn;
    t.copies.push_back(Held{version, turn, holder, markOfThisThread()});
    return turn;
}
}  // namespace

Copy::Copy(const pdflib::FileVersion &version, Holder holder)
{
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    mTurn = noteHeld(t, version, holder);
}

Copy::~Copy() { forget(); }

// The source is left at turn 0, so its destructor erases nothing and the row has one owner.
Copy::Copy(Copy &&other) noexcept : mTurn(std::exchange(other.mTurn, 0)) {}

Copy &Copy::operator=(Copy &&other) noexcept
{
    if (this != &other) {
        forget();
        mTurn = std::exchange(other.mTurn, 0);
    }
    return *this;
}

void Copy::forget()
{
    if (mTurn == 0)
        return;
    Table &t = table();
    {
        const std::lock_guard<std::mutex> l(t.lock);
        std::erase_if(t.copies, [turn = mTurn](const Held &h) { return h.turn == turn; });
    }
    // Notified after the lock is released, so a woken thread does not run straight into a mutex
    // still held here.
    t.changed.notify_all();
    mTurn = 0;
}

uint64_t newestTurn(const pdflib::FileVersion &version)
{
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    uint64_t newest = 0;
    // Thumbnail runs are skipped while both kinds of reader count: with turn 3 held by a Reader, 4
    // by a HandingReader and 5 by a ThumbnailRun, the answer is 4.
    for (const Held &h : t.copies)
        if (h.holder != Holder::ThumbnailRun && h.version == version)
            newest = std::max(newest, h.turn);
    return newest;
}

Want::Want(const pdflib::FileVersion &version) : mVersion(version)
{
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    mId = ++t.lastWant;
    t.wants.push_back(Wanting{version, mId, std::nullopt});
}

Want::~Want()
{
    std::optional<pdflib::Document> unused;  // closed here, outside the lock
    Table &t = table();
    {
        const std::lock_guard<std::mutex> l(t.lock);
        const auto it =
            std::find_if(t.wants.begin(), t.wants.end(), [this](const Wanting &w) { return w.id == mId; });
        if (it == t.wants.end())
            return;
        // Only moved out under the lock; closing a large document here would hold up the other
        // threads using the table.
        unused = std::move(it->handed);
        t.wants.erase(it);
    }
    unused.reset();
    t.changed.notify_all();  // a copy handed here and never taken is gone
}

std::optional<Want::Turn> Want::take(const std::function<bool()> &stopped, Holder as)
{
    Table &t = table();
    std::unique_lock<std::mutex> l(t.lock);
    for (;;) {
        // Looked up again by id in each round: the wait releases the lock, and wants added or
        // erased meanwhile can invalidate an iterator into the vector.
        const auto it =
            std::find_if(t.wants.begin(), t.wants.end(), [this](const Wanting &w) { return w.id == mId; });
        if (it == t.wants.end())
            return std::nullopt;
        // Known as held before the lock goes, so that no other want takes its turn meanwhile.
        if (it->handed || !heldByLiveHolder(t, mVersion)) {
            Turn turn{std::exchange(it->handed, std::nullopt), Copy()};
            turn.held.mTurn = noteHeld(t, mVersion, as);
            return turn;
        }
        // Asked after the turn is tried, so a copy already handed is taken even if the stop is
        // set. It runs with the table's lock held, so the callback must not call into this module:
        // the mutex is not recursive.
        if (stopped && stopped())
            return std::nullopt;
        t.changed.wait_for(l, kStopLook);
    }
}

bool wanted(const pdflib::FileVersion &version)
{
    // The answer may be out of date once the lock is released, so hand() searches again and can
    // still return false after a true here.
    Table &t = table();
    const std::lock_guard<std::mutex> l(t.lock);
    return std::any_of(t.wants.begin(), t.wants.end(),
                       [&](const Wanting &w) { return w.version == version && !w.handed; });
}

bool hand(const pdflib::FileVersion &version, pdflib::Document &&doc)
{
    Table &t = table();
    {
        const std::lock_guard<std::mutex> l(t.lock);
        // Wants are appended as they are made, so the first match is the one that has waited
        // longest.
        const auto it = std::find_if(t.wants.begin(), t.wants.end(),
                                     [&](const Wanting &w) { return w.version == version && !w.handed; });
        if (it == t.wants.end())
            return false;
        it->handed.emplace(std::move(doc));
    }
    // Wakes every waiter, because they share one condition variable and a single wake could reach
    // a thread that wants another version.
    t.changed.notify_all();
    return true;
}

}  // namespace readerCopies
