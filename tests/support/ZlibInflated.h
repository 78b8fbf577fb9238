#pragma once
// A zlib stream as zlib's own inflate reads it: an independent reader for the streams
// our writer makes.
#include <QByteArray>

#include <cstddef>

namespace support {

// The bytes the stream inflates to, or nothing when it is not a whole zlib stream of
// `expected` bytes (qUncompress reads a zlib stream after the length it expects,
// big-endian).
inline QByteArray zlibInflated(const unsigned char *stream, size_t size, size_t expected)
{
    QByteArray in;
    for (int k = 3; k >= 0; --k)
        in.append(char((expected >> (8 * k)) & 0xff));
    in.append(reinterpret_cast<const char *>(stream), qsizetype(size));
    return qUncompress(in);
}

}  // namespace support
