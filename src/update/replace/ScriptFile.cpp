/*
 * Does the file work around a replacement script: it lists the new version's items for the script,
 * saves the finished text and sets its execute rights. The functions share no state, but the file
 * must have been saved before MakeExecutable is called on its path.
 */
#include "ScriptFile.h"

#include "foundation/modDebug.h"
#include "foundation/modV4Alerts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

namespace Diri {

std::optional<QString> SaveScript(const QString &text, const QString &folder)
{
    const QString path = QDir(folder).filePath(QStringLiteral("diri_updater.sh"));
    QFile file(path);
    if (!QFileInfo(folder).isDir() || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(
            QStringLiteral("cannot create %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = text.toUtf8();
    // Written bytes may still sit in QFile's buffer, so a full disk can first show at flush.
    // Leaving the function closes the file, as Linux refuses to execute one that is still open for
    // writing.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString why = file.errorString();
        modDebug::debug("UpdateInitiater.SaveScript - " + why);
        modV4Globals::showMessageBox(QStringLiteral("Error writing script file: ") + why);
        return std::nullopt;
    }
    return path;
}

QStringList GetManifest(const QString &folder, const QString &leaveOut)
{
    const QDir dir(folder);
    if (!dir.exists() || !dir.isReadable())
        throw std::runtime_error(QStringLiteral("cannot read the folder %1").arg(folder).toStdString());
    QStringList names;
    // QDir::System brings in broken links, which would otherwise be missing from the list.
    const QStringList entries =
        dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    // With Diri, lib and .DS_Store in the folder and Diri as leaveOut, the result is just lib.
    for (const QString &name : entries)
        if (name.compare(leaveOut, Qt::CaseInsensitive) != 0
            && name.compare(QStringLiteral(".DS_Store"), Qt::CaseInsensitive) != 0)
            names.append(name);
    return names;
}

void MakeExecutable(const QString &path)
{
    const QFileDevice::Permissions bits = QFile::permissions(path);
    if (!QFile::setPermissions(path, bits | QFileDevice::ExeOwner | QFileDevice::ExeGroup
                                         | QFileDevice::ExeOther))
        throw std::runtime_error(QStringLiteral("cannot make %1 executable").arg(path).toStdString());
}

}  // namespace Diri
