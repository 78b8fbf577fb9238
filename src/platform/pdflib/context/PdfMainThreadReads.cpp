/*
 * Tallies reads under two maps: allowed, when a scope on the reading thread gave a reason, and
 * outside, when none did. The mark, reason and call name belong to each thread and need no lock;
 * the shared tally is counted, copied and reset under one mutex. Counting doesn't test the mark
 * itself.
 */
#include "platform/pdflib/PdfMainThreadReads.h"
#include "platform/pdflib/context/PdfReadNote.h"

#include <mutex>

namespace pdflib {

namespace detail {
__thread bool tOnMarkedThread __attribute__((tls_model("initial-exec"))) = false;
}  // namespace detail

namespace {

thread_local const char *tAllowedScope = nullptr;
thread_local const char *tCallName = nullptr;

std::mutex gMutex;
MainThreadReads gReads;

}  // namespace

void markMainThread() { detail::tOnMarkedThread = true; }

bool onMarkedMainThread() { return detail::tOnMarkedThread; }

// Scopes nest: the inner reason replaces the outer until it ends, so they must end in reverse
// order. Only the pointer is kept, so the text must outlive the scope.
MainThreadReadAllowed::MainThreadReadAllowed(const char *why) noexcept : mOuter(tAllowedScope) { tAllowedScope = why; }

MainThreadReadAllowed::~MainThreadReadAllowed() { tAllowedScope = mOuter; }

int64_t MainThreadReads::outsideCount() const
{
    int64_t n = 0;
    for (const auto &[where, count] : outside)
        n += count;
    return n;
}

int64_t MainThreadReads::allowedCount() const
{
    int64_t n = 0;
    for (const auto &[why, count] : allowed)
        n += count;
    return n;
}

std::string MainThreadReads::describeOutside() const
{
    std::string text;
    for (const auto &[where, count] : outside) {
        if (!text.empty())
            text += "; ";
        text += where + " (x" + std::to_string(count) + ")";
    }
    return text;
}

MainThreadReads mainThreadReads()
{
    // The copy is made before the lock is released.
    const std::lock_guard lock(gMutex);
    return gReads;
}

void resetMainThreadReads()
{
    const std::lock_guard lock(gMutex);
    gReads = {};
}

namespace detail {

// Entry "load" within call "render" counts as "load in render", or as "startup: load in render"
// under the reason "startup".
void countMainThreadRead(const char *entry) noexcept
{
    try {
        std::string where = entry;
        if (tCallName) {
            where += " in ";
            where += tCallName;
        }
        const std::lock_guard lock(gMutex);
        if (tAllowedScope)
            ++gReads.allowed[std::string(tAllowedScope) + ": " + where];
        else
            ++gReads.outside[where];
    } catch (...) {
        // Out of memory for the tally: the read itself goes on.
    }
}

DocumentCallName::DocumentCallName(const char *name) noexcept
{
    // A nested call keeps the outermost name, and only the outermost clears it.
    if (!tCallName) {
        tCallName = name;
        mOutermost = true;
    }
}

DocumentCallName::~DocumentCallName()
{
    if (mOutermost)
        tCallName = nullptr;
}

}  // namespace detail

}  // namespace pdflib
