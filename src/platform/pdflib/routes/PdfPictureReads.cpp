#include "platform/pdflib/routes/PdfPictureReads.h"
#include "platform/pdflib/routes/PdfRoutes.h"

namespace pdflib::detail {

namespace {

thread_local int tPicturesUnread = 0;

}  // namespace

PicturesUnread::PicturesUnread() { ++tPicturesUnread; }

PicturesUnread::~PicturesUnread() { --tPicturesUnread; }

fz_image *loadImageUnlessUnread(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
{
    if (tPicturesUnread)
        return nullptr;
    return __real_pdf_load_image(ctx, doc, obj);
}

fz_compressed_buffer *loadCompressedStreamTrimmed(fz_context *ctx, pdf_document *doc, int num, size_t worst_case)
{
    fz_compressed_buffer *bc = __real_pdf_load_compressed_stream(ctx, doc, num, worst_case);
    // A buffer the document also holds (an edited stream) or one over memory it does
    // not own is left as it is.
    fz_buffer *buf = bc->buffer;
    if (buf && buf->refs == 1 && !buf->shared && buf->cap > buf->len + (buf->len >> 4)) {
        fz_try(ctx) { fz_trim_buffer(ctx, buf); }
        fz_catch(ctx) {}  // the buffer stays as it was, whole
    }
    return bc;
}

}  // namespace pdflib::detail
