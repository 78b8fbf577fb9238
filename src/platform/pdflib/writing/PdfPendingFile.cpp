#include "platform/pdflib/writing/PdfPendingFile.h"

#include "platform/pdflib/PdfError.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pdflib {

namespace {

std::atomic<bool> gUnnamedFiles{true};
std::atomic<unsigned long long> gSerial{0};

constexpr int kNameTries = 100;

std::string folderOf(const std::string &target)
{
    const std::string folder = std::filesystem::path(target).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// A short name of our own: the target's name may already be as long as names go.
std::string hiddenName(const std::string &stem)
{
    char tail[64];
    std::snprintf(tail, sizeof tail, "-%ld-%llx.part", long(::getpid()), ++gSerial);
    return "." + stem + tail;
}

// The writer's process of a hidden name of the stem, or 0 when the name is not one.
pid_t writerOf(const char *name, const std::string &stem)
{
    if (name[0] != '.' || std::strncmp(name + 1, stem.c_str(), stem.size()) != 0 || name[1 + stem.size()] != '-')
        return 0;
    const char *p = name + 2 + stem.size();
    long long pid = 0;
    if (*p < '1' || *p > '9')
        return 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        pid = pid * 10 + (*p - '0');
        if (pid > INT_MAX)
            return 0;
    }
    if (*p++ != '-')
        return 0;
    const char *hex = p;
    while ((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))
        ++p;
    if (p == hex || std::strcmp(p, ".part") != 0)
        return 0;
    return pid_t(pid);
}

bool running(pid_t pid)
{
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

bool sameFile(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Removes one hidden file whose writer is not running here, unless a writer elsewhere
// holds it locked. Never follows a link; only this user's regular files.
bool removeIfAbandoned(int folder, const char *name)
{
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(seen.st_mode) ||
        seen.st_uid != ::geteuid())
        return false;
    // Writable: a lock across machines (NFS) is a write lock.
    const int fd = ::openat(folder, name, O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool removed = false;
    struct stat opened {};
    if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && sameFile(opened, seen)) {
        // A file system without locks leaves the judgement to the process check.
        const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
        struct stat now {};
        if (!held && ::fstatat(folder, name, &now, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(now, opened))
            removed = ::unlinkat(folder, name, 0) == 0;
    }
    ::close(fd);
    return removed;
}

}  // namespace

void PendingFile::setUnnamedFilesForTesting(bool allowed)
{
    gUnnamedFiles = allowed;
}

int PendingFile::removeAbandoned(const std::string &folder, const std::string &stem)
{
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return 0;
    const int listed = ::fcntl(dir, F_DUPFD_CLOEXEC, 0);
    DIR *list = listed < 0 ? nullptr : ::fdopendir(listed);
    if (!list) {
        if (listed >= 0)
            ::close(listed);
        ::close(dir);
        return 0;
    }
    int removed = 0;
    while (const dirent *entry = ::readdir(list)) {
        const pid_t writer = writerOf(entry->d_name, stem);
        if (writer > 0 && !running(writer) && removeIfAbandoned(dir, entry->d_name))
            ++removed;
    }
    ::closedir(list);
    ::close(dir);
    return removed;
}

PendingFile::PendingFile(const std::string &target, const std::string &stem) : mTarget(target), mStem(stem)
{
    const std::string folder = folderOf(target);
    removeAbandoned(folder, stem);
    if (gUnnamedFiles) {
        mFd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (mFd < 0 && errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            throw PdfError("cannot create " + target + ": " + std::strerror(errno));
    }
    if (mFd < 0)
        openHidden(folder, stem);
    // Tells a cleanup elsewhere (a machine sharing the folder) that the writer lives.
    ::flock(mFd, LOCK_EX | LOCK_NB);
}

void PendingFile::openHidden(const std::string &folder, const std::string &stem)
{
    for (int n = 0; n < kNameTries; ++n) {
        const std::string path = folder + "/" + hiddenName(stem);
        mFd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (mFd >= 0) {
            mHidden = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw PdfError("cannot create " + mTarget + ": " + std::strerror(errno));
}

PendingFile::~PendingFile()
{
    if (!mCommitted)
        discard();
}

void PendingFile::discard()
{
    if (!mHidden.empty())
        ::unlink(mHidden.c_str());
    mHidden.clear();
    if (mFd >= 0)
        ::close(mFd);
    mFd = -1;
}

// An unnamed file gets a hidden name first and then the target's by renaming: a link
// never replaces a file, a rename does in one step.
void PendingFile::linkUnnamed(const std::string &folder)
{
    const std::string self = "/proc/self/fd/" + std::to_string(mFd);
    for (int n = 0; n < kNameTries; ++n) {
        const std::string path = folder + "/" + hiddenName(mStem);
        int result = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW);
        // Without /proc only a privileged process may link a descriptor itself.
        if (result != 0 && errno == ENOENT && ::access(self.c_str(), F_OK) != 0)
            result = ::linkat(mFd, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
        if (result == 0) {
            mHidden = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    const int error = errno;
    discard();
    throw PdfError("cannot write " + mTarget + ": " + std::strerror(error));
}

void PendingFile::commit()
{
    if (mCommitted || mFd < 0)
        throw PdfError("cannot write " + mTarget + ": the file is closed");
    if (mHidden.empty())
        linkUnnamed(folderOf(mTarget));
    if (::rename(mHidden.c_str(), mTarget.c_str()) != 0) {
        const int error = errno;
        discard();
        throw PdfError("cannot write " + mTarget + ": " + std::strerror(error));
    }
    mHidden.clear();
    ::close(mFd);
    mFd = -1;
    mCommitted = true;
}

}  // namespace pdflib
