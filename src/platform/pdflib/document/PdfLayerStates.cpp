// All the layers' visibilities, read and set in one library frame: asked one layer at a
// time, each call checks its thread, opens a frame and counts the layers again, which
// at 100,000 layers took a page turn 11 ms of the main thread (benchmarks/README.md).
#include "platform/pdflib/document/DocumentImpl.h"

#include <algorithm>

namespace pdflib {

std::vector<bool> Document::layerVisibilities() const
{
    CallGuard g(*mImpl);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    int count = 0;
    detail::mu(ctx, [&] { count = pdf_count_layers(ctx, doc); });
    std::vector<unsigned char> on(size_t(std::max(count, 0)));
    unsigned char *const states = on.data();
    detail::mu(ctx, [&] {
        for (int i = 0; i < count; ++i)
            states[i] = pdf_layer_is_enabled(ctx, doc, i) != 0;
    });
    return std::vector<bool>(on.begin(), on.end());
}

bool Document::setLayerVisibilities(const std::vector<bool> &visible)
{
    CallGuard g(*mImpl);
    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    int count = 0;
    detail::mu(ctx, [&] { count = pdf_count_layers(ctx, doc); });
    const int n = int(std::min(visible.size(), size_t(std::max(count, 0))));
    const std::vector<unsigned char> wanted(visible.begin(), visible.begin() + n);
    const unsigned char *const states = wanted.data();
    bool changed = false;
    detail::mu(ctx, [&] {
        for (int i = 0; i < n; ++i)
            if ((pdf_layer_is_enabled(ctx, doc, i) != 0) != (states[i] != 0)) {
                pdf_enable_layer(ctx, doc, i, states[i]);
                changed = true;
            }
    });
    return changed;
}

}  // namespace pdflib
