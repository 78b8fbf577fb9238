#pragma once
// A ZIP archive written byte by byte (stored or deflated entries, Unix modes), so a test
// can hold entries that zip itself would never write: "..", absolute names, links out,
// sizes that lie, data that does not match its checksum.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace zipbytes {

struct Entry {
    QByteArray name;
    QByteArray data;  // a link's target for a link
    bool link = false;
    bool folder = false;
    bool deflate = false;
    int64_t listedSize = -1;  // the unpacked size the archive claims; -1: the true one
    bool wrongChecksum = false;
    int64_t localSize = -1;  // the unpacked size the entry's local record claims; -1: the listed one
};

// The raw deflate stream of data (qCompress gives it inside a length and zlib's frame).
inline QByteArray deflated(const QByteArray &data)
{
    const QByteArray framed = qCompress(data, 9);
    return framed.mid(4 + 2, framed.size() - 4 - 2 - 4);
}

inline uint32_t crc32(const QByteArray &data)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (const char ch : data) {
        crc ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

inline void put16(QByteArray &out, uint32_t v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}
inline void put32(QByteArray &out, uint32_t v)
{
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

inline QByteArray archive(const std::vector<Entry> &entries)
{
    QByteArray out, central;
    for (const Entry &e : entries) {
        const uint32_t offset = uint32_t(out.size());
        const uint32_t crc = crc32(e.data) ^ (e.wrongChecksum ? 1u : 0u);
        const uint32_t mode = e.link ? 0120777 : e.folder ? 040755 : 0100644;
        const QByteArray packed = e.deflate ? deflated(e.data) : e.data;
        const uint32_t method = e.deflate ? 8 : 0;
        const uint32_t size = uint32_t(e.listedSize >= 0 ? e.listedSize : e.data.size());
        put32(out, 0x04034b50);
        put16(out, 20);
        put16(out, 0);
        put16(out, method);
        put16(out, 0);
        put16(out, 0x21);
        put32(out, crc);
        put32(out, uint32_t(packed.size()));
        put32(out, e.localSize >= 0 ? uint32_t(e.localSize) : size);
        put16(out, uint32_t(e.name.size()));
        put16(out, 0);
        out += e.name;
        out += packed;

        put32(central, 0x02014b50);
        put16(central, (3 << 8) | 30);  // made on Unix
        put16(central, 20);
        put16(central, 0);
        put16(central, method);
        put16(central, 0);
        put16(central, 0x21);
        put32(central, crc);
        put32(central, uint32_t(packed.size()));
        put32(central, size);
        put16(central, uint32_t(e.name.size()));
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put16(central, 0);
        put32(central, mode << 16);
        put32(central, offset);
        central += e.name;
    }
    const uint32_t centralOffset = uint32_t(out.size());
    out += central;
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, uint32_t(entries.size()));
    put16(out, uint32_t(entries.size()));
    put32(out, uint32_t(central.size()));
    put32(out, centralOffset);
    put16(out, 0);
    return out;
}

}  // namespace zipbytes
