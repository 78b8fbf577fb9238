// A source's layers brought into a working document before any page of it: the first
// import of a page would otherwise copy them, on whatever thread turns to that page.
#include "platform/pdflib/document/DocumentImpl.h"
#include "platform/pdflib/document/PdfFileObjects.h"
#include "platform/pdflib/document/PdfLayerRead.h"
#include "platform/pdflib/document/PdfLayerTable.h"

namespace pdflib {

void Document::importLayersOf(const Document &source)
{
    CallGuard g(*mImpl, CallGuard::kReads);
    const Impl &src = *source.mImpl;
    mImpl->checkSource(src);
    bool made = false;
    Impl::Graft &graft = mImpl->graftFrom(src, &made);
    if (graft.layers)
        return;
    fz_context *ctx = mImpl->ctx();
    detail::GraftMap &map = graft.map;
    int changed = 0;
    int repaired = 0;
    detail::mu(ctx, [&] { repaired = pdf_was_repaired(ctx, src.doc); });
    const bool letGo = !src.treeIndex && !repaired;
    const std::shared_ptr<const detail::LayerTable> table = detail::layerTableOf(src.doc);
    const detail::LayerTable *srcTable = table.get();
    try {
        map.prepare(ctx);
        detail::mu(ctx, [&] { changed = detail::graftLayers(ctx, map, letGo, srcTable); });
    } catch (...) {
        // No map is left behind: the first page imported brings the layers instead.
        detail::graftAbandon(map);
        if (made) {
            pdf_drop_document(ctx, map.src);
            mImpl->grafts.pop_back();
        }
        throw;
    }
    detail::graftCommit(map);
    graft.layers = true;
    // The copy read every group of the source, and the source's document keeps what it
    // read: 10,000 groups of long names, 655 MB, in every working document's context.
    if (letGo) {
        detail::mu(ctx, [&] { repaired = pdf_was_repaired(ctx, src.doc); });
        if (!repaired)
            detail::mu(ctx, [&] {
                detail::releaseUnheldGroups(ctx, src.doc, pdf_dict_getp(ctx, pdf_trailer(ctx, src.doc), "Root/OCProperties/OCGs"));
            });
    }
    if (changed)
        detail::rereadLayers(ctx, mImpl->doc);
}

}  // namespace pdflib
