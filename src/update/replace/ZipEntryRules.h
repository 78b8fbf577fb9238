#pragma once
// What an archive may hold before the archive shell unpacks it: nothing that lands
// outside the folder unpacked into, and no name a script could split or misread.
#include <QString>

namespace Diri {

// Empty when the entry name is acceptable, else why it is refused.
QString RefusalOfEntryName(const QString &name);
// Empty when a symbolic link entry's target stays inside the folder, else why not.
QString RefusalOfLinkTarget(const QString &entry, const QString &target);

}  // namespace Diri
