// The space set aside for the bytes held once for every context: pictures take at most
// half of it, to the page, so that font programs always find room beside them.
#include "platform/pdflib/routes/PdfSharedBytes.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <string>
#include <vector>

using pdflib::detail::SharedKind;

namespace {

constexpr size_t kMB = size_t(1) << 20;
// Half of the gigabyte set aside.
constexpr size_t kPictureHalf = 512 * kMB;

// Address space that reads as zeros and is no memory until written: what is offered
// here costs only its copy.
class UntouchedBytes {
public:
    explicit UntouchedBytes(size_t bytes)
        : mBytes(bytes), mData(mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))
    {
    }
    ~UntouchedBytes()
    {
        if (mData != MAP_FAILED)
            munmap(mData, mBytes);
    }
    UntouchedBytes(const UntouchedBytes &) = delete;
    UntouchedBytes &operator=(const UntouchedBytes &) = delete;
    const unsigned char *data() const { return mData == MAP_FAILED ? nullptr : static_cast<unsigned char *>(mData); }

private:
    const size_t mBytes;
    void *const mData;
};

// What was kept, let go however the test ends.
class Kept {
public:
    Kept() = default;
    ~Kept()
    {
        for (unsigned char *p : mKept)
            pdflib::detail::releaseSharedBytes(p);
    }
    Kept(const Kept &) = delete;
    Kept &operator=(const Kept &) = delete;
    // Whether `bytes` of `kind` were kept under `key`.
    bool offer(SharedKind kind, const std::string &key, const unsigned char *data, size_t bytes)
    {
        unsigned char *p = pdflib::detail::shareBytes(kind, key, data, bytes);
        if (p)
            mKept.push_back(p);
        return p != nullptr;
    }

private:
    std::vector<unsigned char *> mKept;
};

}  // namespace

TEST(SharedBytes, PicturesFillHalfTheSpaceToThePageAndFontsFindRoomBeyondIt)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "no threads to race here, and the race detector's shadow of the half copied takes gigabytes";
#endif
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const UntouchedBytes source(kPictureHalf / 2 + page);
    ASSERT_NE(source.data(), nullptr);
    ASSERT_EQ(pdflib::detail::sharedBytesCounts(SharedKind::Picture).records, 0u) << "pictures kept before the test";

    Kept kept;
    ASSERT_TRUE(kept.offer(SharedKind::Picture, "test:quarter", source.data(), kPictureHalf / 2))
        << "no picture kept at all: no space was set aside";
    // The kept pictures well within the half, one that would take them past it by a
    // page is refused; one that fills it to the page is kept.
    EXPECT_FALSE(kept.offer(SharedKind::Picture, "test:past", source.data(), kPictureHalf / 2 + page));
    EXPECT_TRUE(kept.offer(SharedKind::Picture, "test:rest", source.data(), kPictureHalf / 2));
    EXPECT_FALSE(kept.offer(SharedKind::Picture, "test:page", source.data(), page));
    EXPECT_EQ(pdflib::detail::sharedBytesCounts(SharedKind::Picture).bytes, kPictureHalf);
    EXPECT_EQ(pdflib::detail::sharedPictureBytes(), int64_t(kPictureHalf));
    // The pictures' half full, a font program is kept beside them.
    EXPECT_TRUE(kept.offer(SharedKind::FontProgram, "test:font", source.data(), 16 * kMB));
}

// The glyphs kept for every context take a kept font program's key for its digest: the
// key is told only for the kept bytes whole, from their first byte, never for a part of
// them, for other memory or once they are gone.
TEST(SharedBytes, TheKeyOfKeptBytesIsToldForThemWholeOnly)
{
    const std::string program(10000, 'p');
    unsigned char *kept = pdflib::detail::shareBytes(SharedKind::FontProgram, "font:whole-only",
                                                     reinterpret_cast<const unsigned char *>(program.data()),
                                                     program.size());
    ASSERT_NE(kept, nullptr);
    std::string key;
    EXPECT_TRUE(pdflib::detail::sharedBytesKey(kept, program.size(), &key));
    EXPECT_EQ(key, "font:whole-only");
    EXPECT_FALSE(pdflib::detail::sharedBytesKey(kept + 1, program.size() - 1, &key));
    EXPECT_FALSE(pdflib::detail::sharedBytesKey(kept, program.size() - 1, &key));
    EXPECT_FALSE(pdflib::detail::sharedBytesKey(program.data(), program.size(), &key));
    pdflib::detail::releaseSharedBytes(kept);
    EXPECT_FALSE(pdflib::detail::sharedBytesKey(kept, program.size(), &key));
}
