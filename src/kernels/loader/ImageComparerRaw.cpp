/*
 * Drives the comparer plug-in through its function table and turns the images it returns into
 * bitmaps that give their memory back to it. Inputs cross as descriptions of the caller's pixels,
 * without a copy. A background comparison packs its inputs and callback into a heap object that
 * travels through the plug-in as the context pointer and comes back in asyncDone on a worker
 * thread. Without a kernel mSelf is null, and the methods answer with a failure or neutral value
 * instead of using the table.
 */
#include "kernels/loader/ImageComparerRaw.h"

#include "kernels/KernelBoundary.h"
#include "kernels/loader/PluginCalls.h"

namespace kernels {

// Wraps the plug-in's pixels without copying them; the callback hands image back through freeImage
// once the bitmap is done with the memory.
std::unique_ptr<qv::RawBitmap> adoptPluginImage(QvRawImage *image, void (*freeImage)(QvRawImage *))
{
    if (!image)
        return nullptr;
    std::string why;
    auto bitmap = qv::RawBitmap::wrap(image->pixels, image->width, image->height, image->rowBytes,
                                      qv::RawBitmapFormat(image->format), &why,
                                      [image, freeImage] { freeImage(image); });
    // Relies on wrap not running the callback when it refuses, since image is given back here.
    if (!bitmap) {
        freeImage(image);
        return nullptr;
    }
    // The profile is copied into a vector of its own, unlike the pixels.
    if (image->icc && image->iccSize > 0)
        bitmap->setIccProfile(std::vector<uint8_t>(image->icc, image->icc + image->iccSize));
    bitmap->setDotsPerMeter(image->dotsPerMeterX, image->dotsPerMeterY);
    return bitmap;
}

ImageComparerRaw::ImageComparerRaw(const KernelPlugins &plugins) : mApi(plugins.comparerApi())
{
    if (mApi)
        mSelf = mApi->create();
}

ImageComparerRaw::~ImageComparerRaw()
{
    if (mSelf)
        mApi->destroy(mSelf);
}

std::unique_ptr<qv::RawBitmap> ImageComparerRaw::Compare(const qv::RawBitmap *p1, const qv::RawBitmap *p2,
                                                         int tolerance, int resultMaskFormat, uint32_t found,
                                                         uint32_t notFound)
{
    if (!mSelf)
        return nullptr;
    // A null input becomes a null description, so the plug-in's own check decides about it.
    const plugincall::OptionalView a(p1), b(p2);
    return adoptPluginImage(mApi->compare(mSelf, a.get(), b.get(), tolerance, resultMaskFormat, found, notFound),
                            mApi->freeImage);
}

bool ImageComparerRaw::Compare(const qv::RawBitmap *p1, const qv::RawBitmap *p2)
{
    if (!mSelf)
        return false;
    const plugincall::OptionalView a(p1), b(p2);
    return mApi->anyDifference(mSelf, a.get(), b.get()) != 0;
}

int64_t ImageComparerRaw::CountChanged(const qv::RawBitmap *p1, const qv::RawBitmap *p2, int tolerance)
{
    if (!mSelf)
        return -1;
    const plugincall::OptionalView a(p1), b(p2);
    return mApi->countChanged(mSelf, a.get(), b.get(), tolerance);
}

namespace {
// Shares ownership of the two inputs, but api and self are plain pointers that keep nothing alive.
struct AsyncCall {
    const QvComparerApi *api;
    QvComparer *self;
    std::shared_ptr<const qv::RawBitmap> p1, p2;
    ImageComparerRaw::Completion complete;
};

void asyncDone(void *context)
{
    // Takes back the ownership CompareAsync gave up, so the call is freed on leaving.
    std::unique_ptr<AsyncCall> call(static_cast<AsyncCall *>(context));
    auto result = adoptPluginImage(call->api->takeAsyncResult(call->self), call->api->freeImage);
    // The inputs are let go before the callback, so this call no longer holds their memory while
    // complete runs.
    call->p1.reset();
    call->p2.reset();
    if (call->complete)
        call->complete(std::move(result));
}
}  // namespace

bool ImageComparerRaw::CompareAsync(std::shared_ptr<const qv::RawBitmap> p1, std::shared_ptr<const qv::RawBitmap> p2,
                                    int tolerance, int resultMaskFormat, uint32_t found, uint32_t notFound,
                                    Completion complete)
{
    if (!mSelf)
        return false;
    const plugincall::OptionalView a(p1.get()), b(p2.get());
    auto call = std::make_unique<AsyncCall>(AsyncCall{mApi, mSelf, p1, p2, std::move(complete)});
    // When refused, the callback never runs, so call still owns the context and frees it on
    // return.
    if (!mApi->compareAsync(mSelf, a.get(), b.get(), tolerance, resultMaskFormat, found, notFound, asyncDone,
                            call.get()))
        return false;
    // The worker may already have run asyncDone and deleted the object; release() only forgets the
    // pointer and does not touch what it points to.
    call.release();  // asyncDone owns it now
    return true;
}

bool ImageComparerRaw::setMask(const qv::RawBitmapMask *mask)
{
    return plugincall::setMask(mApi, mSelf, mask);
}

ImageComparerRaw::DifferenceValue ImageComparerRaw::Difference() const
{
    return mSelf ? DifferenceValue(mApi->difference(mSelf)) : ERROR;
}

int64_t ImageComparerRaw::ChangedPixelCount() const
{
    // 0 without a kernel, whereas CountChanged gives -1 then.
    return mSelf ? mApi->changedPixelCount(mSelf) : 0;
}

int ImageComparerRaw::ErrorCode() const
{
    return mSelf ? mApi->errorCode(mSelf) : 0;
}

QString ImageComparerRaw::errorText() const
{
    return plugincall::errorText(mApi, mSelf, "ImageComparerRaw", KernelPlugins::ostrelFileName());
}

void ImageComparerRaw::Cancel()
{
    if (mSelf)
        mApi->cancel(mSelf);
}

bool ImageComparerRaw::Canceled() const
{
    return mSelf && mApi->canceled(mSelf) != 0;
}

void ImageComparerRaw::setMultiprocessingHint(int hint)
{
    if (mSelf)
        mApi->setMultiprocessingHint(mSelf, hint);
}

void ImageComparerRaw::setMaximumCPUCores(int cores)
{
    if (mSelf)
        mApi->setMaximumCPUCores(mSelf, cores);
}

}  // namespace kernels
