#include "view/NamedPictures.h"

#include "foundation/modDebug.h"
#include "foundation/modResources.h"

#include <QDir>
#include <QHash>

namespace NamedPictures {

QImage picture(const QString &name)
{
    static QHash<QString, QImage> kept;
    const QString key = name.toLower();
    const auto found = kept.constFind(key);
    if (found != kept.constEnd())
        return *found;
    const QString path = QDir(modResources::resourcesFolder()).filePath(name + QStringLiteral(".png"));
    QImage image(path);
    if (image.isNull())
        modDebug::debug(QStringLiteral("NamedPictures.picture - cannot read ") + path);
    kept.insert(key, image);
    return image;
}

}  // namespace NamedPictures
