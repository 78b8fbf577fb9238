/*
 * Turns pictures into packed RGB samples, deflates them on worker threads and hands the streams
 * back in the order the pictures came. add() queues a job, a worker takes the oldest one not
 * started, and takeOldest() waits for the front of the queue even when later jobs are done. One
 * mutex guards the queue, the jobs' flags and mBytes, which stays the sum of the bytes of the jobs
 * in the queue; the slow work runs outside it. Without threads, add() does the whole job itself.
 */
#include "PdfPictureDeflater.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <exception>
#include <functional>
#include <stdexcept>

#include <pthread.h>
#include <sys/mman.h>

namespace pdflib::detail {

namespace {

constexpr size_t kHugePage = size_t(2) << 20;

// Memory for the samples: megabytes a picture, touched once. In whole huge pages where
// it spans some, so the kernel faults in a few pages instead of thousands.
std::unique_ptr<unsigned char, FreeBytes> samplesMemory(size_t bytes)
{
    // aligned_alloc is given a multiple of the alignment: 5 MiB becomes 6 MiB. Zero bytes become
    // one, so that a null pointer can only mean failure.
    const size_t rounded = (std::max<size_t>(bytes, 1) + kHugePage - 1) & ~(kHugePage - 1);
    const bool huge = bytes >= 2 * kHugePage;
    void *p = huge ? std::aligned_alloc(kHugePage, rounded) : std::malloc(std::max<size_t>(bytes, 1));
    if (!p)
        throw std::bad_alloc();
#ifdef MADV_HUGEPAGE
    if (huge)
        madvise(p, bytes & ~(kHugePage - 1), MADV_HUGEPAGE);  // a hint: without huge pages nothing changes
#endif
    return std::unique_ptr<unsigned char, FreeBytes>(static_cast<unsigned char *>(p));
}

// 0xAARRGGBB as the bytes R, G, B in the low three bytes of the word.
inline uint32_t rgbBytes(uint32_t p)
{
    // Relies on a little-endian machine: 0xFF112233 turns into 0x00332211, which lies in memory as
    // 11 22 33. The top byte comes out zero, so the packing below can OR these words together.
    return __builtin_bswap32(p) >> 8;
}

// The picture's rows as 8-bit RGB, one after the other without padding: what
// QImage's conversion to RGB888 gives, without a padded copy in between.
std::unique_ptr<unsigned char, FreeBytes> samplesOf(const QImage &picture)
{
    const size_t w = size_t(picture.width()), h = size_t(picture.height());
    const size_t row = w * 3;
    std::unique_ptr<unsigned char, FreeBytes> out = samplesMemory(row * h);
    if (picture.format() == QImage::Format_RGB32) {
        for (size_t y = 0; y < h; ++y) {
            const auto *src = reinterpret_cast<const uint32_t *>(picture.constScanLine(int(y)));
            unsigned char *dst = out.get() + y * row;
            size_t x = 0;
            // Four pixels go out as three words.
            for (; x + 4 <= w; x += 4, dst += 12) {
                const uint32_t a = rgbBytes(src[x]), b = rgbBytes(src[x + 1]), c = rgbBytes(src[x + 2]),
                               d = rgbBytes(src[x + 3]);
                // In memory these are R0 G0 B0 R1, G1 B1 R2 G2 and B2 R3 G3 B3: exactly 12 bytes,
                // so nothing is written past the row. memcpy is used because a row of w * 3 bytes
                // may start at an address not aligned for words.
                const uint32_t words[3] = {a | (b << 24), (b >> 8) | (c << 16), (c >> 16) | (d << 8)};
                std::memcpy(dst, words, sizeof words);
            }
            // The last one to three pixels: a row of 10 takes two rounds above and two pixels
            // here.
            for (; x < w; ++x, dst += 3) {
                const uint32_t p = src[x];
                dst[0] = static_cast<unsigned char>(p >> 16);
                dst[1] = static_cast<unsigned char>(p >> 8);
                dst[2] = static_cast<unsigned char>(p);
            }
        }
        return out;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    if (rgb.isNull())
        throw std::bad_alloc();
    // Copied row by row because QImage pads its rows to four bytes: 10 pixels are 30 bytes here
    // and 32 there.
    for (size_t y = 0; y < h; ++y)
        std::memcpy(out.get() + y * row, rgb.constScanLine(int(y)), row);
    return out;
}

}  // namespace

PictureDeflater::PictureDeflater(int threads, int level) : mLevel(level)
{
    // mThreads stays empty, which is how add() knows to deflate on the caller's thread.
    if (threads < 2)
        return;
    mThreads.reserve(size_t(threads));
    for (int i = 0; i < threads; ++i)
        mThreads.emplace_back([this] { work(); });
}

PictureDeflater::~PictureDeflater()
{
    {
        // Set under the mutex, so a worker between its check and its wait cannot miss the wake-up.
        // A worker in the middle of a picture finishes it before join returns.
        std::lock_guard<std::mutex> l(mMutex);
        mStopping = true;
    }
    mWork.notify_all();
    for (std::thread &t : mThreads)
        t.join();
}

size_t PictureDeflater::bytesOf(const QImage &picture)
{
    // A 1000 x 1000 RGB32 picture counts 4,000,000 bytes of pixels and 3,000,000 of samples, since
    // both exist while the samples are made.
    return size_t(std::max<qsizetype>(0, picture.sizeInBytes())) + samplesBytes(picture);
}

size_t PictureDeflater::samplesBytes(const QImage &picture)
{
    return size_t(std::max(0, picture.width())) * size_t(std::max(0, picture.height())) * 3;
}

PictureDeflater::Result PictureDeflater::deflate(QImage picture, int level, const std::function<void()> &packed)
{
    Result r;
    r.width = picture.width();
    r.height = picture.height();
    // Failures become text in the result: an exception that left a worker thread would end the
    // process, and the owner still gets one result for each picture, in order.
    try {
        std::unique_ptr<unsigned char, FreeBytes> samples = samplesOf(picture);
        // The pixels go back before the samples are deflated, which takes longer.
        picture = QImage();
        if (packed)
            packed();
        r.stream = zlibDeflate(samples.get(), size_t(r.width) * size_t(r.height) * 3, level);
    } catch (const std::bad_alloc &) {
        r.failure = "not enough memory to deflate a picture of " + std::to_string(r.width) + " x " +
                    std::to_string(r.height) + " pixels";
    } catch (const std::exception &e) {
        r.failure = e.what();
    }
    return r;
}

void PictureDeflater::add(const QImage &picture)
{
    auto job = std::make_shared<Job>();
    if (mThreads.empty()) {
        job->result = deflate(picture, mLevel, {});
        job->done = job->started = true;
        job->bytes = job->result.stream.size;
        std::lock_guard<std::mutex> l(mMutex);
        mBytes += job->bytes;
        mJobs.push_back(std::move(job));
        return;
    }
    job->bytes = bytesOf(picture);
    // Shares the pixels instead of copying them. The job is filled in before it is queued, so a
    // worker never sees half of one.
    job->picture = picture;
    {
        std::lock_guard<std::mutex> l(mMutex);
        mJobs.push_back(std::move(job));
        mBytes += mJobs.back()->bytes;
    }
    mWork.notify_one();
}

void PictureDeflater::work()
{
    pthread_setname_np(pthread_self(), "qv-deflate");  // told apart in perf and top; a failure changes nothing
    std::unique_lock<std::mutex> l(mMutex);
    for (;;) {
        std::shared_ptr<Job> job;
        mWork.wait(l, [&] {
            if (mStopping)
                return true;
            // The oldest job not started. It is chosen and marked started under one hold of the
            // mutex, so no two workers take the same picture.
            for (const std::shared_ptr<Job> &j : mJobs)
                if (!j->started) {
                    job = j;
                    return true;
                }
            return false;
        });
        if (mStopping)
            return;
        job->started = true;
        // Moved out so that the job keeps no hold on the pixels, which would otherwise stay in
        // memory while the samples are deflated.
        QImage picture = std::move(job->picture);
        const size_t samples = samplesBytes(picture);
        // Must be released before deflate(), whose callback locks the same mutex.
        l.unlock();
        Result r = deflate(std::move(picture), mLevel, [&] {
            // Only the samples are held from here on.
            std::lock_guard<std::mutex> held(mMutex);
            // The job's old share comes off and its new one goes on in one step. The 1000 x 1000
            // picture falls from 7,000,000 to 3,000,000 bytes here, and to its stream's size once
            // done.
            mBytes -= job->bytes;
            job->bytes = samples;
            mBytes += job->bytes;
        });
        l.lock();
        job->result = std::move(r);
        job->done = true;
        // The samples are gone; the stream stays until it is taken back.
        mBytes -= job->bytes;
        job->bytes = job->result.stream.size;
        mBytes += job->bytes;
        mDone.notify_all();
    }
}

size_t PictureDeflater::inFlight() const
{
    std::lock_guard<std::mutex> l(mMutex);
    // Done pictures count too, until they are taken back.
    return mJobs.size();
}

size_t PictureDeflater::bytesInFlight() const
{
    std::lock_guard<std::mutex> l(mMutex);
    return mBytes;
}

bool PictureDeflater::oldestDone() const
{
    std::lock_guard<std::mutex> l(mMutex);
    return !mJobs.empty() && mJobs.front()->done;
}

PictureDeflater::Result PictureDeflater::takeOldest()
{
    std::unique_lock<std::mutex> l(mMutex);
    // An empty queue ends the wait as well, so a call with nothing in flight throws instead of
    // waiting for ever.
    mDone.wait(l, [&] { return mJobs.empty() || mJobs.front()->done; });
    if (mJobs.empty())
        throw std::logic_error("no picture in flight");
    std::shared_ptr<Job> job = std::move(mJobs.front());
    mJobs.pop_front();
    mBytes -= job->bytes;
    return std::move(job->result);
}

}  // namespace pdflib::detail
