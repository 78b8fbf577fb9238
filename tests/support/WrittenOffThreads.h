#pragma once
// The end of a test that wrote work off: nothing of a written-off thread may outlive
// it. Such a thread ends by itself once its work in the library is over, and until then
// it keeps using processor time; one that stands still for kStandstill (a lock, a wait
// that never ends) or uses more than the work it was given can take will never end by
// itself. Either fails the test in seconds, naming the thread, however busy the
// machine: a merely slow thread is waited for.
#include "pdf/rendering/WrittenOffWork.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <QElapsedTimer>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ThreadSeen {
    bool alive = false;
    std::string name;
    double cpuSeconds = 0;
    bool runnable = false;  // running, or waiting for a processor (state R)
};

// A thread of this process by the system's id, from /proc.
inline ThreadSeen threadSeen(int id)
{
    ThreadSeen t;
    std::ifstream stat("/proc/self/task/" + std::to_string(id) + "/stat");
    std::string line;
    if (!std::getline(stat, line))
        return t;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos)
        return t;
    t.alive = true;
    t.name = line.substr(open + 1, close - open - 1);
    t.runnable = close + 2 < line.size() && line[close + 2] == 'R';
    std::istringstream rest(line.substr(close + 2));
    std::string field;
    unsigned long long user = 0, system = 0;
    for (int k = 3; k <= 15 && rest >> field; ++k) {  // fields 14 and 15: user and system time
        if (k == 14)
            user = std::stoull(field);
        else if (k == 15)
            system = std::stoull(field);
    }
    t.cpuSeconds = double(user + system) / double(sysconf(_SC_CLK_TCK));
    return t;
}

// True when at least `count` threads of this process named `name` have each used
// `cpuSeconds` of processor time.
inline bool threadsNamedHaveUsed(const std::string &name, int count, double cpuSeconds)
{
    int seen = 0;
    const std::filesystem::path tasks("/proc/self/task");
    std::error_code error;
    for (const auto &task : std::filesystem::directory_iterator(tasks, error)) {
        const ThreadSeen t = threadSeen(std::atoi(task.path().filename().c_str()));
        if (t.alive && t.name == name && t.cpuSeconds >= cpuSeconds)
            ++seen;
    }
    return seen >= count;
}

// Waits until every written-off thread has ended; false, with a failure naming the thread,
// once one has stood still for kStandstill (used less than kStillCpu of processor time
// and was never seen waiting for a processor: a wait that wakes to look now and then; a
// thread of the lowest priority on a crowded machine gets a processor that seldom, but is
// runnable all along) or used `cpuSeconds` of its own processor time since the wait
// began (what the work given to it takes at most, with room).
constexpr auto kStandstill = std::chrono::seconds(3);
constexpr double kStillCpu = 0.05;
inline bool waitForWrittenOffThreads(double cpuSeconds)
{
    struct Watched {
        double cpuAtStart = 0, cpuAtWindow = 0;
        bool runnable = false;  // seen runnable in this window
        QElapsedTimer window;
    };
    std::map<int, Watched> watched;
    QElapsedTimer noneAlive;  // counted as running, but no such thread is there
    noneAlive.start();
    while (modWrittenOffWork::writtenOffStillRunning() > 0) {
        for (const int id : modWrittenOffWork::writtenOffThreadIds()) {
            const ThreadSeen t = threadSeen(id);
            if (!t.alive)
                continue;  // ending: its last thread-local objects go
            noneAlive.restart();
            auto [it, first] = watched.try_emplace(id);
            Watched &w = it->second;
            if (first) {
                w.cpuAtStart = w.cpuAtWindow = t.cpuSeconds;
                w.window.start();
            }
            w.runnable = w.runnable || t.runnable;
            if (t.cpuSeconds - w.cpuAtStart > cpuSeconds) {
                ADD_FAILURE() << "the written-off thread " << t.name << " (" << id << ") works on past "
                              << cpuSeconds << " s of its processor time: it never ends";
                return false;
            }
            if (w.window.elapsed() > std::chrono::milliseconds(kStandstill).count()) {
                if (t.cpuSeconds - w.cpuAtWindow < kStillCpu && !w.runnable) {
                    ADD_FAILURE() << "the written-off thread " << t.name << " (" << id << ") has stood still for "
                                  << kStandstill.count() << " s: it never ends";
                    return false;
                }
                w.cpuAtWindow = t.cpuSeconds;
                w.runnable = false;
                w.window.restart();
            }
        }
        if (noneAlive.elapsed() > std::chrono::milliseconds(kStandstill).count()) {
            ADD_FAILURE() << modWrittenOffWork::writtenOffStillRunning()
                          << " written-off threads are counted as running, and none of them is there";
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

}  // namespace testsupport
