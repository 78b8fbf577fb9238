#include "platform/pdflib/context/PdfPageVerdicts.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <sys/stat.h>

#include <cctype>
#include <cstdio>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace pdflib::detail {

class FileVerdicts {
public:
    std::mutex lock;
    std::condition_variable turns;  // a page's turn was given back, or the page given up
    // Pages under way or given up: a page whose runs ended without a verdict is let go,
    // so a long document read whole keeps only its hopeless pages.
    std::unordered_map<int, std::unique_ptr<PageRuns>> pages;
};

namespace {

struct Registry {
    std::mutex lock;
    std::unordered_map<std::string, std::weak_ptr<FileVerdicts>> files;
};

Registry &registry()
{
    static Registry *const r = new Registry;  // never destroyed: a written-off thread may reach it at exit
    return *r;
}

// Where "page 12" ends in "page 12 takes more ...", "page 12: ..." (0: the failure names no page).
size_t afterPage(const std::string &failure)
{
    constexpr const char kPage[] = "page ";
    constexpr size_t kLength = sizeof kPage - 1;
    if (failure.compare(0, kLength, kPage) != 0)
        return 0;
    size_t at = kLength;
    while (at < failure.size() && std::isdigit(static_cast<unsigned char>(failure[at])))
        ++at;
    return at > kLength ? at : 0;
}

// How long a run waiting for its turn sleeps between two looks at its stop: a stop
// wakes no one.
constexpr std::chrono::milliseconds kStopLooks{10};

}  // namespace

std::string outOfTimeFailure(int index, const char *doing)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", pageWorkSeconds());
    return "page " + std::to_string(index + 1) + " takes more than " + seconds + " s of processor time to " + doing +
           ": it is taken as damaged";
}

std::string unstoppableFailure(int index, const char *doing)
{
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%g", pageWorkSeconds());
    return "page " + std::to_string(index + 1) + " takes more than " + seconds + " s of processor time to " + doing +
           " in a part of the library that cannot be stopped: its work was written off";
}

std::string fileIdentity(const FileVersion &v)
{
    constexpr int64_t kNs = 1000000000;
    return std::to_string(v.device) + ':' + std::to_string(v.inode) + ':' + std::to_string(v.size) + ':' +
           std::to_string(v.modifiedNs / kNs) + '.' + std::to_string(v.modifiedNs % kNs);
}

std::optional<FileVersion> fileVersionOf(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileVersion{uint64_t(st.st_dev), uint64_t(st.st_ino), int64_t(st.st_size),
                       int64_t(st.st_mtim.tv_sec) * 1000000000 + int64_t(st.st_mtim.tv_nsec)};
}

std::string fileIdentity(const std::string &path)
{
    const std::optional<FileVersion> v = fileVersionOf(path);
    return v ? fileIdentity(*v) : std::string();
}

std::shared_ptr<FileVerdicts> fileVerdicts(const std::string &identity)
{
    if (identity.empty())
        return nullptr;
    Registry &r = registry();
    const std::lock_guard<std::mutex> l(r.lock);
    std::weak_ptr<FileVerdicts> &slot = r.files[identity];
    std::shared_ptr<FileVerdicts> file = slot.lock();
    if (!file) {
        file = std::make_shared<FileVerdicts>();
        slot = file;
        // Versions no document holds any more are let go as new ones come.
        if (r.files.size() > 64)
            for (auto it = r.files.begin(); it != r.files.end();)
                it = it->second.expired() ? r.files.erase(it) : std::next(it);
    }
    return file;
}

PageRun::PageRun(const PageVerdict &page) : mFile(page.file), mIndex(page.index)
{
    if (!mFile || mIndex < 0)
        return;
    const std::lock_guard<std::mutex> l(mFile->lock);
    std::unique_ptr<PageRuns> &slot = mFile->pages[mIndex];
    if (!slot)
        slot = std::make_unique<PageRuns>();
    mRuns = slot.get();
    ++mRuns->runs;
}

PageRun::~PageRun()
{
    if (!mRuns)
        return;
    const std::lock_guard<std::mutex> l(mFile->lock);
    if (mHasTurn) {
        mRuns->turnTaken = false;
        mRuns->holder.reset();
        mFile->turns.notify_all();
    }
    if (--mRuns->runs == 0 && !mRuns->givenUp.load(std::memory_order_relaxed))
        mFile->pages.erase(mIndex);
}

PageRun::Turn PageRun::turnNow(const char *doing)
{
    if (mRuns->givenUp.load(std::memory_order_relaxed))
        return Turn::GivenUp;
    if (mRuns->turnTaken)
        return Turn::Stopped;
    mRuns->turnTaken = mHasTurn = true;
    mRuns->holder = ThreadWork::forThisThread();
    mRuns->holderDoing = doing;
    return Turn::Taken;
}

PageRun::Turn PageRun::tryTurn(const char *doing)
{
    if (!mRuns || mHasTurn)
        return Turn::Taken;
    const std::lock_guard<std::mutex> l(mFile->lock);
    return turnNow(doing);
}

PageRun::Turn PageRun::awaitTurn(const char *doing)
{
    std::unique_lock<std::mutex> l(mFile->lock);
    mFile->turns.wait_for(l, kStopLooks, [&] {
        return !mRuns->turnTaken || mRuns->givenUp.load(std::memory_order_relaxed);
    });
    const ThreadWork *const holder = mRuns->turnTaken ? mRuns->holder.get() : nullptr;
    if (holder && !mRuns->givenUp.load(std::memory_order_relaxed) && holder->pastWaitingFor()) {
        // In the words of the write-off that ends such a run, whichever comes first.
        const std::string failure = unstoppableFailure(0, mRuns->holderDoing);
        mRuns->numbered = true;
        mRuns->failure = failure.substr(afterPage(failure));
        mRuns->givenUp.store(true, std::memory_order_release);
        mFile->turns.notify_all();
    }
    return turnNow(doing);
}

std::string PageRun::givenUp(int shownIndex) const
{
    if (!mRuns || !mRuns->givenUp.load(std::memory_order_acquire))
        return {};
    const std::lock_guard<std::mutex> l(mFile->lock);
    return mRuns->numbered ? "page " + std::to_string(shownIndex + 1) + mRuns->failure : mRuns->failure;
}

void PageRun::giveUp(const std::string &failure) const
{
    if (!mRuns)
        return;
    const std::lock_guard<std::mutex> l(mFile->lock);
    if (mRuns->givenUp.load(std::memory_order_relaxed))
        return;
    const size_t at = afterPage(failure);
    mRuns->numbered = at > 0;
    mRuns->failure = failure.substr(at);
    mRuns->givenUp.store(true, std::memory_order_release);
    mFile->turns.notify_all();
}

}  // namespace pdflib::detail

namespace pdflib {

void giveUpPage(const FileVersion &version, int index, const std::string &failure)
{
    // Kept only while a document of the version holds its verdicts.
    const detail::PageRun run(detail::PageVerdict{detail::fileVerdicts(detail::fileIdentity(version)), index});
    run.giveUp(failure);
}

}  // namespace pdflib
