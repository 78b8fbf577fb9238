#pragma once
// The targets of an archive's links, read in one pass over the archive itself rather
// than one unzip run a link (20,000 links took a minute that way). Only what unzip
// would read the same way is taken: the central directory must be where its end record
// says it is and list the entries zipinfo listed, in the same order; each link's local
// header must agree with its directory entry; its data must be stored or deflated, not
// encrypted, unpack to exactly the size listed and match its checksum. Anything else
// refuses the archive, so no target is taken that unzip would make differently.
#include "ZipListing.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

namespace Diri {

struct LinkTargets {
    QHash<QString, QByteArray> byName;  // each link entry's target, by the entry's name
    QString error;                      // why they could not be read; empty when they were
};

// The targets of entries' links (entries as zipinfo listed them from archive); link
// targets longer than longest bytes are refused.
LinkTargets ReadLinkTargets(const QString &archive, const std::vector<ZipEntry> &entries, quint64 longest);

}  // namespace Diri
