#include "TestRunFolder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

namespace testsupport {

namespace {

constexpr const char *kLockName = ".lock";
// Made under a name no cleaner looks at, and named as a run folder only once locked,
// so that no cleaner ever finds it unlocked while its run lives.
constexpr const char *kNewPrefix = "QuorvelTests-new-";

bool isOurFolder(const std::string &path)
{
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

}  // namespace

int TestRunFolder::clearEnded(const std::string &base)
{
    std::vector<std::string> names;
    if (DIR *list = ::opendir(base.c_str())) {
        while (const dirent *entry = ::readdir(list))
            if (std::strncmp(entry->d_name, kPrefix, std::strlen(kPrefix)) == 0)
                names.emplace_back(entry->d_name);
        ::closedir(list);
    }
    int removed = 0;
    for (const std::string &name : names) {
        const std::string folder = base + "/" + name;
        if (!isOurFolder(folder))
            continue;
        const int lock = ::open((folder + "/" + kLockName).c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
        if (lock < 0)
            continue;
        // Held while the folder goes, so that two cleaners do not remove it together.
        if (::flock(lock, LOCK_EX | LOCK_NB) == 0) {
            std::error_code error;  // remove_all removes links, never what they lead to
            if (std::filesystem::remove_all(folder, error) > 0 && !error)
                ++removed;
        }
        ::close(lock);
    }
    return removed;
}

TestRunFolder::TestRunFolder(const std::string &base)
{
    clearEnded(base);
    std::string made = base + "/" + kNewPrefix + "XXXXXX";
    if (!::mkdtemp(made.data()))
        return;
    mLock = ::open((made + "/" + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    const std::string named = base + "/" + kPrefix + made.substr(made.size() - 6);
    if (mLock < 0 || ::flock(mLock, LOCK_EX | LOCK_NB) != 0 || ::rename(made.c_str(), named.c_str()) != 0) {
        if (mLock >= 0)
            ::close(mLock);
        mLock = -1;
        std::error_code error;
        std::filesystem::remove_all(made, error);
        return;
    }
    mPath = named;
}

TestRunFolder::~TestRunFolder()
{
    if (mPath.empty())
        return;
    std::error_code error;
    std::filesystem::remove_all(mPath, error);
    ::close(mLock);
}

}  // namespace testsupport
