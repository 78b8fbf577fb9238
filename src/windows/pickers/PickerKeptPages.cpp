#include "windows/pickers/PickerKeptPages.h"

#include <QCoreApplication>
#include <algorithm>

namespace {
// A weak pointer still naming the object the shared one holds (an address alone may
// be that of a newer object made where a released one was).
bool sameObject(const std::weak_ptr<clsDynaPDFMBS> &kept, bool hadOne, const clsDynaPDFMBSPtr &now)
{
    if (!hadOne)
        return !now;
    return now && !kept.owner_before(now) && !now.owner_before(kept) && !kept.expired();
}
}  // namespace

PickerKeptPages &PickerKeptPages::instance()
{
    static PickerKeptPages *kept = [] {
        static PickerKeptPages made;
        // The documents belong to the main thread's library context; they go with
        // the application object, before the statics.
        qAddPostRoutine([] { made.release(); });
        return &made;
    }();
    return *kept;
}

clsDynaPDFMBSPtr PickerKeptPages::find(const clsRasterizationManager *manager, const Key &key,
                                       const clsDynaPDFMBSPtr &source)
{
    if (mManager != manager) {
        release();
        return nullptr;
    }
    const auto it = std::find_if(mEntries.begin(), mEntries.end(),
                                 [&key](const Entry &e) { return e.key.who == key.who && e.key.n == key.n; });
    if (it == mEntries.end())
        return nullptr;
    if (it->key == key && sameObject(it->source, it->hadSource, source))
        return it->doc;
    mEntries.erase(it);
    return nullptr;
}

void PickerKeptPages::keep(const clsRasterizationManager *manager, const Key &key, const clsDynaPDFMBSPtr &source,
                           clsDynaPDFMBSPtr doc)
{
    if (!manager || !doc)
        return;
    if (mManager != manager)
        release();
    forget(key.who, key.n);
    mEntries.push_back({key, source, bool(source), std::move(doc)});
    mManager = manager;
}

void PickerKeptPages::forget(const QString &who, int n)
{
    std::erase_if(mEntries, [&who, n](const Entry &e) { return e.key.who == who && e.key.n == n; });
}

void PickerKeptPages::release()
{
    mEntries.clear();
    mManager = nullptr;
}
