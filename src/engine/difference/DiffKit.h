#pragma once
// The raw-bitmap operations and kernels the difference computation uses, in the
// form it needs them: every call either gives a bitmap or throws, so a missing
// result ends the step that asked for it at once.
#include "platform/rawbitmap/RawBitmap.h"

#include <QColor>
#include <QImage>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

namespace modDifference::kit {

using Bitmap = std::unique_ptr<qv::RawBitmap>;

// Raised where a step has no bitmap to go on with.
class MissingBitmap : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A raw bitmap over the picture's pixels. The bitmap reads the picture's memory
// (kept alive by `keep`) and must never be written: pictures are shared.
Bitmap viewOf(const QImage &picture, QImage &keep);
// A raw bitmap of its own with the picture's pixels (for work in place).
Bitmap copyOf(const QImage &picture);
// A new picture of the bitmap's pixels.
QImage toPicture(const qv::RawBitmap &bitmap);
QImage toPicture(Bitmap bitmap);

// Grey (Rec. 601 luma; white stays white), then the four-byte page format.
Bitmap greyscale(const qv::RawBitmap &source);
// Grey, left in the kit's one-channel grey format (with alpha when the source
// has one). The comparer reads it exactly as it reads the four-byte grey copy
// (each grey value as red, green and blue), so the worker spares itself the
// conversion: two passes over each page.
Bitmap greyscaleForComparison(const qv::RawBitmap &source);
// The fill laid over the source from the top-left corner at the given opacity,
// multiplying channel by channel: white fill leaves the source unchanged.
Bitmap blend(const qv::RawBitmap &source, const qv::RawBitmap &fill, double opacity);
// Red, green and blue of every pixel replaced through the tables.
void mapInPlace(qv::RawBitmap &bitmap, const std::vector<std::uint8_t> &red,
                const std::vector<std::uint8_t> &green, const std::vector<std::uint8_t> &blue);
// Shrinks by area averaging (bilinear when enlarging); throws for a side of 0.
Bitmap bilinearScale(const qv::RawBitmap &source, std::int64_t width, std::int64_t height);

// The plug-in comparer: changed pixels in `found`, others in `notFound`.
struct Comparison {
    Bitmap mask;  // format 3 (red, green, blue); never null
    std::int64_t changedPixels = 0;
};
Comparison compare(const qv::RawBitmap &a, const qv::RawBitmap &b, std::int64_t tolerance,
                   QColor found, QColor notFound);
// The changed pixels only, counted as compare counts them, with no mask made.
std::int64_t countChanged(const qv::RawBitmap &a, const qv::RawBitmap &b, std::int64_t tolerance);
// Counts as countChanged does and leaves every pixel of both bitmaps white (0xFF
// bytes), telling the block cache so: for page pictures nothing looks at again, whose
// memory the next pages are then drawn on without a clear. The white goes in a few
// rows at a time, as soon as they are counted, while the count's reads hold them
// in the cache, and only on the lines a page drew on: the others are not written.
std::int64_t countChangedLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t tolerance);
// The same for two bands of pictures counted on the calling thread, without telling
// the block cache: the next band is drawn into them without a clear, and the caller
// tells the cache once the last is counted. Bands of three-byte pixels without gaps
// between rows (RGB24, as the pages are drawn) count as their four-byte pictures do.
std::int64_t countBandLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t tolerance);
// Columns [x0, x1) of one row; none where x0 >= x1.
struct Columns {
    std::int32_t x0 = 0, x1 = 0;
};
// The same where only `inked` (a row of columns for each row of the bands) may hold
// other pixels than white in either band: the rest is white in both, and is neither
// read nor written. On a page of text that is its margins and the gaps between lines,
// which its drawing did not touch: the lines the cache holds least.
std::int64_t countBandLeavingWhite(qv::RawBitmap &a, qv::RawBitmap &b, std::int64_t tolerance,
                                   const std::vector<Columns> &inked);

// The plug-in blur, one object for several bitmaps so its tables are built once.
class Blur {
public:
    explicit Blur(int radius);
    ~Blur();
    Blur(const Blur &) = delete;
    Blur &operator=(const Blur &) = delete;
    Bitmap apply(const qv::RawBitmap &source);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

}  // namespace modDifference::kit
