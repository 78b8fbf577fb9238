#include "ZipLinkTargets.h"

#include <QFile>
#include <QFileInfo>

#include <libdeflate.h>

#include <memory>
#include <optional>
#include <utility>

namespace Diri {
namespace {

constexpr quint32 kEndRecord = 0x06054b50;
constexpr quint32 kZip64EndRecord = 0x06064b50;
constexpr quint32 kZip64Locator = 0x07064b50;
constexpr quint32 kCentralRecord = 0x02014b50;
constexpr quint32 kLocalRecord = 0x04034b50;
constexpr quint32 kSaturated32 = 0xFFFFFFFFu;
constexpr quint16 kSaturated16 = 0xFFFF;
// The end record and the longest comment it may have.
constexpr quint64 kEndRecordSize = 22;
constexpr quint64 kEndSearch = kEndRecordSize + 0xFFFF;

// Little-endian reads over the archive's bytes; a read that would pass the end fails.
class Bytes {
public:
    Bytes(const uchar *data, quint64 size) : mData(data), mSize(size) {}
    quint64 size() const { return mSize; }
    bool has(quint64 at, quint64 count) const { return at <= mSize && count <= mSize - at; }
    std::optional<quint64> le(quint64 at, int width) const
    {
        if (!has(at, quint64(width)))
            return std::nullopt;
        quint64 v = 0;
        for (int i = width - 1; i >= 0; --i)
            v = (v << 8) | mData[at + quint64(i)];
        return v;
    }
    const uchar *at(quint64 offset) const { return mData + offset; }

private:
    const uchar *mData;
    quint64 mSize;
};

struct Directory {
    quint64 offset = 0;
    quint64 size = 0;
    quint64 count = 0;
};

// Where the central directory lies, as unzip finds it: from the last end record, through
// the zip64 records when the archive has them. Nothing when it is not exactly between
// its offset and the end records (unzip would read offsets shifted by bytes before it).
std::optional<Directory> findDirectory(const Bytes &b)
{
    if (b.size() < kEndRecordSize)
        return std::nullopt;
    const quint64 lowest = b.size() > kEndSearch ? b.size() - kEndSearch : 0;
    std::optional<quint64> end;
    for (quint64 at = b.size() - kEndRecordSize + 1; at-- > lowest;)
        if (b.le(at, 4) == kEndRecord) {
            end = at;
            break;
        }
    if (!end)
        return std::nullopt;
    const auto disk = b.le(*end + 4, 2), directoryDisk = b.le(*end + 6, 2), here = b.le(*end + 8, 2),
               count = b.le(*end + 10, 2), size = b.le(*end + 12, 4), offset = b.le(*end + 16, 4);
    if (!disk || !directoryDisk || !here || !count || !size || !offset)
        return std::nullopt;
    Directory d{*offset, *size, *count};
    quint64 directoryEnd = *end;
    if (*end >= 20 && b.le(*end - 20, 4) == kZip64Locator) {
        const std::optional<quint64> record = b.le(*end - 20 + 8, 8);
        if (!record || b.le(*record, 4) != kZip64EndRecord)
            return std::nullopt;
        const auto count64 = b.le(*record + 32, 8), size64 = b.le(*record + 40, 8), offset64 = b.le(*record + 48, 8);
        if (!count64 || !size64 || !offset64)
            return std::nullopt;
        d = {*offset64, *size64, *count64};
        directoryEnd = *record;
    } else if (*count == kSaturated16 || *size == kSaturated32 || *offset == kSaturated32) {
        return std::nullopt;
    }
    // One disk only: a split archive is not unpacked here.
    if ((*disk != 0 && *disk != kSaturated16) || (*directoryDisk != 0 && *directoryDisk != kSaturated16))
        return std::nullopt;
    if (d.offset > directoryEnd || d.size != directoryEnd - d.offset)
        return std::nullopt;
    return d;
}

// One central directory entry, as far as reading a link needs it.
struct CentralEntry {
    QByteArray name;
    quint16 flags = 0;
    quint16 method = 0;
    quint32 crc = 0;
    quint64 packedSize = 0;
    quint64 size = 0;
    quint64 localOffset = 0;
};

// The sizes and offset the zip64 extra field holds for those saturated in the record.
bool readZip64Extra(const Bytes &b, quint64 extra, quint64 length, CentralEntry &e, bool size, bool packed,
                    bool offset)
{
    for (quint64 at = extra; at + 4 <= extra + length;) {
        const auto id = b.le(at, 2), fieldLength = b.le(at + 2, 2);
        if (!id || !fieldLength || at + 4 + *fieldLength > extra + length)
            return false;
        if (*id == 0x0001) {
            quint64 field = at + 4;
            // In this order, only those saturated in the record.
            const std::pair<bool, quint64 *> fields[] = {{size, &e.size}, {packed, &e.packedSize}, {offset, &e.localOffset}};
            for (const auto &[wanted, value] : fields) {
                if (!wanted)
                    continue;
                if (field + 8 > at + 4 + *fieldLength)
                    return false;
                *value = *b.le(field, 8);
                field += 8;
            }
            return true;
        }
        at += 4 + *fieldLength;
    }
    return !(size || packed || offset);
}

std::optional<std::vector<CentralEntry>> readDirectory(const Bytes &b, const Directory &d)
{
    std::vector<CentralEntry> entries;
    quint64 at = d.offset;
    const quint64 end = d.offset + d.size;
    for (quint64 i = 0; i < d.count; ++i) {
        if (!b.has(at, 46) || at + 46 > end || b.le(at, 4) != kCentralRecord)
            return std::nullopt;
        CentralEntry e;
        e.flags = quint16(*b.le(at + 8, 2));
        e.method = quint16(*b.le(at + 10, 2));
        e.crc = quint32(*b.le(at + 16, 4));
        e.packedSize = *b.le(at + 20, 4);
        e.size = *b.le(at + 24, 4);
        const quint64 nameLength = *b.le(at + 28, 2), extraLength = *b.le(at + 30, 2),
                      commentLength = *b.le(at + 32, 2);
        e.localOffset = *b.le(at + 42, 4);
        const quint64 variable = nameLength + extraLength + commentLength;
        if (!b.has(at + 46, variable) || at + 46 + variable > end)
            return std::nullopt;
        e.name = QByteArray(reinterpret_cast<const char *>(b.at(at + 46)), qsizetype(nameLength));
        const bool size = e.size == kSaturated32, packed = e.packedSize == kSaturated32,
                   offset = e.localOffset == kSaturated32;
        if ((size || packed || offset) && !readZip64Extra(b, at + 46 + nameLength, extraLength, e, size, packed, offset))
            return std::nullopt;
        entries.push_back(std::move(e));
        at += 46 + variable;
    }
    if (at != end)
        return std::nullopt;
    return entries;
}

struct DecompressorDeleter {
    void operator()(libdeflate_decompressor *d) const { libdeflate_free_decompressor(d); }
};
using Decompressor = std::unique_ptr<libdeflate_decompressor, DecompressorDeleter>;

// The link's target from its local record, or why it cannot be taken.
std::optional<QByteArray> readTarget(const Bytes &b, const CentralEntry &e, libdeflate_decompressor *inflater,
                                     QString &why)
{
    const quint64 at = e.localOffset;
    if (!b.has(at, 30) || b.le(at, 4) != kLocalRecord) {
        why = QStringLiteral("its data is not where the archive's directory puts it");
        return std::nullopt;
    }
    const quint64 flags = *b.le(at + 6, 2), method = *b.le(at + 8, 2), crc = *b.le(at + 14, 4),
                  packedSize = *b.le(at + 18, 4), size = *b.le(at + 22, 4), nameLength = *b.le(at + 26, 2),
                  extraLength = *b.le(at + 28, 2);
    // Without a data descriptor unzip reads the local record's own method and sizes:
    // they must be the directory's.
    const bool described = (flags & 8) != 0;
    const auto same = [](quint64 local, quint64 central) { return local == central || local == kSaturated32; };
    if (method != e.method ||
        (!described && (crc != e.crc || !same(packedSize, e.packedSize) || !same(size, e.size)))) {
        why = QStringLiteral("its local record and the archive's directory disagree");
        return std::nullopt;
    }
    if (!b.has(at + 30, nameLength) ||
        QByteArray::fromRawData(reinterpret_cast<const char *>(b.at(at + 30)), qsizetype(nameLength)) != e.name) {
        why = QStringLiteral("its local record names another entry");
        return std::nullopt;
    }
    const quint64 data = at + 30 + nameLength + extraLength;
    if (!b.has(data, e.packedSize)) {
        why = QStringLiteral("its data passes the archive's end");
        return std::nullopt;
    }
    QByteArray target;
    if (e.method == 0) {
        if (e.packedSize != e.size) {
            why = QStringLiteral("its stored size is not its size");
            return std::nullopt;
        }
        target = QByteArray(reinterpret_cast<const char *>(b.at(data)), qsizetype(e.size));
    } else if (e.method == 8) {
        target.resize(qsizetype(e.size));
        size_t made = 0;
        // A stream that would give more than the size listed does not fit the buffer.
        const libdeflate_result r = libdeflate_deflate_decompress(inflater, b.at(data), size_t(e.packedSize),
                                                                  target.data(), size_t(e.size), &made);
        if (r != LIBDEFLATE_SUCCESS || made != e.size) {
            why = QStringLiteral("its data does not unpack to the size listed");
            return std::nullopt;
        }
    } else {
        why = QStringLiteral("it is packed in a way that is not checked (method %1)").arg(e.method);
        return std::nullopt;
    }
    if (libdeflate_crc32(0, target.constData(), size_t(target.size())) != e.crc) {
        why = QStringLiteral("its data does not match its checksum");
        return std::nullopt;
    }
    return target;
}

}  // namespace

LinkTargets ReadLinkTargets(const QString &archive, const std::vector<ZipEntry> &entries, quint64 longest)
{
    LinkTargets out;
    const QString archiveName = QFileInfo(archive).fileName();
    const auto damaged = [&](const QString &why) {
        out.byName.clear();
        out.error = QStringLiteral("\"%1\" is not a ZIP archive or is damaged: %2").arg(archiveName, why);
        return out;
    };
    bool anyLink = false;
    for (const ZipEntry &entry : entries)
        anyLink = anyLink || entry.kind == ZipEntry::Kind::Link;
    if (!anyLink)
        return out;

    QFile file(archive);
    if (!file.open(QIODevice::ReadOnly))
        return damaged(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const qint64 length = file.size();
    const uchar *mapped = length > 0 ? file.map(0, length) : nullptr;
    if (!mapped)
        return damaged(QStringLiteral("it cannot be read (%1)").arg(file.errorString()));
    const Bytes bytes(mapped, quint64(length));
    const std::optional<Directory> directory = findDirectory(bytes);
    if (!directory)
        return damaged(QStringLiteral("its directory cannot be found"));
    const std::optional<std::vector<CentralEntry>> central = readDirectory(bytes, *directory);
    if (!central || central->size() != entries.size())
        return damaged(QStringLiteral("its directory is not what the archive tools list"));
    const Decompressor inflater(libdeflate_alloc_decompressor());
    if (!inflater)
        return damaged(QStringLiteral("no memory to unpack its links"));
    for (size_t i = 0; i < entries.size(); ++i) {
        const ZipEntry &entry = entries[i];
        if (entry.kind != ZipEntry::Kind::Link)
            continue;
        const CentralEntry &e = (*central)[i];
        QString listed = QString::fromUtf8(e.name);
        if (listed.endsWith(QLatin1Char('/')))
            listed.chop(1);
        if (listed != entry.name || e.size != entry.size)
            return damaged(QStringLiteral("its directory is not what the archive tools list"));
        if (e.size > longest) {
            out.byName.clear();
            out.error = QStringLiteral("the link \"%1\" has a target too long for a path").arg(entry.name);
            return out;
        }
        if (e.flags & 1)
            return damaged(QStringLiteral("the link \"%1\" is encrypted").arg(entry.name));
        QString why;
        const std::optional<QByteArray> target = readTarget(bytes, e, inflater.get(), why);
        if (!target)
            return damaged(QStringLiteral("the link \"%1\" cannot be read: %2").arg(entry.name, why));
        out.byName.insert(entry.name, *target);
    }
    return out;
}

}  // namespace Diri
