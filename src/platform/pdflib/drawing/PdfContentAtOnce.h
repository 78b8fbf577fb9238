#pragma once
// Private to the PDF layer: content decoded in one go, for the quick layer scan, and
// one stream's bytes decoded in one go, for the page inputs' digests.
#include "platform/pdflib/context/MuContext.h"
#include "platform/pdflib/context/PdfHeld.h"

#include <cstddef>
#include <memory>
#include <optional>

namespace pdflib::detail {

struct DecodedContent {
    std::unique_ptr<unsigned char[]> bytes;  // size bytes, then the slack asked for
    size_t size = 0;
};

// The content of a page (a stream or an array of streams, joined as MuPDF joins them)
// or of a form, decoded at once, when every part is unfiltered or plainly deflated and
// decodes cleanly to at most `maxSize` bytes. Otherwise nothing: the caller reads it
// through MuPDF's own decoding, which reports what it meets.
std::optional<DecodedContent> decodeContentAtOnce(fz_context *ctx, pdf_obj *contents, size_t slack, size_t maxSize);

// A stream's bytes as MuPDF decodes them, read in one go.
struct StreamAtOnce {
    explicit StreamAtOnce(fz_context *ctx) : stored(ctx) {}
    HeldBuffer stored;      // as stored (after any decryption)
    DecodedContent inflated;  // when it was deflated
    bool wasInflated = false;
    const unsigned char *data() const { return wasInflated ? inflated.bytes.get() : stored.data(); }
    size_t size() const { return wasInflated ? inflated.size : stored.size(); }
};

// Stream `num` of `doc` (its dictionary `dict`), decoded at once into `out` when it is
// unfiltered or plainly deflated, stores at most `maxSize` bytes and decodes cleanly to
// at most `maxSize` bytes. Otherwise false: the caller reads it through MuPDF's own
// decoding, which reports what it meets. The library's messages on the way go to the
// caller's handler. Never throws.
bool decodeStreamAtOnce(fz_context *ctx, pdf_document *doc, int num, pdf_obj *dict, size_t maxSize,
                        StreamAtOnce &out);

}  // namespace pdflib::detail
