#pragma once
// What the page-map editor hands back: both edited maps and the documents they were
// made for. The editor runs a nested event loop, inside which an open may end, the
// desktop may hand a file over or a file changed on disk be read again; maps made from
// one document's pages must never be set on another.
#include "model/clsPageMap.h"
#include "pdf/FileStamp.h"
#include "pdf/clsDynaPDFMBS.h"

#include <memory>
#include <optional>
#include <vector>

class clsRasterizationManager;

// The documents a comparison holds at one moment: each document, the version of its
// file it was read from, and the page map it holds. Only watched, never kept alive: a
// document replaced meanwhile is free to go.
class PageMapOrigin {
public:
    // Nothing: held by no comparison.
    PageMapOrigin() = default;
    static PageMapOrigin of(const clsRasterizationManager &coordinator);

    enum class Change {
        None,       // the same documents, versions and maps
        Documents,  // a document was replaced, read again or closed
        PageMaps,   // the same documents, with other maps set on them
    };
    // What became of them in the coordinator since.
    Change changeIn(const clsRasterizationManager &coordinator) const;

private:
    struct Side {
        std::weak_ptr<clsDynaPDFMBS> pdf;
        std::optional<FileStamp> stamp;
        std::weak_ptr<clsPageMap> map;
    };
    Side mSides[2];
};

struct PageMapEdit {
    std::vector<clsPageMapPtr> maps;  // PDF 1's first; none after a cancel or without a change
    PageMapOrigin madeFor;            // what the maps were taken from as the editor opened
};
