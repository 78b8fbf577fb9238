#pragma once
// The copies of file versions costly to hold open (pdflib::opensCostly) that the caches
// which never give way hold (the check's inputs reader), each with the turn it was
// opened at. A render thread keeps such a version open between jobs for its next page;
// once such a reader has opened it too, the thread's copy lies idle beside the reader's
// for as long as the reader works (a check of a million pairs that needs no picture), 44
// MB of cross-reference and page tree for a file of a million pages.
// The thumbnail runs' copies of such versions are known here too. A run that will open
// such a version (paused for the check, its copy let go) says so (Want): a reader that
// lets its copy go at the round's end hands it over, with its library context
// (pdflib::handOverDocument), rather than close it while the run opens the file once
// more (the open of a million pages holds as much again for moments beside what the
// program holds by then); a run that ends hands its copy on to the next that waits;
// and a run waits while another holds a copy, rather than hold one beside it.
// Any thread.
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace readerCopies {

// Who holds a copy: a reader; a reader that hands its copy on as its work ends (the
// check's inputs reader, as the check ends); or a thumbnail run (of a costly version one
// run at a time holds a copy, and hands it on as it ends). A want waits for the last two
// only: the others may hold theirs for as long as the program runs.
enum class Holder { Reader, HandingReader, ThumbnailRun };

// A copy of `version`, known for as long as this lives.
class Copy {
public:
    Copy() = default;
    explicit Copy(const pdflib::FileVersion &version, Holder holder = Holder::Reader);
    ~Copy();
    Copy(Copy &&other) noexcept;
    Copy &operator=(Copy &&other) noexcept;
    Copy(const Copy &) = delete;
    Copy &operator=(const Copy &) = delete;

private:
    friend class Want;
    void forget();
    uint64_t mTurn = 0;  // 0: none
};

// A thread's want of a reader's copy of `version`, for as long as this lives. A copy
// handed for it and never taken is closed with it, on the thread that let it go.
class Want {
public:
    explicit Want(const pdflib::FileVersion &version);
    ~Want();
    Want(const Want &) = delete;
    Want &operator=(const Want &) = delete;

    const pdflib::FileVersion &version() const { return mVersion; }
    // The calling thread's turn to hold a copy of the version.
    struct Turn {
        std::optional<pdflib::Document> handed;  // the copy handed for this want; none: open the file
        Copy held;                               // known as the thread's from now on
    };
    // While a copy of the version is held by a holder that hands it on (or handed and not
    // yet taken), whose work has not been written off, waits for a copy to be handed to
    // this want or for those to be let go; none when stopped() says yes first (looked at
    // now and then).
    std::optional<Turn> take(const std::function<bool()> &stopped, Holder as);

private:
    const pdflib::FileVersion mVersion;
    uint64_t mId = 0;
};

// Some thread wants a copy of `version`, and none was handed for it yet.
bool wanted(const pdflib::FileVersion &version);
// Hands `doc` of `version`, the last document of the calling thread's handed-over
// library context (the caller makes no call on it from here on), to a want of the
// version; false, `doc` left as it was, when there is none (the caller then closes it).
bool hand(const pdflib::FileVersion &version, pdflib::Document &&doc);

// The turn of the latest copy of `version` a reader holds now, or 0. Turns only grow.
uint64_t newestTurn(const pdflib::FileVersion &version);

}  // namespace readerCopies
