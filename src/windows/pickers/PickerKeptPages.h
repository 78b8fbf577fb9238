#pragma once
// The rectangle pickers' working documents, kept from one opening of a picker to the
// next. A document just opened costs its first render the fonts loaded and every
// glyph drawn again (the library caches glyphs by the font object of the document),
// so a picker opened again on the same page takes the document it had before as long
// as nothing it was made from has changed: the same coordinator and the same document
// of it on that side, the same file on disk (path, device, inode, size and
// modification time), page, scale and rotation.
//
// A kept document is let go at the next opening that finds one of these changed
// (the coordinator's documents loaded again or cleared, the file changed or gone),
// when another coordinator's picker opens, and when the application object goes,
// before the library's context of the main thread does. It does not listen to the
// coordinator: the coordinator's observers stay the windows that follow it.
// Main thread only.
#include "pdf/clsDynaPDFMBS.h"
#include "pdf/FileStamp.h"

#include <QString>
#include <memory>
#include <vector>

class clsRasterizationManager;

class PickerKeptPages {
public:
    // What a working document was made from.
    struct Key {
        QString who;  // the picker ("winPickRasterRect" ...): each has its own layer states
        int n = 0;    // 1 or 2
        QString file;
        FileStamp stamp;
        qint64 page = 0;
        double scale = 1;
        qint64 rotation = 0;
        bool operator==(const Key &) const = default;
    };

    static PickerKeptPages &instance();

    // The document kept for the key on that coordinator, whose document of that side
    // is `source` (may be null); null when none is. A document kept for that picker
    // and side that no longer matches is dropped.
    clsDynaPDFMBSPtr find(const clsRasterizationManager *manager, const Key &key, const clsDynaPDFMBSPtr &source);
    // Keeps the document, in place of the one of that picker and side.
    void keep(const clsRasterizationManager *manager, const Key &key, const clsDynaPDFMBSPtr &source,
              clsDynaPDFMBSPtr doc);
    // Drops every kept document.
    void release();
    // Drops the one of that picker and side (its file is gone or unreadable).
    void forget(const QString &who, int n);

    size_t size() const { return mEntries.size(); }

private:
    PickerKeptPages() = default;
    ~PickerKeptPages() = default;
    struct Entry {
        Key key;
        std::weak_ptr<clsDynaPDFMBS> source;
        bool hadSource = false;
        clsDynaPDFMBSPtr doc;
    };
    // Only compared, never used: the documents of that side tell a coordinator made
    // where a released one was (their kept weak pointers have expired).
    const clsRasterizationManager *mManager = nullptr;
    std::vector<Entry> mEntries;
};
