// The library's calls that the link routes through ours (PdfRoutes.h), all in one place:
// each counts itself for the tests and hands the call on to the job it serves, which
// decides and calls the library's own function. A wrapper holds no object with a
// destructor: the library may leave it by a long jump.
#include "platform/pdflib/routes/PdfRoutes.h"
#include "platform/pdflib/context/PdfReadNote.h"

#include "platform/pdflib/context/PdfWorkWatch.h"
#include "platform/pdflib/document/PdfLayerTable.h"
#include "platform/pdflib/document/PdfPageIndex.h"
#include "platform/pdflib/routes/PdfCMapChain.h"
#include "platform/pdflib/routes/PdfContentOnlyPage.h"
#include "platform/pdflib/routes/PdfFunctionWatch.h"
#include "platform/pdflib/routes/PdfInflateSums.h"
#include "platform/pdflib/routes/PdfJpxBudget.h"
#include "platform/pdflib/routes/PdfMeshWatch.h"
#include "platform/pdflib/routes/PdfPictureReads.h"
#include "platform/pdflib/routes/PdfReadStop.h"
#include "platform/pdflib/routes/PdfRecursionGuard.h"
#include "platform/pdflib/routes/PdfSharedFontProgramsRouted.h"
#include "platform/pdflib/routes/PdfSharedGlyphsRouted.h"
#include "platform/pdflib/routes/PdfStackRoom.h"
#include "platform/pdflib/routes/PdfTryStack.h"

using namespace pdflib::detail;

// Glyphs drawn once for every context (PdfSharedGlyphs.h).
extern "C" fz_glyph *__wrap_fz_render_ft_glyph(fz_context *ctx, fz_font *font, int gid, fz_matrix trm, int aa)
{
    routeCalled(Route::fz_render_ft_glyph);
    return renderGlyphShared(ctx, font, gid, trm, aa);
}

extern "C" fz_glyph *__wrap_fz_new_glyph_from_8bpp_data(fz_context *ctx, int x, int y, int w, int h, unsigned char *sp,
                                                        int span)
{
    routeCalled(Route::fz_new_glyph_from_8bpp_data);
    return newGlyphCapturingCoverage(ctx, x, y, w, h, sp, span);
}

// Font programs held once for every context (PdfSharedFontPrograms.h).
extern "C" fz_font *__wrap_fz_new_font_from_buffer(fz_context *ctx, const char *name, fz_buffer *buffer, int index,
                                                   int use_glyph_bbox)
{
    routeCalled(Route::fz_new_font_from_buffer);
    return newFontOverSharedProgram(ctx, name, buffer, index, use_glyph_bbox);
}

extern "C" fz_buffer *__wrap_pdf_load_stream(fz_context *ctx, pdf_obj *ref)
{
    routeCalled(Route::pdf_load_stream);
    return loadStreamOverSharedProgram(ctx, ref);
}

extern "C" void __wrap_pdf_store_item(fz_context *ctx, pdf_obj *key, void *val, size_t itemsize)
{
    routeCalled(Route::pdf_store_item);
    storeItemWithoutSharedProgram(ctx, key, val, itemsize);
}

// The end of a page's work where the library paints without a look at the cookie
// (PdfWorkWatch.h, PdfMeshWatch.h) and where it evaluates a function (PdfFunctionWatch.h).
extern "C" void __wrap_fz_paint_pixmap_with_bbox(fz_pixmap *dst, const fz_pixmap *src, int alpha, fz_irect bbox)
{
    routeCalled(Route::fz_paint_pixmap_with_bbox);
    paintPixmapWatched(dst, src, alpha, bbox);
}

extern "C" void __wrap_fz_process_shade(fz_context *ctx, fz_shade *shade, fz_matrix ctm, fz_rect scissor,
                                        fz_shade_prepare_fn *prepare, fz_shade_process_fn *process, void *process_arg)
{
    routeCalled(Route::fz_process_shade);
    processShadeWatched(ctx, shade, ctm, scissor, prepare, process, process_arg);
}

extern "C" void __wrap_pdf_eval_function(fz_context *ctx, pdf_function *func, const float *in, int inlen, float *out,
                                         int outlen)
{
    routeCalled(Route::pdf_eval_function);
    evaluateFunctionWatched(ctx, func, in, inlen, out, outlen);
}

// The stack the library's readers may take: a calculator function's parse
// (PdfFunctionWatch.h), every token (PdfStackRoom.h). Every token also looks whether the
// page's work must end (PdfWorkWatch.h): it is the one path every content stream takes,
// a form's and a Type 3 glyph's too.
extern "C" pdf_function *__wrap_pdf_load_function(fz_context *ctx, pdf_obj *ref, int in, int out)
{
    routeCalled(Route::pdf_load_function);
    return loadFunctionWithinStack(ctx, ref, in, out);
}

extern "C" pdf_token __wrap_pdf_lex(fz_context *ctx, fz_stream *f, pdf_lexbuf *buf)
{
    routeCalled(Route::pdf_lex);
    noteDocumentRead("pdf_lex");
    leaveIfWorkEndedAtToken(ctx);
    leaveIfNoStackRoom(ctx);
    return __real_pdf_lex(ctx, f, buf);
}

// A Type 3 glyph or content stream that reaches itself (PdfRecursionGuard.h).
extern "C" void __wrap_pdf_run_glyph(fz_context *ctx, pdf_document *doc, pdf_obj *resources, fz_buffer *contents,
                                     fz_device *dev, fz_matrix ctm, void *gstate, fz_default_colorspaces *default_cs)
{
    routeCalled(Route::pdf_run_glyph);
    noteDocumentRead("pdf_run_glyph");
    runGlyphOnce(ctx, doc, resources, contents, dev, ctm, gstate, default_cs);
}

extern "C" void __wrap_pdf_process_contents(fz_context *ctx, pdf_processor *proc, pdf_document *doc, pdf_obj *rdb,
                                            pdf_obj *stmobj, fz_cookie *cookie)
{
    routeCalled(Route::pdf_process_contents);
    noteDocumentRead("pdf_process_contents");
    processContentsOnce(ctx, proc, doc, rdb, stmobj, cookie);
}

// A JPEG 2000 picture weighed before it is decoded (PdfJpxBudget.h).
extern "C" fz_pixmap *__wrap_fz_load_jpx(fz_context *ctx, const unsigned char *data, size_t size, fz_colorspace *defcs)
{
    routeCalled(Route::fz_load_jpx);
    noteDocumentRead("fz_load_jpx");
    return loadJpxWithinBudget(ctx, data, size, defcs);
}

// A page loaded for its content leaves its annotations and links unread (PdfContentOnlyPage.h).
extern "C" void __wrap_pdf_load_annots(fz_context *ctx, pdf_page *page, pdf_obj *annots)
{
    routeCalled(Route::pdf_load_annots);
    noteDocumentRead("pdf_load_annots");
    loadAnnotationsUnlessContentOnly(ctx, page, annots);
}

extern "C" fz_link *__wrap_pdf_load_link_annots(fz_context *ctx, pdf_document *doc, pdf_page *page, pdf_obj *annots,
                                                int pagenum, fz_matrix page_ctm)
{
    routeCalled(Route::pdf_load_link_annots);
    noteDocumentRead("pdf_load_link_annots");
    return loadLinksUnlessContentOnly(ctx, doc, page, annots, pagenum, page_ctm);
}

// What the library reads and keeps of a picture (PdfPictureReads.h).
extern "C" fz_image *__wrap_pdf_load_image(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
{
    routeCalled(Route::pdf_load_image);
    noteDocumentRead("pdf_load_image");
    return loadImageUnlessUnread(ctx, doc, obj);
}

extern "C" fz_compressed_buffer *__wrap_pdf_load_compressed_stream(fz_context *ctx, pdf_document *doc, int num,
                                                                  size_t worst_case)
{
    routeCalled(Route::pdf_load_compressed_stream);
    noteDocumentRead("pdf_load_compressed_stream");
    return loadCompressedStreamTrimmed(ctx, doc, num, worst_case);
}

// A font's chain of CMaps walked before the library reads it (PdfCMapChain.h).
extern "C" pdf_cmap *__wrap_pdf_load_embedded_cmap(fz_context *ctx, pdf_document *doc, pdf_obj *ref)
{
    routeCalled(Route::pdf_load_embedded_cmap);
    return loadEmbeddedCMapWithinChain(ctx, doc, ref);
}

// A try that would run the library's stack of them out fails the page first (PdfTryStack.h).
extern "C" fz_jmp_buf *__wrap_fz_push_try(fz_context *ctx)
{
    routeCalled(Route::fz_push_try);
    return pushTryWithinStack(ctx);
}

// A stopped open stops reading (PdfReadStop.h).
extern "C" size_t __wrap_fread(void *buffer, size_t size, size_t count, FILE *file)
{
    routeCalled(Route::fread);
    noteDocumentRead("fread");
    return readUnlessStopped(buffer, size, count, file);
}

// Streams inflated without their sums unless a reading asks (PdfInflateSums.h).
extern "C" int __wrap_inflate(z_streamp stream, int flush)
{
    routeCalled(Route::inflate);
    noteDocumentRead("inflate");
    leaveOutSumUnlessAsked(stream);
    return inflateUnlessStopped(stream, flush);
}

// A page of a tree whose pages are found by number, and a page's number (PdfPageIndex.h).
extern "C" pdf_obj *__wrap_pdf_lookup_page_obj(fz_context *ctx, pdf_document *doc, int needle)
{
    routeCalled(Route::pdf_lookup_page_obj);
    return lookupPageObject(ctx, doc, needle);
}

extern "C" int __wrap_pdf_lookup_page_number(fz_context *ctx, pdf_document *doc, pdf_obj *page)
{
    routeCalled(Route::pdf_lookup_page_number);
    return lookupPageNumber(ctx, doc, page);
}

// A group's visibility and name asked by a page's drawing, from the document's table
// (PdfLayerTable.h).
extern "C" int __wrap_pdf_is_ocg_hidden(fz_context *ctx, pdf_document *doc, pdf_obj *rdb, const char *usage, pdf_obj *ocg)
{
    routeCalled(Route::pdf_is_ocg_hidden);
    return ocgHiddenByTable(ctx, doc, rdb, usage, ocg);
}

extern "C" const char *__wrap_pdf_dict_get_text_string(fz_context *ctx, pdf_obj *dict, pdf_obj *key)
{
    routeCalled(Route::pdf_dict_get_text_string);
    return textStringByTable(ctx, dict, key);
}
