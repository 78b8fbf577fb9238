// A picture's stream made in pieces inflates, with zlib's own reader, to exactly the
// samples it was made of, wherever the pieces are cut and whatever the samples hold.
#include "platform/pdflib/writing/PdfPictureFlate.h"

#include "ZlibInflated.h"

#include <QByteArray>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace {

using pdflib::detail::FlatePiece;

// Adler-32 by its definition.
uint32_t adler32(const unsigned char *p, size_t n)
{
    // An empty run sums to 1, as the loop leaves a at 1 and b at 0. Reducing at each byte keeps
    // both below 65521, so neither addition overflows and b fits the upper 16 bits.
    uint32_t a = 1, b = 0;
    for (size_t i = 0; i < n; ++i) {
        a = (a + p[i]) % 65521;
        b = (b + a) % 65521;
    }
    return a | (b << 16);
}

QByteArray inflated(const pdflib::detail::Deflated &stream, size_t expected)
{
    return support::zlibInflated(stream.bytes.get(), stream.size, expected);
}

// The samples cut into pieces at the given offsets, each piece given the bytes before it.
pdflib::detail::Deflated inPieces(const std::vector<unsigned char> &data, const std::vector<size_t> &cuts,
                                  size_t rowBytes, size_t pixelBytes)
{
    std::vector<FlatePiece> pieces;
    size_t from = 0;
    std::vector<size_t> ends = cuts;
    // The end of the data closes the last piece, so no cuts give one piece, and empty data still
    // gives one piece, from 0 to 0.
    ends.push_back(data.size());
    for (const size_t to : ends) {
        // A skipped cut leaves `from` alone, so the pieces still cover each byte once. A cut equal
        // to `from` passes and makes an empty piece. Two bytes cut at 1, 0, 1, 2 become 0-1, 1-1,
        // 1-2 and, from the closing end, 2-2.
        if (to < from || to > data.size())
            continue;  // cuts of short samples that fall before the last one
        pieces.push_back(pdflib::detail::deflatePiece(data.data(), from, to, rowBytes, pixelBytes));
        from = to;
    }
    return pdflib::detail::joinPieces(pieces);
}

struct Samples {
    const char *what;
    size_t rowBytes, rows, pixelBytes;
    // Here x counts bytes along the row, not pixels. The generator is shared by the calls, so the
    // order of the calls decides the samples.
    std::function<unsigned char(size_t x, size_t y, std::mt19937 &)> byte;
};

}  // namespace

TEST(PictureFlate, EveryKindOfSamplesInflatesToItselfWhereverThePiecesAreCut)
{
    const Samples cases[] = {
        {"white page", 3 * 600, 400, 3, [](size_t, size_t, std::mt19937 &) { return 255; }},
        {"noise", 3 * 97, 61, 3, [](size_t, size_t, std::mt19937 &r) { return (unsigned char)(r() >> 24); }},
        {"text-like strokes", 3 * 500, 300, 3,
         [](size_t x, size_t y, std::mt19937 &r) {
             // Dividing x by 3 gives the three bytes of a pixel the same choice of stroke or
             // paper, but each stroke byte draws its own value, 0 to 89.
             return (unsigned char)(((x / 3 + y) % 37 < 3 || (x / 3) % 53 == 7) ? r() % 90 : 255);
         }},
        {"gradient", 3 * 255, 200, 3, [](size_t x, size_t y, std::mt19937 &) { return (unsigned char)((x + y) & 0xff); }},
        {"rows past the window", 3 * 20000, 6, 3,
         [](size_t x, size_t y, std::mt19937 &r) { return (unsigned char)(y % 2 ? x % 7 : r() % 3); }},
        // 10,923 pixels: the row above lies one byte past what deflate reaches back.
        {"each row the row above again, past the window", 3 * 10923, 4, 3,
         [](size_t x, size_t, std::mt19937 &) { return (unsigned char)((uint32_t(x) * 2654435761u) >> 24); }},
        {"one pixel", 3, 1, 3, [](size_t, size_t, std::mt19937 &) { return 9; }},
        {"two bytes", 2, 1, 3, [](size_t x, size_t, std::mt19937 &) { return (unsigned char)x; }},
        {"runs of every length", 3 * 1000, 50, 3,
         [](size_t x, size_t y, std::mt19937 &) { return (unsigned char)((x / (1 + y * 7)) % 2 ? 0 : 200); }},
    };
    for (const Samples &c : cases) {
        // Seeded anew for each case, so adding or reordering cases leaves the samples of the
        // others unchanged.
        std::mt19937 random(7);
        std::vector<unsigned char> data(c.rowBytes * c.rows);
        for (size_t y = 0; y < c.rows; ++y)
            for (size_t x = 0; x < c.rowBytes; ++x)
                data[y * c.rowBytes + x] = c.byte(x, y, random);
        // Cuts need not respect pixels: the noise has 17,751 bytes, so its half, 8875, falls one
        // byte into a pixel. The third list makes pieces of a single byte at the start, inside and
        // at the end. With one row the last list cuts at 0, which puts an empty piece first.
        const std::vector<std::vector<size_t>> cutsOf = {
            {},
            {data.size() / 2},
            {1, data.size() / 3, data.size() / 3 + 1, data.size() - 1 > data.size() / 3 + 1 ? data.size() - 1 : data.size()},
            {c.rowBytes * (c.rows / 2)},
        };
        for (const std::vector<size_t> &cuts : cutsOf) {
            std::string cutText;
            for (const size_t at : cuts)
                cutText += " " + std::to_string(at);
            const pdflib::detail::Deflated stream = inPieces(data, cuts, c.rowBytes, c.pixelBytes);
            const QByteArray back = inflated(stream, data.size());
            // The size must stop the test here, as the comparison below reads data.size() bytes of
            // `back`.
            ASSERT_EQ(size_t(back.size()), data.size()) << c.what << ", cut at" << cutText;
            EXPECT_EQ(0, std::memcmp(back.constData(), data.data(), data.size())) << c.what << ", cut at" << cutText;
        }
        if (std::string(c.what) == "white page") {
            // The page is 720,000 bytes, so its stream must stay below 1440.
            EXPECT_LT(inPieces(data, {}, c.rowBytes, c.pixelBytes).size, data.size() / 500)
                << "a blank page deflates to nearly nothing";
        }
    }
}

TEST(PictureFlate, AnEmptyPictureAndAnEmptyPieceMakeAValidStream)
{
    const std::vector<unsigned char> none;
    const pdflib::detail::Deflated stream = inPieces(none, {}, 3, 3);
    EXPECT_TRUE(inflated(stream, 0).isEmpty());
    const std::vector<unsigned char> some(1000, 42);
    // The pieces are 0-0, 0-500, 500-500, 500-1000 and 1000-1000: empty ones at the start, in the
    // middle and at the end. Neither 500 nor 1000 is a multiple of the 30-byte row.
    const pdflib::detail::Deflated withEmpty = inPieces(some, {0, 500, 500, 1000}, 30, 3);
    const QByteArray back = inflated(withEmpty, some.size());
    ASSERT_EQ(back.size(), 1000);
    EXPECT_EQ(back, QByteArray(1000, 42));
}

TEST(PictureFlate, TheAdlerSumsOfTwoRunsJoinAsTheSumOfBoth)
{
    std::mt19937 random(3);
    std::vector<unsigned char> data(200000);
    for (unsigned char &b : data)
        b = (unsigned char)(random() >> 24);
    // The first and last cuts leave one run empty, with sum 1.
    for (const size_t cut : {size_t(0), size_t(1), size_t(65521), size_t(100000), data.size()}) {
        const uint32_t a = adler32(data.data(), cut);
        const uint32_t b = adler32(data.data() + cut, data.size() - cut);
        // The join needs the second run's length, because the first run's a, less its starting 1,
        // counts in b once for each later byte. For bytes 1 and 2 the halves are (2, 2) and (3,
        // 3): a is 2 + 3 - 1 = 4, b is 2 + 3 + 1 * (2 - 1) = 6.
        EXPECT_EQ(pdflib::detail::adler32Joined(a, b, data.size() - cut), adler32(data.data(), data.size()))
            << "cut at " << cut;
    }
}
