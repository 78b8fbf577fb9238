// Every thread that runs library code has a stack at least as deep as the main
// thread's: the library's readers recurse as deep as their input nests (PdfStackRoom.h
// keeps them from the stack's end), and a page must not fail on a worker thread where
// it draws on the main one. Threads take the process's default, std::thread and
// QThread alike, so it is set once, as this library is loaded: before main, before any
// thread of the program or of a test starts. The default is the stack's soft limit, as
// the C library's own is, but never less than 8 MiB (with no limit the C library gives
// threads 2 MiB while the main thread's stack may grow without bound). The pools of
// workers that run none of the library size their own (platform/rawbitmap/SizedStackThread.h).
#include <pthread.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstddef>

namespace {

constexpr size_t kLeastStackBytes = size_t(8) << 20;

size_t threadStackBytes()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_STACK, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return kLeastStackBytes;
    return std::max(kLeastStackBytes, size_t(limit.rlim_cur));
}

struct DefaultThreadStack {
    DefaultThreadStack()
    {
        pthread_attr_t attr;
        if (pthread_getattr_default_np(&attr) != 0)
            return;
        size_t now = 0;
        const size_t wanted = threadStackBytes();
        if (pthread_attr_getstacksize(&attr, &now) == 0 && now < wanted &&
            pthread_attr_setstacksize(&attr, wanted) == 0)
            pthread_setattr_default_np(&attr);
        pthread_attr_destroy(&attr);
    }
};

const DefaultThreadStack gDefaultThreadStack;

}  // namespace
