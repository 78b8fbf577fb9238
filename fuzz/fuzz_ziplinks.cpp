// Arbitrary bytes as a downloaded archive through the reader of its links' targets
// (Diri::ReadLinkTargets), with the entries a listing of it would give: every central
// directory record found in the bytes, in order, read plainly (its name, its unpacked
// size, a link where its Unix mode says so). Stops on a crash, a leak or a read past
// the bytes, and on an answer that breaks the reader's word: when it takes the targets,
// every link listed has one of exactly its listed size, no longer than allowed, and
// nothing else; when it refuses, it says why and holds no target. With -seeds=<folder>
// as the only argument it writes seed archives instead.
#include "FuzzSeeds.h"
#include "ZipBytes.h"
#include "update/replace/ZipLinkTargets.h"

#include <QByteArray>
#include <QDir>
#include <QHash>
#include <QString>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// As the archive shell allows.
constexpr quint64 kLongest = 4096;

using fuzzseeds::writeSeed;

quint64 le(const uint8_t *p, int width)
{
    quint64 v = 0;
    for (int i = width - 1; i >= 0; --i)
        v = (v << 8) | p[i];
    return v;
}

// The archive of one link whose central record leaves its sizes and offset to the
// zip64 extra field, found through the zip64 end records: what an archive tool writes
// past 4 GB, made small.
QByteArray zip64Archive()
{
    using zipbytes::put16;
    using zipbytes::put32;
    const QByteArray name = "lib/link.so", target = "../real/libthing.so.1";
    const uint32_t crc = zipbytes::crc32(target);
    QByteArray out;
    put32(out, 0x04034b50);
    put16(out, 45);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0x21);
    put32(out, crc);
    put32(out, 0xFFFFFFFFu);
    put32(out, 0xFFFFFFFFu);
    put16(out, uint32_t(name.size()));
    put16(out, 0);
    out += name + target;
    const auto put64 = [](QByteArray &o, quint64 v) {
        put32(o, uint32_t(v));
        put32(o, uint32_t(v >> 32));
    };
    const quint64 centralOffset = quint64(out.size());
    QByteArray central;
    put32(central, 0x02014b50);
    put16(central, (3 << 8) | 45);
    put16(central, 45);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0x21);
    put32(central, crc);
    put32(central, 0xFFFFFFFFu);
    put32(central, 0xFFFFFFFFu);
    put16(central, uint32_t(name.size()));
    put16(central, 4 + 24);
    put16(central, 0);
    put16(central, 0);
    put16(central, 0);
    put32(central, 0120777u << 16);
    put32(central, 0xFFFFFFFFu);
    central += name;
    put16(central, 0x0001);
    put16(central, 24);
    put64(central, quint64(target.size()));
    put64(central, quint64(target.size()));
    put64(central, 0);
    out += central;
    const quint64 record = quint64(out.size());
    put32(out, 0x06064b50);
    put64(out, 44);
    put16(out, 45);
    put16(out, 45);
    put32(out, 0);
    put32(out, 0);
    put64(out, 1);
    put64(out, 1);
    put64(out, quint64(central.size()));
    put64(out, centralOffset);
    put32(out, 0x07064b50);
    put32(out, 0);
    put64(out, record);
    put32(out, 1);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    put16(out, 0xFFFF);
    put16(out, 0xFFFF);
    put32(out, 0xFFFFFFFFu);
    put32(out, 0xFFFFFFFFu);
    put16(out, 0);
    return out;
}

void writeSeeds(const QString &folder)
{
    QDir().mkpath(folder);
    const QDir dir(folder);
    using zipbytes::Entry;
    const auto seed = [&](const char *name, const std::vector<Entry> &entries) {
        writeSeed(dir, QString::fromLatin1(name), zipbytes::archive(entries));
    };
    // What an update holds: folders, files, links stored and deflated, a long target.
    seed("release.zip", {{"app/", {}, false, true},
                         {"app/bin/quorvel", QByteArray(300, 'x'), false, false, true},
                         {"app/lib/libq.so", "libq.so.6", true},
                         {"app/lib/libq.so.6", "libq.so.6.4.1", true, false, true},
                         {"app/share/doc", QByteArray("text ").repeated(40)}});
    seed("long-target.zip", {{"l", QByteArray(kLongest, 'a'), true, false, true}});
    // Refusals: a size that lies, a checksum that does not match, a local record that
    // claims another size.
    Entry lying{"l", "target", true};
    lying.listedSize = 3;
    seed("lying-size.zip", {lying});
    Entry wrong{"l", "target", true, false, true};
    wrong.wrongChecksum = true;
    seed("wrong-checksum.zip", {wrong});
    Entry local{"l", "target", true};
    local.localSize = 99;
    seed("local-size.zip", {{"a", "x"}, local});
    writeSeed(dir, QStringLiteral("zip64.zip"), zip64Archive());
}

std::string scratchFile()
{
    static const std::string path = [] {
        char name[] = "/tmp/quorvel-fuzz-zip-XXXXXX";
        const int fd = mkstemp(name);
        if (fd >= 0)
            close(fd);
        return std::string(name);
    }();
    return path;
}

// The entries a listing would give, read from every central record in the bytes.
std::vector<Diri::ZipEntry> listed(const uint8_t *data, size_t size)
{
    std::vector<Diri::ZipEntry> entries;
    for (size_t at = 0; at + 46 <= size; ++at) {
        if (le(data + at, 4) != 0x02014b50)
            continue;
        const size_t nameLength = size_t(le(data + at + 28, 2));
        if (at + 46 + nameLength > size)
            break;
        Diri::ZipEntry e;
        e.name = QString::fromUtf8(reinterpret_cast<const char *>(data + at + 46), qsizetype(nameLength));
        const quint64 mode = le(data + at + 38, 4) >> 16;
        e.kind = (mode & 0170000) == 0120000                     ? Diri::ZipEntry::Kind::Link
                 : (mode & 0170000) == 0040000 || e.name.endsWith('/') ? Diri::ZipEntry::Kind::Folder
                                                                        : Diri::ZipEntry::Kind::File;
        if (e.name.endsWith(QLatin1Char('/')))
            e.name.chop(1);
        e.size = le(data + at + 24, 4);
        e.packedSize = le(data + at + 20, 4);
        // The zip64 field's sizes, as a listing gives them, where the record saturates.
        const size_t extra = at + 46 + nameLength, extraLength = size_t(le(data + at + 30, 2));
        if (e.size == 0xFFFFFFFFu && extra + extraLength <= size && extraLength >= 12 && le(data + extra, 2) == 1)
            e.size = le(data + extra + 4, 8);
        entries.push_back(std::move(e));
    }
    return entries;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzzseeds::writeSeedsWhenAsked(*argc, *argv, writeSeeds);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string path = scratchFile();
    if (FILE *f = std::fopen(path.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        return 0;
    }
    const std::vector<Diri::ZipEntry> entries = listed(data, size);
    const Diri::LinkTargets targets = Diri::ReadLinkTargets(QString::fromStdString(path), entries, kLongest);
    if (!targets.error.isEmpty()) {
        if (!targets.byName.isEmpty())
            __builtin_trap();
        return 0;
    }
    // A name listed twice is unpacked twice, the later one last: its target is the one kept.
    QHash<QString, quint64> sizes;
    for (const Diri::ZipEntry &e : entries)
        if (e.kind == Diri::ZipEntry::Kind::Link)
            sizes.insert(e.name, e.size);
    if (targets.byName.size() != sizes.size())
        __builtin_trap();
    for (auto it = sizes.constBegin(); it != sizes.constEnd(); ++it) {
        const auto target = targets.byName.constFind(it.key());
        if (target == targets.byName.constEnd() || quint64(target->size()) != it.value() || it.value() > kLongest)
            __builtin_trap();
    }
    return 0;
}
