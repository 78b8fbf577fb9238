// A Type 3 glyph, form, pattern or soft mask that reaches itself is refused at once.
// The library finds a Type 3 font reaching itself only when it finds the font it is
// loading in its cache again, and other content by marks and depths it keeps as it
// goes: what it misses draws without end, each level drawing the next one or more
// times. So every glyph procedure and content stream run on this thread is kept on a
// stack while it runs, and one that is already running there with the same resources
// is not run again: a glyph fails with the library's own error (met while its font
// loads, the library warns and keeps the font without that glyph and those after it;
// met while the page draws, the page fails with it), a content stream is left out.
//
// The library's calls are routed here at link time (PdfRoutes.h).
#include "platform/pdflib/routes/PdfRoutes.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <cstring>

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

extern "C" void __wrap_pdf_run_glyph(fz_context *ctx, pdf_document *doc, pdf_obj *resources, fz_buffer *contents,
                                     fz_device *dev, fz_matrix ctm, void *gstate, fz_default_colorspaces *default_cs)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::pdf_run_glyph);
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

// The library's header names the two objects (obj, res), but pdf-interpret.c takes them
// as (rdb, stmobj), the resources first and then the content stream, and every caller
// in the library passes them so. A run without a stream does nothing (the library
// returns at once); a stream is checked whether or not it has resources.
extern "C" void __wrap_pdf_process_contents(fz_context *ctx, pdf_processor *proc, pdf_document *doc, pdf_obj *rdb,
                                            pdf_obj *stmobj, fz_cookie *cookie)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::pdf_process_contents);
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
