#pragma once
// Private to the PDF layer: content decoded in one go, for the quick layer scan.
#include "platform/pdflib/context/MuContext.h"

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

}  // namespace pdflib::detail
