#include "FailureWatchdog.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

namespace testsupport {

namespace {

std::vector<std::string> entries(const std::string &folder)
{
    std::vector<std::string> names;
    if (DIR *d = opendir(folder.c_str())) {
        while (const dirent *e = readdir(d))
            if (e->d_name[0] >= '0' && e->d_name[0] <= '9')
                names.emplace_back(e->d_name);
        closedir(d);
    }
    return names;
}

std::string firstLine(const std::string &path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The fields of /proc/.../stat after the name, which may hold spaces and brackets:
// [0] the state, [1] the parent, [11] and [12] the processor time in user and system mode.
std::vector<std::string> statFields(const std::string &path)
{
    const std::string stat = firstLine(path);
    const size_t close = stat.rfind(')');
    std::vector<std::string> fields;
    if (close == std::string::npos)
        return fields;
    std::istringstream rest(stat.substr(close + 1));
    for (std::string f; rest >> f;)
        fields.push_back(f);
    return fields;
}

// Each thread of the process but the caller, by name: whether it runs or sleeps and the processor time
// it took, so that a pool still drawing is told from a reader stuck in a wait.
std::string threadsOfThisProcess()
{
    const long ticks = sysconf(_SC_CLK_TCK);
    const std::string self = std::to_string(getpid()), watchdog = std::to_string(gettid());
    std::ostringstream out;
    for (const std::string &tid : entries("/proc/self/task")) {
        if (tid == watchdog)
            continue;
        const std::string folder = "/proc/self/task/" + tid;
        const std::vector<std::string> f = statFields(folder + "/stat");
        double cpu = 0;
        if (f.size() > 12 && ticks > 0)
            cpu = double(std::stoll(f[11]) + std::stoll(f[12])) / double(ticks);
        out << "  " << firstLine(folder + "/comm") << (tid == self ? " (the main thread)" : "") << ", thread " << tid
            << ": " << (f.empty() ? "?" : f[0]) << ", " << cpu << " s of processor time\n";
    }
    return out.str();
}

// The processes this one started, and the ones they started: a display server or the
// program under test would otherwise go on without the test.
std::vector<pid_t> startedProcesses()
{
    std::multimap<pid_t, pid_t> children;
    for (const std::string &pid : entries("/proc")) {
        const std::vector<std::string> f = statFields("/proc/" + pid + "/stat");
        if (f.size() > 1)
            children.emplace(pid_t(std::stol(f[1])), pid_t(std::stol(pid)));
    }
    std::vector<pid_t> found;
    std::vector<pid_t> todo{getpid()};
    while (!todo.empty()) {
        const pid_t parent = todo.back();
        todo.pop_back();
        const auto [from, to] = children.equal_range(parent);
        for (auto it = from; it != to; ++it) {
            found.push_back(it->second);
            todo.push_back(it->second);
        }
    }
    return found;
}

[[noreturn]] void endTheProgram(const std::string &firstFailure)
{
    std::string threads = "  (not read)\n";
    std::vector<pid_t> started;
    try {
        threads = threadsOfThisProcess();
        started = startedProcesses();
    } catch (...) {
        // What could not be read is not told: the program ends all the same.
    }
    std::fprintf(stderr,
                 "\nThe test program did not end within %lld s of its first failure (%s); still at work:\n%s"
                 "The test program stops.\n",
                 static_cast<long long>(kAfterFailure.count()), firstFailure.c_str(), threads.c_str());
    for (const pid_t pid : started)
        kill(pid, SIGKILL);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

class FailureWatchdog : public ::testing::EmptyTestEventListener {
    // The test's name kept as it starts: while a result is told, GoogleTest holds the
    // lock its own accessors take.
    void OnTestStart(const ::testing::TestInfo &test) override
    {
        const std::lock_guard<std::mutex> l(mLock);
        mTest = std::string(test.test_suite_name()) + "." + test.name();
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        const std::lock_guard<std::mutex> l(mLock);
        mTest = "after a test";
    }

    void OnTestPartResult(const ::testing::TestPartResult &result) override
    {
        if (!result.failed() || mArmed.exchange(true))
            return;
        std::string where;
        {
            const std::lock_guard<std::mutex> l(mLock);
            where = mTest;
        }
        if (result.file_name())
            where += std::string(", ") + result.file_name() + ":" + std::to_string(result.line_number());
        try {
            // Never joined: it ends with the program, or ends the program.
            std::thread([where] {
                std::this_thread::sleep_for(kAfterFailure);
                endTheProgram(where);
            }).detach();
        } catch (const std::system_error &) {
            // No thread to be had (an address-space limit reached): the run's own
            // time-out is left to end a program that hangs.
        }
    }

    std::atomic<bool> mArmed{false};
    std::mutex mLock;
    std::string mTest = "before the tests";
};

}  // namespace

void installFailureWatchdog()
{
    ::testing::UnitTest::GetInstance()->listeners().Append(new FailureWatchdog);  // the listeners own it
}

}  // namespace testsupport
