#pragma once
// The copies of file versions costly to hold open (pdflib::opensCostly) that the caches
// which never give way hold (the check's inputs reader), each with the turn it was
// opened at. A render thread keeps such a version open between jobs for its next page;
// once such a reader has opened it too, the thread's copy lies idle beside the reader's
// for as long as the reader works (a check of a million pairs that needs no picture), 44
// MB of cross-reference and page tree for a file of a million pages.
// Any thread.
#include "platform/pdflib/PdfWorkLimit.h"

#include <cstdint>

namespace readerCopies {

// A reader's copy of `version`, known for as long as this lives.
class Copy {
public:
    Copy() = default;
    explicit Copy(const pdflib::FileVersion &version);
    ~Copy();
    Copy(Copy &&other) noexcept;
    Copy &operator=(Copy &&other) noexcept;
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

private:
    void forget();
    uint64_t mTurn = 0;  // 0: none
};

// The turn of the latest copy of `version` a reader holds now, or 0. Turns only grow.
uint64_t newestTurn(const pdflib::FileVersion &version);

}  // namespace readerCopies
