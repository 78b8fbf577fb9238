/*
 * Renders PDF icons to images and serves them from a cache with one table per scale. construct
 * lists the icon folder and fills the table for 100, which also serves as the list of known names.
 * getPicForNameAndScalePercent refuses names outside that list, then fills the table of the
 * requested scale on demand through rasterizeFile. Rendered icons pass through applyMaskFor, which
 * looks for a companion mask file and hands it to applyMask to set the transparency. An empty
 * mIconsDict means that construct found no usable folder.
 */
#include "controls/clsIconRenderManager.h"

#include "foundation/modDebug.h"
#include "foundation/modResources.h"
#include "foundation/modSingletonInstances.h"
#include "foundation/modV4Globals.h"

#include <QDir>

namespace {

const QString kGetPic = QStringLiteral("clsIconRenderManager.getPicForNameAndScalePercent");

// Storing and looking up both use this, so names that differ only in letter case share one entry.
QString folded(const QString &key) { return key.toCaseFolded(); }

}  // namespace

clsIconRenderManager::clsIconRenderManager()
{
    const QString resources = modResources::resourcesFolder();
    construct(resources.isEmpty() ? QString() : QDir(resources).filePath(QStringLiteral("ButtonPDFs")));
}

clsIconRenderManager::clsIconRenderManager(const QString &iconFolder) { construct(iconFolder); }

std::shared_ptr<clsIconRenderManager> clsIconRenderManager::getSingletonInstance()
{
    return modSingletonInstances::singleInstance<clsIconRenderManager>();
}

void clsIconRenderManager::construct(const QString &iconFolder)
{
    mPNGResourceFolder = iconFolder;
    if (iconFolder.isEmpty()) {
        modDebug::debug(QStringLiteral("mPNGResourceFolder is NIL in clsIconRenderManager.Constructor!"));
        return;
    }
    const QDir folder(iconFolder);
    if (!folder.exists()) {
        modDebug::debug(QStringLiteral("mPNGResourceFolder does not exist in clsIconRenderManager.Constructor!"));
        return;
    }
    mIconsDict.emplace();
    Table &catalogue = (*mIconsDict)[100];
    // Hidden entries are not listed; a damaged file leaves a null picture in the
    // catalogue (asked for again on the next request) and the rest goes on.
    const QFileInfoList entries = folder.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (name.contains(QStringLiteral("_MASK"), Qt::CaseInsensitive))
            continue;
        if (!name.right(4).endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
            continue;
        QImage picture = rasterizeFile(entry, 100);
        applyMaskFor(picture, name, 100);
        const QString key = name.left(name.size() - 4);
        catalogue.insert(folded(key), Entry{key, picture});
    }
}

QStringList clsIconRenderManager::catalogue() const
{
    QStringList keys;
    if (!mIconsDict)
        return keys;
    const auto it = mIconsDict->find(100);
    if (it == mIconsDict->end())
        return keys;
    for (const Entry &e : it->second)
        keys << e.key;
    keys.sort(Qt::CaseInsensitive);
    return keys;
}

QImage clsIconRenderManager::getPicForNameAndScalePercent(const QString &name, int64_t scalePercent)
{
    // There is no fallback to the plain icon: in dark mode "Save" is looked up as "Save_DARK" and
    // gives a null picture if that is not in the catalogue.
    const QString key = modV4Globals::gDarkModeOn ? name + QStringLiteral("_DARK") : name;
    if (!mIconsDict) {
        modDebug::debug(QStringLiteral("mIconsDict is NIL in ") + kGetPic);
        return {};
    }
    const auto catalogue = mIconsDict->find(100);
    if (catalogue == mIconsDict->end()) {
        modDebug::debug(QStringLiteral("mIconsDict does not have a key of 100 in ") + kGetPic);
        return {};
    }
    const QString foldedKey = folded(key);
    const auto known = catalogue->second.constFind(foldedKey);
    if (known == catalogue->second.constEnd()) {
        modDebug::debug(QStringLiteral("PDF resource named '") + key + QStringLiteral("' does not exist in ") + kGetPic);
        return {};
    }
    // Copied because for scale 100 the table below is the catalogue itself, and the key should not
    // hang on an iterator into a table open to change.
    const QString storedKey = known->key;
    // Creates the table on the first request for a scale; inserting into a std::map leaves the
    // other tables in place.
    Table &table = (*mIconsDict)[scalePercent];
    Entry &entry = table[foldedKey];
    // True for a new entry and for one whose rendering failed before, so a failure is tried again
    // instead of being cached.
    if (entry.picture.isNull()) {
        entry.key = storedKey;
        entry.picture = rasterizeFile(storedKey, scalePercent);
    }
    return entry.picture;
}

// Scans the folder because a direct path would miss "save.pdf" when asked for "save.PDF" on a file
// system that tells letter case apart.
QString clsIconRenderManager::findInFolder(const QString &fileName) const
{
    const QDir folder(mPNGResourceFolder);
    const QStringList names = folder.entryList(QDir::Files);
    for (const QString &n : names)
        if (n.compare(fileName, Qt::CaseInsensitive) == 0)
            return folder.filePath(n);
    return {};
}

QImage clsIconRenderManager::rasterizeFile(const QString &iconKey, int64_t scalePercent)
{
    // Tested again on each call, since the folder can vanish after the construction.
    if (mPNGResourceFolder.isEmpty() || !QDir(mPNGResourceFolder).exists())
        return {};
    const QString fileName = iconKey + QStringLiteral(".PDF");
    const QString path = findInFolder(fileName);
    // A file removed since the construction gives the placeholder (a path that
    // does not exist).
    QImage picture = rasterizeFile(QFileInfo(path.isEmpty() ? QDir(mPNGResourceFolder).filePath(fileName) : path),
                                   scalePercent);
    applyMaskFor(picture, fileName, scalePercent);
    return picture;
}

void clsIconRenderManager::applyMaskFor(QImage &picture, const QString &fileName, int64_t scalePercent)
{
    if (picture.isNull())
        return;
    const QString maskPath = findInFolder(maskFileNameFor(fileName));
    if (maskPath.isEmpty())
        return;
    applyMask(picture, rasterizeFile(QFileInfo(maskPath), scalePercent));
}

QString maskFileNameFor(const QString &iconFileName)
{
    QString name = iconFileName;
    // "Save_DARK.pdf" becomes "Save_DARK_MASK.PDF" here and "Save_MASK.PDF" below, so the plain
    // and the dark icon share one mask.
    const qsizetype dot = name.indexOf(QStringLiteral(".pdf"), 0, Qt::CaseInsensitive);
    if (dot >= 0)
        name.replace(dot, 4, QStringLiteral("_MASK.PDF"));
    const qsizetype dark = name.indexOf(QStringLiteral("_DARK"), 0, Qt::CaseInsensitive);
    if (dark >= 0)
        name.remove(dark, 5);
    return name;
}

void applyMask(QImage &picture, const QImage &mask)
{
    if (picture.isNull() || mask.isNull())
        return;
    // A mask of another size is stretched to the picture's size, so that x and y address the same
    // point in both images.
    const QImage grey = (mask.size() == picture.size() ? mask : mask.scaled(picture.size()))
                            .convertToFormat(QImage::Format_Grayscale8);
    // ARGB32 is not premultiplied, so alpha can be replaced without recomputing the colours.
    QImage masked = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(masked.scanLine(y));
        const uchar *m = grey.constScanLine(y);
        // The old alpha is dropped: grey 0 gives 255, grey 200 gives 55 and grey 255 gives 0.
        for (int x = 0; x < masked.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), 255 - m[x]);
    }
    picture = masked;
}

namespace modSingletonInstances {

std::shared_ptr<clsIconRenderManager> theIconRenderer() { return clsIconRenderManager::getSingletonInstance(); }

}  // namespace modSingletonInstances
