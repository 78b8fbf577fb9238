// A picture's stream made by the report's deflate threads is the one made on the
// caller's thread, and it holds the picture's samples, whether the picture went whole
// or in pieces and whatever its format.
#include "platform/pdflib/writing/PdfPictureDeflater.h"

#include "ZlibInflated.h"

#include <QByteArray>
#include <QImage>
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

QByteArray inflated(const pdflib::detail::Deflated &stream, size_t expected)
{
    return support::zlibInflated(stream.bytes.get(), stream.size, expected);
}

}  // namespace

// A picture too large for half the threads to hold one each within the budget goes in pieces.
// Whole ones of other sizes one after the other are deflated in the memory the threads
// kept from the ones before.
TEST(PictureDeflaterThreads, APictureDeflatedOnManyThreadsIsTheStreamMadeOnOne)
{
    using pdflib::detail::PictureDeflater;
    std::mt19937 random(11);
    std::vector<QImage> pictures;
    for (const QImage::Format f : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGB888}) {
        QImage img(700, 900, f);  // several pieces
        img.fill(Qt::white);
        for (int i = 0; i < 4000; ++i)
            img.setPixel(int(random() % 700), int(random() % 900), qRgb(int(random() % 256), 20, 200));
        pictures.push_back(img);
    }
    pictures.push_back(pictures[0].copy(0, 0, 300, 40));
    pictures.push_back(pictures[1].copy(0, 0, 700, 1));
    pictures.push_back(pictures[2]);
    // Whole while the budget holds a picture for every second one of the five threads.
    const size_t large = size_t(700) * 900 * 7 * 5 / 2;
    for (const size_t budget : {large, large - 1}) {
        PictureDeflater threads(5, 2, budget);
        EXPECT_EQ(threads.wayFor(pictures[0]), budget == large ? PictureDeflater::Way::Whole : PictureDeflater::Way::Pieces);
        for (const QImage &p : pictures)
            threads.add(p);
        for (const QImage &p : pictures) {
            const PictureDeflater::Result many = threads.takeOldest(),
                                          one = PictureDeflater::deflateHere(p, threads.wayFor(p), 2);
            ASSERT_TRUE(many.failure.empty()) << many.failure;
            ASSERT_EQ(many.stream.size, one.stream.size) << "format " << int(p.format()) << ", budget " << budget;
            EXPECT_EQ(0, std::memcmp(many.stream.bytes.get(), one.stream.bytes.get(), one.stream.size));
            const QImage rgb = p.convertToFormat(QImage::Format_RGB888);
            QByteArray samples;
            for (int y = 0; y < rgb.height(); ++y)
                samples.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
            EXPECT_EQ(inflated(many.stream, size_t(samples.size())), samples)
                << "format " << int(p.format()) << ", budget " << budget;
        }
        // Every picture taken back: nothing of them is counted any more.
        EXPECT_EQ(threads.inFlight(), 0u);
        EXPECT_EQ(threads.bytesInFlight(), 0u) << "budget " << budget;
    }
}

// Every width's samples, those of the few pixels at a row's end among them, whole and in pieces.
TEST(PictureDeflaterThreads, EveryWidthsSamplesAreThePicturesPixels)
{
    using pdflib::detail::PictureDeflater;
    std::mt19937 random(5);
    for (const int width : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 701}) {
        SCOPED_TRACE(width);
        QImage img(width, 40, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, qRgb(int(random() % 256), int(random() % 256), int(random() % 256)));
        const QImage rgb = img.convertToFormat(QImage::Format_RGB888);
        QByteArray samples;
        for (int y = 0; y < rgb.height(); ++y)
            samples.append(reinterpret_cast<const char *>(rgb.constScanLine(y)), rgb.width() * 3);
        for (const PictureDeflater::Way way : {PictureDeflater::Way::Whole, PictureDeflater::Way::Pieces}) {
            const PictureDeflater::Result r = PictureDeflater::deflateHere(img, way, 2);
            ASSERT_TRUE(r.failure.empty()) << r.failure;
            EXPECT_EQ(inflated(r.stream, size_t(samples.size())), samples);
        }
    }
}
