#include "platform/pdflib/routes/PdfCMapChain.h"
#include "platform/pdflib/routes/PdfRoutes.h"

#include "platform/pdflib/context/PdfPageBudget.h"

#include <cstdio>

namespace pdflib::detail {

namespace {

// How far a chain is followed to say how deep it is, or that it closes in a ring.
constexpr int kWalkedAtMost = 1024;

struct ChainWalk {
    int length = 0;      // the CMaps met, the first included
    int ring = 0;        // the CMaps of the ring it closes in, or 0
    bool longer = false;  // it went on past kWalkedAtMost
};

// Library calls and plain assignments only: a failure to read an object leaves by the
// library's long jump, as the library's own read would have met it.
void walkChain(fz_context *ctx, pdf_obj *cmap, ChainWalk *walk)
{
    int seen[kWalkedAtMost];
    for (;;) {
        const int num = pdf_to_num(ctx, cmap);
        for (int i = 0; num > 0 && i < walk->length; ++i) {
            if (seen[i] == num) {
                walk->ring = walk->length - i;
                return;
            }
        }
        if (walk->length == kWalkedAtMost) {
            walk->longer = true;
            return;
        }
        seen[walk->length++] = num;
        // A name (a predefined CMap) ends the chain, as it does for the library.
        pdf_obj *const next = pdf_dict_get(ctx, cmap, PDF_NAME(UseCMap));
        if (!pdf_is_indirect(ctx, next))
            return;
        cmap = next;
    }
}

}  // namespace

pdf_cmap *loadEmbeddedCMapWithinChain(fz_context *ctx, pdf_document *doc, pdf_obj *ref)
{
    ChainWalk walk;
    walkChain(ctx, ref, &walk);
    if (!walk.longer && walk.length <= kCMapChainDepth)
        return __real_pdf_load_embedded_cmap(ctx, doc, ref);
    char reason[160];
    if (walk.longer)
        std::snprintf(reason, sizeof reason, "a font's CMaps use one another (/UseCMap) more than %d deep",
                      kWalkedAtMost);
    else if (walk.ring)
        std::snprintf(reason, sizeof reason, "a font's CMaps use one another (/UseCMap) in a ring of %d", walk.ring);
    else
        std::snprintf(reason, sizeof reason,
                      "a font's CMaps use one another (/UseCMap) %d deep, more than the %d that are read", walk.length,
                      kCMapChainDepth);
    refusePage(ctx, reason);
    fz_throw(ctx, FZ_ERROR_SYNTAX, "%s", reason);
}

}  // namespace pdflib::detail
