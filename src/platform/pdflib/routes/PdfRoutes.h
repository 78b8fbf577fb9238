#pragma once
// Private to the PDF layer: the one list of the library's functions whose calls the link
// routes through ours (the linker's --wrap; the layer's CMakeLists.txt reads the list
// below for its link options, and the configure reads the version).
//
// A route holds only where the library is linked from its static archive (a shared
// library resolves its own calls inside itself) and only for the library the routes were
// read against: the configure refuses both other cases (cmake/Quorvel.cmake). Every route
// is declared with the type of the library's own declaration (decltype), so a function
// whose parameters change fails the build. Four functions are declared only by headers
// of the library's source (fitz/draw-imp.h, fitz/glyph-imp.h, pdf/pdf-annot-imp.h),
// which are not installed: their types are written here as those headers give them in the version below, and the
// version check is what keeps them true.
//
// The wrappers (__wrap_<name>) are all defined in PdfRoutes.cpp, each handing its call
// to the job it serves. Each counts its calls while a test asks (routeCalled,
// PdfRouteCounts.h), so a route that the link no longer takes shows as a count of 0.
#include "platform/pdflib/routes/PdfRouteCounts.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <atomic>
#include <cstdio>
#include <string_view>
#include <type_traits>
#include <zlib.h>

// The library version whose source the routes were read against (FZ_VERSION).
#define QV_ROUTES_READ_AGAINST "1.21.1"

// ROUTE(name): the library (or zlib, or the C library) declares it in an installed header.
// UNDECLARED(name, type): declared only in a header of the library's source.
// Keep one route to a line: the CMakeLists.txt reads the names from these lines.
#define QV_ROUTES(ROUTE, UNDECLARED)                                                                \
    UNDECLARED(fz_render_ft_glyph, fz_glyph *(fz_context *, fz_font *, int, fz_matrix, int))       \
    UNDECLARED(fz_new_glyph_from_8bpp_data, fz_glyph *(fz_context *, int, int, int, int, unsigned char *, int)) \
    ROUTE(fz_new_font_from_buffer)                                                                  \
    ROUTE(pdf_load_stream)                                                                          \
    ROUTE(pdf_store_item)                                                                           \
    UNDECLARED(fz_paint_pixmap_with_bbox, void(fz_pixmap *, const fz_pixmap *, int, fz_irect))     \
    ROUTE(pdf_run_glyph)                                                                            \
    ROUTE(pdf_process_contents)                                                                     \
    ROUTE(fz_process_shade)                                                                         \
    ROUTE(pdf_eval_function)                                                                        \
    ROUTE(pdf_load_function)                                                                        \
    ROUTE(pdf_lex)                                                                                  \
    ROUTE(fz_load_jpx)                                                                              \
    UNDECLARED(pdf_load_annots, void(fz_context *, pdf_page *, pdf_obj *))                         \
    ROUTE(pdf_load_link_annots)                                                                     \
    ROUTE(pdf_load_image)                                                                           \
    ROUTE(pdf_load_compressed_stream)                                                               \
    ROUTE(pdf_load_embedded_cmap)                                                                   \
    ROUTE(fz_push_try)                                                                              \
    ROUTE(fread)                                                                                    \
    ROUTE(inflate)                                                                                  \
    ROUTE(pdf_lookup_page_obj)                                                                      \
    ROUTE(pdf_lookup_page_number)                                                                   \
    ROUTE(pdf_is_ocg_hidden)                                                                        \
    ROUTE(pdf_dict_get_text_string)

static_assert(std::string_view(FZ_VERSION) == QV_ROUTES_READ_AGAINST,
              "the library's routes were read against another version of it (PdfRoutes.h)");

// The library's private state this layer writes, read against the same version as the
// routes (the check above keeps it true; a field that goes fails the build here):
// - pdf_document::repair_in_progress, set for the length of one edit, makes the library
//   take an edit of an object read from the file as its repair's own
//   (source/pdf/pdf-object.c, prepare_object_for_alteration): no incremental section
//   of the cross-reference is begun, no journal is asked for. Written by
//   document/PdfLayerRead.cpp (readThroughCopy: a configuration's copy put in place for
//   the library's read of the layers) and document/PdfPageIndex.cpp (inPlace: the page
//   index's window hung from the catalog, a wide node's /Kids let go, and the file's
//   own tree again).
// - pdf_document::num_incremental_sections, num_xref_sections and xref_sections, and
//   pdf_xref_entry::obj: the objects of the file's own sections (those after the
//   incremental ones, source/pdf/pdf-xref.c) that nothing holds are let go as
//   pdf_clear_xref lets them go (set to null: the library reads such an object again
//   when asked for it), at open and as pages are read. Written by
//   document/PdfFileObjects.cpp.
// - The memo bits 0 and 1 of an object (pdf_set_obj_memo), which the page load keeps on
//   each resource dictionary for its scans for blending and for overprint
//   (source/pdf/pdf-page.c, PDF_FLAGS_MEMO_BM and PDF_FLAGS_MEMO_OP): written with the
//   same meaning, ahead of the load, by routes/PdfPageScans.cpp.
static_assert(std::is_same_v<decltype(pdf_document::repair_in_progress), int>,
              "the library's private state written here has changed (PdfRoutes.h)");
static_assert(std::is_same_v<decltype(pdf_document::num_incremental_sections), int> &&
                  std::is_same_v<decltype(pdf_document::num_xref_sections), int> &&
                  std::is_same_v<decltype(pdf_document::xref_sections), pdf_xref *> &&
                  std::is_same_v<decltype(pdf_xref_entry::obj), pdf_obj *>,
              "the library's private state written here has changed (PdfRoutes.h)");

#define QV_DECLARE_ROUTE(name)                                                                      \
    extern "C" decltype(::name) __real_##name;                                                      \
    extern "C" decltype(::name) __wrap_##name;
#define QV_DECLARE_UNDECLARED(name, type)                                                           \
    using QvRouteType_##name = type;                                                                \
    extern "C" QvRouteType_##name __real_##name;                                                    \
    extern "C" QvRouteType_##name __wrap_##name;
QV_ROUTES(QV_DECLARE_ROUTE, QV_DECLARE_UNDECLARED)
#undef QV_DECLARE_ROUTE
#undef QV_DECLARE_UNDECLARED

namespace pdflib::detail {

enum class Route : int {
#define QV_ROUTE_ENUM(name) name,
#define QV_UNDECLARED_ENUM(name, type) name,
    QV_ROUTES(QV_ROUTE_ENUM, QV_UNDECLARED_ENUM)
#undef QV_ROUTE_ENUM
#undef QV_UNDECLARED_ENUM
};

constexpr const char *kRouteNames[] = {
#define QV_ROUTE_NAME(name) #name,
#define QV_UNDECLARED_NAME(name, type) #name,
    QV_ROUTES(QV_ROUTE_NAME, QV_UNDECLARED_NAME)
#undef QV_ROUTE_NAME
#undef QV_UNDECLARED_NAME
};
constexpr int kRouteCount = int(sizeof(kRouteNames) / sizeof(kRouteNames[0]));

extern std::atomic<bool> gRoutesCounted;
int64_t *threadRouteCalls() noexcept;

// Each wrapper's first step: one relaxed load while nobody counts.
inline void routeCalled(Route r) noexcept
{
    if (gRoutesCounted.load(std::memory_order_relaxed))
        ++threadRouteCalls()[int(r)];
}

}  // namespace pdflib::detail
