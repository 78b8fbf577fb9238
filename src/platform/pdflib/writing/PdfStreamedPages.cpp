#include "platform/pdflib/writing/PdfStreamedPages.h"

#include "platform/pdflib/writing/PdfDeflate.h"
#include "platform/pdflib/context/PdfHeld.h"
#include "platform/pdflib/PdfWriter.h"

#include <algorithm>

namespace pdflib::detail {

namespace {

// What is written once (the fonts, a megabyte or two) as the file ends, on this thread
// alone: level 6 takes 40 % of level 9's time for a stream 1 % longer.
constexpr int kOnceLevel = 6;

// Threads of the digest's own: hashing a picture takes a fraction of deflating it, and
// they take the stripes of every picture waiting, so a few keep up with all the deflating threads.
constexpr int kMostDigestThreads = 4;

std::string flateDictionary(size_t length)
{
    return "<</Filter/FlateDecode/Length " + std::to_string(length) + ">>";
}

}  // namespace

StreamedPages::StreamedPages(fz_context *ctx, pdf_document *doc, const std::string &path,
                             const StreamOptions &options, NameImage nameImage)
    : mCtx(ctx), mDoc(doc), mLevel(options.level), mBudget(options.bytesInFlight),
      // More pictures queued than threads take only keep the threads fed.
      mMostInFlight(size_t(std::max(1, options.threads)) * 2), mFile(path, options.hiddenStem),
      mDeflater(options.threads, options.level, options.bytesInFlight), mPicturesOnce(options.picturesOnce),
      mNameImage(std::move(nameImage)),
      mDigester(options.picturesOnce && options.threads >= 2 ? std::clamp(options.threads / 3, 1, kMostDigestThreads) : 0)
{
    detail::mu(ctx, [&] {
        pdf_obj *root = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Root));
        mPagesNum = pdf_to_num(ctx, pdf_dict_get(ctx, root, PDF_NAME(Pages)));
    });
    if (mPagesNum <= 0)
        throw PdfError("the new document has no page tree");
}

StreamedPages::~StreamedPages() = default;

std::string StreamedPages::printed(pdf_obj *obj) const
{
    fz_context *c = mCtx;
    HeldBuffer text(c);
    detail::mu(c, [&] {
        text.buf = fz_new_buffer(c, 256);
        fz_output *out = fz_new_output_with_buffer(c, text.buf);
        fz_try(c)
        {
            pdf_print_obj(c, out, obj, 1, 0);
            fz_close_output(c, out);
        }
        fz_always(c) { fz_drop_output(c, out); }
        fz_catch(c) { fz_rethrow(c); }
    });
    return std::string(reinterpret_cast<const char *>(text.data()), text.size());
}

void StreamedPages::image(const QImage &picture, const std::string &name)
{
    if (mFinished)
        throw PdfError("the document is already written");
    if (picture.isNull())
        throw PdfError("no picture to add");
    if (!mPicturesOnce) {
        deflate(picture, name);
    } else if (picture.cacheKey() == mLastKey) {
        // The same pixels by construction (a key names one picture's data, and changes
        // as it is written to): no digest to make, no memory to count.
        mWaiting.push_back(Waiting{name, true});
        while (oldestPlaceable())
            placeOldestPicture();
    } else {
        // The pictures waiting for their digests share the budget with those being
        // deflated; at least one is always let through.
        const size_t bytes = size_t(std::max<qsizetype>(0, picture.sizeInBytes()));
        while (mDigester.inFlight() > 0 &&
               (mDigester.bytesInFlight() + mDeflater.bytesInFlight() + bytes > mBudget ||
                mDigester.inFlight() >= mMostInFlight))
            placeOldestPicture();
        mDigester.add(picture);
        mWaiting.push_back(Waiting{name, false});
        mLastKey = picture.cacheKey();
        while (oldestPlaceable())
            placeOldestPicture();
    }
    while (mDeflater.oldestDone())
        writeOldestPicture();
}

void StreamedPages::placeOldestPicture()
{
    const Waiting waiting = std::move(mWaiting.front());
    mWaiting.pop_front();
    if (waiting.again) {
        mNameImage(waiting.name, mLastNum);
        return;
    }
    PictureDigester::Result r = mDigester.takeOldest();
    if (!r.failure.empty())
        throw PdfError(r.failure);
    if (const int num = mWritten.find(r.digest, r.picture.width(), r.picture.height())) {
        mNameImage(waiting.name, num);
        mLastNum = num;
        return;
    }
    deflate(r.picture, waiting.name);
    mLastNum = mPictureNums.back();
    mWritten.add(r.digest, mLastNum, r.picture.width(), r.picture.height());
}

void StreamedPages::deflate(const QImage &picture, const std::string &name)
{
    // Older pictures go out first while the new one would take the memory in flight
    // beyond its budget; at least one is always in flight.
    const size_t bytes = mDeflater.bytesOf(picture);
    while (mDeflater.inFlight() > 0 &&
           (mDeflater.bytesInFlight() + mDigester.bytesInFlight() + bytes > mBudget ||
            mDeflater.inFlight() >= mMostInFlight))
        writeOldestPicture();
    int num = 0;
    detail::mu(mCtx, [&] { num = pdf_create_object(mCtx, mDoc); });
    mNameImage(name, num);
    mDeflater.add(picture);
    mPictureNums.push_back(num);
}

void StreamedPages::writeOldestPicture()
{
    PictureDeflater::Result r = mDeflater.takeOldest();
    const int num = mPictureNums.front();
    mPictureNums.pop_front();
    if (!r.failure.empty())
        throw PdfError(r.failure);
    const std::string w = std::to_string(r.width), h = std::to_string(r.height);
    mFile.streamObject(num,
                       "<</DecodeParms<</Columns " + w +
                           "/Colors 3/Predictor 1/BitsPerComponent 8>>/Type/XObject/Subtype/Image/Filter/"
                           "FlateDecode/BitsPerComponent 8/Width " +
                           w + "/Height " + h + "/ColorSpace/DeviceRGB/Length " + std::to_string(r.stream.size) + ">>",
                       r.stream.bytes.get(), r.stream.size);
}

int StreamedPages::addPage(pdf_obj *page, const std::string &content)
{
    if (mFinished)
        throw PdfError("the document is already written");
    int pageNum = 0, contentNum = 0;
    fz_context *c = mCtx;
    pdf_document *d = mDoc;
    const int parent = mPagesNum;
    detail::mu(c, [&] {
        pageNum = pdf_create_object(c, d);
        contentNum = pdf_create_object(c, d);
        pdf_dict_put(c, page, PDF_NAME(Type), PDF_NAME(Page));
        pdf_dict_put_drop(c, page, PDF_NAME(Parent), pdf_new_indirect(c, d, parent, 0));
        pdf_dict_put_drop(c, page, PDF_NAME(Contents), pdf_new_indirect(c, d, contentNum, 0));
    });
    const Deflated stream =
        zlibDeflate(reinterpret_cast<const unsigned char *>(content.data()), content.size(), mLevel);
    // The page's pictures digested by now go to the deflating threads at once, not
    // when the next page brings its own (waiting here for the others costs more).
    while (oldestPlaceable())
        placeOldestPicture();
    mFile.streamObject(contentNum, flateDictionary(stream.size), stream.bytes.get(), stream.size);
    mFile.object(pageNum, printed(page));
    mKids.push_back(pageNum);
    return int(mKids.size()) - 1;
}

void StreamedPages::writeStored(int num)
{
    fz_context *c = mCtx;
    pdf_document *d = mDoc;
    bool inUse = false, stream = false, filtered = false;
    HeldObject obj(c);
    HeldBuffer raw(c);
    detail::mu(c, [&] {
        inUse = pdf_get_xref_entry_no_null(c, d, num)->type == 'n';
        if (!inUse)
            return;
        obj.obj = pdf_load_object(c, d, num);
        pdf_obj *ref = pdf_new_indirect(c, d, num, 0);
        fz_try(c) { stream = pdf_is_stream(c, ref); }
        fz_always(c) { pdf_drop_obj(c, ref); }
        fz_catch(c) { fz_rethrow(c); }
        if (!stream)
            return;
        filtered = pdf_dict_get(c, obj.obj, PDF_NAME(Filter)) != nullptr;
        raw.buf = pdf_load_raw_stream_number(c, d, num);
    });
    if (!inUse)
        return;
    if (!stream) {
        mFile.object(num, printed(obj.obj));
        return;
    }
    // Streams the library holds unfiltered (font programs, character maps) are
    // deflated here; filtered ones go as they are.
    Deflated deflated;
    if (!filtered)
        deflated = zlibDeflate(raw.data(), raw.size(), kOnceLevel);
    const unsigned char *data = filtered ? raw.data() : deflated.bytes.get();
    const size_t size = filtered ? raw.size() : deflated.size;
    HeldObject dict(c);
    detail::mu(c, [&] {
        dict.obj = pdf_copy_dict(c, obj.obj);
        if (!filtered)
            pdf_dict_put(c, dict.obj, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        pdf_dict_put_int(c, dict.obj, PDF_NAME(Length), int64_t(size));
    });
    mFile.streamObject(num, printed(dict.obj), data, size);
}

void StreamedPages::finish()
{
    if (mFinished)
        return;
    while (!mWaiting.empty())
        placeOldestPicture();
    while (mDeflater.inFlight() > 0)
        writeOldestPicture();
    int size = 0, root = 0, info = 0;
    fz_context *c = mCtx;
    pdf_document *d = mDoc;
    detail::mu(c, [&] {
        size = pdf_xref_len(c, d);
        pdf_obj *trailer = pdf_trailer(c, d);
        root = pdf_to_num(c, pdf_dict_get(c, trailer, PDF_NAME(Root)));
        info = pdf_to_num(c, pdf_dict_get(c, trailer, PDF_NAME(Info)));
    });
    for (int num = 1; num < size; ++num)
        if (num != mPagesNum && !mFile.written(num))
            writeStored(num);
    std::string kids;
    for (const int kid : mKids)
        kids += (kids.empty() ? "" : " ") + std::to_string(kid) + " 0 R";
    mFile.object(mPagesNum, "<</Type/Pages/Count " + std::to_string(mKids.size()) + "/Kids[" + kids + "]>>");
    mFile.finish(size, root, info);
    mFinished = true;
}

}  // namespace pdflib::detail
