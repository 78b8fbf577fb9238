#include "windows/diagnostics/ThrowSites.h"

#include <execinfo.h>

#include <algorithm>
#include <array>
#include <mutex>
#include <typeinfo>

namespace {

constexpr int kMaxFrames = 48;
// Exceptions alive at once whose stack is kept; a throw beyond them is not recorded.
constexpr int kSlots = 64;

struct Site {
    void *object = nullptr;  // the exception, while it lives; null: a free slot
    void (*destroy)(void *) = nullptr;
    int count = 0;
    std::array<void *, kMaxFrames> frames{};
};

// Fixed storage, there before any code runs: a throw allocates nothing (it may be a
// bad_alloc) and never throws itself.
struct Sites {
    std::mutex lock;
    std::array<Site, kSlots> slots;
};
constinit Sites gSites;

Sites &sites()
{
    return gSites;
}

// Handed to the run-time in place of the exception's own destructor, so the slot is
// freed when the exception goes; then runs that destructor.
void forgetAndDestroy(void *object)
{
    void (*destroy)(void *) = nullptr;
    {
        Sites &all = sites();
        const std::lock_guard<std::mutex> hold(all.lock);
        for (Site &s : all.slots) {
            if (s.object == object) {
                destroy = s.destroy;
                s.object = nullptr;
                break;
            }
        }
    }
    if (destroy)
        destroy(object);
}

// Takes a slot for the exception; false when all are taken.
bool remember(void *object, void (*destroy)(void *), void *const *frames, int count)
{
    Sites &all = sites();
    const std::lock_guard<std::mutex> hold(all.lock);
    for (Site &s : all.slots) {
        if (s.object)
            continue;
        s.object = object;
        s.destroy = destroy;
        s.count = count;
        std::copy(frames, frames + count, s.frames.begin());
        return true;
    }
    return false;
}

// Where the frames of interest begin: at the one that returns to callerReturn. A
// sanitizer that wraps backtrace adds frames of its own before it.
int firstAt(void *const *frames, int count, const void *callerReturn)
{
    for (int i = 0; i < count; ++i) {
        if (frames[i] == callerReturn)
            return i;
    }
    return std::min(count, 1);
}

}  // namespace

extern "C" {

[[noreturn]] void __real___cxa_throw(void *object, std::type_info *type, void (*destroy)(void *));

// Every throw in the code linked with --wrap=__cxa_throw comes here first.
[[noreturn]] void __wrap___cxa_throw(void *object, std::type_info *type, void (*destroy)(void *))
{
    constexpr int kTaken = kMaxFrames + 4;
    void *frames[kTaken];
    const int taken = backtrace(frames, kTaken);
    const int first = firstAt(frames, taken, __builtin_return_address(0));
    const int count = std::min(taken - first, kMaxFrames);
    if (count > 0 && remember(object, destroy, frames + first, count))
        __real___cxa_throw(object, type, forgetAndDestroy);
    __real___cxa_throw(object, type, destroy);
}

}  // extern "C"

namespace ThrowSites {

std::vector<void *> stackOf(const std::exception &e)
{
    // The complete object: the address the throw handed over.
    const void *object = dynamic_cast<const void *>(&e);
    Sites &all = sites();
    const std::lock_guard<std::mutex> hold(all.lock);
    for (const Site &s : all.slots) {
        if (s.object == object)
            return {s.frames.begin(), s.frames.begin() + s.count};
    }
    return {};
}

std::vector<void *> stackFrom(const void *callerReturn, int max)
{
    std::vector<void *> frames(static_cast<size_t>(std::max(0, max)) + 4);
    const int taken = backtrace(frames.data(), static_cast<int>(frames.size()));
    const int first = firstAt(frames.data(), taken, callerReturn);
    const int count = std::min(taken - first, max);
    return {frames.begin() + first, frames.begin() + first + std::max(0, count)};
}

}  // namespace ThrowSites
