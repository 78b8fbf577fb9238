#pragma once
// What an archive may hold before the archive shell unpacks it: no name a script could
// split or misread or a tool could take for an option or a pattern, no link target that
// the tool would make shorter than it reads (at a NUL) or that holds other control
// characters, nothing that climbs out of the folder by its name, and no more
// bytes than the folder may take, none of them packed so tightly that a small archive
// would fill the disk.
#include "ZipListing.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace Diri {

// An entry larger than this unpacked may be packed at most this many times smaller.
inline constexpr quint64 kMostPackingRatio = 200;
inline constexpr quint64 kRatioJudgedFromBytes = quint64(1) << 20;

// Empty when the entry name is acceptable, else why it is refused.
QString RefusalOfEntryName(const QString &name);
// Empty when target, the stored bytes of the link entry's target, may be judged as a
// path, else why it is refused.
QString RefusalOfLinkTarget(const QString &link, const QByteArray &target);
// Empty when the entries unpack to no more than limit bytes in all and none is packed
// over the ratio, else why not. limitIsFreeSpace says the limit is the room left on the
// folder's disk rather than the setting.
QString RefusalOfSizes(const std::vector<ZipEntry> &entries, quint64 limit, bool limitIsFreeSpace);

}  // namespace Diri
