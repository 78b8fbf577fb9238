#include "ZipEntryRules.h"

#include <QStringList>

namespace Diri {
namespace {

// Letters and digits of any script, and the few signs that file names of a program's
// folder use; blanks, quotes, line breaks, backslashes, the wildcards unzip matches
// names with ("*", "?", "[") and the like are out.
bool isPlainCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("._-+@,=~/").contains(c);
}

}  // namespace

QString RefusalOfEntryName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("an entry has no name");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("the entry \"%1\" has an absolute path").arg(name);
    // unzip reads a name given to it after the archive as a switch when it starts so.
    if (name.startsWith(QLatin1Char('-')))
        return QStringLiteral("the entry \"%1\" starts with \"-\", which a tool would read as an option").arg(name);
    for (const QChar c : name)
        if (!isPlainCharacter(c))
            return QStringLiteral("the entry name \"%1\" holds a blank, quote, line break or other sign that "
                                  "is not allowed")
                .arg(name);
    const QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        if (part == QStringLiteral("..") || part == QStringLiteral("."))
            return QStringLiteral("the entry \"%1\" climbs out of its folder").arg(name);
    return {};
}

QString RefusalOfLinkTarget(const QString &link, const QByteArray &target)
{
    // The tool makes the link from the target up to its first NUL: what follows a NUL
    // would be judged but never made.
    for (const char c : target)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return QStringLiteral("the link \"%1\" has a target that holds a NUL or another control character")
                .arg(link);
    return {};
}

QString RefusalOfSizes(const std::vector<ZipEntry> &entries, quint64 limit, bool limitIsFreeSpace)
{
    const QString allowed = limitIsFreeSpace ? QStringLiteral("the %1 bytes free on the folder's disk").arg(limit)
                                             : QStringLiteral("the %1 bytes allowed").arg(limit);
    quint64 total = 0;
    for (const ZipEntry &entry : entries) {
        // Each size is below the limit before it is added, so the sum cannot wrap.
        if (entry.size > limit || total > limit - entry.size)
            return QStringLiteral("the archive would unpack to more than %1").arg(allowed);
        total += entry.size;
        if (entry.size > kRatioJudgedFromBytes && entry.size / kMostPackingRatio > entry.packedSize)
            return QStringLiteral("the entry \"%1\" would unpack to more than %2 times its packed size")
                .arg(entry.name)
                .arg(kMostPackingRatio);
    }
    return {};
}

}  // namespace Diri
