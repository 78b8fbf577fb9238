/*
 * Draws a rectangular region of one page into a new QImage. The request is checked and turned into
 * a pixel size first, so a bad or oversized one fails before any picture is allocated. MuPDF then
 * draws straight into the image's own memory through a pixmap wrapped around it, under one matrix
 * that brings the clip to the picture's origin.
 */
#include "DocumentImpl.h"

#include <cmath>

namespace pdflib {

namespace {

// trunc, forgiving the last bit of rounding noise (611.99999 stays 612).
int64_t pixels(double v) { return int64_t(std::floor(v + 1e-6)); }

}  // namespace

QImage Document::renderRegion(int index, const RenderRequest &request) const
{
    CallGuard g(*mImpl);
    mImpl->checkPage(index);
    const PdfRect &c = request.clip;
    const double s = request.scale;
    if (!std::isfinite(s) || s <= 0 || !std::isfinite(c.Left) || !std::isfinite(c.Right) ||
        !std::isfinite(c.Top) || !std::isfinite(c.Bottom))
        throw PdfError("render request out of range");
    const double x0 = std::min(c.Left, c.Right), x1 = std::max(c.Left, c.Right);
    const double y0 = std::min(c.Bottom, c.Top), y1 = std::max(c.Bottom, c.Top);
    const int rot = foldRotation(request.rotation);
    // Size before turning: a 612 x 792 clip at scale 2 gives 1224 x 1584; a quarter turn swaps the
    // sides below.
    const int64_t w = pixels((x1 - x0) * s), h = pixels((y1 - y0) * s);
    // A region under one pixel in either direction yields a null image, not an error.
    if (w <= 0 || h <= 0)
        return QImage();
    // Dividing keeps w * h from overflowing; h is at least 1 here.
    if (w > kMaxRenderPixels / h)
        throw PdfError("the picture would be too large to render");
    const bool turned = rot == 90 || rot == 270;
    const int pw = int(turned ? h : w), ph = int(turned ? w : h);
    QImage img(pw, ph, QImage::Format_RGB32);
    if (img.isNull())
        throw PdfError("not enough memory for the picture");
    // The pixmap below takes its rows as tightly packed, so padding would shear the picture.
    if (img.bytesPerLine() != pw * 4)
        throw PdfError("unexpected picture layout");
    unsigned char *bits = img.bits();

    fz_context *ctx = mImpl->ctx();
    pdf_document *doc = mImpl->doc;
    const bool annots = request.annotations;
    detail::mu(ctx, [&] {
        pdf_page *page = nullptr;
        fz_pixmap *pix = nullptr;
        fz_device *dev = nullptr;
        // MuPDF errors longjmp: without fz_var, values assigned inside the try could be lost to
        // the cleanup.
        fz_var(page);
        fz_var(pix);
        fz_var(dev);
        fz_try(ctx)
        {
            page = pdf_load_page(ctx, doc, index);
            fz_rect box;
            fz_matrix pageCtm;
            pdf_page_transform(ctx, page, &box, &pageCtm);
            // user space -> clip-local, y down -> scaled -> turned -> back into +x/+y
            fz_matrix m = fz_make_matrix(1, 0, 0, -1, float(-x0), float(y1));
            const fz_matrix sr = fz_concat(fz_scale(float(s), float(s)), fz_rotate(float(rot)));
            m = fz_concat(m, sr);
            // Turning about the origin moves the region off it: at scale 1 and 90 degrees a 612 x
            // 792 clip lands at x -792 to 0, so the shift is +792.
            const fz_rect r = fz_transform_rect(fz_make_rect(0, 0, float(x1 - x0), float(y1 - y0)), sr);
            m = fz_concat(m, fz_translate(-r.x0, -r.y0));
            // The page runner applies the page's own transform first (its /Rotate and
            // crop origin): cancel it so only ours counts.
            const fz_matrix transform = fz_concat(fz_invert_matrix(pageCtm), m);
            pix = fz_new_pixmap_with_bbox_and_data(ctx, fz_device_bgr(ctx), fz_make_irect(0, 0, pw, ph), nullptr, 1,
                                                   bits);
            fz_clear_pixmap_with_value(ctx, pix, 255);
            dev = fz_new_draw_device(ctx, fz_identity, pix);
            if (annots)
                fz_run_page(ctx, &page->super, dev, transform, nullptr);
            else
                fz_run_page_contents(ctx, &page->super, dev, transform, nullptr);
            fz_close_device(ctx, dev);
        }
        fz_always(ctx)
        {
            // The drops accept null, so this works wherever the try stopped; the samples survive,
            // as the pixmap does not own them.
            fz_drop_device(ctx, dev);
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, reinterpret_cast<fz_page *>(page));
        }
        fz_catch(ctx) { fz_rethrow(ctx); }
    });
    return img;
}

}  // namespace pdflib
