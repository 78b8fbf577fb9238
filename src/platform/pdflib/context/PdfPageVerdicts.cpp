#include "platform/pdflib/context/PdfPageVerdicts.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <sys/stat.h>

#include <cctype>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace pdflib::detail {

class FileVerdicts {
public:
    std::mutex lock;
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

}  // namespace

std::string fileIdentity(const std::string &path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return {};
    return std::to_string(st.st_dev) + ':' + std::to_string(st.st_ino) + ':' + std::to_string(st.st_size) + ':' +
           std::to_string(st.st_mtim.tv_sec) + '.' + std::to_string(st.st_mtim.tv_nsec);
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
    if (--mRuns->runs == 0 && !mRuns->givenUp.load(std::memory_order_relaxed))
        mFile->pages.erase(mIndex);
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
}

}  // namespace pdflib::detail

namespace pdflib {

void giveUpPage(const std::string &path, int index, const std::string &failure)
{
    // Kept only while a document of the version holds its verdicts.
    const detail::PageRun run(detail::PageVerdict{detail::fileVerdicts(detail::fileIdentity(path)), index});
    run.giveUp(failure);
}

}  // namespace pdflib
