/*
 * Works out the resources and plug-in folders from the executable's folder and words the start-up
 * message when the icons are absent. programFilesBeside holds the choice between the two layouts,
 * and the other functions build on it. Nothing is cached: each call looks at the disk again, and
 * resourcesFolder at the environment too.
 */
#include "foundation/modResources.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// The install rules hand over where the resources and the private libraries lie
// relative to the installed executable's folder.
#ifndef QUORVEL_RESOURCEDIR_FROM_BIN
#define QUORVEL_RESOURCEDIR_FROM_BIN "../share/quorvel"
#endif
#ifndef QUORVEL_PRIVATE_LIBDIR_FROM_BIN
#define QUORVEL_PRIVATE_LIBDIR_FROM_BIN "../lib/quorvel"
#endif

namespace modResources {

namespace {

// A folder the icon renderer can work from.
bool holdsResources(const QString &folder)
{
    return QFileInfo(QDir(folder).filePath(QStringLiteral("ButtonPDFs"))).isDir();
}

QString installedResources(const QDir &programFolder)
{
    // cleanPath folds the ".." away as text: from /usr/bin the default gives /usr/share/quorvel.
    return QDir::cleanPath(programFolder.absoluteFilePath(QStringLiteral(QUORVEL_RESOURCEDIR_FROM_BIN)));
}

QString buildTreeResources(const QDir &programFolder)
{
    return programFolder.absoluteFilePath(QStringLiteral("resources"));
}

}  // namespace

ProgramFiles programFilesBeside(const QString &programFolder)
{
    const QDir folder(programFolder);
    ProgramFiles files;
    // The installed layout needs two things: no ButtonPDFs under the resources folder beside the
    // program, and an existing installed folder. Whether that one holds icons is left to
    // missingResourcesProblem.
    const QString installed = installedResources(folder);
    // The build tree's link comes first: a build folder may sit inside a prefix.
    if (!holdsResources(buildTreeResources(folder)) && QFileInfo(installed).isDir()) {
        files.installed = true;
        files.resources = installed;
        files.plugins = QDir::cleanPath(folder.absoluteFilePath(QStringLiteral(QUORVEL_PRIVATE_LIBDIR_FROM_BIN)));
        return files;
    }
    // Also the answer when neither layout is found, so these paths may not exist.
    files.resources = buildTreeResources(folder);
    files.plugins = QDir::cleanPath(folder.absolutePath());
    return files;
}

ProgramFiles programFiles()
{
    return programFilesBeside(QCoreApplication::applicationDirPath());
}

QString resourcesFolder()
{
    // Overrides the resources only; the plug-ins still follow the rule. A variable set to nothing
    // counts as unset.
    const QString fromEnvironment = qEnvironmentVariable("QUORVEL_RESOURCES");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return programFiles().resources;
}

QString pluginsFolder()
{
    return programFiles().plugins;
}

QString missingResourcesProblem()
{
    const QString folder = resourcesFolder();
    if (holdsResources(folder))
        return {};
    if (!qEnvironmentVariableIsEmpty("QUORVEL_RESOURCES"))
        return QStringLiteral("Quorvel cannot start without its resources: %1 (named by QUORVEL_RESOURCES) holds no "
                              "ButtonPDFs folder.")
            .arg(QDir::toNativeSeparators(folder));
    const QDir programFolder(QCoreApplication::applicationDirPath());
    // Both paths go into one arg() call, so a "%2" inside the first path is not taken for a
    // placeholder.
    return QStringLiteral("Quorvel cannot start without its resources folder: neither %1 nor %2 holds its icons.")
        .arg(QDir::toNativeSeparators(installedResources(programFolder)),
             QDir::toNativeSeparators(buildTreeResources(programFolder)));
}

}  // namespace modResources
