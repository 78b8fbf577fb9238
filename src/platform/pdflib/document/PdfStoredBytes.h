#pragma once
// Private to the PDF layer: how many bytes a page's content takes as stored (the
// /Length of its streams, before any filter), read without decoding anything.
#include "platform/pdflib/context/MuContext.h"

#include <cstdint>
#include <optional>

namespace pdflib::detail {

// The stored bytes of the page's content streams; none when an entry of /Contents
// is not a stream (the content cannot be sized). A page without content has 0.
// Inside the library's frame.
std::optional<int64_t> storedContentBytes(fz_context *ctx, pdf_obj *page);

// The stored bytes of the forms the page's resources name (images are not counted).
int64_t storedFormBytes(fz_context *ctx, pdf_obj *page);

}  // namespace pdflib::detail
