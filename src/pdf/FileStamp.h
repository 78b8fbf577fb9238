#pragma once
// Which version of a file is on disk: its device and inode (a re-export saved under
// the same name through a rename is a new file), its size and its modification time
// to the nanosecond. The page pictures and the page data (boxes, text, annotations,
// page maps) of a document must come from the same version.
#include "platform/pdflib/PdfWorkLimit.h"

#include <QString>
#include <cstdint>
#include <optional>

struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;

    bool operator==(const FileStamp &) const = default;

    // The file as it is now; none when it cannot be read.
    static std::optional<FileStamp> of(const QString &path);
    // The same version as the PDF layer keeps its pages' verdicts under.
    pdflib::FileVersion version() const { return {device, inode, size, modifiedNs}; }
};
