#include "UpdateFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <stdexcept>
#include <unistd.h>

namespace Diri {
namespace {

[[noreturn]] void fail(const QString &message) { throw std::runtime_error(message.toStdString()); }

}  // namespace

QString UpdatesBaseFolder()
{
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (cache.isEmpty())
        fail(QStringLiteral("there is no folder for this user's cache"));
    const QString folder = QDir(cache).filePath(QStringLiteral("updates"));
    // A link planted here could point the script's removals anywhere.
    if (QFileInfo(folder).isSymLink())
        fail(QStringLiteral("the update folder %1 is a symbolic link").arg(folder));
    if (!QDir().mkpath(folder))
        fail(QStringLiteral("cannot make the update folder %1").arg(folder));
    const QFileInfo info(folder);
    if (!info.isDir() || info.ownerId() != ::getuid())
        fail(QStringLiteral("the update folder %1 is not this user's own").arg(folder));
    if (!QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner))
        fail(QStringLiteral("cannot keep the update folder %1 to this user").arg(folder));
    return folder;
}

QString NewUpdateTemporaryFolder()
{
    QTemporaryDir dir(QDir(UpdatesBaseFolder()).filePath(QStringLiteral("update-XXXXXX")));
    if (!dir.isValid())
        fail(QStringLiteral("cannot make a temporary folder: %1").arg(dir.errorString()));
    dir.setAutoRemove(false);
    return dir.path();
}

QString NewPidFile(qint64 pid)
{
    QTemporaryFile file(QDir(UpdatesBaseFolder()).filePath(QStringLiteral("running-XXXXXX.pid")));
    file.setAutoRemove(false);
    if (!file.open())
        fail(QStringLiteral("cannot make the PID file: %1").arg(file.errorString()));
    const QByteArray text = QByteArray::number(pid) + '\n';
    if (file.write(text) != text.size() || !file.flush()) {
        const QString why = file.errorString();
        file.remove();
        fail(QStringLiteral("cannot write the PID file: %1").arg(why));
    }
    return file.fileName();
}

}  // namespace Diri
