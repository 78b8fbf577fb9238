#pragma once
// A new file written out of sight that takes its name only when it is whole, replacing
// the file of that name in one step. It is an unnamed file in the target's folder
// (Linux O_TMPFILE), so a process killed while it writes leaves nothing behind. Where
// the folder's file system has no unnamed files, it is a hidden file beside the target,
// ".<stem>-<pid>-<hex>.part", locked while it is written; every new pending file first
// removes the hidden files of its stem in that folder whose writer is gone.
#include <string>
#include <sys/types.h>

namespace pdflib {

class PendingFile {
public:
    // Throws PdfError naming the target ("cannot create <target>: <reason>").
    PendingFile(const std::string &target, const std::string &stem);
    // Unfinished: the file is gone.
    ~PendingFile();
    PendingFile(const PendingFile &) = delete;
    PendingFile &operator=(const PendingFile &) = delete;

    // The descriptor to write to; it stays the pending file's.
    int descriptor() const { return mFd; }
    const std::string &target() const { return mTarget; }
    // The hidden file written to, or empty for an unnamed file.
    const std::string &hiddenFile() const { return mHidden; }

    // Gives the written file the target's name, over any file of that name. Throws
    // PdfError naming the target; the pending file is gone then.
    void commit();

    // Removes the hidden files ".<stem>-<pid>-<hex>.part" in folder that are regular
    // files of this user, not links, whose process is not running here and which no
    // writer holds locked (a writer on another machine sharing the folder). Returns how
    // many it removed.
    static int removeAbandoned(const std::string &folder, const std::string &stem);

    // Tests only: false makes every pending file a hidden one, as on a file system
    // without unnamed files.
    static void setUnnamedFilesForTesting(bool allowed);

private:
    void openHidden(const std::string &folder, const std::string &stem);
    void linkUnnamed(const std::string &folder);
    void discard();

    std::string mTarget;
    std::string mStem;
    std::string mHidden;
    int mFd = -1;
    bool mCommitted = false;
};

}  // namespace pdflib
