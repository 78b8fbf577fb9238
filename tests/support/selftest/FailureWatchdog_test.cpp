// A test program held past its first failure (a test that failed and then waits for
// work it started, which never ends) is ended by the watchdog of the tests' main,
// naming the thread still at work and taking with it the program it started.
#include "FailureWatchdog.h"
#include "Patience.h"
#include "Watchdog.h"  // pollUntil

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <pthread.h>
#include <signal.h>
#include <spawn.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <future>
#include <string>
#include <thread>

extern char **environ;

namespace {

const char *const kSubject = "QUORVEL_FAILURE_WATCHDOG_SUBJECT";

// Whether process `pid` is gone (or only waits to be reaped).
bool gone(qint64 pid)
{
    if (kill(pid_t(pid), 0) != 0)
        return errno == ESRCH;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    return close != std::string::npos && line.size() > close + 2 && line[close + 2] == 'Z';
}

}  // namespace

// Run only by the test below, in a program of its own: it starts a program and a
// thread that never end, fails, and waits for that thread.
TEST(FailureWatchdogSubject, FailsAndWaitsForWorkThatNeverEnds)
{
    if (!qEnvironmentVariableIsSet(kSubject))
        GTEST_SKIP() << "run by FailureWatchdog.AProgramHeldPastItsFirstFailureEndsNamingWhatStillRuns";
    pid_t sleeper = 0;
    char sleep[] = "sleep", forLong[] = "600";
    char *const argv[] = {sleep, forLong, nullptr};
    ASSERT_EQ(posix_spawnp(&sleeper, "sleep", nullptr, nullptr, argv, environ), 0);
    std::printf("started %d\n", int(sleeper));
    std::fflush(stdout);
    std::promise<void> never;
    std::thread stuck([future = never.get_future()] {
        pthread_setname_np(pthread_self(), "qv-stuck");
        future.wait();
    });
    ADD_FAILURE() << "the failure the watchdog counts from";
    stuck.join();
}

TEST(FailureWatchdog, AProgramHeldPastItsFirstFailureEndsNamingWhatStillRuns)
{
    if (qEnvironmentVariableIsSet(kSubject))
        GTEST_SKIP() << "the subject's own run";
    QProcess subject;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(kSubject, "1");
    subject.setProcessEnvironment(env);
    subject.start(QCoreApplication::applicationFilePath(),
                  {"--gtest_filter=FailureWatchdogSubject.FailsAndWaitsForWorkThatNeverEnds"});
    ASSERT_TRUE(subject.waitForStarted());
    const bool ended = subject.waitForFinished(
        int(testsupport::patient(testsupport::kAfterFailure + std::chrono::seconds(30)).count()));
    if (!ended)
        subject.kill();
    const std::string out = subject.readAllStandardOutput().toStdString();
    const std::string err = subject.readAllStandardError().toStdString();
    ASSERT_TRUE(ended) << "the program was not ended\n" << out << err;
    EXPECT_EQ(subject.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(subject.exitCode(), 1);
    EXPECT_NE(err.find("its first failure (FailureWatchdogSubject.FailsAndWaitsForWorkThatNeverEnds"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find("qv-stuck"), std::string::npos) << err;
    const size_t started = out.find("started ");
    ASSERT_NE(started, std::string::npos) << out;
    const qint64 sleeper = std::stoll(out.substr(started + 8));
    EXPECT_TRUE(testsupport::pollUntil([&] { return gone(sleeper); }, testsupport::patient(std::chrono::seconds(5))))
        << "the program it started goes on";
    if (!gone(sleeper))
        kill(pid_t(sleeper), SIGKILL);
}
