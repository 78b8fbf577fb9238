#pragma once
// Library work that nobody waits for any more. Some loops of the PDF library look at no
// stop (pdflib::ThreadWork): a thread inside one runs on however it is told. Whoever
// waits for such a thread waits only so long, a short grace after the work's stop or its
// page's processor time and a margin, and then writes it off: it is never joined or
// waited for again, whatever it hands back later is dropped, and whoever wanted its
// result hears at once why there is none. The thread keeps its documents and its
// library context, and frees them itself should it ever end; after its work it touches
// only the mark it shares with its owner (ThreadMark), never the owner.
//
// A file version whose work has been written off kMostPerDocument times is taken as
// damaged as a whole: its later jobs fail at once, so only a few threads are ever
// written off at once. Once any work was written off, the program's quit ends the
// process without the static destructors: a thread still in the library may reach them.
#include "pdf/FileStamp.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfThreadWork.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace modWrittenOffWork {

// How long work told to stop is waited for (about a second: a page that obeys its stop
// ends within milliseconds), and how many processor seconds past its page's limit work
// whose watch never saw the limit runs before it is written off. Tests make them small.
constexpr int kGraceMs = 1000;
constexpr double kMarginSeconds = 2.0;
int graceMs();
void setGraceMs(int ms);
double marginSeconds();
void setMarginSeconds(double seconds);

// A document's work written off this many times: the document is taken as damaged.
constexpr int kMostPerDocument = 3;

enum class Cause {
    NotEndedAfterStop,  // still at work a grace after its stop was told
    PastTimeLimit,      // past its processor time and the margin, where the watch never looked
};

// What a thread that runs library work shares with whoever waits for it. The owner may
// write the thread off only while it is inside such work and has not begun to hand its
// result back; the thread learns of it as it leaves the work. Both sides decide under
// the mark's lock, so exactly one of the thread's own hand-back and the write-off
// reaches the caller.
class ThreadMark : public std::enable_shared_from_this<ThreadMark> {
public:
    ThreadMark() = default;
    ThreadMark(const ThreadMark &) = delete;
    ThreadMark &operator=(const ThreadMark &) = delete;

    // --- on its thread
    // The first call of the thread, before any of its other thread-local objects are
    // made (the mark is held by a shared pointer): the thread keeps the mark to its very
    // end, and counts as a written-off thread still running until the last of its
    // thread-local objects is gone (writtenOffStillRunning). `stop` is the stop its work
    // obeys (kept as long as the mark).
    void beginThread(std::shared_ptr<pdflib::RenderStop> stop = nullptr);
    // The mark of the calling thread (null: none began there).
    static ThreadMark *current();
    // Library work begins; `jobStop`, when given, is the job's own stop besides the thread's.
    void enterWork(std::shared_ptr<pdflib::RenderStop> jobStop = nullptr);
    // It has ended: false when the thread was written off meanwhile, and it must then end
    // at once, touching nothing of its owner.
    [[nodiscard]] bool leaveWork();
    // Its result is about to be handed back from inside the work: true, and from then on
    // it is never written off, unless it was written off already.
    [[nodiscard]] bool handBack();
    // The thread's function is over (its owner may join it now).
    void ended();

    // --- any thread
    bool writtenOff() const;
    bool hasEnded() const;
    // Why the work under way should be written off now (none: it should not, or none is).
    std::optional<Cause> overdue() const;
    // Writes the thread off when it is inside work it has not begun to hand back: true
    // then (once), and the thread's memory stays counted where it is.
    bool writeOff();
    // Waits until the thread's function is over or the time has come; true when it is.
    bool waitEnded(std::chrono::steady_clock::time_point until) const;
    // The system's id of its thread (0 before it began).
    int threadId() const;

private:
    mutable std::mutex mLock;
    mutable std::condition_variable mChanged;
    bool mInWork = false, mHandedBack = false, mWrittenOff = false, mEnded = false;
    std::shared_ptr<pdflib::RenderStop> mThreadStop, mJobStop;
    std::shared_ptr<pdflib::ThreadWork> mWork;
    int mThreadId = 0;
};

// On a thread that runs work under a mark: true when its result may be handed back (see
// ThreadMark::handBack); elsewhere always.
bool mayHandBack();

// Calls `look` on a thread of its own every kEvery while `look` says something is still
// at work (true), and after wake() once it said nothing was: for an owner that writes off
// work past its time while nobody asks it anything. The destructor waits for a look
// under way.
class Lookout {
public:
    static constexpr std::chrono::milliseconds kEvery{100};
    explicit Lookout(std::function<bool()> look);
    ~Lookout();
    Lookout(const Lookout &) = delete;
    Lookout &operator=(const Lookout &) = delete;
    // Any thread (under the owner's locks too): work began.
    void wake();

private:
    void run();
    const std::function<bool()> mLook;
    std::mutex mLock;
    std::condition_variable mWake;
    bool mWoken = false, mEnd = false;
    std::thread mThread;  // last: started once the rest is in place
};

// A file version whose work it was (the stamp none: the file as it is now).
struct Document {
    QString path;
    std::optional<FileStamp> stamp;
};
// The failure of work written off, in the words that follow "could not be rendered: "
// (`what`: "page 3", "the pair's pages"), once it is counted against the documents
// whose work it was; it says so when one of them is taken as damaged from now on.
// Logged once.
QString noteWrittenOff(Cause cause, const QString &what, std::initializer_list<Document> documents);

// Why that file version's work is refused at once ("" when it is not).
QString damagedReason(const QString &path, const std::optional<FileStamp> &stamp = std::nullopt);

// Threads written off in this process, and those of them that have not ended.
int writtenOffThreads();
int writtenOffStillRunning();
// For tests: waits until every written-off thread has ended; false when the time ran out.
bool waitForWrittenOffThreads(int msecs);
// For tests: the system's ids of the written-off threads that have not ended (a test
// watches their processor time to tell one that is ending from one that never will).
std::vector<int> writtenOffThreadIds();

}  // namespace modWrittenOffWork
