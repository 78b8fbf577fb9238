#pragma once
// Saving a replacement script and listing the new version's items.
#include <QString>
#include <QStringList>

#include <optional>

namespace Diri {

// Writes text (UTF-8, unchanged) as "diri_updater.sh" in folder, replacing a file of that
// name, and gives its path. A file that cannot be made throws std::runtime_error; a
// failed write shows "Error writing script file: " and the reason, and gives nothing.
std::optional<QString> SaveScript(const QString &text, const QString &folder);

// The names directly inside folder, in name order, hidden ones included, leaving out
// leaveOut and ".DS_Store" (both compared without letter case). Throws when the folder
// cannot be read.
QStringList GetManifest(const QString &folder, const QString &leaveOut);

// Gives the file the execute right for owner, group and others, keeping its other bits.
// Throws when the bits cannot be set.
void MakeExecutable(const QString &path);

}  // namespace Diri
