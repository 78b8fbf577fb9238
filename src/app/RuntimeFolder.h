#pragma once
// Qt keeps per-session files in XDG_RUNTIME_DIR. Started outside a desktop session (su,
// ssh, a container, a fresh account) the variable is often unset; Qt then warns on every
// start and falls back to /tmp/runtime-<user>, a name any other user can create first.
// Made in main before the application object, this sets the variable to a folder only
// this user can enter.
#include <string>
#include <sys/types.h>

class RuntimeFolder {
public:
    // Where to look, in order: the session's own folder (<runUser>/<uid>), a folder in the
    // user's cache, and last a new folder made for this run only in tempRoot.
    struct Places {
        std::string runUser = "/run/user";
        std::string cacheHome;  // $XDG_CACHE_HOME; empty or relative: $HOME/.cache
        std::string home;       // $HOME
        std::string tempRoot = "/tmp";
    };

    // Reads the places from the environment.
    RuntimeFolder();
    explicit RuntimeFolder(const Places &places);
    // Removes the folder made for this run only, if one was.
    ~RuntimeFolder();
    RuntimeFolder(const RuntimeFolder &) = delete;
    RuntimeFolder &operator=(const RuntimeFolder &) = delete;

    // The folder XDG_RUNTIME_DIR was set to; empty when it was set already or no
    // private folder could be had.
    const std::string &chosen() const { return mChosen; }

    // A real folder (not a link) owned by owner that nobody else may enter.
    static bool isPrivate(const std::string &path, uid_t owner);
    // Makes path a private folder: creates it, or tightens the mode of owner's own
    // folder. Anybody else's folder, a link or a file there is left alone: false.
    static bool makePrivate(const std::string &path, uid_t owner);

private:
    std::string choose(const Places &places, uid_t me);

    std::string mChosen;
    std::string mMadeForThisRun;
};
