/*
 * Turns a transfer's outcome into a picture and makes the faded copy for display. PictureOf sorts
 * out stopped and failed transfers, then DecodePicture checks the claimed size before it decodes
 * any pixels.
 */
#include "update/window/DiriPictures.h"

#include "foundation/modDebug.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace Diri {

namespace {

void log(const QString &message) { modDebug::debug(QStringLiteral("Diri.UpdateInformation.Image - ") + message); }

}  // namespace

QImage DecodePicture(const QByteArray &data, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return QImage();
    };
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(QStringLiteral("not a picture"));
    // Widened before multiplying, as 65536 x 65536 overflows an int. 4096 x 4096 is exactly the
    // limit and passes; 4097 x 4096 is refused.
    if (qint64(size.width()) * size.height() > kMaxPicturePixels)
        return refuse(QStringLiteral("the picture is too large: %1 x %2").arg(size.width()).arg(size.height()));
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return refuse(QStringLiteral("the picture cannot be read: ") + reader.errorString());
    return picture;
}

QImage PictureOf(const CheckTransfer::Outcome &outcome)
{
    // A stop is no failure, so it leaves no log line.
    if (outcome.stopped)
        return {};
    if (!outcome.walkError.isEmpty()) {
        log(outcome.walkError);
        return {};
    }
    if (!outcome.fetched.ok) {
        log(outcome.fetched.error);
        return {};
    }
    QString why;
    const QImage picture = DecodePicture(outcome.fetched.body, &why);
    if (picture.isNull())
        log(why);
    return picture;
}

QImage TranslucentCopy(const QImage &picture)
{
    QImage copy(picture.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, and the painter blends over what is there, so the
    // copy must be cleared first.
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    // Scales the source's own alpha: an opaque pixel ends near 128 of 255, a fully transparent one
    // stays at 0.
    painter.setOpacity(0.5);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
    return copy;
}

}  // namespace Diri
