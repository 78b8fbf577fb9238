#pragma once
// File helpers of the update window: the digest a download is checked by, and the
// removal of its temporary items.
#include <QString>

namespace Diri {

// The bytes read per step: memory stays flat whatever the file's size.
inline constexpr qsizetype kHashChunkBytes = 1000000;

// The MD5 digest of the file's content as 32 upper-case hexadecimal digits; the
// empty text for an empty path, a missing, unreadable or unopenable file, a
// folder, or a read error.
QString HashOfFile(const QString &path);

// Deletes a file, a link (never followed) or a folder with everything in it.
// Missing and write-protected items are left alone, failed deletes are not
// reported, so a folder whose contents could not all go stays.
void DeleteRecursive(const QString &path);

// Withdraws an in-place update the update manager holds; nothing when none.
void CancelUpdate();

}  // namespace Diri
