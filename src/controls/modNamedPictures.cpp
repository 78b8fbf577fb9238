/*
 * Looks up a PNG by name in the resources folder and remembers the result under the case-folded
 * name, so the folder is searched once per name.
 */
#include "controls/modNamedPictures.h"

#include "foundation/modDebug.h"
#include "foundation/modResources.h"

#include <QDir>
#include <QHash>
#include <QImageReader>

namespace modNamedPictures {

QImage namedPicture(const QString &name)
{
    static QHash<QString, QImage> loaded;
    const QString key = name.toCaseFolded();
    const auto it = loaded.constFind(key);
    if (it != loaded.constEnd())
        return *it;
    QImage picture;
    const QDir folder(modResources::resourcesFolder());
    const QString wanted = name + QStringLiteral(".png");
    for (const QString &file : folder.entryList(QDir::Files)) {
        if (file.compare(wanted, Qt::CaseInsensitive) != 0)
            continue;
        QImageReader reader(folder.filePath(file), "png");
        picture = reader.read();
        if (picture.isNull())
            modDebug::debug(QStringLiteral("modNamedPictures.namedPicture - ") + file + QStringLiteral(": ") +
                            reader.errorString());
        // The first name match ends the search, even when the file could not be read.
        break;
    }
    if (picture.isNull() && !wanted.isEmpty())
        modDebug::debug(QStringLiteral("modNamedPictures.namedPicture - no picture named ") + name);
    // A null picture is stored too, so a missing file is neither searched for nor logged again.
    loaded.insert(key, picture);
    return picture;
}

}  // namespace modNamedPictures
