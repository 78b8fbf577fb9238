/*
 * Computes a file's MD5 digest piece by piece and removes files and folder trees, mostly through
 * POSIX calls. HashOfFile and DeleteRecursive both look at the path's type first and ask permitted
 * before they go on. Failures do not reach the caller as errors: the digest comes back empty, and
 * a failed delete leaves a debug line.
 */
#include "update/DiriFiles.h"

#include "foundation/modDebug.h"
#include "update/clsDiriUpdateManager.h"

#include <QDir>
#include <QFile>

#include <openssl/evp.h>

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace Diri {

namespace {

// An administrator passes every permission check of the kernel; the update code
// still leaves alone what its owner protected, judged by the mode bits.
bool permitted(const QByteArray &path, const struct stat &st, int accessMode, mode_t anyBits)
{
    // For root one matching bit of owner, group or others is enough: with the write bits asked
    // for, mode 0644 passes and 0444 does not.
    if (geteuid() == 0)
        return (st.st_mode & anyBits) != 0;
    return ::access(path.constData(), accessMode) == 0;
}

// Closes the descriptor on every way out of HashOfFile; the -1 of a failed open is left alone.
struct FdCloser {
    int fd;
    ~FdCloser()
    {
        if (fd >= 0)
            ::close(fd);
    }
};

struct DigestDeleter {
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

QString HashOfFile(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // stat follows links, so a link to a file gives the digest of its target. Folders are turned
    // away here because opening one for reading would succeed.
    if (::stat(native.constData(), &st) != 0 || S_ISDIR(st.st_mode) ||
        !permitted(native, st, R_OK, S_IRUSR | S_IRGRP | S_IROTH))
        return {};
    const FdCloser file{::open(native.constData(), O_RDONLY | O_CLOEXEC)};
    if (file.fd < 0)
        return {};
    const std::unique_ptr<EVP_MD_CTX, DigestDeleter> digest(EVP_MD_CTX_new());
    if (!digest || EVP_DigestInit_ex(digest.get(), EVP_md5(), nullptr) != 1)
        return {};
    std::vector<unsigned char> chunk(kHashChunkBytes);
    for (;;) {
        const ssize_t got = ::read(file.fd, chunk.data(), chunk.size());
        if (got < 0) {
            // A signal came before any byte was read, so trying again loses nothing.
            if (errno == EINTR)
                continue;
            return {};
        }
        if (got == 0)
            break;
        if (EVP_DigestUpdate(digest.get(), chunk.data(), size_t(got)) != 1)
            return {};
    }
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(digest.get(), md, &length) != 1)
        return {};
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(md), int(length)).toHex().toUpper());
}

namespace {

void removeEntry(const QByteArray &native)
{
    if (::unlink(native.constData()) != 0)
        modDebug::debug(QStringLiteral("Diri.DeleteRecursive - could not delete ") + QFile::decodeName(native));
}

}  // namespace

void DeleteRecursive(const QString &path)
{
    if (path.isEmpty())
        return;
    const QByteArray native = QFile::encodeName(path);
    struct stat st {};
    // lstat looks at the link itself. With stat, a link to a folder would pass for a folder and
    // the contents of its target would be deleted.
    if (::lstat(native.constData(), &st) != 0)
        return;
    if (!S_ISDIR(st.st_mode)) {
        // A link is removed itself; whether its target may be written plays no part.
        if (S_ISLNK(st.st_mode) || permitted(native, st, W_OK, S_IWUSR | S_IWGRP | S_IWOTH))
            removeEntry(native);
        return;
    }
    if (!permitted(native, st, W_OK, S_IWUSR | S_IWGRP | S_IWOTH))
        return;

    QStringList folders;
    QStringList files;
    const QDir dir(path);
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Unsorted);
    for (const QString &name : names) {
        const QString entry = dir.filePath(name);
        struct stat est {};
        // A link to a folder is no directory to lstat, so it lands among the files and is
        // unlinked, not entered.
        if (::lstat(QFile::encodeName(entry).constData(), &est) == 0 && S_ISDIR(est.st_mode))
            folders.append(entry);
        else
            files.append(entry);
    }
    for (const QString &folder : folders)
        DeleteRecursive(folder);
    for (const QString &file : files)
        removeEntry(QFile::encodeName(file));
    // rmdir takes only an empty folder, so it comes last. A protected subfolder that was left in
    // place therefore keeps all its parents too.
    if (::rmdir(native.constData()) != 0)
        modDebug::debug(QStringLiteral("Diri.DeleteRecursive - could not delete the folder ") + path);
}

void CancelUpdate()
{
    if (clsDiriUpdateManager *manager = clsDiriUpdateManager::getSingletonInstance())
        manager->cancelPendingUpdate();
}

}  // namespace Diri
