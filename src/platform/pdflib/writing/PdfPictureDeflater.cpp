#include "platform/pdflib/writing/PdfPictureDeflater.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <stdexcept>

#ifdef __SSSE3__
#include <tmmintrin.h>
#endif


namespace pdflib::detail {

namespace {

// 0xAARRGGBB as the bytes R, G, B in the low three bytes of the word.
inline uint32_t rgbBytes(uint32_t p)
{
    return __builtin_bswap32(p) >> 8;
}

// Rows [y0, y1) of the picture as 8-bit RGB, one after the other without padding:
// what QImage's conversion to RGB888 gives, without a padded copy of the whole.
void packRows(const QImage &picture, int y0, int y1, unsigned char *out)
{
    const size_t w = size_t(picture.width());
    const size_t row = w * 3;
    if (picture.format() == QImage::Format_RGB32) {
        for (int y = y0; y < y1; ++y) {
            const auto *src = reinterpret_cast<const uint32_t *>(picture.constScanLine(y));
            unsigned char *dst = out + size_t(y - y0) * row;
            size_t x = 0;
#ifdef __SSSE3__
            // Four pixels a shuffle, the twelve bytes stored as sixteen while the row has
            // room for them (the four over are the next pixels' place); a picture's
            // pixels take a third of the deflating threads' time in the plain loop.
            const __m128i toRgb = _mm_setr_epi8(2, 1, 0, 6, 5, 4, 10, 9, 8, 14, 13, 12, -1, -1, -1, -1);
            for (; 3 * x + 16 <= row && x + 4 <= w; x += 4, dst += 12) {
                const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(src + x));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(dst), _mm_shuffle_epi8(pixels, toRgb));
            }
#endif
            // Four pixels go out as three words.
            for (; x + 4 <= w; x += 4, dst += 12) {
                const uint32_t a = rgbBytes(src[x]), b = rgbBytes(src[x + 1]), c = rgbBytes(src[x + 2]),
                               d = rgbBytes(src[x + 3]);
                const uint32_t words[3] = {a | (b << 24), (b >> 8) | (c << 16), (c >> 16) | (d << 8)};
                std::memcpy(dst, words, sizeof words);
            }
            for (; x < w; ++x, dst += 3) {
                const uint32_t p = src[x];
                dst[0] = static_cast<unsigned char>(p >> 16);
                dst[1] = static_cast<unsigned char>(p >> 8);
                dst[2] = static_cast<unsigned char>(p);
            }
        }
        return;
    }
    if (picture.format() == QImage::Format_RGB888) {
        // Already the samples' form (the pictures of a report are): rows copied, no picture made.
        for (int y = y0; y < y1; ++y)
            std::memcpy(out + size_t(y - y0) * row, picture.constScanLine(y), row);
        return;
    }
    // Qt converts pixel by pixel, so the rows converted alone are the rows of the whole.
    QImage rows(picture.constScanLine(y0), picture.width(), y1 - y0, picture.bytesPerLine(), picture.format());
    rows.setColorTable(picture.colorTable());
    const QImage rgb = rows.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        throw std::bad_alloc();
    for (int y = 0; y < y1 - y0; ++y)
        std::memcpy(out + size_t(y) * row, rgb.constScanLine(y), row);
}

int rowsPerPiece(const QImage &picture)
{
    const size_t row = std::max<size_t>(1, size_t(picture.width()) * 3);
    return int(std::clamp<size_t>(PictureDeflater::kPieceBytes / row, 1, size_t(std::max(1, picture.height()))));
}

}  // namespace

PictureDeflater::PictureDeflater(int threads, int level, size_t budget)
    : mLevel(level), mBudget(budget), mThreadCount(threads < 2 ? 0 : threads)
{
    // Pictures deflated whole, each on one thread, come as fast as the pairs are drawn
    // and composed: on more than half the processors they only take those from the
    // drawing, and the report takes longer (benchmarks/README.md, export_all.sh).
    // Pieces of large pictures go to every thread.
    mJobs.mostOnOnePiece = size_t(std::max(1, mThreadCount / 2));
    mJobs.start(mThreadCount, [this] { work(); });
}

PictureDeflater::Way PictureDeflater::wayFor(const QImage &picture) const
{
    const size_t whole = size_t(std::max<qsizetype>(0, picture.sizeInBytes())) + samplesBytes(picture);
    // Measured on 15 threads: with half of them fed (150 ppi) the report is as fast
    // whole as in pieces, and the whole streams are 4 % shorter; with two pictures in
    // flight (300 ppi) pieces are 3.6 times as fast.
    return mThreadCount >= 2 && whole > 2 * (mBudget / size_t(mThreadCount)) ? Way::Pieces : Way::Whole;
}

size_t PictureDeflater::bytesOf(const QImage &picture) const
{
    const size_t pixels = size_t(std::max<qsizetype>(0, picture.sizeInBytes()));
    return wayFor(picture) == Way::Pieces ? pixels : pixels + samplesBytes(picture);
}

size_t PictureDeflater::samplesBytes(const QImage &picture)
{
    return size_t(std::max(0, picture.width())) * size_t(std::max(0, picture.height())) * 3;
}

std::unique_ptr<unsigned char, FreeBytes> PictureDeflater::samplesOf(const QImage &picture)
{
    std::unique_ptr<unsigned char, FreeBytes> out(
        static_cast<unsigned char *>(std::malloc(std::max<size_t>(1, samplesBytes(picture)))));
    if (!out)
        throw std::bad_alloc();
    packRows(picture, 0, std::max(0, picture.height()), out.get());
    return out;
}

int PictureDeflater::piecesOf(const QImage &picture)
{
    const int rows = rowsPerPiece(picture);
    return std::max(1, (std::max(0, picture.height()) + rows - 1) / rows);
}

FlatePiece PictureDeflater::piece(const QImage &picture, int index)
{
    const size_t row = size_t(picture.width()) * 3;
    const int rows = rowsPerPiece(picture);
    const int y0 = std::min(picture.height(), index * rows), y1 = std::min(picture.height(), y0 + rows);
    // The rows before the piece that deflate may reach back to, packed again here so
    // that no thread waits for another's samples.
    const int windowRows = row == 0 ? 0 : int(std::min<size_t>(size_t(y0), (kFlateWindow + row - 1) / row));
    const int from = y0 - windowRows;
    // Each thread packs its pieces into memory of its own, kept for the next one: a
    // fresh half megabyte a piece is as many pages faulted in and cleared, which took
    // about a fifth of the deflating threads' time.
    thread_local std::vector<unsigned char> samples;
    const size_t size = size_t(y1 - from) * row;
    if (samples.size() < size)
        samples.resize(size);
    packRows(picture, from, y1, samples.data());
    return deflatePiece(samples.data(), size_t(windowRows) * row, size, row, 3);
}

std::string PictureDeflater::failureOf(int width, int height, const std::exception_ptr &failure)
{
    const std::string picture = "a picture of " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
    try {
        std::rethrow_exception(failure);
    } catch (const std::bad_alloc &) {
        return "memory ran out while deflating " + picture;
    } catch (const std::exception &e) {
        return e.what();
    } catch (...) {
        return picture + " could not be deflated";
    }
}

PictureDeflater::Result PictureDeflater::takeOldest()
{
    const std::shared_ptr<Job> job = mJobs.takeOldest();
    Result r = std::move(job->result);
    if (job->failure)
        r.failure = failureOf(r.width, r.height, job->failure);
    return r;
}

PictureDeflater::Result PictureDeflater::deflateHere(const QImage &picture, Way way, int level)
{
    Result r;
    r.width = picture.width();
    r.height = picture.height();
    try {
        if (way == Way::Whole) {
            const std::unique_ptr<unsigned char, FreeBytes> samples = samplesOf(picture);
            r.stream = zlibDeflate(samples.get(), samplesBytes(picture), level);
            return r;
        }
        std::vector<FlatePiece> pieces;
        const int n = piecesOf(picture);
        pieces.reserve(size_t(n));
        for (int i = 0; i < n; ++i)
            pieces.push_back(piece(picture, i));
        r.stream = joinPieces(pieces);
    } catch (...) {
        r.failure = failureOf(picture.width(), picture.height(), std::current_exception());
    }
    return r;
}

void PictureDeflater::add(const QImage &picture)
{
    auto job = std::make_shared<Job>();
    if (mThreadCount == 0) {
        job->result = deflateHere(picture, Way::Whole, mLevel);
        job->done = true;
        job->bytes = job->result.stream.size;
        mJobs.push(std::move(job), true);
        return;
    }
    job->way = wayFor(picture);
    job->bytes = bytesOf(picture);
    job->picture = picture;
    job->pieces = job->way == Way::Pieces ? piecesOf(picture) : 1;
    if (job->way == Way::Pieces)
        job->made.resize(size_t(job->pieces));
    const bool onePiece = job->pieces == 1;
    mJobs.push(std::move(job), onePiece);
}

PictureDeflater::Result PictureDeflater::deflateWhole(QImage picture, Job &job, std::unique_lock<std::mutex> &l) noexcept
{
    const size_t bytes = samplesBytes(picture);
    std::unique_ptr<Scratch> scratch;
    if (bytes <= kMostKeptBytes && !mSpare.empty()) {
        scratch = std::move(mSpare.back());
        mSpare.pop_back();
    }
    l.unlock();
    Result r;
    r.width = picture.width();
    r.height = picture.height();
    try {
        std::unique_ptr<unsigned char, FreeBytes> own;
        const unsigned char *samples = nullptr;
        if (bytes <= kMostKeptBytes) {
            if (!scratch)
                scratch = std::make_unique<Scratch>();
            if (scratch->samples.size() < bytes)
                scratch->samples.resize(bytes);
            packRows(picture, 0, std::max(0, picture.height()), scratch->samples.data());
            samples = scratch->samples.data();
        } else {
            own = samplesOf(picture);
            samples = own.get();
        }
        picture = QImage();
        {
            // The pixels go back before the samples are deflated, which takes longer.
            std::lock_guard<std::mutex> held(mJobs.mutex);
            mJobs.held(job, bytes);
        }
        r.stream = scratch ? zlibDeflate(samples, bytes, mLevel, scratch->stream) : zlibDeflate(samples, bytes, mLevel);
    } catch (...) {
        // Told in words by the owner: this thread may have no memory left for them.
        job.failure = std::current_exception();
    }
    l.lock();
    if (scratch) {
        try {
            mSpare.push_back(std::move(scratch));
        } catch (const std::bad_alloc &) {
            // Not kept for the next picture, then; the next one makes its own.
        }
    }
    return r;
}

void PictureDeflater::work()
{
    mJobs.serve("qv-deflate", [this](const std::shared_ptr<Job> &job, int index, std::unique_lock<std::mutex> &l) {
        QImage picture = job->picture;  // shared: the pixels stay until the last piece is made
        const bool failed = bool(job->failure);
        if (job->way == Way::Whole) {
            job->picture = QImage();
            Result r = deflateWhole(std::move(picture), *job, l);
            job->piecesDone = 1;
            finish(*job, std::move(r));
            return;
        }
        l.unlock();
        FlatePiece made;
        std::exception_ptr failure;
        if (!failed) {
            try {
                made = piece(picture, index);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        l.lock();
        job->made[size_t(index)] = std::move(made);
        if (!mJobs.pieceMade(*job, failure))
            return;
        // The last piece: this thread joins them.
        l.unlock();
        Result r;
        r.width = picture.width();
        r.height = picture.height();
        if (!job->failure) {  // every piece is done: no thread writes it any more
            try {
                r.stream = joinPieces(job->made);
            } catch (...) {
                job->failure = std::current_exception();
            }
        }
        l.lock();
        job->made.clear();
        job->made.shrink_to_fit();
        job->picture = QImage();
        finish(*job, std::move(r));
    });
}

void PictureDeflater::finish(Job &job, Result result)
{
    job.result = std::move(result);
    job.done = true;
    // The pixels or samples are let go (the owner's copy aside); the stream stays until
    // it is taken back.
    mJobs.held(job, job.result.stream.size);
    mJobs.done.notify_all();
}

}  // namespace pdflib::detail
