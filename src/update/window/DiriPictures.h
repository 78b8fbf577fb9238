#pragma once
// The update window's pictures: the limits of a picture behind an update's picture
// address (https, plain http to this machine only, at most five redirections, 10 MB,
// a bounded size in pixels), the picture a transfer brought (UpdateFetches fetches it
// in the background), and the half-transparent copy it is shown as.
#include "update/DiriCheckTransfer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace Diri {

inline constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;
// The largest picture decoded, in pixels: a picture stretched over a 712 x 448 window
// gains nothing past this, and a small file may claim a huge size.
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;

// The picture a finished transfer brought when it decodes within the limits; none
// otherwise (the reason logged). Never raises.
QImage PictureOf(const CheckTransfer::Outcome &outcome);

// The picture data decodes into, when it decodes whole within kMaxPicturePixels;
// none otherwise, with the reason in why.
QImage DecodePicture(const QByteArray &data, QString *why = nullptr);
inline bool IsAcceptablePicture(const QByteArray &data, QString *why = nullptr)
{
    return !DecodePicture(data, why).isNull();
}

// The picture at half its opacity, its own transparency kept.
QImage TranslucentCopy(const QImage &picture);

}  // namespace Diri
