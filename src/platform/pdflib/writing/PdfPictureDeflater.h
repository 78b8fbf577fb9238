#pragma once
// Private to the PDF layer: pictures turned into image samples (8-bit RGB rows without
// padding) and deflated on threads of their own, handed back in the order they came.
// A large picture is cut into pieces of rows that any thread takes (the oldest
// picture's first), so a few large pictures keep every thread busy as many small ones do.
// A picture in flight holds memory until its owner takes it back: the owner keeps the
// pictures in flight within its budget by taking back the oldest (which waits for it).
// One owner thread; the threads touch nothing but the pictures and their streams.
#include "platform/pdflib/writing/PdfDeflate.h"
#include "platform/pdflib/writing/PdfInOrderJobs.h"
#include "platform/pdflib/writing/PdfPictureFlate.h"

#include <QImage>

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pdflib::detail {

class PictureDeflater {
public:
    struct Result {
        int width = 0, height = 0;
        Deflated stream;
        std::string failure;  // not empty: the picture could not be deflated
    };

    // How a picture is deflated: whole, by libdeflate at the deflater's level (the
    // shortest stream), or in pieces of rows that any thread takes (PdfPictureFlate.h:
    // a few percent longer). Pieces are for pictures so large that the budget holds
    // fewer of them whole than half the threads, which would leave most threads idle.
    enum class Way { Whole, Pieces };

    // threads < 2: each picture is deflated whole on the caller's thread as it comes.
    PictureDeflater(int threads, int level, size_t budget);
    // Stops the threads; pictures not taken back are dropped.
    ~PictureDeflater() = default;
    PictureDeflater(const PictureDeflater &) = delete;
    PictureDeflater &operator=(const PictureDeflater &) = delete;

    Way wayFor(const QImage &picture) const;
    // The memory a picture holds while it is in flight: whole, its pixels until they
    // are turned into samples, then the samples until they are deflated; in pieces,
    // its pixels until every piece is made (a thread's piece, about kPieceBytes and the
    // window before them, is its own, outside the count). Then its stream.
    size_t bytesOf(const QImage &picture) const;
    static constexpr size_t kPieceBytes = size_t(512) << 10;
    // Samples of a picture deflated whole up to this size are packed and deflated in
    // memory kept for the next picture (see Scratch).
    static constexpr size_t kMostKeptBytes = size_t(4) << 20;

    // The picture's stream made on the caller's thread, as the threads make it.
    static Result deflateHere(const QImage &picture, Way way, int level);

    void add(const QImage &picture);
    size_t inFlight() const { return mJobs.inFlight(); }
    size_t bytesInFlight() const { return mJobs.bytesInFlight(); }
    bool oldestDone() const { return mJobs.oldestDone(); }
    // The oldest picture's stream, or why it could not be made; waits until it is done.
    // Only while one is in flight.
    Result takeOldest();

private:
    struct Job {
        QImage picture;
        size_t bytes = 0;
        Way way = Way::Whole;
        int pieces = 0, nextPiece = 0, piecesDone = 0;
        std::vector<FlatePiece> made;
        std::exception_ptr failure;  // of a piece, or of the whole; told in words by takeOldest
        bool done = false;
        Result result;
    };
    static int piecesOf(const QImage &picture);
    static size_t samplesBytes(const QImage &picture);
    // The picture's samples, all its rows one after the other.
    static std::unique_ptr<unsigned char, FreeBytes> samplesOf(const QImage &picture);
    // Piece `index` of the picture's stream; throws what keeps it from being made.
    static FlatePiece piece(const QImage &picture, int index);
    // Why the picture could not be deflated, from what was thrown.
    static std::string failureOf(int width, int height, const std::exception_ptr &failure);
    // A picture deflated whole, its samples and its stream's room. Memory this large
    // comes mapped afresh from the kernel, faulted in page by page, and goes back when
    // freed: a thread per picture doing so held the others up on the process's memory
    // map, and a report of small pictures lost a tenth of its time to it.
    struct Scratch {
        std::vector<unsigned char> samples, stream;
    };
    Result deflateWhole(QImage picture, Job &job, std::unique_lock<std::mutex> &l) noexcept;
    void work();
    // The job's stream is made: handed to the owner, the memory counted anew. Under the jobs' mutex.
    void finish(Job &job, Result result);

    const int mLevel;
    const size_t mBudget;
    const int mThreadCount;
    std::vector<std::unique_ptr<Scratch>> mSpare;  // under the jobs' mutex
    InOrderJobs<Job> mJobs;
};

}  // namespace pdflib::detail
