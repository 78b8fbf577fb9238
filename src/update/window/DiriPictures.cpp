#include "update/window/DiriPictures.h"

#include "foundation/modDebug.h"
#include "update/DiriWebFetch.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace Diri {

namespace {

void log(const QString &message) { modDebug::debug(QStringLiteral("Diri.UpdateInformation.Image - ") + message); }

}  // namespace

bool IsAcceptablePicture(const QByteArray &data, QString *why)
{
    const auto refuse = [why](const QString &reason) {
        if (why)
            *why = reason;
        return false;
    };
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(QStringLiteral("not a picture"));
    if (qint64(size.width()) * size.height() > kMaxPicturePixels)
        return refuse(QStringLiteral("the picture is too large: %1 x %2").arg(size.width()).arg(size.height()));
    QImage picture;
    if (!reader.read(&picture) || picture.isNull())
        return refuse(QStringLiteral("the picture cannot be read: ") + reader.errorString());
    return true;
}

QByteArray FetchPicture(const QString &address, const PictureSource &source)
{
    const int timeout = std::max(1, source.timeoutSeconds);
    const RedirectResult walk = GetRedirectAddress(address, timeout, 5, source.caFile);
    if (!walk.error.isEmpty()) {
        log(walk.error);
        return {};
    }
    const FetchResult got = getHTTPSynchWithCURL(walk.address, timeout, source.caFile, kMaxPictureBytes);
    if (!got.ok) {
        log(got.error);
        return {};
    }
    QString why;
    if (!IsAcceptablePicture(got.body, &why)) {
        log(why);
        return {};
    }
    return got.body;
}

QImage TranslucentCopy(const QImage &picture)
{
    QImage copy(picture.size(), QImage::Format_ARGB32_Premultiplied);
    copy.fill(Qt::transparent);
    QPainter painter(&copy);
    painter.setOpacity(0.5);
    painter.drawImage(QPoint(0, 0), picture);
    painter.end();
    return copy;
}

}  // namespace Diri
