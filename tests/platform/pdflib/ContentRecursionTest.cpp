// A content stream that comes back while it runs is left out the second time, whether
// or not it runs in resources: the guard tells it by the stream and the resources it
// is given, a missing dictionary of resources being one like any other. (The library
// runs a stream without resources where a page, a pattern or a Type 3 font has none.)
#include "platform/pdflib/routes/PdfRecursionGuard.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A processor whose every "q" runs the same stream again, up to kDeepest levels.
struct Reentering {
    pdf_processor super;
    pdf_document *doc;
    pdf_obj *resources;
    pdf_obj *stream;
    int depth;
    int runs;
};
constexpr int kDeepest = 4;

void reenter(fz_context *ctx, pdf_processor *proc)
{
    auto *const p = reinterpret_cast<Reentering *>(proc);
    ++p->runs;
    if (p->depth >= kDeepest)
        return;
    ++p->depth;
    pdflib::detail::processContentsOnce(ctx, proc, p->doc, p->resources, p->stream, nullptr);
    --p->depth;
}

// How many times the stream ran, first run included, given those resources (or none).
int runsOfAStreamRunningItself(bool withResources)
{
    fz_context *ctx = fz_new_context(nullptr, nullptr, FZ_STORE_DEFAULT);
    if (!ctx)
        return -1;
    int runs = -1;
    pdf_document *doc = nullptr;
    pdf_processor *proc = nullptr;
    fz_buffer *content = nullptr;
    fz_var(doc);
    fz_var(proc);
    fz_var(content);
    fz_var(runs);
    fz_try(ctx)
    {
        doc = pdf_create_document(ctx);
        content = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>("q Q"), 3);
        pdf_obj *stream = pdf_add_stream(ctx, doc, content, nullptr, 0);
        pdf_obj *resources = withResources ? pdf_add_new_dict(ctx, doc, 1) : nullptr;
        auto *const p = static_cast<Reentering *>(pdf_new_processor(ctx, sizeof(Reentering)));
        proc = &p->super;
        p->super.op_q = reenter;
        p->doc = doc;
        p->resources = resources;
        p->stream = stream;
        pdflib::detail::processContentsOnce(ctx, proc, doc, resources, stream, nullptr);
        runs = p->runs;
        pdf_drop_obj(ctx, stream);
        pdf_drop_obj(ctx, resources);
    }
    fz_always(ctx)
    {
        pdf_drop_processor(ctx, proc);
        fz_drop_buffer(ctx, content);
        pdf_drop_document(ctx, doc);
    }
    fz_catch(ctx)
    {
        ADD_FAILURE() << fz_caught_message(ctx);
    }
    fz_drop_context(ctx);
    return runs;
}

}  // namespace

TEST(ContentRecursion, AStreamRunAgainWhileItRunsIsLeftOutWithResourcesOrWithout)
{
    for (const bool withResources : {true, false}) {
        SCOPED_TRACE(withResources ? "in resources" : "without resources");
        EXPECT_EQ(runsOfAStreamRunningItself(withResources), 1) << "the stream ran again inside itself";
    }
}

