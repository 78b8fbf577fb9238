#include "PdfPictureDigest.h"

#include "PdfError.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include <pthread.h>

namespace pdflib::detail {

namespace {

// SHA-256 through libcrypto, which uses the processor's own instructions.
class Sha256 {
public:
    Sha256() : mState(EVP_MD_CTX_new())
    {
        if (!mState || EVP_DigestInit_ex(mState, EVP_sha256(), nullptr) != 1) {
            EVP_MD_CTX_free(mState);
            throw PdfError("cannot hash a picture");
        }
    }
    ~Sha256() { EVP_MD_CTX_free(mState); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;

    void bytes(const void *p, size_t n)
    {
        if (n > 0 && EVP_DigestUpdate(mState, p, n) != 1)
            throw PdfError("cannot hash a picture");
    }
    void integer(int64_t v) { bytes(&v, sizeof v); }
    PictureDigest finish()
    {
        PictureDigest d{};
        unsigned int n = 0;
        if (EVP_DigestFinal_ex(mState, d.data(), &n) != 1 || n != d.size())
            throw PdfError("cannot hash a picture");
        return d;
    }

private:
    EVP_MD_CTX *mState;
};

// The bytes of a row that hold its pixels; what pads a row beyond them is not the picture's.
size_t pixelBytesOfRow(const QImage &picture)
{
    return (size_t(std::max(0, picture.width())) * size_t(std::max(0, picture.depth())) + 7) / 8;
}

constexpr size_t kBlock = 64;
constexpr size_t kStaged = size_t(32) << 10;

inline bool isWhite(const unsigned char *block)
{
    uint64_t w[kBlock / 8];
    std::memcpy(w, block, kBlock);
    uint64_t all = ~uint64_t(0);
    for (const uint64_t v : w)
        all &= v;
    return all == ~uint64_t(0);
}

int stripesOf(const QImage &picture)
{
    const int rows = PictureDigester::rowsPerStripe(picture);
    return std::max(1, (std::max(0, picture.height()) + rows - 1) / rows);
}

}  // namespace

PictureDigester::PictureDigester(int helpers)
{
    mThreads.reserve(size_t(std::max(0, helpers)));
    for (int i = 0; i < helpers; ++i)
        mThreads.emplace_back([this] { work(); });
}

PictureDigester::~PictureDigester()
{
    {
        std::lock_guard<std::mutex> l(mMutex);
        mStopping = true;
    }
    mWork.notify_all();
    for (std::thread &t : mThreads)
        t.join();
}

int PictureDigester::rowsPerStripe(const QImage &picture)
{
    const size_t row = std::max<size_t>(1, pixelBytesOfRow(picture));
    return int(std::clamp<size_t>(kStripeBytes / row, 1, size_t(std::max(1, picture.height()))));
}

// A page's picture is mostly white paper, and SHA-256 is slower than reading memory
// several times over: the rows go into the hash as blocks of 64 bytes, where a block of
// white (every byte 0xFF: white in every 8-bit form) is only a bit of the stripe's marks.
// The marks come first and are as many as the stripe's blocks, then the other blocks and
// each row's tail, so the pixels and the hashed bytes determine each other.
PictureDigest PictureDigester::stripe(const QImage &picture, int index)
{
    const int rows = rowsPerStripe(picture);
    const int y0 = std::min(picture.height(), index * rows), y1 = std::min(picture.height(), y0 + rows);
    const size_t row = pixelBytesOfRow(picture);
    const size_t blocks = row / kBlock, tail = row % kBlock;
    std::vector<uint64_t> white((blocks * size_t(y1 - y0) + 63) / 64, 0);
    size_t bit = 0;
    for (int y = y0; y < y1; ++y) {
        const unsigned char *p = picture.constScanLine(y);
        for (size_t b = 0; b < blocks; ++b, ++bit)
            if (isWhite(p + b * kBlock))
                white[bit / 64] |= uint64_t(1) << (bit % 64);
    }
    Sha256 h;
    h.bytes(white.data(), white.size() * sizeof(uint64_t));
    // The other blocks go to the hash in long runs: a call per block would cost as much as hashing it.
    std::vector<unsigned char> staged;
    staged.reserve(kStaged + kBlock);
    const auto put = [&](const unsigned char *p, size_t n) {
        staged.insert(staged.end(), p, p + n);
        if (staged.size() >= kStaged) {
            h.bytes(staged.data(), staged.size());
            staged.clear();
        }
    };
    bit = 0;
    for (int y = y0; y < y1; ++y) {
        const unsigned char *p = picture.constScanLine(y);
        for (size_t b = 0; b < blocks; ++b, ++bit)
            if (!(white[bit / 64] >> (bit % 64) & 1))
                put(p + b * kBlock, kBlock);
        put(p + blocks * kBlock, tail);
    }
    h.bytes(staged.data(), staged.size());
    return h.finish();
}

void PictureDigester::takeStripes(std::unique_lock<std::mutex> &l)
{
    while (mPicture && mNext < mStripes) {
        const int index = mNext++;
        const QImage *picture = mPicture;
        l.unlock();
        PictureDigest part{};
        std::string failure;
        try {
            part = stripe(*picture, index);
        } catch (const std::exception &e) {
            failure = e.what();
        }
        l.lock();
        mParts[size_t(index)] = part;
        if (!failure.empty() && mFailure.empty())
            mFailure = failure;
        if (++mFinished == mStripes)
            mDone.notify_all();
    }
}

void PictureDigester::work()
{
    pthread_setname_np(pthread_self(), "qv-digest");  // told apart in perf and top; a failure changes nothing
    std::unique_lock<std::mutex> l(mMutex);
    for (;;) {
        mWork.wait(l, [&] { return mStopping || (mPicture && mNext < mStripes); });
        if (mStopping)
            return;
        takeStripes(l);
    }
}

PictureDigest PictureDigester::digestOf(const QImage &picture)
{
    if (picture.isNull())
        throw PdfError("no picture to hash");
    const int stripes = stripesOf(picture);
    std::vector<PictureDigest> parts;
    {
        std::unique_lock<std::mutex> l(mMutex);
        mPicture = &picture;
        mStripes = stripes;
        mNext = mFinished = 0;
        mParts.assign(size_t(stripes), PictureDigest{});
        mFailure.clear();
        if (stripes > 1 && !mThreads.empty())
            mWork.notify_all();
        takeStripes(l);
        // The helpers may still hash stripes they took: the picture stays the caller's till then.
        mDone.wait(l, [&] { return mFinished == mStripes; });
        mPicture = nullptr;
        if (!mFailure.empty())
            throw PdfError(mFailure);
        parts.swap(mParts);
    }
    // What the picture writes as: its size, its pixels' form (format, depth, colours
    // of an indexed picture) and the image it becomes (8-bit RGB); then its stripes.
    Sha256 h;
    static constexpr char kForm[] = "8-bit DeviceRGB image of a QImage";
    h.bytes(kForm, sizeof kForm);
    h.integer(picture.width());
    h.integer(picture.height());
    h.integer(int64_t(picture.format()));
    h.integer(picture.depth());
    const QList<QRgb> colours = picture.colorTable();
    h.integer(int64_t(colours.size()));
    h.bytes(colours.constData(), size_t(colours.size()) * sizeof(QRgb));
    h.integer(rowsPerStripe(picture));
    h.integer(stripes);
    for (const PictureDigest &p : parts)
        h.bytes(p.data(), p.size());
    return h.finish();
}

}  // namespace pdflib::detail
