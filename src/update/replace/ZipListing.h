#pragma once
// An archive's entries as zipinfo lists them from its central directory: name, kind,
// and the sizes the archive claims for each, unpacked and packed. The claims are what
// the archive says of itself, not what unpacking it gives: the archive shell checks
// the written sizes against them.
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Diri {

struct ZipEntry {
    enum class Kind { File, Folder, Link };
    QString name;  // as listed, without a trailing "/"
    Kind kind = Kind::File;
    quint64 size = 0;        // unpacked (a link's: its target's length)
    quint64 packedSize = 0;  // in the archive
};

// A tool's output as lines, whatever its line ends; no empty last line.
QStringList ToolOutputLines(const QString &text);

// The entries from the outputs of "zipinfo -1" (the names, one a line) and
// "zipinfo -l" (one line per entry in the same order, starting with its mode, version,
// system, size, type, packed size); nothing when the two do not agree line for line.
std::optional<std::vector<ZipEntry>> ReadZipListing(const QString &names, const QString &longListing);

}  // namespace Diri
