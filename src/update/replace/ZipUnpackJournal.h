#pragma once
// What unpacking an archive changes in its folder, so that an unpack that fails, is
// refused half way or is stopped can be taken back and the folder is as it was. Before
// the tool runs, whatever an entry would replace is set aside (renamed into a hidden
// folder of the journal's own beside it, nothing copied) and the folders the entries
// would make are noted. Taking back removes what the entries made and puts back what
// was set aside; keeping drops what was set aside. The journal takes back at its end
// unless it was kept.
#include "ZipListing.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace Diri {

class UnpackJournal {
public:
    // The entries' names must have passed the archive shell's checks.
    UnpackJournal(const QString &folder, const std::vector<ZipEntry> &entries);
    ~UnpackJournal();
    UnpackJournal(const UnpackJournal &) = delete;
    UnpackJournal &operator=(const UnpackJournal &) = delete;

    // Sets aside what the entries would replace; false, with why, when it cannot (and
    // then nothing has changed).
    bool begin(QString &why);
    // The bytes in the entries' files so far.
    quint64 writtenBytes() const;
    // Why a file entry's size on disk is not the one the archive lists (only when it
    // is larger, with largerOnly); empty when all agree.
    QString sizeMismatch(bool largerOnly) const;
    void takeBack();
    void keep();

private:
    struct Place {
        QString path;
        const ZipEntry *entry = nullptr;
        QString setAside;           // where what it replaces waits, when something was there
        bool folderThere = false;  // a folder was in its place: the tool fails, nothing is removed
    };
    QString setAsideFolder(QString &why);

    QString mFolder;
    const std::vector<ZipEntry> mEntries;
    std::vector<Place> mPlaces;
    QStringList mMadeFolders;
    QString mSetAsideFolder;
    bool mOpen = false;
};

}  // namespace Diri
