/*
 * Forwards calls on the blur handle to the plug-in's function table. The constructor fetches the
 * table and asks it for a kernel; if either is absent, mSelf stays null. Methods test mSelf,
 * directly or through plugincall, before they use mApi, so a non-null mSelf implies a usable
 * table.
 */
#include "kernels/loader/GaussianBlurEffectRaw.h"

#include "kernels/KernelBoundary.h"
#include "kernels/loader/ImageComparerRaw.h"
#include "kernels/loader/PluginCalls.h"

namespace kernels {

GaussianBlurEffectRaw::GaussianBlurEffectRaw(int64_t radius, const KernelPlugins &plugins) : mApi(plugins.blurApi())
{
    if (mApi)
        mSelf = mApi->create(radius);
}

GaussianBlurEffectRaw::~GaussianBlurEffectRaw()
{
    if (mSelf)
        mApi->destroy(mSelf);
}

std::unique_ptr<qv::RawBitmap> GaussianBlurEffectRaw::Apply(const qv::RawBitmap *source)
{
    if (!mSelf || !source)
        return nullptr;
    const QvRawImage src = kernelboundary::view(*source);
    // The result needs only the freeImage pointer, not mSelf, to give its memory back.
    return adoptPluginImage(mApi->apply(mSelf, &src), mApi->freeImage);
}

bool GaussianBlurEffectRaw::ApplyInPlace(qv::RawBitmap *source)
{
    if (!mSelf || !source)
        return false;
    // Not const, because the plug-in writes through src.pixels, which are the source's own.
    QvRawImage src = kernelboundary::view(*source);
    return mApi->applyInPlace(mSelf, &src) != 0;
}

int64_t GaussianBlurEffectRaw::Radius() const
{
    return mSelf ? mApi->radius(mSelf) : -1;
}

void GaussianBlurEffectRaw::setRadius(int64_t radius)
{
    if (mSelf)
        mApi->setRadius(mSelf, radius);
}

bool GaussianBlurEffectRaw::setMask(const qv::RawBitmapMask *mask)
{
    return plugincall::setMask(mApi, mSelf, mask);
}

int GaussianBlurEffectRaw::ErrorCode() const
{
    // 0 also when there is no kernel; isValid and errorText tell that case apart.
    return mSelf ? mApi->errorCode(mSelf) : 0;
}

QString GaussianBlurEffectRaw::errorText() const
{
    return plugincall::errorText(mApi, mSelf, "GaussianBlurEffectRaw", KernelPlugins::veskinFileName());
}

void GaussianBlurEffectRaw::Cancel()
{
    if (mSelf)
        mApi->cancel(mSelf);
}

void GaussianBlurEffectRaw::setMultiprocessingHint(int hint)
{
    if (mSelf)
        mApi->setMultiprocessingHint(mSelf, hint);
}

}  // namespace kernels
