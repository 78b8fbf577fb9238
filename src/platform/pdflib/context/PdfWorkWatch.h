#pragma once
// Private to the PDF layer: the end of one page's work under way on this thread. The
// work ends when a stop it obeys is told (the thread's, at shutdown, and the job's:
// a page turned away from, a new document, a cancelled check) or when it has taken its
// processor time (PdfWorkLimit.h). The library is told through the cookie's abort
// flag, which its interpreter reads at each operator of a page's own content; where it
// works without looking there (a form's content, a Type 3 glyph, a tile painted cell by
// cell) it is ended at the next token it reads, by our allocator refusing memory and by
// the painting of its cells failing. The clock itself is read from those same places.
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderStop.h"

#include <mupdf/fitz.h>

#include <cstdint>
#include <memory>

namespace pdflib::detail {

// The processor time a page's work has taken over several calls (the parts of one drawing).
struct WorkTime {
    int64_t spentNs = 0;
};

class WorkWatch {
public:
    // Watches the work until the end of the scope; an inner watch leaves it to the outer.
    WorkWatch(fz_context *ctx, int index, const char *doing, WorkTime *time);
    ~WorkWatch();
    WorkWatch(const WorkWatch &) = delete;
    WorkWatch &operator=(const WorkWatch &) = delete;

    // Throws the work's failure when it was stopped or ran out of time.
    void check() const;
    // The work ran out of its time (not stopped).
    bool outOfTime() const;

    // The cookie of the work under way on this thread, for the library's run calls
    // (null when none is watched).
    static fz_cookie *cookie();

    struct State;

private:
    std::unique_ptr<State> mState;  // none for an inner watch
};

// For the allocator: false once the work under way on this thread must end (true when
// none is watched; a stopped work is first left a while to leave by the cookie). Cheap:
// the clock is read now and then.
bool workMayAllocate() noexcept;

// The work under way on this thread, null when none is watched: the library's hot
// routes read it inline, so that unwatched work costs them one compare.
extern __thread WorkWatch::State *tWatchedWork __attribute__((tls_model("initial-exec")));
inline bool workWatched() noexcept { return tWatchedWork != nullptr; }

// Makes the library leave the work under way (a long jump to its innermost try) when
// it must end; for our routines the library calls where it checks nothing itself.
void leaveIfWorkEnded();
// The same for the tokens the library reads: the interpreter looks at the cookie only in
// a page's own content, never in a form's or a Type 3 glyph's, and nothing sets it when
// the time is up, so a run of cheap operators (a colour set over and over) would go on
// for as long as its content is. A stopped work is first left a while to leave by the
// cookie, as an allocation is.
//
// The library reads tokens by the tens of millions a second, and a look for each one was
// a measurable share of a check of pages it draws none of (their inputs digested, not
// drawn); so every token only counts down, and one in kTokensPerLook looks on behalf of
// all of them (weighed as that many, so the counted clock and a stopped work's leave
// count tokens as before). A work that must end ends that many tokens later at most: a
// few microseconds.
constexpr unsigned kTokensPerLook = 32;
extern __thread unsigned tTokensBeforeLook __attribute__((tls_model("initial-exec")));
void leaveIfWorkEndedAtTokens(fz_context *ctx);
inline void leaveIfWorkEndedAtToken(fz_context *ctx)
{
    if (--tTokensBeforeLook == 0) [[unlikely]]
        leaveIfWorkEndedAtTokens(ctx);
}
// The same for a call that does the work of `calls` ordinary ones (a long function's
// evaluation): the clock is read as much sooner.
void leaveIfWorkEndedAfter(unsigned calls);

// A wait of the work under way on this thread for another thread's work (its turn at a
// decoder the process has one of) ends where the work would: at its stop, and once the
// wait and the work's time together reach its limit. The wait uses no processor time,
// and one that waited for ever would never reach the limit. It is not the work's own:
// it never counts as its time, and one that ends the work fails it for the wait, never
// as work out of time, so the page is not given up for another's work. Each look adds
// the wall time since the one before, or, measured by its looks (WorkClock::Looks), one
// interval of the wait's looks, so that a test's waiter ends after the same number of
// looks at any load.
class BoundedWait {
public:
    // `forWhat` names what is waited for in the failure ("its turn at ..."); static.
    BoundedWait(const char *forWhat, int64_t lookNs) noexcept;
    BoundedWait(const BoundedWait &) = delete;
    BoundedWait &operator=(const BoundedWait &) = delete;

    // At each look while the wait goes on, the first at its start: false once the work
    // must end (stopped, or out of time with what it waited); true when none is watched.
    bool goesOn() noexcept;

private:
    const char *const mForWhat;
    const int64_t mLookNs;
    int64_t mLastWallNs;
    bool mLooked = false;
};

// The library's fz_paint_pixmap_with_bbox, once the work may go on: the draw device
// paints a tile once for every cell it covers, without a look at the cookie, and a
// pattern of cells far below a pixel is painted billions of times. The library's call
// reaches this through PdfRoutes.cpp.
void paintPixmapWatched(fz_pixmap *dst, const fz_pixmap *src, int alpha, fz_irect bbox);

}  // namespace pdflib::detail
