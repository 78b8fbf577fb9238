#pragma once
// The remembered folders as the commands' dialogs use them.
#include <QFileInfo>
#include <QString>

namespace modMenuCommands {

// The remembered folder while it is still a folder; a folder that has gone counts as unset.
inline QString folderIfThere(const QString &remembered)
{
    return !remembered.isEmpty() && QFileInfo(remembered).isDir() ? remembered : QString();
}

// The folder that holds a chosen file.
inline QString folderOf(const QString &file)
{
    return QFileInfo(file).absolutePath();
}

}  // namespace modMenuCommands
