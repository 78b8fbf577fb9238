#include "platform/pdflib/routes/PdfRecursionGuard.h"
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/routes/PdfTryStack.h"

#include <cstring>
#include <functional>

namespace pdflib::detail {

namespace {

// What is running: a glyph procedure is told by its bytes (a font the library loaded
// anew holds its procedures in buffers of its own), a content stream by its object;
// both with the resources they run in, and the try they were called in. A run that a
// failure ended never took its note back: its try, closed since, says so.
struct Running {
    const pdf_obj *resources = nullptr;
    const pdf_obj *stream = nullptr;
    const fz_buffer *procedure = nullptr;
    TryMark calledIn;
    const void *frame = nullptr;  // the run's own frame on the thread's stack
};

// Deeper than the library nests its tries: beyond, the library itself gives up.
constexpr int kDeepest = 256;

struct RunningStack {
    Running items[kDeepest];
    int depth = 0;  // may exceed kDeepest: the deeper ones are not kept
};

thread_local RunningStack tRunning;

bool sameProcedure(const fz_buffer *a, const fz_buffer *b)
{
    return a == b || (a && b && a->len == b->len && std::memcmp(a->data, b->data, a->len) == 0);
}

bool running(const Running &r)
{
    const int kept = tRunning.depth < kDeepest ? tRunning.depth : kDeepest;
    for (int i = 0; i < kept; ++i) {
        const Running &o = tRunning.items[i];
        if (o.resources != r.resources)
            continue;
        if (r.procedure ? o.procedure && sameProcedure(o.procedure, r.procedure) : o.stream == r.stream)
            return true;
    }
    return false;
}

void push(const Running &r)
{
    if (tRunning.depth < kDeepest)
        tRunning.items[tRunning.depth] = r;
    ++tRunning.depth;
}

// Whether a run noted is still on the stack, as the run with its frame at `here` sees
// it. Where the try it was called in is not known (one opened outside the layer, as a
// test does), a run still on the stack is one that `here` is deeper than.
bool stillRunning(fz_context *ctx, const Running &r, const void *here)
{
    if (!stillOpen(ctx, r.calledIn))
        return false;
    return r.calledIn.serial != 0 || std::less<const void *>()(here, r.frame);
}

// The notes of runs that a failure ended, from the top.
void dropEnded(fz_context *ctx, const void *here)
{
    while (tRunning.depth > 0 && tRunning.depth <= kDeepest &&
           !stillRunning(ctx, tRunning.items[tRunning.depth - 1], here))
        --tRunning.depth;
}

// The object an indirect reference names (each is loaded once), or the object itself.
const pdf_obj *resolved(fz_context *ctx, pdf_obj *obj) { return pdf_resolve_indirect(ctx, obj); }

}  // namespace

void runGlyphOnce(fz_context *ctx, pdf_document *doc, pdf_obj *resources, fz_buffer *contents, fz_device *dev,
                  fz_matrix ctm, void *gstate, fz_default_colorspaces *default_cs)
{
    const void *const here = __builtin_frame_address(0);
    dropEnded(ctx, here);
    const Running r{resolved(ctx, resources), nullptr, contents, innermostTry(ctx), here};
    if (running(r))
        fz_throw(ctx, FZ_ERROR_GENERIC, "recursive type3 glyph");
    const int at = tRunning.depth;
    push(r);
    // No try of our own: a failure leaves the note, and the next run drops it.
    __real_pdf_run_glyph(ctx, doc, resources, contents, dev, ctm, gstate, default_cs);
    tRunning.depth = at;  // with the notes of runs inside that a failure ended
}

// A run without a stream does nothing (the library returns at once); a stream is
// checked whether or not it has resources.
void processContentsOnce(fz_context *ctx, pdf_processor *proc, pdf_document *doc, pdf_obj *rdb, pdf_obj *stmobj,
                         fz_cookie *cookie)
{
    if (!stmobj) {
        __real_pdf_process_contents(ctx, proc, doc, rdb, stmobj, cookie);
        return;
    }
    const void *const here = __builtin_frame_address(0);
    dropEnded(ctx, here);
    const Running r{resolved(ctx, rdb), resolved(ctx, stmobj), nullptr, innermostTry(ctx), here};
    // The callers draw a stream between calls to the device that must pair (a tile, a
    // mask, a group) and take for granted that it does not throw: it is left out.
    if (running(r)) {
        fz_warn(ctx, "recursive content stream: not drawn again");
        return;
    }
    const int at = tRunning.depth;
    push(r);
    __real_pdf_process_contents(ctx, proc, doc, rdb, stmobj, cookie);
    tRunning.depth = at;
}

}  // namespace pdflib::detail
