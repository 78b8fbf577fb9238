// What the all-pages check keeps for each pair it has taken up: a few hundred bytes
// at most, so that a check of a million pairs holds a few hundred megabytes, within
// the process's budget, however many pairs the page tree lists.
#include "CoordinatorTestSupport.h"
#include "fixtures/PackedPdf.h"

#include <malloc.h>

#include <algorithm>
#include <string>

namespace {

// One Letter page that the file's one page tree node lists `times` times.
void writeRepeatedPage(const QString &path, int times)
{
    std::string kids;
    kids.reserve(size_t(times) * 6);
    for (int i = 0; i < times; ++i)
        kids += "3 0 R ";
    const std::string content = "0 0 1 rg 72 72 468 648 re f\n";
    PdfFixture::PackedPdf pdf;
    pdf.packed(1, "<< /Type /Catalog /Pages 2 0 R >>");
    pdf.packed(2, "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(times) + " >>");
    pdf.packed(3, "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R >>");
    pdf.plain(4, "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream");
    ASSERT_TRUE(pdf.write(path));
}

// The bytes the process's heaps hold in use (all of them, mapped blocks included).
int64_t heapInUse()
{
    const struct mallinfo2 m = mallinfo2();
    return int64_t(m.uordblks + m.hblkhd);
}

}  // namespace

TEST_F(CoordinatorTest, TheCheckKeepsAFewHundredBytesAPairTakenUp)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "the sanitizers' allocators keep no count of the heaps in use";
#endif
    constexpr int kPairs = 10000;
    constexpr int64_t kMostBytesAPair = 400;
    const QString path = dir.filePath(QStringLiteral("repeated.pdf"));
    writeRepeatedPage(path, kPairs);
    coordinator->setPDF1(path);
    coordinator->setPDF2(path);
    ASSERT_TRUE(coordinator->getPDFsValid());
    ASSERT_TRUE(waitForDifference());
    settle();
    observer.reset();
    observer.events.reserve(kPairs + 16);
    observer.progress.reserve(kPairs + 16);

    // From the first pair on: the documents, page maps and workers are there by then.
    int64_t first = -1, most = 0;
    observer.onEvent = [&](const QString &) {
        const int64_t now = heapInUse();
        if (first < 0)
            first = now;
        most = std::max(most, now);
    };
    coordinator->doAutocheck({}, nullptr);
    ASSERT_TRUE(waitFor([&] { return !coordinator->AutocheckInProgress(); }));
    observer.onEvent = nullptr;
    ASSERT_EQ(observer.count(QStringLiteral("autoCheckComplete")), 1);
    ASSERT_EQ(observer.progress.size(), size_t(kPairs));
    EXPECT_EQ(observer.progress.back().page, kPairs);
    EXPECT_LT(most - first, kPairs * kMostBytesAPair)
        << "the check grew by " << (most - first) / kPairs << " bytes a pair";
}
