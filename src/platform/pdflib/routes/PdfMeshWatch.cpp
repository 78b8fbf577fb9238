// A shading's mesh is painted triangle by triangle without a look at the cookie: a
// mesh of a few kilobytes can hold millions of triangles, each over the whole page,
// or millions of patches, each cut into dozens of triangles. So while the page's work
// is watched (PdfWorkWatch.h), each vertex and each triangle the library hands its
// painter first looks whether the work must end. A throw from there is as the painter's
// own: the library's mesh walks and its shade painting drop their streams, buffers and
// pictures in their own tries.
//
// The library's call is routed here at link time (PdfRoutes.h).
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/context/PdfWorkWatch.h"

#include <mupdf/fitz.h>

namespace {

// The caller's painter, which ours hand each vertex and triangle on to.
struct Painter {
    fz_shade_prepare_fn *prepare;
    fz_shade_process_fn *process;
    void *arg;
};

void watchedPrepare(fz_context *ctx, void *arg, fz_vertex *v, const float *c)
{
    pdflib::detail::leaveIfWorkEnded();
    const auto *p = static_cast<const Painter *>(arg);
    p->prepare(ctx, p->arg, v, c);
}

void watchedProcess(fz_context *ctx, void *arg, fz_vertex *a, fz_vertex *b, fz_vertex *c)
{
    pdflib::detail::leaveIfWorkEnded();
    const auto *p = static_cast<const Painter *>(arg);
    p->process(ctx, p->arg, a, b, c);
}

}  // namespace

extern "C" void __wrap_fz_process_shade(fz_context *ctx, fz_shade *shade, fz_matrix ctm, fz_rect scissor,
                                        fz_shade_prepare_fn *prepare, fz_shade_process_fn *process, void *process_arg)
{
    pdflib::detail::routeCalled(pdflib::detail::Route::fz_process_shade);
    if (!pdflib::detail::workWatched()) {
        __real_fz_process_shade(ctx, shade, ctm, scissor, prepare, process, process_arg);
        return;
    }
    Painter painter{prepare, process, process_arg};
    __real_fz_process_shade(ctx, shade, ctm, scissor, prepare ? watchedPrepare : nullptr,
                            process ? watchedProcess : nullptr, &painter);
}
