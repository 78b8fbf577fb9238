/*
 * Puts a look at whether the page's work must end ahead of a shading painter's callbacks. While
 * work is watched, the library gets the wrappers with a Painter as their argument, and each
 * wrapper looks first, then calls the caller's function with the caller's own argument.
 */
#include "platform/pdflib/routes/PdfMeshWatch.h"
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

namespace pdflib::detail {

namespace {

// The caller's painter, which ours hand each vertex and triangle on to.
struct Painter {
    fz_shade_prepare_fn *prepare;
    fz_shade_process_fn *process;
    void *arg;
};

void watchedPrepare(fz_context *ctx, void *arg, fz_vertex *v, const float *c)
{
    leaveIfWorkEnded();
    const auto *p = static_cast<const Painter *>(arg);
    p->prepare(ctx, p->arg, v, c);
}

void watchedProcess(fz_context *ctx, void *arg, fz_vertex *a, fz_vertex *b, fz_vertex *c)
{
    leaveIfWorkEnded();
    const auto *p = static_cast<const Painter *>(arg);
    p->process(ctx, p->arg, a, b, c);
}

}  // namespace

void processShadeWatched(fz_context *ctx, fz_shade *shade, fz_matrix ctm, fz_rect scissor,
                         fz_shade_prepare_fn *prepare, fz_shade_process_fn *process, void *process_arg)
{
    if (!workWatched()) {
        __real_fz_process_shade(ctx, shade, ctm, scissor, prepare, process, process_arg);
        return;
    }
    // Kept on this frame, since the wrappers read it only during the call below.
    Painter painter{prepare, process, process_arg};
    // A null callback stays null: its wrapper would call through the null pointer.
    __real_fz_process_shade(ctx, shade, ctm, scissor, prepare ? watchedPrepare : nullptr,
                            process ? watchedProcess : nullptr, &painter);
}

}  // namespace pdflib::detail
