#pragma once
// The icon renderer: the one-page PDF drawings of the icon folder ("ButtonPDFs"
// among the resources) turned into pictures at any scale, masked by their "_MASK"
// companions, in the "_DARK" variant while the dark appearance is on. Pictures are
// cached per scale and icon key for the life of the process. Main thread only.
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

class clsIconRenderManager {
public:
    // The icon folder of the program's resources.
    clsIconRenderManager();
    // Another icon folder (tests).
    explicit clsIconRenderManager(const QString &iconFolder);
    virtual ~clsIconRenderManager() = default;

    // The one renderer, created (and every icon rendered at 100 %) on the first call.
    static std::shared_ptr<clsIconRenderManager> getSingletonInstance();

    // The icon at a scale in percent (100 %: one pixel per point of the icon page),
    // or a null picture when the name is not catalogued (the reason is logged).
    // The same scale and name give the same picture (shared data) every time.
    virtual QImage getPicForNameAndScalePercent(const QString &name, int64_t scalePercent);

    // Page 1 of one PDF file at a scale, without mask; a missing file gives a blank
    // 10 x 10 placeholder, a file that cannot be rendered a null picture.
    QImage rasterizeFile(const QFileInfo &file, int64_t scalePercent);
    // The icon of that key in the icon folder at a scale, with its mask applied.
    QImage rasterizeFile(const QString &iconKey, int64_t scalePercent);

    QString iconFolder() const { return mPNGResourceFolder; }
    // The keys catalogued at construction (as stored), for the test window and tests.
    QStringList catalogue() const;

private:
    struct Entry {
        QString key;  // as stored
        QImage picture;
    };
    using Table = QHash<QString, Entry>;  // by case-folded key

    void construct(const QString &iconFolder);
    // The file of that name in the icon folder, letter case ignored; empty when none.
    QString findInFolder(const QString &fileName) const;
    void applyMaskFor(QImage &picture, const QString &fileName, int64_t scalePercent);

    QString mPNGResourceFolder;
    std::optional<std::map<int64_t, Table>> mIconsDict;
};

// The mask companion's file name: the first ".pdf" (any case) becomes "_MASK.PDF",
// then the first "_DARK" (any case) is removed.
QString maskFileNameFor(const QString &iconFileName);
// Applies a rendered mask to a picture: black keeps it opaque, white makes it
// transparent, greys in between. Sizes that differ leave the picture as it was.
void applyMask(QImage &picture, const QImage &mask);

namespace modSingletonInstances {
// The one icon renderer (see clsIconRenderManager::getSingletonInstance).
std::shared_ptr<clsIconRenderManager> theIconRenderer();
}  // namespace modSingletonInstances
