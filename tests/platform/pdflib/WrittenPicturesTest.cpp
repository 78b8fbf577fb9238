// A document written as it is made knows the pictures it wrote by digest, the most
// recently used of them only: a report of thousands of pages keeps no entry for each.
#include "platform/pdflib/writing/PdfWrittenPictures.h"

#include <gtest/gtest.h>

using pdflib::detail::PictureDigest;
using pdflib::detail::WrittenPictures;

namespace {

PictureDigest digestOf(int n)
{
    PictureDigest d{};
    d[0] = static_cast<unsigned char>(n & 0xFF);
    d[1] = static_cast<unsigned char>(n >> 8);
    return d;
}

}  // namespace

TEST(WrittenPicturesTest, KeepsTheMostRecentlyUsedAndAsksTheSize)
{
    WrittenPictures written(3);
    for (int n = 1; n <= 3; ++n)
        written.add(digestOf(n), 10 + n, 100, 50);
    EXPECT_EQ(written.find(digestOf(1), 100, 50), 11);  // used again: the most recent now
    EXPECT_EQ(written.find(digestOf(2), 100, 51), 0) << "a picture of another size";
    written.add(digestOf(4), 14, 100, 50);  // the one used longest ago, 2, goes
    EXPECT_EQ(written.size(), 3u);
    EXPECT_EQ(written.find(digestOf(2), 100, 50), 0);
    EXPECT_EQ(written.find(digestOf(1), 100, 50), 11);
    EXPECT_EQ(written.find(digestOf(3), 100, 50), 13);
    EXPECT_EQ(written.find(digestOf(4), 100, 50), 14);

    // However many pictures a report writes, the entries stay bounded.
    WrittenPictures report;
    for (int n = 0; n < int(WrittenPictures::kMostKept) * 3; ++n)
        report.add(digestOf(n), n + 1, 8, 8);
    EXPECT_EQ(report.size(), WrittenPictures::kMostKept);
}
