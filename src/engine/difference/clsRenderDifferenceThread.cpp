/*
 * Runs one comparison of two page pictures as a job and delivers a result record. setProps brings
 * both pages to one size and must succeed before Run, which hands Event_Run to the shared
 * difference threads. Event_Run picks the line-art path for comparison mode 2 and the ordinary
 * path otherwise, stamps the generation and passes the record to the sink. Failures inside the job
 * become a failure record, so whoever waits for a result is told in either case.
 */
#include "engine/difference/clsRenderDifferenceThread.h"

#include "engine/difference/DiffKit.h"
#include "engine/difference/DiffPictures.h"
#include "engine/difference/DiffTolerance.h"
#include "engine/difference/DifferenceJobs.h"
#include "engine/difference/LineArtTables.h"
#include "foundation/modDebug.h"

#include <chrono>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace {

// The steady clock does not jump when the system time is changed, so the span cannot come out
// negative.
double microsecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
}

std::uint32_t rgbOf(const QColor &c)
{
    // rgb() carries alpha in its top byte, and the mask leaves 0xRRGGBB as the table builder
    // expects.
    return c.rgb() & 0xFFFFFFu;
}

}  // namespace

clsRenderDifferenceThread::clsRenderDifferenceThread(const QString &id) : mMyID(id) {}

clsRenderDifferenceThread::~clsRenderDifferenceThread() = default;

void clsRenderDifferenceThread::setProps(const QImage &pic1, const QImage &pic2,
                                         const clsPDFDifferenceParams &params)
{
    if (pic1.isNull() || pic2.isNull())
        throw std::invalid_argument("clsRenderDifferenceThread.setProps - a page picture is missing");
    QImage a, b;
    if (!modDifference::padToCommonSize(pic1, pic2, a, b))
        throw std::runtime_error("clsRenderDifferenceThread.setProps - cannot make pictures of one size");
    // The members change only after both checks have passed, so a throw leaves an earlier
    // preparation as it was.
    mPic1 = a;
    mPic2 = b;
    mTheParams = params;
    mPrepared = true;
}

void clsRenderDifferenceThread::Run()
{
    // The job holds this pointer, so the object lives until the job ends even if the caller lets
    // go of it. The object must already be owned by a shared_ptr, otherwise this call throws.
    auto self = shared_from_this();
    try {
        differenceJobs().start([self] { self->Event_Run(); });
    } catch (const std::system_error &e) {
        // No thread to be had: the job runs here, so its record still comes back.
        modDebug::debug(QStringLiteral("clsRenderDifferenceThread.Run - ") + QString::fromUtf8(e.what()));
        // A start that throws has not taken the job, so it runs once only. In this case the sink
        // is called on the caller's own thread, before Run returns.
        self->Event_Run();
    }
}

bool clsRenderDifferenceThread::waitForAll(int msecs)
{
    // The threads are shared by the whole program, so this waits for the jobs of other objects
    // too.
    return differenceJobs().waitForAll(msecs);
}

clsRasterizationResult clsRenderDifferenceThread::Event_Run()
{
    // Starting from a failure record means that there is something valid to deliver whatever
    // happens below.
    clsRasterizationResult result = failure();
    try {
        // The throw is caught just below, so an unprepared job reports a failure like any other.
        if (!mPrepared)
            throw std::logic_error("clsRenderDifferenceThread.Event_Run - the job was not prepared");
        result = mTheParams.comparisonMode() == 2 ? doRenderDifference_APPLE() : doRenderDifference();
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRenderDifferenceThread.Event_Run - ") + QString::fromUtf8(e.what()));
        result = failure();
    } catch (...) {
        result = failure();
    }
    result.mGeneration = mGeneration;
    if (mSink) {
        // The sink runs on the thread that runs the job. What it throws stops here and reaches
        // neither that thread's loop nor the caller of Run.
        try {
            mSink(result);
        } catch (const std::exception &e) {
            modDebug::debug(QStringLiteral("clsRenderDifferenceThread.Event_Run - ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
    }
    return result;
}

qint64 clsRenderDifferenceThread::resultType() const
{
    // An empty id marks the ordinary difference, and any other id a difference made for a check.
    return mMyID.isEmpty() ? ResultType::kDifference : ResultType::kCheckDifference;
}

clsRasterizationResult clsRenderDifferenceThread::failure() const
{
    return clsRasterizationResult::failure(resultType(), mMyID, mGeneration);
}

clsRasterizationResult clsRenderDifferenceThread::doRenderDifference()
{
    namespace kit = modDifference::kit;
    try {
        const auto start = std::chrono::steady_clock::now();
        QImage keep1, keep2;
        kit::Bitmap b1 = kit::viewOf(mPic1, keep1);
        kit::Bitmap b2 = kit::viewOf(mPic2, keep2);

        // Blurring comes before the grey conversion, and both come before the comparison, so the
        // tolerance applies to the treated pixels. Each step replaces the view with a new bitmap
        // and leaves the page pictures alone.
        if (mTheParams.doGaussianBlurTreatment()) {
            kit::Blur blur(modDifference::blurRadiusFromAmount(mTheParams.gaussianBlurAmount()));
            b1 = blur.apply(*b1);
            b2 = blur.apply(*b2);
        }
        if (mTheParams.comparisonMode() == 0) {
            b1 = kit::greyscaleForComparison(*b1);
            b2 = kit::greyscaleForComparison(*b2);
        }

        const std::int64_t tolerance = modDifference::toleranceFromSensitivity(mTheParams.toleranceValue());
        // Counting alone skips the difference picture, so the record carries a null picture with
        // the count and its share of the pixels.
        if (mCountOnly) {
            const double pixels = double(b1->Width()) * double(b1->Height());
            // Only the pictures themselves go back white, not a blurred or grey copy.
            const bool ownPixels = b1->data() == mPic1.constBits() && b2->data() == mPic2.constBits();
            const std::int64_t count = mLeavePicturesWhite && ownPixels
                                           ? kit::countChangedLeavingWhite(*b1, *b2, tolerance)
                                           : kit::countChanged(*b1, *b2, tolerance);
            clsRasterizationResult result(resultType(), QImage(), mMyID, microsecondsSince(start), nullptr,
                                          double(count) / pixels, count);
            return result;
        }
        kit::Comparison diff = kit::compare(*b1, *b2, tolerance, mTheParams.diffHilite(), QColor(Qt::white));
        // The inputs are released before the result picture is made, which keeps the peak memory
        // lower.
        b1.reset();
        b2.reset();
        const double elapsed = microsecondsSince(start);

        // The size and count are read now because the mask is moved away just below.
        const double pixels = double(diff.mask->Width()) * double(diff.mask->Height());
        const std::int64_t count = diff.changedPixels;
        QImage picture = kit::toPicture(std::move(diff.mask));
        if (picture.isNull())
            throw kit::MissingBitmap("the difference picture cannot be made");
        clsRasterizationResult result(ResultType::kDifference, picture, mMyID, elapsed, nullptr,
                                      double(count) / pixels, count);
        if (!mMyID.isEmpty())
            result.mType = ResultType::kCheckDifference;
        return result;
    } catch (const std::exception &e) {
        modDebug::debug(QStringLiteral("clsRenderDifferenceThread.doRenderDifference - ") +
                        QString::fromUtf8(e.what()));
    } catch (...) {
        modDebug::debug(QStringLiteral("clsRenderDifferenceThread.doRenderDifference - unknown failure"));
    }
    // Every failure of this path comes through here, not only a lack of memory.
    handleOutOfMemory();
    return failure();
}

clsRasterizationResult clsRenderDifferenceThread::doRenderDifference_APPLE()
{
    namespace kit = modDifference::kit;
    // The line-art mode fails without a log line; the failure record tells the coordinator.
    try {
        // This mode reads neither the blur setting nor mCountOnly: it compares the plain pages and
        // makes a picture each time.
        const QColor c1 = mTheParams.LineArtColor1();
        const QColor c2 = mTheParams.LineArtColor2();
        const auto start = std::chrono::steady_clock::now();

        // The count comes from the pages as delivered, not from the recoloured ones.
        std::int64_t count = 0;
        {
            QImage keep1, keep2;
            kit::Bitmap v1 = kit::viewOf(mPic1, keep1);
            kit::Bitmap v2 = kit::viewOf(mPic2, keep2);
            const std::int64_t tolerance =
                modDifference::toleranceFromSensitivity(mTheParams.toleranceValue());
            count = kit::compare(*v1, *v2, tolerance, mTheParams.diffHilite(), QColor(Qt::white)).changedPixels;
        }

        // Real copies are needed because mapInPlace overwrites the pixels, and the page pictures
        // must keep theirs.
        kit::Bitmap b1 = kit::copyOf(mPic1);
        kit::Bitmap b2 = kit::copyOf(mPic2);
        std::vector<std::uint8_t> red, green, blue;
        getMappingArraysForGS2RGBConversion(c1, red, green, blue);
        kit::mapInPlace(*b1, red, green, blue);
        // The same three tables are refilled in full for the second colour, so the first page has
        // to be mapped before this call.
        getMappingArraysForGS2RGBConversion(c2, red, green, blue);
        kit::mapInPlace(*b2, red, green, blue);
        kit::Bitmap overlay = kit::blend(*b1, *b2, 1.0);
        b1.reset();
        b2.reset();
        QImage picture = kit::toPicture(std::move(overlay));
        if (picture.isNull())
            throw kit::MissingBitmap("the overlay picture cannot be made");
        // The time includes the counting pass as well as the drawing of the overlay.
        const double elapsed = microsecondsSince(start);

        const qint64 pixels = qint64(picture.width()) * qint64(picture.height());
        clsRasterizationResult result(ResultType::kDifference, picture, mMyID, elapsed, nullptr,
                                      double(count) / double(pixels), count);
        if (!mMyID.isEmpty())
            result.mType = ResultType::kCheckDifference;
        return result;
    } catch (...) {
        handleOutOfMemory();
    }
    return failure();
}

void clsRenderDifferenceThread::getMappingArraysForGS2RGBConversion(const QColor &color,
                                                                    std::vector<std::uint8_t> &red,
                                                                    std::vector<std::uint8_t> &green,
                                                                    std::vector<std::uint8_t> &blue)
{
    modDifference::getMappingArraysForGS2RGBConversion(rgbOf(color), red, green, blue);
}
