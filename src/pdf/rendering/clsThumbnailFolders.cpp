#include "pdf/rendering/clsThumbnailFolders.h"

#include "foundation/modDebug.h"
#include "model/modThumbnailFolders.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <atomic>
#include <optional>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *const kFolderNames[2] = {"QRVLTempPDF1", "QRVLTempPDF2"};
const QString kRunPrefix = QStringLiteral("QRVLThumbnails-");
const char kLockName[] = ".owner.lock";

// Several coordinators may live in one process (tests): each has a folder of its own.
std::atomic<int> gRunSerial{0};

QString runFolderName()
{
    return kRunPrefix + QString::number(::getpid()) + QLatin1Char('-') + QString::number(++gRunSerial);
}

// "QRVLThumbnails-<pid>-<n>" -> pid; nothing for any other name.
std::optional<pid_t> ownerOf(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^QRVLThumbnails-([0-9]{1,9})-[0-9]{1,9}$"));
    const QRegularExpressionMatch m = pattern.match(name);
    if (!m.hasMatch())
        return std::nullopt;
    return static_cast<pid_t>(m.captured(1).toLong());
}

bool processExists(pid_t pid)
{
    // EPERM: a process of another user bears the number; it may be ours in a
    // namespace we cannot see into, so it counts as there.
    return pid > 0 && (::kill(pid, 0) == 0 || errno == EPERM);
}

// Whether a live run holds the folder's lock (a run in another process namespace
// included, whose number tells nothing here).
bool lockHeld(const fs::path &folder)
{
    const int fd = ::open((folder / kLockName).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(fd);  // gives back the lock if it was taken here
    return held;
}

// The files of a folder, unlinked from several threads at once. Where the file
// system frees blocks with a discard, each unlink of a file already written back
// waits for the journal to commit: one after the other, a run's few hundred
// thumbnails took seconds at quit; side by side they share the commits.
void unlinkFilesSideBySide(const fs::path &folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->symlink_status(ec).type() != fs::file_type::directory)  // a link is removed itself
            files.push_back(it->path());
    constexpr size_t kPerThread = 8, kMostThreads = 32;
    const size_t threads = std::min(kMostThreads, files.size() / kPerThread);
    if (threads < 2)
        return;  // remove_all does as well
    std::vector<std::thread> unlinking;
    try {
        for (size_t t = 0; t < threads; ++t)
            unlinking.emplace_back([&files, t, threads] {
                for (size_t i = t; i < files.size(); i += threads) {
                    std::error_code ignored;  // remove_all afterwards reports what is left
                    fs::remove(files[i], ignored);
                }
            });
    } catch (const std::system_error &) {
        // No more threads: those that run do their share, remove_all the rest.
    }
    for (std::thread &t : unlinking)
        t.join();
}

bool removeEntry(const fs::path &p)
{
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(p, ec)))
        unlinkFilesSideBySide(p);
    fs::remove_all(p, ec);  // a link is removed itself, never what it points to
    if (ec)
        modDebug::debug(QStringLiteral("clsThumbnailFolders - cannot remove %1: %2")
                            .arg(QFile::decodeName(p.c_str()), QString::fromStdString(ec.message())));
    return !ec;
}

bool fail(QString *error, const QString &message)
{
    if (error)
        *error = message;
    return false;
}

}  // namespace

clsThumbnailFolders::clsThumbnailFolders(const QString &base)
    : mBase(base.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::CacheLocation) : base)
{
    removeLeftovers(mBase);
    mRunFolder = QDir(mBase).filePath(runFolderName());
    QString error;
    if (!makeEmptyPrivateFolder(mRunFolder, &error)) {
        modDebug::debug(QStringLiteral("clsThumbnailFolders - ") + error);
        return;
    }
    // Held until this object dies (or the process does): the folder's owner is alive.
    const QByteArray lock = QFile::encodeName(QDir(mRunFolder).filePath(QString::fromLatin1(kLockName)));
    mLock = ::open(lock.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (mLock < 0 || ::flock(mLock, LOCK_EX) != 0)
        modDebug::debug(QStringLiteral("clsThumbnailFolders - cannot lock ") + QFile::decodeName(lock));
    for (qint64 n : {1, 2}) {
        if (!makeEmptyPrivateFolder(getThumbnailFolder(n), &error))
            modDebug::debug(QStringLiteral("clsThumbnailFolders - ") + error);
    }
}

clsThumbnailFolders::~clsThumbnailFolders()
{
    if (mRegistered)
        modThumbnailFolders::setLookup({});
    stopAll();
    // The workers have stopped: nothing writes there any more.
    if (!mRunFolder.isEmpty())
        removeEntry(fs::path(QFile::encodeName(mRunFolder).toStdString()));
    if (mLock >= 0)
        ::close(mLock);
}

int clsThumbnailFolders::removeLeftovers(const QString &base)
{
    if (base.isEmpty())
        return 0;
    const fs::path dir(QFile::encodeName(base).toStdString());
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path p = it->path();
        const QString name = QFile::decodeName(p.filename().c_str());
        std::error_code sec;
        const fs::file_status st = fs::symlink_status(p, sec);
        if (sec)
            continue;
        if (name == QLatin1String(kFolderNames[0]) || name == QLatin1String(kFolderNames[1])) {
            removed += removeEntry(p) ? 1 : 0;
            continue;
        }
        if (!name.startsWith(kRunPrefix))
            continue;
        if (fs::is_symlink(st) || !fs::is_directory(st)) {
            removed += removeEntry(p) ? 1 : 0;
            continue;
        }
        const std::optional<pid_t> owner = ownerOf(name);
        // This process's own folders go with their owners; a live run's are its own.
        if (!owner || *owner == ::getpid() || processExists(*owner) || lockHeld(p))
            continue;
        modDebug::debug(QStringLiteral("clsThumbnailFolders - removing what an ended run left: ") + name);
        removed += removeEntry(p) ? 1 : 0;
    }
    return removed;
}

void clsThumbnailFolders::registerLookup()
{
    modThumbnailFolders::setLookup([this](qint64 pdfNum) { return getThumbnailFolder(pdfNum); });
    mRegistered = true;
}

QString clsThumbnailFolders::getThumbnailFolder(qint64 pdfNum) const
{
    if ((pdfNum != 1 && pdfNum != 2) || mRunFolder.isEmpty())
        return QString();
    return QDir(mRunFolder).filePath(QString::fromLatin1(kFolderNames[pdfNum - 1]));
}

clsThumbnailGeneratorThread *clsThumbnailFolders::worker(qint64 pdfNum) const
{
    return mWorkers[size_t(slotOf(pdfNum))].get();
}

void clsThumbnailFolders::stopAll()
{
    // Both are told before either is waited for.
    requestStopAll();
    for (auto &w : mWorkers)
        if (w)
            w->stop();
}

void clsThumbnailFolders::requestStopAll()
{
    for (auto &w : mWorkers)
        if (w)
            w->requestStop();
}

void clsThumbnailFolders::setPaused(bool paused)
{
    mPaused = paused;
    for (size_t slot = 0; slot < mWorkers.size(); ++slot)
        if (mWorkers[slot])
            mWorkers[slot]->setPaused(paused || mHeld[slot]);
}

void clsThumbnailFolders::releaseHeld()
{
    mHeld = {};
    setPaused(mPaused);
}

bool clsThumbnailFolders::generateThumbnails(qint64 pdfNum, const QString &pdfFile, qint64 pageCount,
                                             qint64 maxDimPixels, bool held)
{
    const int slot = slotOf(pdfNum);
    mHeld[size_t(slot)] = held;
    auto &current = mWorkers[size_t(slot)];
    if (current)
        current->stop();  // before the folder is emptied for the new document
    current.reset();
    const QString folder = getThumbnailFolder(slot + 1);
    QString error;
    if (!makeEmptyPrivateFolder(folder, &error)) {
        modDebug::debug(QStringLiteral("clsThumbnailFolders.generateThumbnails - ") + error);
        return false;
    }
    current = std::make_unique<clsThumbnailGeneratorThread>();
    current->setPDFFile(pdfFile);
    current->setPDFTotalPageCount(pageCount);
    current->setMaxDimPixels(maxDimPixels);
    current->setOutputDir(folder);
    if (mReporter)
        current->setReporter(mReporter);
    current->setPaused(mPaused || held);
    current->Run();
    return true;
}

bool clsThumbnailFolders::makeEmptyPrivateFolder(const QString &path, QString *error)
{
    if (path.isEmpty())
        return fail(error, QStringLiteral("no folder"));
    const fs::path p(QFile::encodeName(path).toStdString());
    std::error_code ec;
    fs::create_directories(p.parent_path(), ec);
    if (ec)
        return fail(error, QStringLiteral("cannot make %1: %2").arg(path, QString::fromStdString(ec.message())));

    // Whatever stands in the folder's place and is not a real folder goes, a link
    // included (the link itself, not what it points to).
    const fs::file_status st = fs::symlink_status(p, ec);
    if (!ec && fs::exists(st) && (fs::is_symlink(st) || !fs::is_directory(st))) {
        fs::remove(p, ec);
        if (ec)
            return fail(error, QStringLiteral("cannot remove %1: %2").arg(path, QString::fromStdString(ec.message())));
    }
    if (!fs::exists(fs::symlink_status(p, ec))) {
        if (::mkdir(p.c_str(), 0700) != 0 && errno != EEXIST)
            return fail(error, QStringLiteral("cannot make %1").arg(path));
    }

    // Opened without following a link, so the checks and the mode apply to the folder
    // itself even if something swapped it meanwhile.
    const int fd = ::open(p.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("%1 is not a folder of its own").arg(path));
    struct stat sb {};
    const bool ours = ::fstat(fd, &sb) == 0 && sb.st_uid == ::geteuid();
    const bool privateMode = ours && ::fchmod(fd, 0700) == 0;
    ::close(fd);
    if (!ours)
        return fail(error, QStringLiteral("%1 belongs to another user").arg(path));
    if (!privateMode)
        return fail(error, QStringLiteral("cannot make %1 private").arg(path));

    for (fs::directory_iterator it(p, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code rec;
        fs::remove_all(it->path(), rec);  // removes links themselves, never their targets
        if (rec)
            return fail(error, QStringLiteral("cannot empty %1: %2").arg(path, QString::fromStdString(rec.message())));
    }
    if (ec)
        return fail(error, QStringLiteral("cannot read %1: %2").arg(path, QString::fromStdString(ec.message())));
    return true;
}
