// Linked into every test program of the ThreadSanitizer build (quorvel_test in
// cmake/Quorvel.cmake). QProcess starts a program as vfork does: clone(CLONE_VM |
// CLONE_VFORK), a child that runs in the parent's memory, on the parent's thread state,
// until it executes the program. The sanitizer's clone interceptor takes every clone for
// a fork and runs its fork-child steps in that child, so they land on the parent's own
// state: the thread's count of ignored interceptors ends one below zero, and from then
// on the sanitizer skips the thread's locks, condition waits and unlocks, and holds back
// the reports it would make on it. Every lock the main thread took after a test had
// started a program looked absent, and a test program run whole reported races on
// data every side reads and writes under one mutex. A clone of that shape goes past the
// interceptor to the C library's own: the child shares everything and only runs until
// it executes the program, so there is nothing for the sanitizer to do. Any other
// clone goes to the interceptor as before.
#if defined(__SANITIZE_THREAD__)
#include <dlfcn.h>
#include <sched.h>

#include <cstdarg>
#include <sys/types.h>

namespace {

using Clone = int (*)(int (*)(void *), void *, int, void *, ...);

// The C library's own clone, which the sanitizer's interposes in front of.
Clone libcClone()
{
    static const Clone own = [] {
        void *const libc = dlopen("libc.so.6", RTLD_LAZY | RTLD_NOLOAD);
        return libc ? reinterpret_cast<Clone>(dlsym(libc, "clone")) : nullptr;
    }();
    return own;
}

Clone interceptedClone()
{
    static const Clone next = reinterpret_cast<Clone>(dlsym(RTLD_NEXT, "clone"));
    return next;
}

}  // namespace

extern "C" int clone(int (*fn)(void *), void *stack, int flags, void *arg, ...) noexcept
{
    va_list more;
    va_start(more, arg);
    pid_t *const parentTid = va_arg(more, pid_t *);
    void *const tls = va_arg(more, void *);
    pid_t *const childTid = va_arg(more, pid_t *);
    va_end(more);
    constexpr int kVforkShape = CLONE_VM | CLONE_VFORK;
    const Clone to = (flags & kVforkShape) == kVforkShape && libcClone() ? libcClone() : interceptedClone();
    return to(fn, stack, flags, arg, parentTid, tls, childTid);
}
#endif
