#include "pdf/rendering/RenderMemory.h"

#include "foundation/modDebug.h"
#include "platform/pdflib/PdfMemory.h"

#include <dlfcn.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <mutex>

namespace modRenderMemory {

namespace {
// What the caches of all contexts may hold at most. They hold mostly decoded pictures:
// the fonts of a document cost a context little (their programs are held once for
// all, PdfSharedFontPrograms.h), and a check draws each picture once. Each context's
// cache fills up to its share: with a gigabyte to share, an all-pages check of a
// manual rich in pictures held most of it in pictures it had drawn already
// (benchmarks/README.md, compare_memory.sh).
constexpr size_t kMaxBudget = size_t(192) << 20;
constexpr size_t kPictureThreshold = 256 * 1024;

std::optional<std::string> groupMemoryLimit()
{
    std::ifstream self("/proc/self/cgroup");
    std::string line;
    while (std::getline(self, line)) {
        if (line.rfind("0::", 0) != 0)
            continue;
        std::ifstream max("/sys/fs/cgroup" + line.substr(3) + "/memory.max");
        std::string text;
        if (max && std::getline(max, text))
            return text;
    }
    return std::nullopt;
}
}  // namespace

size_t cacheBudgetFor(size_t physicalBytes, const std::optional<std::string> &groupLimit)
{
    size_t usable = physicalBytes;
    if (groupLimit && *groupLimit != "max") {
        try {
            const unsigned long long limit = std::stoull(*groupLimit);
            if (limit > 0)
                usable = std::min<size_t>(usable, size_t(limit));
        } catch (const std::exception &) {
        }
    }
    return std::min(usable / 4, kMaxBudget);
}

size_t totalCacheBudget()
{
    const long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    const size_t physical = pages > 0 && pageSize > 0 ? size_t(pages) * size_t(pageSize) : kMaxBudget * 4;
    return cacheBudgetFor(physical, groupMemoryLimit());
}

void shareCacheBudget(int contexts)
{
    const size_t total = totalCacheBudget();
    const size_t each = total / size_t(std::max(1, contexts));
    pdflib::setContextStoreBytes(each);
    modDebug::debug(QStringLiteral("modRenderMemory.shareCacheBudget - %1 MiB for %2 library contexts, %3 MiB each")
                        .arg(qulonglong(total >> 20))
                        .arg(contexts)
                        .arg(qulonglong(pdflib::contextStoreBytes() >> 20)));
}

void keepPicturesOutOfThreadHeaps()
{
    static std::once_flag once;
    std::call_once(once, [] {
        // jemalloc (the program's heaps) has no such threshold to set, and needs none.
        if (!dlsym(RTLD_DEFAULT, "mallctl"))
            mallopt(M_MMAP_THRESHOLD, int(kPictureThreshold));
    });
}

}  // namespace modRenderMemory
