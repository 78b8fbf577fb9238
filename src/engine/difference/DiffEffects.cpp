// STAND-IN, to be folded into the raw-bitmap layer (qv_rawbitmap): the picture
// converter and the grey, blend, map and scale effects as the difference
// computation needs them, until the layer's own land.
#include "engine/difference/DiffKit.h"

#include "platform/rawbitmap/PixelConvert.h"
#include "platform/rawbitmap/RowRunner.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

namespace modDifference::kit {

namespace {

using qv::RawBitmap;
using qv::RawBitmapFormat;

// The pixels start uninitialised, so a caller must write every byte of each row, alpha included.
// Failure throws, so the result is never null.
Bitmap make(std::int64_t w, std::int64_t h, RawBitmapFormat f)
{
    std::string error;
    Bitmap b = RawBitmap::create(w, h, f, 0, &error, RawBitmap::Init::Uninitialised);
    if (!b)
        throw MissingBitmap(error.empty() ? std::string("a bitmap cannot be made") : error);
    return b;
}

// QImage reads 32-bit pixels as whole words; a start or stride off a multiple of 4 sends toPicture
// to its copying path.
bool aligned(const void *p, std::int64_t rowBytes)
{
    return (reinterpret_cast<std::uintptr_t>(p) % 4) == 0 && rowBytes % 4 == 0;
}

// Cleanup callback for a QImage that took a bitmap over; it deletes the whole RawBitmap, and the
// pixels with it.
void freeBitmap(void *bitmap)
{
    delete static_cast<RawBitmap *>(bitmap);
}

// Red, green and blue positions of a pixel; grey formats name one channel three times.
struct Rgb {
    // Byte offsets within one pixel; a is negative when the format has no alpha.
    int r, g, b, a;
};
// The effects address channels as single bytes and expect red, green and blue, so other depths and
// CMYK are refused. They call this before starting any bands, so the exception leaves from the
// calling code and not from inside a band.
Rgb positionsOf(const RawBitmap &b)
{
    const auto &i = b.info();
    if (i.depth != 8 || i.colorSpace == qv::ColorSpaceCMYK)
        throw MissingBitmap("unsupported pixel format for this effect");
    return {i.red, i.green, i.blue, i.alpha};
}

}  // namespace

// Gives a bitmap that borrows its pixels from keep. The caller must hold keep, unchanged, for as
// long as the bitmap is used; a temporary would leave it pointing at freed memory.
Bitmap viewOf(const QImage &picture, QImage &keep)
{
    if (picture.isNull())
        throw MissingBitmap("no picture");
    switch (picture.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_RGB32:
    case QImage::Format_RGB888:
        keep = picture;
        break;
    default:
        keep = picture.convertToFormat(QImage::Format_ARGB32);
        break;
    }
    if (keep.isNull())
        throw MissingBitmap("the picture cannot be converted");
    const RawBitmapFormat f =
        keep.format() == QImage::Format_RGB888 ? RawBitmapFormat::RGB24 : RawBitmapFormat::PageBGRA32;
    std::string error;
    // Reads the picture's own memory: no detach, and nothing writes through it.
    Bitmap b = RawBitmap::wrap(const_cast<std::uint8_t *>(keep.constBits()), keep.width(), keep.height(),
                               keep.bytesPerLine(), f, &error);
    if (!b)
        throw MissingBitmap(error);
    return b;
}

// Use this when the pixels are to be changed: the clone no longer refers to the picture or to the
// local keep.
Bitmap copyOf(const QImage &picture)
{
    QImage keep;
    Bitmap view = viewOf(picture, keep);
    std::string error;
    Bitmap b = view->clone(&error);
    if (!b)
        throw MissingBitmap(error);
    return b;
}

// Hands the bitmap's memory to the picture when format and alignment permit, and otherwise copies.
// Taking the bitmap by value makes the caller give it up in both cases.
QImage toPicture(Bitmap bitmap)
{
    if (!bitmap)
        throw MissingBitmap("no bitmap");
    QImage::Format qf = QImage::Format_Invalid;
    if (bitmap->Format() == RawBitmapFormat::PageBGRA32)
        qf = QImage::Format_ARGB32;
    else if (bitmap->Format() == RawBitmapFormat::RGB24)
        qf = QImage::Format_RGB888;
    if (qf == QImage::Format_Invalid || !aligned(bitmap->data(), bitmap->RowBytes()))
        return toPicture(*bitmap);
    // The picture takes the bitmap's memory over: no copy.
    RawBitmap *raw = bitmap.get();
    QImage img(raw->data(), int(raw->Width()), int(raw->Height()), qsizetype(raw->RowBytes()), qf, freeBitmap,
               raw);
    // bitmap has not been released yet, so it is still valid for the copy and is freed normally
    // afterwards.
    if (img.isNull())
        return toPicture(*bitmap);
    bitmap.release();
    return img;
}

// Always yields ARGB32: convertPixels writes through a bitmap wrapped around the picture's memory,
// whatever format the source has.
QImage toPicture(const qv::RawBitmap &bitmap)
{
    QImage img(int(bitmap.Width()), int(bitmap.Height()), QImage::Format_ARGB32);
    if (img.isNull())
        throw MissingBitmap("the picture cannot be made");
    std::string error;
    Bitmap wrapped = RawBitmap::wrap(img.bits(), img.width(), img.height(), img.bytesPerLine(),
                                     RawBitmapFormat::PageBGRA32, &error);
    if (!wrapped)
        throw MissingBitmap(error);
    qv::convertPixels(bitmap, *wrapped);
    return img;
}

// Writes one luma value into blue, green and red, so the result is grey but still has four bytes
// per pixel. Bands write only their own rows of out, so they need no locking and may run in any
// order.
Bitmap greyscale(const qv::RawBitmap &source)
{
    const Rgb s = positionsOf(source);
    const int sp = source.PixelBytes();
    Bitmap out = make(source.Width(), source.Height(), RawBitmapFormat::PageBGRA32);
    const std::int64_t w = source.Width();
    qv::runBanded(source.Height(), w, [&](std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::uint8_t *in = source.row(y);
            std::uint8_t *o = out->row(y);
            for (std::int64_t x = 0; x < w; ++x) {
                const std::uint8_t *p = in + x * sp;
                const std::uint8_t v = std::uint8_t(qv::lumaRec601(p[s.r], p[s.g], p[s.b]));
                o[4 * x + 0] = v;
                o[4 * x + 1] = v;
                o[4 * x + 2] = v;
                // Source alpha is carried over; a format without alpha becomes opaque. The byte
                // must be written either way, since out starts uninitialised.
                o[4 * x + 3] = s.a >= 0 ? p[s.a] : 255;
            }
        }
    });
    out->copyMetadataFrom(source);
    return out;
}

// Multiplies the fill into a clone of the source, so the result has the source's size and format,
// and its alpha is unchanged.
Bitmap blend(const qv::RawBitmap &source, const qv::RawBitmap &fill, double opacity)
{
    const Rgb s = positionsOf(source);
    const Rgb f = positionsOf(fill);
    std::string error;
    Bitmap out = source.clone(&error);
    if (!out)
        throw MissingBitmap(error);
    // Opacity becomes a whole number of 256ths, so the pixel loop needs no floating point: 0.5
    // gives 128 and 1.0 gives 256. Values outside 0..1 are clamped.
    const int o256 = int(std::lround(std::clamp(opacity, 0.0, 1.0) * 256.0));
    // Only the overlap from the top left corner is blended. With a 100 x 80 source and a 60 x 90
    // fill that is 60 x 80, and the rest keeps the source's pixels.
    const std::int64_t w = std::min(source.Width(), fill.Width());
    const std::int64_t h = std::min(source.Height(), fill.Height());
    const int sp = source.PixelBytes();
    const int fp = fill.PixelBytes();
    qv::runBanded(h, w, [&](std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y < y1; ++y) {
            std::uint8_t *o = out->row(y);
            const std::uint8_t *in = fill.row(y);
            for (std::int64_t x = 0; x < w; ++x) {
                std::uint8_t *d = o + x * sp;
                const std::uint8_t *q = in + x * fp;
                const int c[3] = {s.r, s.g, s.b};
                const int k[3] = {f.r, f.g, f.b};
                for (int i = 0; i < 3; ++i) {
                    // Multiply: white fill leaves the source, darker fill darkens it.
                    const int sv = d[c[i]];
                    // Adding 127 rounds the division to the nearest value. Source 200 under fill
                    // 128 gives (25600 + 127) / 255 = 100; at half opacity the next line makes 200
                    // + ((-100 * 128) >> 8) = 150. As m never exceeds sv, the result stays within
                    // 0..sv.
                    const int m = (sv * q[k[i]] + 127) / 255;
                    d[c[i]] = std::uint8_t(sv + (((m - sv) * o256) >> 8));
                }
            }
        }
    });
    return out;
}

// Replaces each colour byte by its entry in that channel's table and leaves alpha alone. It writes
// to the bitmap it is given, so pass an owned one, not a view of a QImage.
void mapInPlace(qv::RawBitmap &bitmap, const std::vector<std::uint8_t> &red, const std::vector<std::uint8_t> &green,
                const std::vector<std::uint8_t> &blue)
{
    // A byte can index up to 255, so with 256 entries the lookups below need no bounds check.
    if (red.size() < 256 || green.size() < 256 || blue.size() < 256)
        throw MissingBitmap("a channel table is short");
    const Rgb s = positionsOf(bitmap);
    const int sp = bitmap.PixelBytes();
    const std::int64_t w = bitmap.Width();
    qv::runBanded(bitmap.Height(), w, [&](std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y < y1; ++y) {
            std::uint8_t *row = bitmap.row(y);
            for (std::int64_t x = 0; x < w; ++x) {
                std::uint8_t *p = row + x * sp;
                // All three lookups finish before the first write, because in grey formats the
                // positions coincide and a write would alter the next lookup.
                const std::uint8_t r = red[p[s.r]], g = green[p[s.g]], b = blue[p[s.b]];
                p[s.r] = r;
                p[s.g] = g;
                p[s.b] = b;
            }
        }
    });
}

// Scales the width first and the height second, keeping fractions between the passes and rounding
// once at the end. The result is opaque BGRA whatever the source format; source alpha is neither
// kept nor used as a weight.
Bitmap bilinearScale(const qv::RawBitmap &source, std::int64_t width, std::int64_t height)
{
    if (width < 1 || height < 1)
        throw MissingBitmap("a side of the scaled bitmap is 0");
    const Rgb s = positionsOf(source);
    const int sp = source.PixelBytes();
    // Area averaging, separable: each target pixel weighs the source pixels it
    // covers by the share of them it covers.
    struct Tap {
        std::int64_t first;
        std::vector<double> weights;
    };
    // Lists for each target pixel the source pixels it covers and their shares, which add up to 1.
    // From 5 to 2 the step is 2.5: target 0 covers 0..2.5 with weights 0.4, 0.4, 0.2, and target 1
    // starts at source pixel 2 with 0.2, 0.4, 0.4. Enlarging 2 to 4 gives each target a single
    // source pixel of weight 1, so pixels are repeated.
    auto taps = [](std::int64_t from, std::int64_t to) {
        std::vector<Tap> t(static_cast<size_t>(to));
        const double step = double(from) / double(to);
        for (std::int64_t i = 0; i < to; ++i) {
            const double a = i * step, b = (i + 1) * step;
            const std::int64_t first = std::int64_t(std::floor(a));
            // The pixel holding the end b is the last one covered. The bound from - 1 matters for
            // the final target, where rounding in b could otherwise reach one pixel past the
            // source.
            const std::int64_t last = std::min<std::int64_t>(from - 1, std::int64_t(std::ceil(b)) - 1);
            t[size_t(i)].first = first;
            for (std::int64_t j = first; j <= last; ++j)
                t[size_t(i)].weights.push_back((std::min(b, double(j + 1)) - std::max(a, double(j))) / step);
        }
        return t;
    };
    const auto tx = taps(source.Width(), width);
    const auto ty = taps(source.Height(), height);
    // Horizontal pass into rows of doubles, then vertical.
    std::vector<double> mid(size_t(source.Height() * width * 3));
    // mid holds source height x target width x 3 doubles: 3300 rows scaled to 1000 columns take
    // about 79 MB. Each band fills only its own rows of it.
    qv::runBanded(source.Height(), source.Width(), [&](std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::uint8_t *row = source.row(y);
            double *m = mid.data() + y * width * 3;
            for (std::int64_t x = 0; x < width; ++x) {
                double r = 0, g = 0, b = 0;
                const Tap &t = tx[size_t(x)];
                for (size_t k = 0; k < t.weights.size(); ++k) {
                    const std::uint8_t *p = row + (t.first + std::int64_t(k)) * sp;
                    r += p[s.r] * t.weights[k];
                    g += p[s.g] * t.weights[k];
                    b += p[s.b] * t.weights[k];
                }
                m[3 * x] = r;
                m[3 * x + 1] = g;
                m[3 * x + 2] = b;
            }
        }
    });
    Bitmap out = make(width, height, RawBitmapFormat::PageBGRA32);
    // Rounds to nearest; the clamp absorbs weight sums that floating point leaves slightly off 1.
    auto channel = [](double v) { return std::uint8_t(std::clamp<long>(std::lround(v), 0, 255)); };
    // Runs after the whole horizontal pass, because one target row draws on several rows of mid.
    for (std::int64_t y = 0; y < height; ++y) {
        const Tap &t = ty[size_t(y)];
        std::uint8_t *o = out->row(y);
        for (std::int64_t x = 0; x < width; ++x) {
            double r = 0, g = 0, b = 0;
            for (size_t k = 0; k < t.weights.size(); ++k) {
                // Steps down one column of mid: t.first + k selects the source row, x the column
                // that is already scaled.
                const double *m = mid.data() + ((t.first + std::int64_t(k)) * width + x) * 3;
                r += m[0] * t.weights[k];
                g += m[1] * t.weights[k];
                b += m[2] * t.weights[k];
            }
            // mid stores red, green, blue, while the output is in BGRA order, so red goes to byte
            // 2 and blue to byte 0.
            o[4 * x + 2] = channel(r);
            o[4 * x + 1] = channel(g);
            o[4 * x + 0] = channel(b);
            o[4 * x + 3] = 255;
        }
    }
    return out;
}

}  // namespace modDifference::kit
