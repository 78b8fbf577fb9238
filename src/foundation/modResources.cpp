#include "foundation/modResources.h"

#include <QCoreApplication>
#include <QDir>

namespace modResources {

QString resourcesFolder()
{
    const QString fromEnvironment = qEnvironmentVariable("QUORVEL_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QDir programFolder(QCoreApplication::applicationDirPath());
    const QString beside = programFolder.absoluteFilePath(QStringLiteral("../Resources"));
    if (QDir(beside).exists())
        return QDir::cleanPath(beside);
    return programFolder.absoluteFilePath(QStringLiteral("resources"));
}

}  // namespace modResources
