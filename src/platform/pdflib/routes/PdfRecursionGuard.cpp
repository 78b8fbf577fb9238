#include "platform/pdflib/routes/PdfRecursionGuard.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include <cstring>

namespace pdflib::detail {

namespace {

// What is running: a glyph procedure is told by its bytes (a font the library loaded
// anew holds its procedures in buffers of its own), a content stream by its object;
// both with the resources they run in.
struct Running {
    const pdf_obj *resources = nullptr;
    const pdf_obj *stream = nullptr;
    const fz_buffer *procedure = nullptr;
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

void pop() { --tRunning.depth; }

// The object an indirect reference names (each is loaded once), or the object itself.
const pdf_obj *resolved(fz_context *ctx, pdf_obj *obj) { return pdf_resolve_indirect(ctx, obj); }

}  // namespace

void runGlyphOnce(fz_context *ctx, pdf_document *doc, pdf_obj *resources, fz_buffer *contents, fz_device *dev,
                  fz_matrix ctm, void *gstate, fz_default_colorspaces *default_cs)
{
    const Running r{resolved(ctx, resources), nullptr, contents};
    if (running(r))
        fz_throw(ctx, FZ_ERROR_GENERIC, "recursive type3 glyph");
    push(r);
    fz_try(ctx)
    {
        __real_pdf_run_glyph(ctx, doc, resources, contents, dev, ctm, gstate, default_cs);
    }
    fz_always(ctx)
    {
        pop();
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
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
    const Running r{resolved(ctx, rdb), resolved(ctx, stmobj), nullptr};
    // The callers draw a stream between calls to the device that must pair (a tile, a
    // mask, a group) and take for granted that it does not throw: it is left out.
    if (running(r)) {
        fz_warn(ctx, "recursive content stream: not drawn again");
        return;
    }
    push(r);
    fz_try(ctx)
    {
        __real_pdf_process_contents(ctx, proc, doc, rdb, stmobj, cookie);
    }
    fz_always(ctx)
    {
        pop();
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

}  // namespace pdflib::detail
