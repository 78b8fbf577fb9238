#pragma once
// What the program's kernel handles share when they call into a plug-in's
// function table: optional bitmaps described for the call, the mask handed
// over, and the error text of a handle whose plug-in is missing.
#include "kernels/KernelBoundary.h"
#include "platform/rawbitmap/RawBitmap.h"
#include "platform/rawbitmap/RawBitmapMask.h"

#include <QString>

namespace kernels::plugincall {

// The description of a bitmap that may be missing; get() is nullptr then.
class OptionalView {
public:
    explicit OptionalView(const qv::RawBitmap *bitmap) : mPresent(bitmap != nullptr)
    {
        if (bitmap)
            mImage = kernelboundary::view(*bitmap);
    }
    OptionalView(const OptionalView &) = delete;
    OptionalView &operator=(const OptionalView &) = delete;
    const QvRawImage *get() const { return mPresent ? &mImage : nullptr; }

private:
    QvRawImage mImage{};
    bool mPresent;
};

// setMask through a plug-in's table: nullptr removes the mask.
template <class Api, class Self>
bool setMask(const Api *api, Self *self, const qv::RawBitmapMask *mask)
{
    if (!self)
        return false;
    if (!mask)
        return api->setMask(self, nullptr) != 0;
    const QvRawImage values = kernelboundary::view(mask->values());
    return api->setMask(self, &values) != 0;
}

// The plug-in's last error text, or why there is none to ask.
template <class Api, class Self>
QString errorText(const Api *api, Self *self, const char *handle, const QString &pluginFileName)
{
    if (!self)
        return QStringLiteral("%1 - the plug-in %2 is not loaded").arg(QLatin1String(handle), pluginFileName);
    return QString::fromUtf8(api->errorText(self));
}

}  // namespace kernels::plugincall
