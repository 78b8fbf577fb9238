// A picture's digest tells apart every two pictures that write different images and
// no two that write the same, however its stripes are shared between threads.
#include "platform/pdflib/writing/PdfPictureDigest.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

using pdflib::detail::PictureDigest;
using pdflib::detail::PictureDigester;

namespace {

// Rows of white paper with a few marks: most blocks are one value, some are not.
QImage page(int w, int h, QImage::Format format = QImage::Format_RGB888)
{
    QImage img(w, h, format);
    img.fill(Qt::white);
    for (int y = 5; y < h; y += 37)
        for (int x = 3; x < w; x += 11)
            img.setPixel(x, y, qRgb((x * 7) & 255, (y * 3) & 255, 40));
    return img;
}

QImage deepCopy(const QImage &img)
{
    QImage copy(img.width(), img.height(), img.format());
    copy.setColorTable(img.colorTable());
    for (int y = 0; y < img.height(); ++y)
        std::memcpy(copy.scanLine(y), img.constScanLine(y), size_t(img.bytesPerLine()));
    return copy;
}

// A row of two blocks of 16 bytes: paper and a block of marks, or the other way round.
// Where nothing said which blocks repeat the paper, both would hash as the marks alone.
QImage blocksRow(bool paperFirst)
{
    QImage img(8, 1, QImage::Format_RGB32);
    img.fill(Qt::white);
    for (int x = 0; x < 4; ++x)
        img.setPixel(paperFirst ? 4 + x : x, 0, qRgb(10 * x, 200, 30));
    return img;
}

}  // namespace

TEST(PictureDigest, TellsApartWhatWritesOtherImagesAndNothingElse)
{
    struct Case {
        const char *what;
        std::function<QImage()> a, b;
        bool same;
    };
    const QImage base = page(600, 500);  // several stripes
    const std::vector<Case> cases = {
        {"a copy of its pixels", [&] { return base; }, [&] { return deepCopy(base); }, true},
        {"one pixel in the last row",
         [&] { return base; },
         [&] {
             QImage b = deepCopy(base);
             b.setPixel(599, 499, qRgb(254, 255, 255));
             return b;
         },
         false},
        {"one pixel in a block of paper",
         [&] { return base; },
         [&] {
             QImage b = deepCopy(base);
             b.setPixel(300, 250, qRgb(255, 255, 254));
             return b;
         },
         false},
        {"the same bytes in another shape", [] { return page(40, 60); },
         [] {
             QImage b(60, 40, QImage::Format_RGB888);
             b.fill(Qt::white);
             QImage a = page(40, 60);
             // every byte of a, in rows of b's length
             const QByteArray all(reinterpret_cast<const char *>(a.constBits()), a.sizeInBytes());
             for (int y = 0; y < 40; ++y)
                 std::memcpy(b.scanLine(y), all.constData() + y * 180, 180);
             return b;
         },
         false},
        {"white in another size", [] { return page(8, 30).copy(0, 0, 8, 1); },
         [] { return page(8, 30).copy(0, 0, 4, 2); }, false},
        {"the same bytes in another format", [] { return page(50, 40, QImage::Format_RGB32); },
         [] {
             QImage b = page(50, 40, QImage::Format_RGB32);
             b.reinterpretAsFormat(QImage::Format_ARGB32);
             return b;
         },
         false},
        {"indices of other colours",
         [] {
             QImage a(20, 10, QImage::Format_Indexed8);
             a.setColorTable({qRgb(0, 0, 0), qRgb(255, 0, 0)});
             a.fill(1);
             return a;
         },
         [] {
             QImage b(20, 10, QImage::Format_Indexed8);
             b.setColorTable({qRgb(0, 0, 0), qRgb(0, 0, 255)});
             b.fill(1);
             return b;
         },
         false},
        {"paper before the marks against paper after them", [] { return blocksRow(true); },
         [] { return blocksRow(false); }, false},
        {"other bytes where rows are padded only",
         [] {
             QImage a = page(5, 3);  // 15 bytes of pixels, 16 a row
             for (int y = 0; y < 3; ++y)
                 a.scanLine(y)[15] = 0;
             return a;
         },
         [] {
             QImage b = page(5, 3);
             for (int y = 0; y < 3; ++y)
                 b.scanLine(y)[15] = 77;
             return b;
         },
         true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QImage a = c.a(), b = c.b();
        ASSERT_FALSE(a.isNull());
        ASSERT_FALSE(b.isNull());
        EXPECT_EQ(PictureDigester::digestHere(a) == PictureDigester::digestHere(b), c.same);
    }
}

TEST(PictureDigest, ThreadsHandBackThePicturesInOrderWithTheDigestMadeOnOne)
{
    // Pictures of one stripe and of many, some again: the threads take stripes of
    // several pictures at once.
    std::vector<QImage> pictures;
    for (int i = 0; i < 12; ++i) {
        QImage p = page(300 + 97 * (i % 4), 200 + 150 * (i % 3));
        p.setPixel(i, i, qRgb(i, 0, 0));
        pictures.push_back(i % 5 == 4 ? pictures[size_t(i - 3)] : p);
    }
    ASSERT_GT(PictureDigester::stripesOf(pictures[11]), 2);
    for (const int threads : {0, 1, 4}) {
        SCOPED_TRACE(threads);
        PictureDigester digester(threads);
        for (const QImage &p : pictures)
            digester.add(p);
        EXPECT_EQ(digester.inFlight(), pictures.size());
        for (const QImage &p : pictures) {
            PictureDigester::Result r = digester.takeOldest();
            EXPECT_TRUE(r.failure.empty()) << r.failure;
            EXPECT_EQ(r.picture.cacheKey(), p.cacheKey());
            EXPECT_TRUE(r.digest == PictureDigester::digestHere(p));
        }
        EXPECT_EQ(digester.inFlight(), 0u);
        EXPECT_EQ(digester.bytesInFlight(), 0u);
    }
}
