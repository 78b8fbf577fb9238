#pragma once
// The update window's pictures: the fetch behind an update's picture address (https,
// plain http to this machine only, at most five redirections, 10 MB, a picture of a
// bounded size in pixels) and the half-transparent copy it is shown as.
#include <QByteArray>
#include <QImage>
#include <QString>

namespace Diri {

inline constexpr qint64 kMaxPictureBytes = 10 * 1024 * 1024;
// The largest picture decoded, in pixels: a picture stretched over a 712 x 448 window
// gains nothing past this, and a small file may claim a huge size.
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;

struct PictureSource {
    QString caFile;
    int timeoutSeconds = 5;
};

// The picture's bytes when they decode into a picture within the limits; none
// otherwise (the reason logged). Never raises.
QByteArray FetchPicture(const QString &address, const PictureSource &source);
// True when data decodes whole into a picture within kMaxPicturePixels.
bool IsAcceptablePicture(const QByteArray &data, QString *why = nullptr);

// The picture at half its opacity, its own transparency kept.
QImage TranslucentCopy(const QImage &picture);

}  // namespace Diri
