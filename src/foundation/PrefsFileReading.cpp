#include "foundation/PrefsFileReading.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <linux/magic.h>
#include <stdexcept>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>
#include <utility>

namespace PrefsFileReading {

namespace {

QString quoted(const QString &path)
{
    return QStringLiteral("“") + QDir::toNativeSeparators(path) + QStringLiteral("”");
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

FileId idOf(const struct stat &st)
{
    return {st.st_dev, st.st_ino};
}

// A link described for the user: "is a link to “target”, which " and what the target is.
QString linkTail(const QString &path, const QString &which)
{
    return QStringLiteral("is a link to ") + quoted(QFileInfo(path).symLinkTarget()) + QStringLiteral(", which ") + which;
}

// What a file the system makes as it is read (its view of running programs, devices,
// its own state) is, for the user; empty for a file on a disk.
QString systemFileKind(int fd)
{
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0)
        return {};
    switch (static_cast<unsigned long>(fs.f_type)) {
    case PROC_SUPER_MAGIC:
        return QStringLiteral("is part of the system's view of its running programs (/proc), not a preferences file");
    case SYSFS_MAGIC:
        return QStringLiteral("is part of the system's view of its devices (/sys), not a preferences file");
    case DEBUGFS_MAGIC:
    case TRACEFS_MAGIC:
    case SECURITYFS_MAGIC:
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
    case BPF_FS_MAGIC:
    case EFIVARFS_MAGIC:
        return QStringLiteral("is part of the system's view of its own state, not a preferences file");
    default:
        return {};
    }
}

// Closes the descriptor it was given.
class Descriptor {
public:
    explicit Descriptor(int fd) : mFd(fd) {}
    ~Descriptor() { ::close(mFd); }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

private:
    int mFd;
};

std::function<void()> &beforeOpen()
{
    static std::function<void()> step;
    return step;
}

Outcome refused(Outcome::Kind kind, const QString &why, bool link)
{
    Outcome o;
    o.kind = kind;
    o.why = why;
    o.link = link;
    return o;
}

}  // namespace

void setBeforeOpenForTesting(std::function<void()> step)
{
    beforeOpen() = std::move(step);
}

Outcome readInto(tqDictionary &dict, const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    struct stat own {};
    if (::lstat(native.constData(), &own) != 0) {
        // A folder on the way that is a file, or none at all: nothing is there.
        if (errno == ENOENT || errno == ENOTDIR)
            return {};
        return refused(Outcome::Unreadable, QStringLiteral("cannot be reached (") + errnoText(errno) + QLatin1Char(')'),
                       false);
    }
    const bool link = S_ISLNK(own.st_mode);
    // A link that leads anywhere but to a preferences file is not ours: it is set
    // aside, which moves the link and leaves what it points to alone.
    const auto linkRefused = [&](const QString &which) {
        return refused(Outcome::NotPreferences, linkTail(path, which), true);
    };
    const auto notOrdinary = [&](const struct stat &st) {
        if (link)
            return linkRefused(QStringLiteral("is not a preferences file"));
        return refused(Outcome::Unreadable,
                       S_ISDIR(st.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not an ordinary file"),
                       false);
    };
    struct stat seen = own;
    if (link && ::stat(native.constData(), &seen) != 0)
        return linkRefused(QStringLiteral("does not exist"));
    // What stands there now and is no ordinary file (a FIFO, a device) is not opened.
    if (!S_ISREG(seen.st_mode))
        return notOrdinary(seen);

    if (beforeOpen())
        beforeOpen()();
    // Opened once, and judged and read through that descriptor only: what was swapped
    // in since the look above cannot hold the start (a FIFO opens at once without
    // waiting for a writer, and is then refused).
    const int fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR)
            return link ? linkRefused(QStringLiteral("does not exist")) : Outcome{};
        const QString reason = QStringLiteral("cannot be read (") + errnoText(error) + QLatin1Char(')');
        return link ? linkRefused(reason) : refused(Outcome::Unreadable, reason, false);
    }
    const Descriptor held(fd);
    struct stat target {};
    if (::fstat(fd, &target) != 0) {
        const QString reason = QStringLiteral("cannot be read (") + errnoText(errno) + QLatin1Char(')');
        return link ? linkRefused(reason) : refused(Outcome::Unreadable, reason, false);
    }
    if (!S_ISREG(target.st_mode))
        return notOrdinary(target);
    // Such a file tells no size (0) and is made as it is read: it is no empty file,
    // and nothing the store wrote.
    if (const QString system = systemFileKind(fd); !system.isEmpty())
        return link ? linkRefused(system) : refused(Outcome::Unreadable, system, false);
    if (target.st_size == 0)
        return link ? linkRefused(QStringLiteral("is an empty file")) : refused(Outcome::Empty, QStringLiteral("is empty"), false);
    if (target.st_size > tqXMLDictionary::kMaxFileBytes) {
        const QString tooLarge = QStringLiteral("is larger than 64 MB, far more than preferences take");
        return link ? linkRefused(tooLarge) : refused(Outcome::NotPreferences, tooLarge, false);
    }
    QString unreadable;
    bool read = false;
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::DontCloseHandle)) {
        unreadable = file.errorString();
    } else {
        try {
            read = tqXMLDictionary::LoadXML(dict, file);
        } catch (const std::runtime_error &e) {
            unreadable = QString::fromUtf8(e.what());
        }
        if (!read && file.error() != QFileDevice::NoError)
            unreadable = file.errorString();
    }
    if (!unreadable.isEmpty()) {
        const QString reason = QStringLiteral("cannot be read (") + unreadable + QLatin1Char(')');
        return link ? linkRefused(reason) : refused(Outcome::Unreadable, reason, false);
    }
    if (!read)
        return link ? linkRefused(QStringLiteral("is not a preferences file"))
                    : refused(Outcome::NotPreferences, QStringLiteral("is damaged or is not a preferences file"), false);
    Outcome o;
    o.kind = Outcome::Read;
    o.link = link;
    o.id = idOf(target);
    return o;
}

Standing lookAt(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    Standing s;
    struct stat st {};
    if (::lstat(native.constData(), &st) != 0)
        return s;
    s.link = S_ISLNK(st.st_mode);
    if (s.link && ::stat(native.constData(), &st) != 0)
        return s;
    s.resolves = true;
    s.id = idOf(st);
    return s;
}

QString setAside(const QString &path, QString &why)
{
    const QString stem = path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd-HHmmss"));
    const QByteArray from = QFile::encodeName(path);
    for (int n = 1; n <= 100; ++n) {
        const QString name = n == 1 ? stem : stem + QLatin1Char('-') + QString::number(n);
        const QByteArray to = QFile::encodeName(name);
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return name;
        if (errno == EEXIST)
            continue;
        if (errno != EINVAL && errno != ENOSYS) {
            why = errnoText(errno);
            return {};
        }
        // A file system without the no-replace rename: look first.
        struct stat st {};
        if (::lstat(to.constData(), &st) == 0)
            continue;
        if (::rename(from.constData(), to.constData()) == 0)
            return name;
        why = errnoText(errno);
        return {};
    }
    why = QStringLiteral("every name for the copy is taken");
    return {};
}

}  // namespace PrefsFileReading
