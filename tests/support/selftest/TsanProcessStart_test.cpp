// A program started by a test (QProcess, a vfork-like clone on Linux) leaves the
// starting thread's locks seen by ThreadSanitizer (TsanProcessStart.cpp): what it writes
// under a lock comes before what another thread reads under it. In the sanitizer's
// build a lock it no longer sees shows as a race reported on the reading thread, which
// fails the program; elsewhere the test only starts the program and takes turns.
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

TEST(TsanProcessStart, LocksTakenAfterAProgramWasStartedStillOrderTheThreads)
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("true"));
    ASSERT_FALSE(program.isEmpty());
    QProcess started;
    started.start(program, {});
    ASSERT_TRUE(started.waitForFinished(30000)) << started.errorString().toStdString();
    ASSERT_EQ(started.exitCode(), 0);

    std::mutex lock;
    std::condition_variable changed;
    bool written = false;
    int value = 0;
    bool seen = false;
    // Started before the write, so only the lock orders the write before the read.
    std::thread reader([&] {
        std::unique_lock<std::mutex> l(lock);
        seen = changed.wait_for(l, std::chrono::seconds(30), [&] { return written; }) && value == 1;
    });
    {
        const std::lock_guard<std::mutex> l(lock);
        value = 1;
        written = true;
    }
    changed.notify_all();
    reader.join();
    EXPECT_TRUE(seen);
}
