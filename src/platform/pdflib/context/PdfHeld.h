#pragma once
// Private to the PDF layer: a library buffer or object held by the C++ frame around a
// library call, so it is dropped whichever way the frame is left. Made outside the
// call's fz_try (longjmp skips destructors); the call only assigns the pointer.
#include "platform/pdflib/context/MuContext.h"

namespace pdflib::detail {

struct HeldBuffer {
    fz_context *ctx;
    fz_buffer *buf = nullptr;
    explicit HeldBuffer(fz_context *c) : ctx(c) {}
    HeldBuffer(const HeldBuffer &) = delete;
    HeldBuffer &operator=(const HeldBuffer &) = delete;
    ~HeldBuffer() { fz_drop_buffer(ctx, buf); }
    const unsigned char *data() const { return buf ? buf->data : nullptr; }
    size_t size() const { return buf ? buf->len : 0; }
};

struct HeldObject {
    fz_context *ctx;
    pdf_obj *obj = nullptr;
    explicit HeldObject(fz_context *c) : ctx(c) {}
    HeldObject(const HeldObject &) = delete;
    HeldObject &operator=(const HeldObject &) = delete;
    ~HeldObject() { pdf_drop_obj(ctx, obj); }
};

}  // namespace pdflib::detail
