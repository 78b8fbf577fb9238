#include "pdf/rendering/clsThumbnailFolders.h"

#include "foundation/modDebug.h"
#include "model/modThumbnailFolders.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char *const kFolderNames[2] = {"QRVLTempPDF1", "QRVLTempPDF2"};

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
    for (qint64 n : {1, 2}) {
        QString error;
        if (!makeEmptyPrivateFolder(getThumbnailFolder(n), &error))
            modDebug::debug(QStringLiteral("clsThumbnailFolders - ") + error);
    }
}

clsThumbnailFolders::~clsThumbnailFolders()
{
    if (mRegistered)
        modThumbnailFolders::setLookup({});
    stopAll();
}

void clsThumbnailFolders::registerLookup()
{
    modThumbnailFolders::setLookup([this](qint64 pdfNum) { return getThumbnailFolder(pdfNum); });
    mRegistered = true;
}

QString clsThumbnailFolders::getThumbnailFolder(qint64 pdfNum) const
{
    if (pdfNum != 1 && pdfNum != 2)
        return QString();
    return QDir(mBase).filePath(QString::fromLatin1(kFolderNames[pdfNum - 1]));
}

clsThumbnailGeneratorThread *clsThumbnailFolders::worker(qint64 pdfNum) const
{
    return mWorkers[size_t(slotOf(pdfNum))].get();
}

void clsThumbnailFolders::stopAll()
{
    for (auto &w : mWorkers)
        if (w)
            w->stop();
}

void clsThumbnailFolders::setPaused(bool paused)
{
    mPaused = paused;
    for (auto &w : mWorkers)
        if (w)
            w->setPaused(paused);
}

bool clsThumbnailFolders::generateThumbnails(qint64 pdfNum, const QString &pdfFile, qint64 pageCount,
                                             qint64 maxDimPixels)
{
    const int slot = slotOf(pdfNum);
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
    current->setPaused(mPaused);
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
