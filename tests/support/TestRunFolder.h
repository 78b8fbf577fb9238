#pragma once
// The temporary folder of one run of a test program. Every temporary file and folder
// the run makes lies in it (TMPDIR points there, for the run and the programs it
// starts), and it goes when the run ends. A run stopped before its end (a time-out
// kills it) cannot clear its own: each run first clears those whose run is over,
// known by the lock their run held on them while it lived, so another live run's
// folder is never touched. Folders of other shapes in the temporary folder, whoever
// made them, stay as they are.
#include <string>

namespace testsupport {

class TestRunFolder {
public:
    // In base (the system's temporary folder); nothing is changed when it cannot be made.
    explicit TestRunFolder(const std::string &base);
    ~TestRunFolder();
    TestRunFolder(const TestRunFolder &) = delete;
    TestRunFolder &operator=(const TestRunFolder &) = delete;

    // Empty when it could not be made.
    const std::string &path() const { return mPath; }

    // Removes base's run folders whose run is over; how many it removed.
    static int clearEnded(const std::string &base);

    static constexpr const char *kPrefix = "QuorvelTests-run-";

private:
    std::string mPath;
    int mLock = -1;
};

}  // namespace testsupport
