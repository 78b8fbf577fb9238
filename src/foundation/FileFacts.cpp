/*
 * Answers each question about a path from a QFileInfo made for that call, so nothing is remembered
 * and a changed file shows at the next question.
 */
#include "foundation/FileFacts.h"
#include <QFileInfo>

bool DiskFileFacts::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

bool DiskFileFacts::isFolder(const QString &path) const
{
    return QFileInfo(path).isDir();
}

QDateTime DiskFileFacts::created(const QString &path) const
{
    const QFileInfo info(path);
    const QDateTime born = info.birthTime();
    return born.isValid() ? born : info.lastModified();
}

QDateTime DiskFileFacts::modified(const QString &path) const
{
    return QFileInfo(path).lastModified();
}
