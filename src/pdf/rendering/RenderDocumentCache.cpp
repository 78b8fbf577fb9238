#include "pdf/rendering/RenderDocumentCache.h"

#include <QFile>
#include <stdexcept>
#include <system_error>

RenderDocumentCache &RenderDocumentCache::forThisThread()
{
    thread_local RenderDocumentCache cache;
    return cache;
}

pdflib::Document &RenderDocumentCache::document(const QString &path, const std::vector<bool> &layers)
{
    const std::string native = QFile::encodeName(path).toStdString();
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(native, ec);
    if (ec)
        throw std::runtime_error("cannot read " + native + ": " + ec.message());
    const uintmax_t size = std::filesystem::file_size(native, ec);
    if (ec)
        throw std::runtime_error("cannot read " + native + ": " + ec.message());

    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        if (it->path != native)
            continue;
        if (it->modified == modified && it->size == size) {
            mEntries.splice(mEntries.begin(), mEntries, it);
            applyLayers(mEntries.front(), layers);
            return mEntries.front().doc;
        }
        mEntries.erase(it);  // the file changed: its old version is of no use
        break;
    }

    pdflib::Document doc = pdflib::Document::open(native);
    ++mOpens;
    std::vector<bool> defaults;
    for (int i = 0, n = doc.layerCount(); i < n; ++i)
        defaults.push_back(doc.layerVisible(i));
    if (mEntries.size() >= kCapacity)
        mEntries.pop_back();
    mEntries.push_front(Entry{native, modified, size, std::move(doc), defaults, defaults});
    applyLayers(mEntries.front(), layers);
    return mEntries.front().doc;
}

void RenderDocumentCache::applyLayers(Entry &entry, const std::vector<bool> &layers)
{
    for (size_t i = 0; i < entry.current.size(); ++i) {
        const bool wanted = i < layers.size() ? layers[i] : entry.defaults[i];
        if (entry.current[i] != wanted) {
            entry.doc.setLayerVisible(int(i), wanted);
            entry.current[i] = wanted;
        }
    }
}
