/*
 * Checks an ELF file's headers against its real size without mapping it. The file header is read
 * first, then its identity and the extent of both header tables are checked, and last the program
 * headers are walked to see that the loadable segments lie within the file.
 */
#include "kernels/loader/PluginFileCheck.h"

#include <QFile>

#include <elf.h>

#include <cstring>

namespace kernels {

namespace {

bool fits(quint64 offset, quint64 length, quint64 size)
{
    // Subtracts instead of adding, so huge offsets cannot wrap round. With size 100, offset 90 and
    // length 20, 20 <= 10 fails; the first test keeps size - offset from going below zero.
    return offset <= size && length <= size - offset;
}

}  // namespace

QString pluginFileProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    const quint64 size = quint64(file.size());
    Elf64_Ehdr header{};
    if (file.read(reinterpret_cast<char *>(&header), sizeof header) != qint64(sizeof header)
        || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0)
        return QStringLiteral("is no shared library");
    if (header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB
        || header.e_machine != EM_X86_64 || header.e_type != ET_DYN)
        return QStringLiteral("is built for another kind of machine");
    // The entry size must match because the loop below reads the entries back to back as
    // Elf64_Phdr.
    if (header.e_phentsize != sizeof(Elf64_Phdr)
        || !fits(header.e_phoff, quint64(header.e_phnum) * sizeof(Elf64_Phdr), size)
        || !fits(header.e_shoff, quint64(header.e_shnum) * header.e_shentsize, size))
        return QStringLiteral("is damaged: cut short at %1 bytes").arg(size);
    if (!file.seek(qint64(header.e_phoff)))
        return QStringLiteral("cannot be read: %1").arg(file.errorString());
    for (int i = 0; i < header.e_phnum; ++i) {
        Elf64_Phdr segment{};
        if (file.read(reinterpret_cast<char *>(&segment), sizeof segment) != qint64(sizeof segment))
            return QStringLiteral("cannot be read: %1").arg(file.errorString());
        // Uses p_filesz, not p_memsz: the excess in memory is zero-filled and has no bytes in the
        // file.
        if (segment.p_type == PT_LOAD && !fits(segment.p_offset, segment.p_filesz, size))
            return QStringLiteral("is damaged: cut short at %1 bytes").arg(size);
    }
    return {};
}

}  // namespace kernels
