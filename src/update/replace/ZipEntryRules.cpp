#include "ZipEntryRules.h"

#include <QDir>
#include <QStringList>

namespace Diri {
namespace {

// Letters and digits of any script, and the few signs that file names of a program's
// folder use; blanks, quotes, line breaks, backslashes, wildcards and the like are out.
bool isPlainCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringLiteral("._-+@,=~/").contains(c);
}

bool climbsOut(const QString &relative)
{
    return relative == QStringLiteral("..") || relative.startsWith(QStringLiteral("../"));
}

}  // namespace

QString RefusalOfEntryName(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("an entry has no name");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("the entry \"%1\" has an absolute path").arg(name);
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

QString RefusalOfLinkTarget(const QString &entry, const QString &target)
{
    if (target.isEmpty() || target.startsWith(QLatin1Char('/')))
        return QStringLiteral("the link \"%1\" points out of the folder").arg(entry);
    const QString folder = entry.section(QLatin1Char('/'), 0, -2);
    const QString resolved = QDir::cleanPath(folder.isEmpty() ? target : folder + QLatin1Char('/') + target);
    if (climbsOut(resolved) || resolved.startsWith(QLatin1Char('/')))
        return QStringLiteral("the link \"%1\" points out of the folder").arg(entry);
    return {};
}

}  // namespace Diri
