// Content, and single streams, decoded at once with libdeflate.
//
// MuPDF inflates a stream through zlib a few kilobytes at a time; for a heavy page that
// costs about as much as reading the decoded content. libdeflate inflates the whole
// stream in one call several times faster, checksum included. Only the plain cases
// are taken (no filter, or /FlateDecode alone without parameters; a clean stream):
// everything else, and anything that does not decode cleanly, is left to MuPDF, so
// its messages and its repairs stay as they were.
#include "platform/pdflib/drawing/PdfContentAtOnce.h"

#include "platform/pdflib/drawing/PdfContentTokens.h"
#include "platform/pdflib/context/PdfHeld.h"

#include <libdeflate.h>

#include <algorithm>
#include <cstring>

namespace pdflib::detail {

namespace {

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};

enum class Coding { None, Flate, Other };

// Called inside mu().
Coding codingOf(fz_context *ctx, pdf_obj *stream)
{
    if (pdf_dict_get(ctx, stream, PDF_NAME(DecodeParms)) || pdf_dict_get(ctx, stream, PDF_NAME(DP)) ||
        pdf_dict_get(ctx, stream, PDF_NAME(F)))
        return Coding::Other;
    pdf_obj *filter = pdf_dict_get(ctx, stream, PDF_NAME(Filter));
    if (!filter)
        return Coding::None;
    if (pdf_is_array(ctx, filter)) {
        if (pdf_array_len(ctx, filter) != 1)
            return Coding::Other;
        filter = pdf_array_get(ctx, filter, 0);
    }
    return pdf_name_eq(ctx, filter, PDF_NAME(FlateDecode)) ? Coding::Flate : Coding::Other;
}

// Output that grows, with `slack` spare bytes kept after whatever is written.
class Output {
public:
    Output(size_t slack, size_t maxSize) : mSlack(slack), mMax(maxSize) {}

    // Room for at least n more bytes; false beyond the limit.
    bool reserve(size_t n)
    {
        if (n > left())
            return false;
        const size_t needed = mSize + n + mSlack;
        if (needed <= mCapacity)
            return true;
        const size_t capacity = std::max(needed, std::min(mCapacity * 2, mMax + mSlack));
        auto grown = std::make_unique_for_overwrite<unsigned char[]>(capacity);
        if (mSize)
            std::memcpy(grown.get(), mBytes.get(), mSize);
        mBytes = std::move(grown);
        mCapacity = capacity;
        return true;
    }
    size_t left() const { return mMax - std::min(mMax, mSize); }
    unsigned char *end() { return mBytes.get() + mSize; }
    size_t room() const { return mCapacity - mSize - mSlack; }
    void wrote(size_t n) { mSize += n; }
    void append(const unsigned char *data, size_t n)
    {
        std::memcpy(end(), data, n);
        mSize += n;
    }
    DecodedContent take() { return {std::move(mBytes), mSize}; }

private:
    std::unique_ptr<unsigned char[]> mBytes;
    size_t mSize = 0, mCapacity = 0;
    const size_t mSlack, mMax;
};

// Inflates a zlib stream after what `out` holds; false unless it is clean: a stream
// that decodes whole, with its checksum, followed by nothing but white space.
bool inflateInto(libdeflate_decompressor *d, const unsigned char *in, size_t size, Output &out)
{
    size_t guess = std::max<size_t>(size * 16, 64 * 1024);
    for (;;) {
        out.reserve(std::min(guess, out.left()));
        size_t read = 0, written = 0;
        const libdeflate_result r = libdeflate_zlib_decompress_ex(d, in, size, out.end(), out.room(), &read, &written);
        if (r == LIBDEFLATE_INSUFFICIENT_SPACE) {
            if (out.room() >= out.left())
                return false;  // beyond the limit
            guess = out.room() * 4;
            continue;
        }
        if (r != LIBDEFLATE_SUCCESS)
            return false;
        for (size_t i = read; i < size; ++i)
            if (kByteClasses[in[i]] != kWhite)
                return false;
        out.wrote(written);
        return true;
    }
}

}  // namespace

std::optional<DecodedContent> decodeContentAtOnce(fz_context *ctx, pdf_obj *contents, size_t slack, size_t maxSize)
{
    bool array = false, plain = true;
    int parts = 1;
    mu(ctx, [&] {
        array = pdf_is_array(ctx, contents);
        if (array)
            parts = pdf_array_len(ctx, contents);
        for (int i = 0; i < parts && plain; ++i) {
            pdf_obj *part = array ? pdf_array_get(ctx, contents, i) : contents;
            plain = pdf_is_stream(ctx, part) && codingOf(ctx, part) != Coding::Other;
        }
    });
    if (!plain)
        return std::nullopt;
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    Output out(slack, maxSize);
    if (!d || !out.reserve(0))  // the slack is there even for empty content
        return std::nullopt;
    for (int i = 0; i < parts; ++i) {
        HeldBuffer raw(ctx);
        Coding coding = Coding::Other;
        unsigned char *data = nullptr;
        size_t size = 0;
        try {
            mu(ctx, [&] {
                pdf_obj *part = array ? pdf_array_get(ctx, contents, i) : contents;
                coding = codingOf(ctx, part);
                raw.buf = pdf_load_raw_stream(ctx, part);
                size = fz_buffer_storage(ctx, raw.buf, &data);
            });
        } catch (const PdfError &) {
            return std::nullopt;  // MuPDF's own reading says what is wrong
        }
        if (coding == Coding::Flate) {
            if (!inflateInto(d.get(), data, size, out))
                return std::nullopt;
        } else {
            if (!out.reserve(size))
                return std::nullopt;
            out.append(data, size);
        }
        // MuPDF follows every part of an array with a space.
        if (array) {
            if (!out.reserve(1))
                return std::nullopt;
            const unsigned char space = ' ';
            out.append(&space, 1);
        }
    }
    return out.take();
}

bool decodeStreamAtOnce(fz_context *ctx, pdf_document *doc, int num, pdf_obj *dict, size_t maxSize,
                        StreamAtOnce &out)
{
    Coding coding = Coding::Other;
    int64_t length = 0;
    try {
        mu(ctx, [&] {
            coding = codingOf(ctx, dict);
            length = pdf_to_int64(ctx, pdf_dict_get(ctx, dict, PDF_NAME(Length)));
        });
        if (coding == Coding::Other || length < 0 || uint64_t(length) > maxSize)
            return false;
        mu(ctx, [&] { out.stored.buf = pdf_load_raw_stream_number(ctx, doc, num); });
    } catch (const PdfError &) {
        return false;
    }
    if (out.stored.size() > maxSize)
        return false;
    if (coding == Coding::None)
        return true;
    const std::unique_ptr<libdeflate_decompressor, DecompressorDeleter> d(libdeflate_alloc_decompressor());
    Output inflated(0, maxSize);
    if (!d || !inflated.reserve(0) || !inflateInto(d.get(), out.stored.data(), out.stored.size(), inflated))
        return false;
    out.inflated = inflated.take();
    out.wasInflated = true;
    return true;
}

}  // namespace pdflib::detail
