#include "ZipArchiveAlias.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace Diri {

ArchiveAlias::ArchiveAlias(const QString &archive)
{
    // Only the name is matched: the folders of the path are taken as written.
    const QString name = QFileInfo(archive).fileName();
    if (!name.contains(QLatin1Char('*')) && !name.contains(QLatin1Char('?')) && !name.contains(QLatin1Char('['))) {
        mPath = archive;
        return;
    }
    mFolder = std::make_unique<QTemporaryDir>(QDir(QDir::tempPath()).filePath(QStringLiteral("quorvel-archive-XXXXXX")));
    const QString alias = QDir(mFolder->path()).filePath(QStringLiteral("archive.zip"));
    if (mFolder->isValid() && QFile::link(archive, alias))
        mPath = alias;
}

}  // namespace Diri
