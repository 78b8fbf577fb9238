/*
 * Builds a PDF with MuPDF in one of two ways: as a document held in memory that save() writes, or,
 * after streamTo(), page by page into a file that finishStream() ends. Layers, pictures and forms
 * are given short names for use in content streams, and pages and forms share the one resource
 * dictionary the constructor makes. streamTo() has to come before the first page; from then on
 * save(), annotations and inherited boxes are refused. In the in-memory way, boxes to be inherited
 * are only noted by addPage() and moved by the first save(), after which no page can be added.
 */
#include "platform/pdflib/writing/PdfWriterImpl.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pdflib {

using writer::num;
using writer::putColor;
using writer::putRect;

Writer::Writer() : mImpl(std::make_unique<Impl>())
{
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *res = nullptr;
    // An indirect object, so a page or form that refers to it early also sees the entries added to
    // it later.
    detail::mu(c, [&] { res = pdf_add_new_dict(c, d, 4); });
    mImpl->resources = res;
}

Writer::~Writer() = default;

// Registers the layer in the catalog as well as making it: OCGs lists it, Order shows it in a
// viewer's layer panel, and ON or OFF sets its first state. Each container is made only when
// absent, so a second layer joins the arrays of the first.
std::string Writer::layer(const std::string &name, bool visible)
{
    CallGuard g(mImpl->document.impl());
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *ocg = nullptr;
    detail::mu(c, [&] {
        ocg = pdf_add_new_dict(c, d, 2);
        pdf_dict_put(c, ocg, PDF_NAME(Type), PDF_NAME(OCG));
        pdf_dict_put_text_string(c, ocg, PDF_NAME(Name), name.c_str());
        pdf_obj *root = pdf_dict_get(c, pdf_trailer(c, d), PDF_NAME(Root));
        pdf_obj *ocp = pdf_dict_get(c, root, PDF_NAME(OCProperties));
        if (!pdf_is_dict(c, ocp))
            ocp = pdf_dict_put_dict(c, root, PDF_NAME(OCProperties), 2);
        pdf_obj *ocgs = pdf_dict_get(c, ocp, PDF_NAME(OCGs));
        if (!pdf_is_array(c, ocgs))
            ocgs = pdf_dict_put_array(c, ocp, PDF_NAME(OCGs), 4);
        // The array takes a reference of its own; the one held here goes on to mImpl->layers
        // below.
        pdf_array_push(c, ocgs, ocg);
        pdf_obj *dd = pdf_dict_get(c, ocp, PDF_NAME(D));
        if (!pdf_is_dict(c, dd))
            dd = pdf_dict_put_dict(c, ocp, PDF_NAME(D), 3);
        pdf_obj *order = pdf_dict_get(c, dd, PDF_NAME(Order));
        if (!pdf_is_array(c, order))
            order = pdf_dict_put_array(c, dd, PDF_NAME(Order), 4);
        pdf_array_push(c, order, ocg);
        pdf_obj *key = visible ? PDF_NAME(ON) : PDF_NAME(OFF);
        pdf_obj *state = pdf_dict_get(c, dd, key);
        if (!pdf_is_array(c, state))
            state = pdf_dict_put_array(c, dd, key, 4);
        pdf_array_push(c, state, ocg);
    });
    // The first layer is oc1, the second oc2. This name, not the title in `name`, is what form()
    // looks up, so two layers may carry the same title.
    const std::string res = "oc" + std::to_string(mImpl->layers.size() + 1);
    mImpl->layers[res] = ocg;
    mImpl->putResource(PDF_NAME(Properties), res, ocg);
    return res;
}

std::string Writer::image(const QImage &picture)
{
    CallGuard g(mImpl->document.impl());
    if (picture.isNull())
        throw PdfError("no picture to add");
    if (mImpl->streamed) {
        // The name is the picture's own; the image it names may be one written before.
        const std::string name = "Im" + std::to_string(++mImpl->images);
        // The name can be returned before any image object stands behind it: the callback set up
        // in streamTo() supplies the number once the picture is placed, at the latest during
        // finishStream(). The call may also wait while older pictures are written.
        mImpl->streamed->image(picture, name);
        return name;
    }
    // Transparency is lost here: this format has no alpha, and the image below is made without a
    // mask.
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    const int w = rgb.width(), h = rgb.height();
    const size_t row = size_t(w) * 3;
    // The rows without their padding, deflated now: the document then holds only the
    // compressed picture, however many pages a report gets.
    std::vector<unsigned char> packed;
    const unsigned char *samples = rgb.constBits();
    // QImage pads its rows to multiples of four bytes. A picture 5 pixels wide has 15 bytes of
    // samples in a row of 16 and is packed; one 4 pixels wide has 12 in 12 and is used as it lies.
    if (size_t(rgb.bytesPerLine()) != row) {
        packed.resize(row * size_t(h));
        for (int y = 0; y < h; ++y)
            std::memcpy(packed.data() + size_t(y) * row, rgb.constScanLine(y), row);
        samples = packed.data();
    }
    const size_t length = row * size_t(h);
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] {
        fz_buffer *buf = nullptr;
        fz_compressed_buffer *cbuf = nullptr;
        fz_image *img = nullptr;
        // MuPDF reports errors by longjmp, after which a local changed inside fz_try is only
        // reliable if it was marked with fz_var. The cleanup below depends on these three.
        fz_var(buf);
        fz_var(cbuf);
        fz_var(img);
        fz_try(c)
        {
            size_t bound = fz_deflate_bound(c, length);
            buf = fz_new_buffer(c, bound);
            // bound goes in as the room in the buffer and comes out as the compressed length.
            fz_deflate(c, buf->data, &bound, samples, length, FZ_DEFLATE_DEFAULT);
            buf->len = bound;
            // The buffer was sized for the worst case; the spare room is given back, since the
            // document keeps the data.
            fz_trim_buffer(c, buf);
            cbuf = fz_malloc_struct(c, fz_compressed_buffer);
            // These values tell a reader how to undo the compression: three 8-bit components a
            // pixel and predictor 1, meaning plain rows with no filter bytes in front.
            cbuf->params.type = FZ_IMAGE_FLATE;
            cbuf->params.u.flate.columns = w;
            cbuf->params.u.flate.colors = 3;
            cbuf->params.u.flate.predictor = 1;
            cbuf->params.u.flate.bpc = 8;
            cbuf->buffer = buf;
            // cbuf owns the buffer now; without this the cleanup would drop it twice.
            buf = nullptr;
            fz_compressed_buffer *owned = cbuf;
            cbuf = nullptr;  // the image owns it from here, whether it is made or not
            img = fz_new_image_from_compressed_buffer(c, w, h, 8, fz_device_rgb(c), 72, 72, 0, 0, nullptr, nullptr,
                                                      owned, nullptr);
            ref = pdf_add_image(c, d, img);
        }
        fz_always(c)
        {
            // Dropping null does nothing, so whichever step failed, just what is still held here
            // is released. On success that is img alone, as the document has its own copy of the
            // image by then.
            fz_drop_image(c, img);
            fz_drop_compressed_buffer(c, cbuf);
            fz_drop_buffer(c, buf);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
    return mImpl->adoptResource(PDF_NAME(XObject), "Im", mImpl->images, ref);
}

std::string Writer::form(const PdfRect &bbox, const std::string &content, const PdfMatrix &matrix,
                         const std::string &layerName)
{
    CallGuard g(mImpl->document.impl());
    pdf_obj *ocg = nullptr;
    if (!layerName.empty()) {
        auto it = mImpl->layers.find(layerName);
        // Checked before anything is made, so an unknown layer leaves the document as it was.
        if (it == mImpl->layers.end())
            throw PdfError("unknown layer " + layerName);
        ocg = it->second;
    }
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *res = mImpl->resources;
    pdf_obj *ref = nullptr;
    detail::mu(c, [&] {
        pdf_obj *dict = nullptr;
        fz_buffer *buf = nullptr;
        fz_var(dict);
        fz_var(buf);
        fz_try(c)
        {
            dict = pdf_new_dict(c, d, 6);
            pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(XObject));
            pdf_dict_put(c, dict, PDF_NAME(Subtype), PDF_NAME(Form));
            putRect(c, dict, PDF_NAME(BBox), bbox);
            pdf_dict_put_matrix(c, dict, PDF_NAME(Matrix),
                                fz_make_matrix(float(matrix.a), float(matrix.b), float(matrix.c), float(matrix.d),
                                               float(matrix.x), float(matrix.y)));
            // The form uses the same names as the pages, so its content can draw pictures and
            // other forms of this writer.
            pdf_dict_put(c, dict, PDF_NAME(Resources), res);
            // Ties the visibility of the whole form to the layer, without marks in its content.
            if (ocg)
                pdf_dict_put(c, dict, PDF_NAME(OC), ocg);
            // Copied because the document needs the bytes until it is written, long after the
            // caller's string may be gone.
            buf = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char *>(content.data()),
                                                 content.size());
            // The final 0 says the bytes are not compressed. The document takes its own
            // references, so both locals are dropped on success too.
            ref = pdf_add_stream(c, d, buf, dict, 0);
        }
        fz_always(c)
        {
            fz_drop_buffer(c, buf);
            pdf_drop_obj(c, dict);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
    return mImpl->adoptResource(PDF_NAME(XObject), "Fm", mImpl->forms, ref);
}

int Writer::addPage(const PageSpec &spec)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->restructured)
        throw PdfError("pages cannot be added after saving");
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    pdf_obj *res = mImpl->resources;
    const PdfRect &m = spec.mediaBox;
    int index = 0;
    if (mImpl->streamed) {
        // A streamed page is written at once with the page tree's root as its parent, so no later
        // step could move its boxes to a node above it.
        if (spec.inheritMediaCropRotate)
            throw PdfError("a page written as it comes cannot inherit its boxes");
        detail::HeldObject page(c);
        detail::mu(c, [&] {
            // A direct dictionary without an object number: StreamedPages::addPage() numbers it,
            // adds Type, Parent and Contents, and prints it to the file.
            page.obj = pdf_new_dict(c, d, 8);
            if (!spec.omitMediaBox)
                putRect(c, page.obj, PDF_NAME(MediaBox), m);  // as written, unnormalised
            if (spec.cropBox)
                putRect(c, page.obj, PDF_NAME(CropBox), *spec.cropBox);
            if (spec.bleedBox)
                putRect(c, page.obj, PDF_NAME(BleedBox), *spec.bleedBox);
            if (spec.trimBox)
                putRect(c, page.obj, PDF_NAME(TrimBox), *spec.trimBox);
            if (spec.artBox)
                putRect(c, page.obj, PDF_NAME(ArtBox), *spec.artBox);
            if (spec.rotate)
                pdf_dict_put_int(c, page.obj, PDF_NAME(Rotate), *spec.rotate);
            pdf_dict_put(c, page.obj, PDF_NAME(Resources), res);
        });
        return mImpl->streamed->addPage(page.obj, spec.content);
    }
    detail::mu(c, [&] {
        fz_buffer *buf = nullptr;
        pdf_obj *page = nullptr;
        fz_var(buf);
        fz_var(page);
        fz_try(c)
        {
            buf = fz_new_buffer_from_copied_data(c, reinterpret_cast<const unsigned char *>(spec.content.data()),
                                                 spec.content.size());
            // pdf_add_page() writes a MediaBox and a Rotate of its own from these arguments; the
            // lines below replace or remove them to match the spec.
            page = pdf_add_page(c, d, fz_make_rect(float(m.Left), float(m.Bottom), float(m.Right), float(m.Top)), 0,
                                res, buf);
            putRect(c, page, PDF_NAME(MediaBox), m);  // as written, unnormalised
            if (spec.cropBox)
                putRect(c, page, PDF_NAME(CropBox), *spec.cropBox);
            if (spec.bleedBox)
                putRect(c, page, PDF_NAME(BleedBox), *spec.bleedBox);
            if (spec.trimBox)
                putRect(c, page, PDF_NAME(TrimBox), *spec.trimBox);
            if (spec.artBox)
                putRect(c, page, PDF_NAME(ArtBox), *spec.artBox);
            // Without a rotation in the spec the 0 passed above is taken out again, so an absent
            // entry stays distinct from an explicit 0.
            if (spec.rotate)
                pdf_dict_put_int(c, page, PDF_NAME(Rotate), *spec.rotate);
            else
                pdf_dict_del(c, page, PDF_NAME(Rotate));
            // Has to follow the putRect() above, which would bring the entry back.
            if (spec.omitMediaBox)
                pdf_dict_del(c, page, PDF_NAME(MediaBox));
            // -1 appends, so the new page's index is the page count less one.
            pdf_insert_page(c, d, -1, page);
            index = pdf_count_pages(c, d) - 1;
        }
        fz_always(c)
        {
            pdf_drop_obj(c, page);
            fz_drop_buffer(c, buf);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
    // The boxes stay on the page until save() moves them. The index remains right until then
    // because pages are only ever appended here.
    if (spec.inheritMediaCropRotate)
        mImpl->inheriting.push_back(index);
    return index;
}

void Writer::addAnnotation(int page, const AnnotationSpec &a)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->streamed)
        throw PdfError("pages written as they come take no annotations");
    mImpl->document.impl().checkPage(page);
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    static const char *const markup[] = {"Highlight", "Underline", "StrikeOut", "Squiggly"};
    // The four text markup kinds also need QuadPoints: "Underline" sets this, "Square" does not.
    bool quads = false;
    for (const char *m : markup)
        quads = quads || a.subtype == m;
    detail::mu(c, [&] {
        // Borrowed from the document, as is the array below, so neither is dropped at the end.
        pdf_obj *pageObj = pdf_lookup_page_obj(c, d, page);
        pdf_obj *annots = pdf_dict_get(c, pageObj, PDF_NAME(Annots));
        if (!pdf_is_array(c, annots))
            annots = pdf_dict_put_array(c, pageObj, PDF_NAME(Annots), 2);
        // A direct annotation lies inside the Annots array itself; otherwise it gets an object
        // number and the array holds a reference to it.
        pdf_obj *dict = a.direct ? pdf_new_dict(c, d, 10) : pdf_add_new_dict(c, d, 10);
        pdf_obj *popup = nullptr;
        fz_var(popup);
        fz_try(c)
        {
            pdf_dict_put(c, dict, PDF_NAME(Type), PDF_NAME(Annot));
            pdf_dict_put_name(c, dict, PDF_NAME(Subtype), a.subtype.c_str());
            putRect(c, dict, PDF_NAME(Rect), a.rect);
            pdf_dict_put_int(c, dict, PDF_NAME(F), a.flags);
            if (a.color)
                putColor(c, dict, PDF_NAME(C), *a.color);
            if (a.interiorColor)
                putColor(c, dict, PDF_NAME(IC), *a.interiorColor);
            if (!a.contents.empty())
                pdf_dict_put_text_string(c, dict, PDF_NAME(Contents), a.contents.c_str());
            // Tested for presence, not for being empty, and written byte for byte as given, unlike
            // the text entries around it.
            if (a.modDate)
                pdf_dict_put_string(c, dict, PDF_NAME(M), a.modDate->data(), a.modDate->size());
            if (!a.author.empty())
                pdf_dict_put_text_string(c, dict, PDF_NAME(T), a.author.c_str());
            if (quads) {
                const PdfRect &r = a.rect;
                pdf_obj *q = pdf_dict_put_array(c, dict, PDF_NAME(QuadPoints), 8);
                // Upper corners first, then lower, each pair from left to right, not a walk around
                // the outline. A rectangle from (10, 20) to (110, 40) gives 10 40 110 40 10 20 110
                // 20.
                const double pts[8] = {r.Left, r.Top, r.Right, r.Top, r.Left, r.Bottom, r.Right, r.Bottom};
                for (double p : pts)
                    pdf_array_push_real(c, q, p);
            }
            pdf_dict_put(c, dict, PDF_NAME(P), pageObj);
            pdf_array_push(c, annots, dict);
            // The popup and its annotation point at each other, which takes an object number on
            // both sides; a direct annotation has none, so its popup is left out.
            if (a.popup && !a.direct) {
                popup = pdf_add_new_dict(c, d, 6);
                pdf_dict_put(c, popup, PDF_NAME(Type), PDF_NAME(Annot));
                pdf_dict_put(c, popup, PDF_NAME(Subtype), PDF_NAME(Popup));
                putRect(c, popup, PDF_NAME(Rect), *a.popup);
                pdf_dict_put(c, popup, PDF_NAME(Parent), dict);
                pdf_dict_put(c, popup, PDF_NAME(P), pageObj);
                pdf_dict_put(c, dict, PDF_NAME(Popup), popup);
                pdf_array_push(c, annots, popup);
            }
        }
        fz_always(c)
        {
            // Dropped on success as well, since the arrays hold references of their own; popup is
            // null when none was made.
            pdf_drop_obj(c, popup);
            pdf_drop_obj(c, dict);
        }
        fz_catch(c) { fz_rethrow(c); }
    });
}

// Setting a key again replaces its value. In a streamed document the entries are written by
// finishStream(), so they have to be set before it.
void Writer::setInfo(const std::string &key, const std::string &value)
{
    CallGuard g(mImpl->document.impl());
    fz_context *c = mImpl->ctx();
    pdf_document *d = mImpl->doc();
    detail::mu(c, [&] {
        pdf_obj *trailer = pdf_trailer(c, d);
        pdf_obj *info = pdf_dict_get(c, trailer, PDF_NAME(Info));
        if (!pdf_is_dict(c, info)) {
            info = pdf_add_new_dict(c, d, 6);
            // Hands our reference to the trailer, which keeps the dictionary alive for its use
            // below.
            pdf_dict_put_drop(c, trailer, PDF_NAME(Info), info);
        }
        // The key is free text, so its name object is made here and dropped once the dictionary
        // has its own reference.
        pdf_obj *k = pdf_new_name(c, key.c_str());
        fz_try(c) { pdf_dict_put_text_string(c, info, k, value.c_str()); }
        fz_always(c) { pdf_drop_obj(c, k); }
        fz_catch(c) { fz_rethrow(c); }
    });
}

void Writer::streamTo(const std::string &path, const StreamOptions &options)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->streamed)
        throw PdfError("the document already goes to a file");
    // The streamed file's page tree lists only pages given to StreamedPages, so pages already in
    // memory would be missing from it. Layers, forms and pictures made earlier are no obstacle:
    // they are written as the file ends.
    if (mImpl->document.impl().countPages() > 0)
        throw PdfError("a document with pages cannot go to a file page by page");
    // The callback keeps a plain pointer to Impl, which owns the StreamedPages holding that
    // callback. If creating the file throws, `streamed` stays null and the writer is still an
    // in-memory one.
    Impl *impl = mImpl.get();
    mImpl->streamed = std::make_unique<detail::StreamedPages>(
        impl->ctx(), impl->doc(), path, options, [impl](const std::string &name, int num) { impl->nameImage(name, num); });
}

void Writer::finishStream()
{
    CallGuard g(mImpl->document.impl());
    if (!mImpl->streamed)
        throw PdfError("the document does not go to a file page by page");
    // A second call does nothing once the first has succeeded. `streamed` stays set, so save()
    // goes on refusing and further pages or pictures are rejected as coming too late.
    mImpl->streamed->finish();
}

void Writer::save(const std::string &path, const SaveOptions &options)
{
    CallGuard g(mImpl->document.impl());
    if (mImpl->streamed)
        throw PdfError("a document written page by page is ended with finishStream");
    // Done on the first save only: a second one finds the boxes already moved and writes the same
    // tree.
    if (!mImpl->restructured) {
        for (int index : mImpl->inheriting)
            mImpl->moveBoxesToOwnNode(index);
        mImpl->restructured = true;
    }
    pdf_write_options o = pdf_default_write_options;
    o.do_compress = options.compress ? 1 : 0;
    o.do_compress_images = options.compress ? 1 : 0;
    o.do_compress_fonts = options.compress ? 1 : 0;
    // Leaves out objects that nothing refers to.
    o.do_garbage = 1;
    if (!options.userPassword.empty() || !options.ownerPassword.empty()) {
        // The limit counts bytes of UTF-8, not characters, and >= keeps room for the closing null.
        // A longer password would be cut by snprintf() below, and the file would then open with a
        // different one than was given.
        if (options.userPassword.size() >= sizeof o.upwd_utf8 || options.ownerPassword.size() >= sizeof o.opwd_utf8)
            throw PdfError("password too long");
        o.do_encrypt = PDF_ENCRYPT_AES_256;
        // All bits set: every permission is granted.
        o.permissions = -1;
        std::snprintf(o.upwd_utf8, sizeof o.upwd_utf8, "%s", options.userPassword.c_str());
        // With a user password alone, it serves as the owner password too. With an owner password
        // alone, the user password stays empty and the file opens without asking.
        std::snprintf(o.opwd_utf8, sizeof o.opwd_utf8, "%s",
                      (options.ownerPassword.empty() ? options.userPassword : options.ownerPassword).c_str());
    }
    mImpl->document.impl().saveWith(path, o);
}

}  // namespace pdflib
