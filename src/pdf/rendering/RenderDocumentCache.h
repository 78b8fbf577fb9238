#pragma once
// The documents a render thread has opened, kept open between its jobs. Each thread
// has its own cache over its own PDF library context, so nothing in it is shared
// with another thread. A file is known by its path, its modification time and its
// size: when it changes on disk it is opened again.
#include "platform/pdflib/PdfDocument.h"

#include <QString>
#include <cstdint>
#include <filesystem>
#include <list>
#include <string>
#include <vector>

class RenderDocumentCache {
public:
    static constexpr size_t kCapacity = 4;

    // The calling thread's cache.
    static RenderDocumentCache &forThisThread();

    // The document of the file as it is now, with the layer visibilities applied in
    // index order (layers past the end of the list take the file's own default).
    // Throws (pdflib::PdfError, std::runtime_error) when the file cannot be read.
    pdflib::Document &document(const QString &path, const std::vector<bool> &layers);

    void clear() { mEntries.clear(); }
    size_t size() const { return mEntries.size(); }
    // Files opened so far by this cache (for tests and benchmarks).
    uint64_t opens() const { return mOpens; }

private:
    struct Entry {
        std::string path;
        std::filesystem::file_time_type modified;
        uintmax_t size = 0;
        pdflib::Document doc;
        std::vector<bool> defaults;  // the file's own layer states
        std::vector<bool> current;   // the states set now
    };
    static void applyLayers(Entry &entry, const std::vector<bool> &layers);

    std::list<Entry> mEntries;  // most recently used first
    uint64_t mOpens = 0;
};
