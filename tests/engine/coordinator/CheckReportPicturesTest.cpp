// A check's report pictures of a pair, made beside its difference: PDF 2's picture is
// taken for PDF 1's only where every pixel is alike.
#include "engine/coordinator/CheckReportPictures.h"
#include "engine/difference/DifferenceComposition.h"

#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// Draws sparse dark pixels on white: each seventh row has one every 13 columns, from a start that
// shifts with the row (column 0 in row 0, 21 % 11 = 10 in row 7). Pixel (0, 0) is therefore dark.
QImage page(int w, int h, QImage::Format format)
{
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int y = 0; y < h; y += 7)
        for (int x = (y * 3) % 11; x < w; x += 13)
            img.setPixel(x, y, qRgb(20, 30, 40));
    return img.convertToFormat(format);
}

}  // namespace

TEST(CheckReportPictures, PicturesAreAlikeOnlyWithEveryPixelAlike)
{
    const QImage tall = page(613, 900, QImage::Format_RGB32);
    // Rows of three-byte pixels are padded to four bytes: what pads them is no pixel.
    QImage padded = page(613, 40, QImage::Format_RGB888);
    QImage paddedOther = padded.copy();
    // A row holds 613 * 3 = 1839 bytes of pixels, padded to 1840, so the byte at index 1839
    // belongs to no pixel. Without padding the flip below would land in the next row's first
    // pixel.
    ASSERT_GT(padded.bytesPerLine(), 613 * 3);
    paddedOther.bits()[613 * 3] ^= 0xFF;
    struct Case {
        std::string name;
        std::function<QImage(const QImage &)> second;
        bool alike;
    };
    // Another size, another format or a null second picture counts as unlike too, even where the
    // colours shown are equal.
    const Case cases[] = {
        {"the one picture", [](const QImage &a) { return a; }, true},
        {"a copy of its own", [](const QImage &a) { return a.copy(); }, true},
        {"the last pixel changed",
         [](const QImage &a) {
             QImage b = a.copy();
             b.setPixel(b.width() - 1, b.height() - 1, qRgb(20, 30, 41));
             return b;
         },
         false},
        {"the first pixel changed",
         [](const QImage &a) {
             QImage b = a.copy();
             b.setPixel(0, 0, qRgb(254, 255, 255));
             return b;
         },
         false},
        {"a row shorter", [](const QImage &a) { return a.copy(0, 0, a.width(), a.height() - 1); }, false},
        {"another form of the same pixels", [](const QImage &a) { return a.convertToFormat(QImage::Format_ARGB32); },
         false},
        {"none", [](const QImage &) { return QImage(); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(modCheckReportPictures::samePixels(tall, c.second(tall)), c.alike);
    }
    // Two null pictures are not taken as alike, though nothing tells them apart.
    EXPECT_FALSE(modCheckReportPictures::samePixels(QImage(), QImage()));
    EXPECT_TRUE(modCheckReportPictures::samePixels(padded, paddedOther));
}

TEST(CheckReportPictures, TheComposedPictureIsTheCompositionsAndAFailedDifferenceGetsNone)
{
    const QImage pic1 = page(120, 160, QImage::Format_RGB32);
    QImage pic2 = pic1.copy();
    // Row 80 is not a multiple of 7, so this pixel was white and becomes the single one that
    // differs, in line with the count of 1 and the share of 1 / 19200 passed below.
    pic2.setPixel(60, 80, qRgb(200, 0, 0));
    QImage diff(120, 160, QImage::Format_RGB32);
    diff.fill(Qt::white);
    diff.setPixel(60, 80, qRgb(255, 0, 0));
    const clsPDFDifferenceParams params;

    clsRasterizationResult r(ResultType::kCheckDifference, diff, "3", 0, nullptr, 1.0 / (120 * 160), 1);
    const clsRasterizationResult made = modCheckReportPictures::withReportPictures(r, pic1, pic2, params, 1.0);
    EXPECT_FALSE(made.mSamePictures);
    ASSERT_FALSE(made.mComposedPic.isNull());
    EXPECT_TRUE(made.mComposedPic == modDifference::getCombineDiffPicWithPDFPics(pic1, pic2, diff, params, 1.0));
    EXPECT_TRUE(made.mPic == diff);
    // The same result, with its marked pixel, goes in again: the flag follows from the two page
    // pictures, not from the difference.
    EXPECT_TRUE(modCheckReportPictures::withReportPictures(r, pic1, pic1.copy(), params, 1.0).mSamePictures);

    // Both pages are the same picture here, so only the failure can keep the flag from being set.
    const clsRasterizationResult failed = modCheckReportPictures::withReportPictures(
        clsRasterizationResult::failure(ResultType::kCheckDifference, "3", 0), pic1, pic1, params, 1.0);
    EXPECT_TRUE(failed.mFailed);
    EXPECT_TRUE(failed.mComposedPic.isNull());
    EXPECT_FALSE(failed.mSamePictures);
}
