#include "ZipListing.h"

#include <QRegularExpression>

namespace Diri {

QStringList ToolOutputLines(const QString &text)
{
    QString unified = text;
    unified.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    unified.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList out = unified.split(QLatin1Char('\n'));
    if (!out.isEmpty() && out.last().isEmpty())
        out.removeLast();
    return out;
}

std::optional<std::vector<ZipEntry>> ReadZipListing(const QString &names, const QString &longListing)
{
    // "-rw-r--r--  3.0 unx     5000 b-     3012 defN 23-Mar-30 09:38 name": the mode's
    // first letter marks a folder or a symbolic link.
    static const QRegularExpression entryLine(QStringLiteral(R"(^(\S+)\s+\d+\.\d+\s+\S+\s+(\d+)\s+\S+\s+(\d+)\s)"));
    std::vector<ZipEntry> entries;
    for (const QString &line : ToolOutputLines(longListing)) {
        const auto match = entryLine.match(line);
        if (!match.hasMatch())
            continue;
        ZipEntry entry;
        bool sizeRead = false;
        bool packedRead = false;
        entry.size = match.captured(2).toULongLong(&sizeRead);
        entry.packedSize = match.captured(3).toULongLong(&packedRead);
        if (!sizeRead || !packedRead)
            return std::nullopt;
        const QChar type = match.captured(1).at(0);
        entry.kind = type == QLatin1Char('l')   ? ZipEntry::Kind::Link
                     : type == QLatin1Char('d') ? ZipEntry::Kind::Folder
                                                : ZipEntry::Kind::File;
        entries.push_back(entry);
    }
    const QStringList listed = ToolOutputLines(names);
    if (listed.size() != qsizetype(entries.size()))
        return std::nullopt;
    for (qsizetype i = 0; i < listed.size(); ++i) {
        ZipEntry &entry = entries[size_t(i)];
        entry.name = listed.at(i);
        if (entry.name.endsWith(QLatin1Char('/'))) {
            entry.name.chop(1);
            if (entry.kind == ZipEntry::Kind::File)
                entry.kind = ZipEntry::Kind::Folder;
        }
    }
    return entries;
}

}  // namespace Diri
