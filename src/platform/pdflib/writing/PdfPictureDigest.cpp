#include "platform/pdflib/writing/PdfPictureDigest.h"

#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/context/PdfSha256.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <stdexcept>


namespace pdflib::detail {

namespace {

// A digest libcrypto could not make leaves as the layer's error.
PictureDigest finished(Sha256 &h)
{
    const std::optional<Sha256Digest> d = h.finish();
    if (!d)
        throw PdfError("cannot hash a picture");
    return *d;
}

// The bytes of a row that hold its pixels; what pads a row beyond them is not the picture's.
size_t pixelBytesOfRow(const QImage &picture)
{
    return (size_t(std::max(0, picture.width())) * size_t(std::max(0, picture.depth())) + 7) / 8;
}

constexpr size_t kBlock = 16;
constexpr size_t kStaged = size_t(32) << 10;

// Four bytes (one pixel of 32 bits) repeated through a block.
inline uint64_t repeated(uint32_t value)
{
    return uint64_t(value) | (uint64_t(value) << 32);
}

inline bool isRepeated4(const unsigned char *blocks, uint64_t pattern)
{
    uint64_t w[4 * kBlock / 8];
    std::memcpy(w, blocks, sizeof w);
    uint64_t differ = 0;
    for (const uint64_t v : w)
        differ |= v ^ pattern;
    return differ == 0;
}

inline bool isRepeated(const unsigned char *block, uint64_t pattern)
{
    uint64_t w[kBlock / 8];
    std::memcpy(w, block, kBlock);
    return ((w[0] ^ pattern) | (w[1] ^ pattern)) == 0;
}

}  // namespace

PictureDigester::PictureDigester(int threads) : mThreadCount(std::max(0, threads))
{
    mJobs.start(mThreadCount, [this] { work(); });
}

int PictureDigester::stripesOf(const QImage &picture)
{
    const int rows = rowsPerStripe(picture);
    return std::max(1, (std::max(0, picture.height()) + rows - 1) / rows);
}

int PictureDigester::rowsPerStripe(const QImage &picture)
{
    const size_t row = std::max<size_t>(1, pixelBytesOfRow(picture));
    return int(std::clamp<size_t>(kStripeBytes / row, 1, size_t(std::max(1, picture.height()))));
}

// A page's picture is mostly paper and fills of one colour, and SHA-256 is slower than
// reading memory several times over. The rows go into the hash as blocks of 16 bytes:
// a block that repeats the last block of one value (four bytes over and over; white to
// begin with) is only a bit of the stripe's marks, every other block and each row's tail
// go in as they are. Reading the marks and those bytes in order gives the pixels back,
// so two stripes hash alike only with the same pixels; the stripe's digest is that of
// its marks (as many as its blocks) and of the hash of the bytes.
PictureDigest PictureDigester::stripe(const QImage &picture, int index)
{
    const int rows = rowsPerStripe(picture);
    const int y0 = std::min(picture.height(), index * rows), y1 = std::min(picture.height(), y0 + rows);
    const size_t row = pixelBytesOfRow(picture);
    const size_t blocks = row / kBlock, tail = row % kBlock;
    std::vector<uint64_t> marks((blocks * size_t(y1 - y0) + 63) / 64, 0);
    // What goes to the hash is gathered into long runs: a call per block would cost as much as hashing it.
    std::vector<unsigned char> staged(kStaged + kBlock);
    size_t used = 0, bit = 0;
    Sha256 bytes;
    const auto put = [&](const unsigned char *p, size_t n) {
        std::memcpy(staged.data() + used, p, n);
        used += n;
        if (used >= kStaged) {
            bytes.bytes(staged.data(), used);
            used = 0;
        }
    };
    uint64_t last = repeated(0xFFFFFFFFu);
    for (int y = y0; y < y1; ++y) {
        const unsigned char *p = picture.constScanLine(y);
        for (size_t b = 0; b < blocks; ++b, ++bit) {
            const unsigned char *block = p + b * kBlock;
            // Paper comes in long runs: four blocks at once while they all repeat it.
            if (b + 4 <= blocks && bit % 64 <= 60 && isRepeated4(block, last)) {
                marks[bit / 64] |= uint64_t(15) << (bit % 64);
                b += 3;
                bit += 3;
                continue;
            }
            if (isRepeated(block, last)) {
                marks[bit / 64] |= uint64_t(1) << (bit % 64);
                continue;
            }
            put(block, kBlock);
            uint32_t first;
            std::memcpy(&first, block, sizeof first);
            if (isRepeated(block, repeated(first)))
                last = repeated(first);
        }
        put(p + blocks * kBlock, tail);
    }
    bytes.bytes(staged.data(), used);
    const PictureDigest bytesDigest = finished(bytes);
    Sha256 h;
    h.bytes(marks.data(), marks.size() * sizeof(uint64_t));
    h.bytes(bytesDigest.data(), bytesDigest.size());
    return finished(h);
}

PictureDigest PictureDigester::joined(const QImage &picture, const std::vector<PictureDigest> &stripes)
{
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
    h.integer(int64_t(stripes.size()));
    for (const PictureDigest &p : stripes)
        h.bytes(p.data(), p.size());
    return finished(h);
}

PictureDigest PictureDigester::digestHere(const QImage &picture)
{
    if (picture.isNull())
        throw PdfError("no picture to hash");
    const int n = stripesOf(picture);
    std::vector<PictureDigest> parts;
    parts.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        parts.push_back(stripe(picture, i));
    return joined(picture, parts);
}

void PictureDigester::add(const QImage &picture)
{
    auto job = std::make_shared<Job>();
    if (mThreadCount == 0) {
        job->result.picture = picture;
        try {
            job->result.digest = digestHere(picture);
        } catch (...) {
            job->failure = std::current_exception();
        }
        job->done = true;
        mJobs.push(std::move(job), true);
        return;
    }
    job->picture = picture;
    job->bytes = size_t(std::max<qsizetype>(0, picture.sizeInBytes()));
    job->pieces = stripesOf(picture);
    job->parts.resize(size_t(job->pieces));
    const bool oneStripe = job->pieces == 1;
    mJobs.push(std::move(job), oneStripe);
}

void PictureDigester::work()
{
    mJobs.serve("qv-digest", [this](const std::shared_ptr<Job> &job, int index, std::unique_lock<std::mutex> &l) {
        const QImage picture = job->picture;  // shared: the pixels stay the owner's
        l.unlock();
        PictureDigest part{};
        std::exception_ptr failure;
        try {
            part = stripe(picture, index);
        } catch (...) {
            // Told in words by the owner: this thread may have no memory left for them.
            failure = std::current_exception();
        }
        l.lock();
        job->parts[size_t(index)] = part;
        if (!mJobs.pieceMade(*job, failure))
            return;
        // The last stripe: this thread joins them.
        l.unlock();
        Result r;
        if (!job->failure) {  // every stripe is done: no thread writes it any more
            try {
                r.digest = joined(picture, job->parts);
            } catch (...) {
                job->failure = std::current_exception();
            }
        }
        l.lock();
        r.picture = std::move(job->picture);
        job->result = std::move(r);
        job->done = true;
        mJobs.done.notify_all();
    });
}

PictureDigester::Result PictureDigester::takeOldest()
{
    const std::shared_ptr<Job> job = mJobs.takeOldest();
    Result r = std::move(job->result);
    if (!job->failure)
        return r;
    try {
        std::rethrow_exception(job->failure);
    } catch (const std::bad_alloc &) {
        r.failure = "memory ran out while digesting a picture of " + std::to_string(r.picture.width()) + " x " +
                    std::to_string(r.picture.height()) + " pixels";
    } catch (const std::exception &e) {
        r.failure = e.what();
    } catch (...) {
        r.failure = "a picture could not be digested";
    }
    return r;
}

}  // namespace pdflib::detail
