#include "model/modThumbnailFolders.h"

#include "model/modelValues.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <list>
#include <sys/stat.h>
#include <unordered_map>
#include <utility>

namespace modThumbnailFolders {

namespace {

Lookup &registered()
{
    static Lookup lookup;
    return lookup;
}

// The version of a file on disk: a rewritten thumbnail is decoded again.
struct Stamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    qint64 modifiedNs = 0;
    bool operator==(const Stamp &o) const
    {
        return device == o.device && inode == o.inode && size == o.size && modifiedNs == o.modifiedNs;
    }
};

// Decoded pictures by path, the most recently used first. A picture is about 120 KB;
// the pages that hold one share its data, so the cache adds only what no page holds.
class PictureCache {
public:
    static constexpr size_t kKept = 256;

    QImage get(const QString &path, const Stamp &stamp)
    {
        if (const auto it = mIndex.find(path); it != mIndex.end()) {
            if (it->second->stamp == stamp) {
                mOrder.splice(mOrder.begin(), mOrder, it->second);
                return it->second->picture;
            }
            mOrder.erase(it->second);
            mIndex.erase(it);
        }
        // A file the thumbnail worker is still writing does not read yet; the next
        // draw tries again.
        QImageReader reader(path, "png");
        const QImage picture = reader.read();
        ++mDecoded;
        if (picture.isNull())
            return picture;
        mOrder.push_front({path, stamp, picture});
        mIndex[path] = mOrder.begin();
        if (mOrder.size() > kKept) {
            mIndex.erase(mOrder.back().path);
            mOrder.pop_back();
        }
        return picture;
    }
    void clear()
    {
        mIndex.clear();
        mOrder.clear();
    }
    qint64 decoded() const { return mDecoded; }

private:
    struct Entry {
        QString path;
        Stamp stamp;
        QImage picture;
    };
    std::list<Entry> mOrder;
    std::unordered_map<QString, std::list<Entry>::iterator> mIndex;
    qint64 mDecoded = 0;
};

PictureCache &cache()
{
    static PictureCache c;
    return c;
}

}  // namespace

void setLookup(Lookup lookup)
{
    registered() = std::move(lookup);
    cache().clear();
}

QString folderFor(qint64 pdfNum)
{
    const Lookup &lookup = registered();
    return lookup ? lookup(pdfNum) : QString();
}

QImage thumbnailOf(qint64 pdfNum, qint64 pageNum)
{
    // Only pages that exist have thumbnail files; this also keeps the name plain digits.
    if (pageNum < 1)
        return {};
    const QString folder = folderFor(pdfNum);
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(modelValues::thumbnailFileName(pageNum));
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    const Stamp stamp{info.st_dev, info.st_ino, info.st_size,
                      qint64(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec};
    return cache().get(path, stamp);
}

qint64 decodeCount()
{
    return cache().decoded();
}

}
