/* Built and run by the configure (cmake/JpxTurn.cmake), linked as the PDF layer links
 * MuPDF and OpenJPEG. MuPDF's OpenJPEG glue (source/fitz/load-jpx.c, 1.21.1) defines
 * opj_malloc and the rest of OpenJPEG's allocation functions, which read one global
 * context pointer that opj_lock sets around each decode: a copy of OpenJPEG built into
 * the library allocates through them. A system OpenJPEG that keeps its allocation
 * functions to itself never reads the pointer, and decodes on several contexts at once
 * share nothing. Prints what it found, one word:
 *   absent   the glue defines no allocation functions: there is no pointer to share
 *   private  OpenJPEG allocated without them while the pointer was set
 *   shared   OpenJPEG's allocations reached them: decodes must take turns
 */
#include <mupdf/fitz.h>
#include <openjpeg.h>

#include <stdio.h>
#include <stdlib.h>

/* The glue's own, which no header declares; weak, so that a glue without them links. */
void *opj_malloc(size_t size) __attribute__((weak));
void opj_lock(fz_context *ctx) __attribute__((weak));
void opj_unlock(fz_context *ctx) __attribute__((weak));

static int calls;

static void *counted_malloc(void *user, size_t size)
{
    (void)user;
    ++calls;
    return malloc(size);
}

static void *counted_realloc(void *user, void *old, size_t size)
{
    (void)user;
    ++calls;
    return realloc(old, size);
}

static void counted_free(void *user, void *p)
{
    (void)user;
    if (p)
        ++calls;
    free(p);
}

int main(void)
{
    /* The glue's object is linked as the layer's is: for fz_load_jpx. */
    fz_pixmap *(*volatile load)(fz_context *, const unsigned char *, size_t, fz_colorspace *) = fz_load_jpx;
    if (!load)
        return 2;
    if (!opj_malloc) {
        puts("absent");
        return 0;
    }
    if (!opj_lock || !opj_unlock)
        return 3; /* allocation functions whose pointer this cannot set: not judged */

    fz_alloc_context alloc = {NULL, counted_malloc, counted_realloc, counted_free};
    fz_context *ctx = fz_new_context(&alloc, NULL, FZ_STORE_UNLIMITED);
    if (!ctx)
        return 4;
    const int before = calls;
    opj_lock(ctx);
    opj_codec_t *codec = opj_create_decompress(OPJ_CODEC_J2K);
    opj_stream_t *stream = opj_stream_default_create(OPJ_TRUE);
    opj_image_cmptparm_t component = {0};
    component.dx = component.dy = 1;
    component.w = component.h = 16;
    component.prec = 8;
    opj_image_t *image = opj_image_create(1, &component, OPJ_CLRSPC_GRAY);
    if (image)
        opj_image_destroy(image);
    if (stream)
        opj_stream_destroy(stream);
    if (codec)
        opj_destroy_codec(codec);
    opj_unlock(ctx);
    const int seen = calls - before;
    fz_drop_context(ctx);
    if (!codec || !stream || !image)
        return 5;
    puts(seen > 0 ? "shared" : "private");
    return 0;
}
