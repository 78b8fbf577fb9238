#pragma once
// Where an archive's entries land once unpacked into a folder. Every link on the way is
// followed as the file system would follow it: those the archive makes (each with its
// target) and those already in the folder, a link's target again through links. Nothing
// may land outside the folder, no link may point out of it, and no entry may be written
// through a link the archive makes (so each entry's place is known before unpacking).
#include "ZipListing.h"

#include <QHash>
#include <QString>

#include <vector>

namespace Diri {

// Empty when every entry lands inside folder and every link points inside it, else why
// not. linkTargets holds the target of each link entry, by the entry's name.
QString RefusalOfPlaces(const QString &folder, const std::vector<ZipEntry> &entries,
                        const QHash<QString, QString> &linkTargets);

}  // namespace Diri
