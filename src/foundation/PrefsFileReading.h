#pragma once
// What stands under a preferences file's name and what the store may do with it: read
// it, replace it, write through it, or leave it as it is. Only ordinary files are
// opened (a FIFO or device standing in the file's place is not opened, and one swapped
// in at the moment of opening is refused without being waited on), a link is followed
// for reading only, and a file that is not preferences is renamed aside, never
// overwritten.
#include "foundation/tqXMLDictionary.h"

#include <QString>
#include <functional>
#include <sys/types.h>

namespace PrefsFileReading {

// A file's identity on its disk.
struct FileId {
    dev_t device = 0;
    ino_t inode = 0;
    bool operator==(const FileId &) const = default;
};

struct Outcome {
    enum Kind {
        Nothing,         // no file of that name
        Read,            // read as preferences
        Empty,           // an empty ordinary file: nothing in it to keep
        NotPreferences,  // a file (or link) that holds no preferences: to be kept aside
        Unreadable,      // there, but cannot be read (a folder, no permission): left alone
    } kind = Nothing;
    // For every kind but Nothing and Read: how the name's file is described to the
    // user, as the rest of a sentence that begins with its path ("is damaged ...").
    QString why;
    bool link = false;  // the name is a symbolic link
    FileId id;          // Read: the file read (a link's target)
};

// Reads the file into dict when it holds preferences; anything refused leaves dict
// as it was. The name is opened once, without waiting (O_NONBLOCK), and the file is
// judged and read through that one descriptor; its identity is the one read.
Outcome readInto(tqDictionary &dict, const QString &path);

// Tests only: a step run after the name is looked at and before it is opened (empty:
// none), to change what stands there in between.
void setBeforeOpenForTesting(std::function<void()> step);

// What the name stands for now.
struct Standing {
    bool link = false;      // the name is a symbolic link
    bool resolves = false;  // it leads to an existing file
    FileId id;              // that file
};
Standing lookAt(const QString &path);

// Renames what stands at path (a link itself, never its target) to
// "<path>.damaged-<yyyy-MM-dd-HHmmss>", a number added when that name is taken. The
// new path, or empty with the reason in why.
QString setAside(const QString &path, QString &why);

}  // namespace PrefsFileReading
