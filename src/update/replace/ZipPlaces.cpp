#include "ZipPlaces.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <optional>

#include <limits.h>
#include <unistd.h>

namespace Diri {
namespace {

// As many links as the kernel follows in one path before it gives up.
constexpr int kMostLinkHops = 40;

// The end of a walk: a place inside the folder (its parts), or out of it, or caught in
// links that lead round in a loop.
struct Walk {
    enum class End { Inside, Outside, Loop } end = End::Inside;
    QStringList at;
    QString throughLink;  // a link already in the folder that led out, when one did
};

class Places {
public:
    Places(const QString &folder, const QHash<QString, QString> &archiveLinks)
        : mRoot(QFileInfo(folder).canonicalFilePath()), mGiven(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())),
          mArchiveLinks(archiveLinks)
    {
    }

    // Follows path from the place from, part by part, every link on the way followed
    // (the last part's too when followLast).
    Walk walk(const QStringList &from, const QString &path, bool followLast, int &hops) const
    {
        Walk w;
        w.at = from;
        const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < parts.size(); ++i) {
            const QString &part = parts.at(i);
            if (part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (w.at.isEmpty())
                    return {Walk::End::Outside, {}, {}};
                w.at.removeLast();
                continue;
            }
            w.at.append(part);
            if (i == parts.size() - 1 && !followLast)
                break;
            const QString relative = w.at.join(QLatin1Char('/'));
            const QStringList parent = w.at.mid(0, w.at.size() - 1);
            // A link on disk must stay inside even where the archive puts something
            // else in its place; what the archive makes is what later parts go through.
            std::optional<Walk> next;
            if (const std::optional<QString> target = linkOnDisk(relative)) {
                if (++hops > kMostLinkHops)
                    return {Walk::End::Loop, {}, {}};
                Walk followed = follow(parent, *target, true, hops);
                if (followed.end != Walk::End::Inside) {
                    if (followed.throughLink.isEmpty() && followed.end == Walk::End::Outside)
                        followed.throughLink = QDir(mGiven).filePath(relative);
                    return followed;
                }
                next = followed;
            }
            if (const auto made = mArchiveLinks.constFind(relative); made != mArchiveLinks.cend()) {
                if (++hops > kMostLinkHops)
                    return {Walk::End::Loop, {}, {}};
                Walk followed = follow(parent, *made, false, hops);
                if (followed.end != Walk::End::Inside)
                    return followed;
                next = followed;
            }
            if (next)
                w.at = next->at;
        }
        return w;
    }

private:
    // A link's target from the folder that holds the link. Only a link already in the
    // folder may name a place in it by its absolute path.
    Walk follow(const QStringList &parent, const QString &target, bool onDisk, int &hops) const
    {
        if (!target.startsWith(QLatin1Char('/')))
            return walk(parent, target, true, hops);
        if (!onDisk)
            return {Walk::End::Outside, {}, {}};
        // Only the parts that spell the folder's own path are passed over; the rest is
        // walked as the file system walks it, so a ".." after a link climbs from where
        // the link leads, not from where the text puts it.
        const QStringList parts = partsOf(target);
        for (const QString &root : {mRoot, mGiven}) {
            if (root.isEmpty())
                continue;
            const QStringList rootParts = partsOf(root);
            if (parts.size() >= rootParts.size() && parts.mid(0, rootParts.size()) == rootParts)
                return walk({}, parts.mid(rootParts.size()).join(QLatin1Char('/')), true, hops);
        }
        return {Walk::End::Outside, {}, {}};
    }

    // A path's parts without the empty and "." ones, which change nothing of where it leads.
    static QStringList partsOf(const QString &path)
    {
        QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        parts.removeAll(QStringLiteral("."));
        return parts;
    }

    std::optional<QString> linkOnDisk(const QString &relative) const
    {
        const QByteArray path = QFile::encodeName(QDir(mGiven).filePath(relative));
        char target[PATH_MAX];
        const ssize_t n = ::readlink(path.constData(), target, sizeof target);
        if (n < 0)
            return std::nullopt;
        return QFile::decodeName(QByteArray(target, int(n)));
    }

    QString mRoot;   // the folder with every link in its path resolved
    QString mGiven;  // the folder as named
    const QHash<QString, QString> &mArchiveLinks;
};

}  // namespace

QString RefusalOfPlaces(const QString &folder, const std::vector<ZipEntry> &entries,
                        const QHash<QString, QString> &linkTargets)
{
    QSet<QString> seen;
    for (const ZipEntry &entry : entries) {
        if (seen.contains(entry.name))
            return QStringLiteral("the entry \"%1\" is listed twice").arg(entry.name);
        seen.insert(entry.name);
        const QStringList parts = entry.name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        for (qsizetype n = 1; n < parts.size(); ++n)
            if (const QString way = parts.mid(0, n).join(QLatin1Char('/')); linkTargets.contains(way))
                return QStringLiteral("the entry \"%1\" would be written through the link \"%2\" the archive makes")
                    .arg(entry.name, way);
    }
    const Places places(folder, linkTargets);
    for (const ZipEntry &entry : entries) {
        int hops = 0;
        const Walk w = places.walk({}, entry.name, true, hops);
        if (w.end == Walk::End::Loop)
            return QStringLiteral("the entry \"%1\" leads round a loop of links").arg(entry.name);
        if (w.end == Walk::End::Inside)
            continue;
        if (!w.throughLink.isEmpty())
            return QStringLiteral("the entry \"%1\" would be written through the link %2 out of the folder")
                .arg(entry.name, w.throughLink);
        return QStringLiteral("the link \"%1\" points out of the folder").arg(entry.name);
    }
    return {};
}

}  // namespace Diri
