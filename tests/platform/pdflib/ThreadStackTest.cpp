// Every thread a program starts has a stack at least as deep as its main thread's (and
// never less than 8 MiB), whatever the stack limit it was started under: the PDF layer
// sets the threads' default as it is loaded.
#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kLeast = size_t(8) << 20;
constexpr const char *kReportOnly = "QUORVEL_REPORT_THREAD_STACK";

size_t stackOfThisThread()
{
    pthread_attr_t attr;
    size_t size = 0;
    void *low = nullptr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        pthread_attr_getstack(&attr, &low, &size);
        pthread_attr_destroy(&attr);
    }
    return size;
}

size_t stackOfANewThread()
{
    size_t size = 0;
    std::thread([&] { size = stackOfThisThread(); }).join();
    return size;
}

// A run of this program started by the test below only prints its main thread's stack
// and a new thread's, and ends before the tests.
const bool gReportOnly = [] {
    if (!std::getenv(kReportOnly))
        return false;
    std::printf("%zu %zu\n", stackOfThisThread(), stackOfANewThread());
    std::fflush(stdout);
    std::_Exit(0);
}();

struct Stacks {
    bool ran = false;
    size_t main = 0;
    size_t thread = 0;
};

// This program run again under a soft stack limit of `limit` bytes.
Stacks stacksUnder(rlim_t limit)
{
    int out[2];
    if (pipe(out) != 0)
        return {};
    char variable[] = "QUORVEL_REPORT_THREAD_STACK=1";  // kReportOnly, set
    std::vector<char *> env;
    for (char **e = environ; *e; ++e)
        env.push_back(*e);
    env.push_back(variable);
    env.push_back(nullptr);
    char self[] = "/proc/self/exe";
    char *argv[] = {self, nullptr};
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        rlimit r{};
        getrlimit(RLIMIT_STACK, &r);
        r.rlim_cur = limit == RLIM_INFINITY ? r.rlim_max : std::min(limit, r.rlim_max);
        setrlimit(RLIMIT_STACK, &r);
        execve(self, argv, env.data());
        _exit(127);
    }
    close(out[1]);
    Stacks s;
    char text[128] = {};
    size_t got = 0;
    ssize_t n = 0;
    while (got < sizeof text - 1 && (n = read(out[0], text + got, sizeof text - 1 - got)) > 0)
        got += size_t(n);
    close(out[0]);
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (waitpid(child, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            kill(child, SIGKILL);
            waitpid(child, &status, 0);
            return {};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    s.ran = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
            std::sscanf(text, "%zu %zu", &s.main, &s.thread) == 2;
    return s;
}

}  // namespace

TEST(ThreadStackTest, ANewThreadHasAtLeastTheMainThreadsStack)
{
    EXPECT_GE(stackOfANewThread(), std::max(kLeast, stackOfThisThread()));
}

// Under a small limit the C library would give threads as little as the limit; with
// none, 2 MiB while the main thread may grow without bound; under a large one, as
// much as the limit.
TEST(ThreadStackTest, UnderEveryStackLimit)
{
    std::vector<rlim_t> limits = {rlim_t(1) << 20, rlim_t(64) << 20};
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    limits.push_back(RLIM_INFINITY);  // the sanitizers' runtimes refuse a stack without bound
#endif
    for (const rlim_t limit : limits) {
        SCOPED_TRACE(limit == RLIM_INFINITY ? std::string("no limit") : std::to_string(limit >> 20) + " MiB");
        const Stacks s = stacksUnder(limit);
        ASSERT_TRUE(s.ran);
        EXPECT_GE(s.thread, kLeast);
        if (limit != RLIM_INFINITY) {
            EXPECT_GE(s.thread, s.main);
        }
    }
}
