#pragma once
// A picture as the bytes of a PNG file, for servers and pages of tests and benchmarks.
#include <QBuffer>
#include <QByteArray>
#include <QImage>

namespace support {

inline QByteArray pngBytes(const QImage &picture)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

}  // namespace support
