#include "app/RuntimeFolder.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string fromEnvironment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

bool isAbsolute(const std::string &path) { return !path.empty() && path.front() == '/'; }

std::string cacheFolder(const RuntimeFolder::Places &places)
{
    if (isAbsolute(places.cacheHome))
        return places.cacheHome;
    if (isAbsolute(places.home) && places.home != "/")
        return places.home + "/.cache";
    return {};
}

}  // namespace

RuntimeFolder::RuntimeFolder()
    : RuntimeFolder(Places{"/run/user", fromEnvironment("XDG_CACHE_HOME"), fromEnvironment("HOME"), "/tmp"})
{
}

RuntimeFolder::RuntimeFolder(const Places &places)
{
    if (!fromEnvironment("XDG_RUNTIME_DIR").empty())
        return;
    mChosen = choose(places, ::geteuid());
    if (!mChosen.empty())
        ::setenv("XDG_RUNTIME_DIR", mChosen.c_str(), 1);
}

std::string RuntimeFolder::choose(const Places &places, uid_t me)
{
    // The session's folder is made by the login manager: taken only as it is.
    const std::string session = places.runUser + "/" + std::to_string(me);
    if (isPrivate(session, me))
        return session;
    const std::string cache = cacheFolder(places);
    if (!cache.empty()) {
        std::error_code ignored;
        std::filesystem::create_directories(cache, ignored);
        const std::string own = cache + "/quorvel-runtime";
        if (makePrivate(own, me))
            return own;
    }
    // A fresh name that nobody can have made first.
    std::string fresh = places.tempRoot + "/quorvel-runtime-" + std::to_string(me) + "-XXXXXX";
    if (::mkdtemp(fresh.data()) && isPrivate(fresh, me)) {
        mMadeForThisRun = fresh;
        return fresh;
    }
    return {};
}

RuntimeFolder::~RuntimeFolder()
{
    if (mMadeForThisRun.empty())
        return;
    std::error_code ignored;
    std::filesystem::remove_all(mMadeForThisRun, ignored);
}

bool RuntimeFolder::isPrivate(const std::string &path, uid_t owner)
{
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == owner
           && (info.st_mode & 07777) == 0700;
}

bool RuntimeFolder::makePrivate(const std::string &path, uid_t owner)
{
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
        return false;
    // Checked and repaired through one handle, so a link put there meanwhile is not followed.
    const int folder = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return false;
    struct stat info {};
    // A umask may have taken bits away, an earlier run or the user may have added some.
    const bool ok = ::fstat(folder, &info) == 0 && info.st_uid == owner
                    && ((info.st_mode & 07777) == 0700 || ::fchmod(folder, 0700) == 0);
    ::close(folder);
    return ok && isPrivate(path, owner);
}
