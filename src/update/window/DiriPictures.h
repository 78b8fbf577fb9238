#pragma once
// The update window's pictures: the limits of a picture behind an update's picture
// address (https, plain http to this machine only, at most five redirections, 10 MB,
// a bounded size in pixels), the transfer that fetches one in the background, and the
// half-transparent copy it is shown as.
#include "update/DiriCheckTransfer.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <chrono>

namespace Diri {

inline constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;
// The largest picture decoded, in pixels: a picture stretched over a 712 x 448 window
// gains nothing past this, and a small file may claim a huge size.
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;

struct PictureSource {
    QString caFile;
    int timeoutSeconds = 5;  // each request
    // The walk and the fetch together, as for the update check.
    std::chrono::milliseconds timeLimit{std::chrono::seconds(15)};
};

// The transfer of the picture at address: its redirections walked, then fetched.
CheckTransfer::Request PictureRequest(const QString &address, const PictureSource &source);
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
