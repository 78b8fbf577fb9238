/*
 * Records what an unpack is about to change in a folder so that it can be undone. begin() notes
 * the folders that will be new and moves files about to be replaced into a hidden folder beside
 * them. While the tool runs, and once more when it ends, the sizes on disk are compared with the
 * listing. After that either keep() drops the old files or takeBack() restores them, and the
 * destructor takes back a journal that is still open.
 */
#include "ZipUnpackJournal.h"

#include "foundation/modDebug.h"
#include "update/DiriFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstdio>
#include <optional>

#include <sys/stat.h>

namespace Diri {
namespace {

// lstat looks at a link itself and not at its target, so a dangling link still counts as something
// that is there. Any failure reads as absent.
std::optional<struct stat> statOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return st;
}

bool move(const QString &from, const QString &to)
{
    return std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0;
}

void log(const QString &message) { modDebug::debug(QStringLiteral("Diri.UnpackJournal - ") + message); }

}  // namespace

UnpackJournal::UnpackJournal(const QString &folder, const std::vector<ZipEntry> &entries)
    : mFolder(folder), mEntries(entries)
{
}

UnpackJournal::~UnpackJournal()
{
    if (mOpen)
        takeBack();
}

// Made on first need, so an unpack that replaces nothing creates no extra folder. It lies inside
// the target folder so that files are set aside by a rename and not a copy.
QString UnpackJournal::setAsideFolder(QString &why)
{
    if (!mSetAsideFolder.isEmpty())
        return mSetAsideFolder;
    QTemporaryDir made(QDir(mFolder).filePath(QStringLiteral(".unpack-replaced-XXXXXX")));
    if (!made.isValid()) {
        why = QStringLiteral("the folder \"%1\" cannot be written").arg(mFolder);
        return {};
    }
    made.setAutoRemove(false);
    const QString name = QDir(made.path()).dirName();
    // An entry with this top name would be unpacked among the files set aside, so the new folder
    // is removed again and the unpack refused.
    for (const ZipEntry &entry : mEntries)
        if (entry.name.section(QLatin1Char('/'), 0, 0) == name) {
            QDir().rmdir(made.path());
            why = QStringLiteral("the entry \"%1\" takes the name the unpacking needs").arg(entry.name);
            return {};
        }
    mSetAsideFolder = made.path();
    return mSetAsideFolder;
}

bool UnpackJournal::begin(QString &why)
{
    // Set before the first change, so the destructor also undoes a begin() that was only half
    // done.
    mOpen = true;
    QSet<QString> noted;
    const QDir folder(mFolder);
    for (const ZipEntry &entry : mEntries) {
        const QStringList parts = entry.name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        const qsizetype folders = entry.kind == ZipEntry::Kind::Folder ? parts.size() : parts.size() - 1;
        // For the file a/b/c.txt this visits a and then a/b. Parents are thus noted before their
        // children, and takeBack() relies on that order.
        for (qsizetype n = 1; n <= folders; ++n) {
            const QString path = folder.filePath(parts.mid(0, n).join(QLatin1Char('/')));
            if (!noted.contains(path) && !statOf(path)) {
                mMadeFolders.append(path);
                noted.insert(path);
            }
        }
        if (entry.kind == ZipEntry::Kind::Folder)
            continue;
        Place place;
        place.path = folder.filePath(entry.name);
        place.entry = &entry;
        if (const auto there = statOf(place.path)) {
            if (S_ISDIR(there->st_mode)) {
                // A folder standing where a file should go is left alone, and the flag keeps
                // takeBack() from touching it.
                place.folderThere = true;
            } else {
                const QString aside = setAsideFolder(why);
                // The running number keeps names apart: a/x and b/x become, say, 0 and 1.
                const QString to = QDir(aside).filePath(QString::number(mPlaces.size()));
                if (aside.isEmpty() || !move(place.path, to)) {
                    if (why.isEmpty())
                        why = QStringLiteral("\"%1\" cannot be set aside to be replaced").arg(place.path);
                    takeBack();
                    return false;
                }
                place.setAside = to;
            }
        }
        mPlaces.push_back(place);
    }
    return true;
}

quint64 UnpackJournal::writtenBytes() const
{
    quint64 total = 0;
    // Whatever stood at these paths was moved away by begin(), so the regular files found here
    // came after it.
    for (const Place &place : mPlaces)
        if (const auto st = statOf(place.path); st && S_ISREG(st->st_mode))
            total += quint64(st->st_size);
    return total;
}

QString UnpackJournal::sizeMismatch(bool largerOnly) const
{
    for (const Place &place : mPlaces) {
        if (place.entry->kind != ZipEntry::Kind::File)
            continue;
        const auto st = statOf(place.path);
        if (!st || !S_ISREG(st->st_mode)) {
            if (largerOnly)
                continue;
            return QStringLiteral("the entry \"%1\" was not unpacked as a file").arg(place.entry->name);
        }
        const quint64 size = quint64(st->st_size);
        // For a listed size of 100, 60 bytes pass while largerOnly is set and fail at the end; 101
        // fail in both cases.
        if (size > place.entry->size || (!largerOnly && size != place.entry->size))
            return QStringLiteral("the entry \"%1\" unpacks to %2 bytes or more, not the %3 the archive lists")
                .arg(place.entry->name)
                .arg(size)
                .arg(place.entry->size);
    }
    return {};
}

void UnpackJournal::takeBack()
{
    // Newest first: what an entry made goes before what it replaced comes back.
    for (auto place = mPlaces.rbegin(); place != mPlaces.rend(); ++place) {
        if (!place->folderThere) {
            if (const auto st = statOf(place->path); st && !S_ISDIR(st->st_mode) && !QFile::remove(place->path))
                log(QStringLiteral("cannot remove ") + place->path);
        }
        if (!place->setAside.isEmpty() && !move(place->setAside, place->path))
            log(QStringLiteral("cannot put back ") + place->path);
    }
    // Children go before their parents. rmdir removes only empty folders, so one that holds
    // something else stays and is logged.
    for (auto made = mMadeFolders.crbegin(); made != mMadeFolders.crend(); ++made)
        if (statOf(*made) && !QDir().rmdir(*made))
            log(QStringLiteral("cannot remove the folder ") + *made);
    // For the same reason a file that could not be put back survives in this folder.
    if (!mSetAsideFolder.isEmpty() && !QDir().rmdir(mSetAsideFolder))
        log(QStringLiteral("cannot remove ") + mSetAsideFolder);
    mPlaces.clear();
    mMadeFolders.clear();
    mSetAsideFolder.clear();
    mOpen = false;
}

void UnpackJournal::keep()
{
    // The replaced files are given up only here, once the unpack has succeeded.
    if (!mSetAsideFolder.isEmpty())
        DeleteRecursive(mSetAsideFolder);
    mPlaces.clear();
    mMadeFolders.clear();
    mSetAsideFolder.clear();
    mOpen = false;
}

}  // namespace Diri
