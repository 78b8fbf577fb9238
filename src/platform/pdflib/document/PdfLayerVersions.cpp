// The layer tables of the file versions open now, one a version (PdfLayerTable.h): held
// by the documents that answer from them, looked up here by the version only while one
// of them holds it.
#include "platform/pdflib/document/PdfLayerTable.h"

#include <iterator>
#include <mutex>
#include <unordered_map>
#include <utility>

namespace pdflib::detail {

namespace {

class Versions {
public:
    static Versions &instance()
    {
        // Never destroyed: documents may be let go on any thread during exit.
        static Versions *versions = new Versions();
        return *versions;
    }
    std::shared_ptr<const LayerTable> of(const std::string &version)
    {
        const std::lock_guard<std::mutex> l(mLock);
        const auto it = mTables.find(version);
        return it == mTables.end() ? nullptr : it->second.lock();
    }
    void share(const std::string &version, std::shared_ptr<const LayerTable> table)
    {
        const std::lock_guard<std::mutex> l(mLock);
        std::weak_ptr<const LayerTable> &slot = mTables[version];
        if (!slot.expired())
            return;  // the first shared stays: the opens taking it answer alike
        slot = table;
        // Versions no document holds any more are let go as new ones come.
        if (mTables.size() > 64)
            for (auto it = mTables.begin(); it != mTables.end();)
                it = it->second.expired() ? mTables.erase(it) : std::next(it);
    }

private:
    std::mutex mLock;
    std::unordered_map<std::string, std::weak_ptr<const LayerTable>> mTables;
};

}  // namespace

std::shared_ptr<const LayerTable> sharedLayerTable(const std::string &version)
{
    return version.empty() ? nullptr : Versions::instance().of(version);
}

void shareLayerTable(const std::string &version, const pdf_document *doc)
{
    if (version.empty())
        return;
    if (std::shared_ptr<const LayerTable> table = layerTableOf(doc))
        Versions::instance().share(version, std::move(table));
}

}  // namespace pdflib::detail
