#pragma once
// The documents a render thread has opened, kept open between its jobs. Each thread
// has its own cache over its own PDF library context, so nothing in it is shared
// with another thread. A file is known by its path and its stamp (device, inode,
// size, modification time): when it changes on disk it is opened again.
#include "pdf/FileStamp.h"
#include "pdf/rendering/ReaderCopies.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfPageInputs.h"

#include <QString>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <optional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

class RenderDocumentCache {
public:
    static constexpr size_t kCapacity = 4;
    // How often a thread that waits with a large document open looks for an open that
    // wants its room (giveBackIfWanted): nothing else would wake it.
    static constexpr std::chrono::milliseconds kGiveBackLook{20};

    // The calling thread's cache.
    static RenderDocumentCache &forThisThread();

    // The document of the file as it is now, with the layer visibilities applied in
    // index order (layers past the end of the list take the file's own default).
    // Throws (pdflib::PdfError, std::runtime_error) when the file cannot be read, and
    // when it is no longer the version `expected` (the one the caller opened): a
    // picture of another version must never stand for the page; and when the file
    // version is taken as damaged for the work on it that had to be written off
    // (modWrittenOffWork::damagedReason).
    pdflib::Document &document(const QString &path, const std::vector<bool> &layers,
                               const std::optional<FileStamp> &expected = std::nullopt);

    // What the pages of `doc`, a document of this cache, are drawn from under the
    // layer visibilities `layers`: kept with the document, so objects its pages share
    // are read once while the layers stay the same.
    pdflib::PageInputDigests &pageInputs(const pdflib::Document &doc, const std::vector<bool> &layers);

    void clear() { mEntries.clear(); }
    // As clear(), but a copy of a version costly to hold open that another thread wants
    // (readerCopies::Want), known whole, goes to it with its file's own layer states, and
    // with this thread's library context: the thread's next document gets a new one. One
    // copy at most, so that no two threads share the context.
    void clearHandingOver();
    // A reader's cache that ends each of its rounds with clearHandingOver: the thumbnail
    // runs that want its costly copies wait for them (readerCopies::Holder::HandingReader).
    void setHandsOver(bool handsOver) { mHandsOver = handsOver; }
    // Closes the documents whose work was refused memory or ended inside the library
    // (pdflib::Document::knownWhole): the library may have left them half-built. Done
    // between jobs, and a document asked for again is opened anew; a large one goes
    // through the open's memory budget as any open does.
    void dropUnsure();

    // A cache whose thread looks in between jobs (giveBackIfWanted) keeps documents
    // whose own memory is large against the process budget only until another open
    // wants the room, and its own opens of such files wait for room. Any other cache
    // keeps them for good and never waits.
    void setGivesBackOnRequest(bool givesBack) { mGivesBack = givesBack; }
    // A cache that gives way (a render thread's) lets its copy of a version costly to
    // hold open go between jobs once a cache that does not (the check's inputs reader)
    // has opened that version too: the reader's work may go on for minutes while the
    // copy lies idle. It does so once for each of the reader's opens: a copy it opens
    // again after that (a pair of the check that must be drawn) is kept, so the two
    // never take the file from each other in turn. The copies of every other cache are
    // the readers' (ReaderCopies.h).
    void setGivesWayToReaders(bool givesWay) { mGivesWay = givesWay; }
    // Between jobs: closes the documents not known whole (dropUnsure), those held against
    // the budget when some open wants the room, those a reader has opened since this
    // cache last gave way to one (setGivesWayToReaders), and every document once the work on their
    // pages has left more held on this thread than its share beyond what their opens kept
    // (keptShareBytes, pdflib::threadDocumentsKept):
    // the library keeps each object it read for a page while the document is open, so
    // without this every render thread would hold the objects of every page it drew.
    void giveBackIfWanted();
    // A thread's share: half the process memory budget (the documents' part) over the
    // usable processors, at least a sixteenth of that half.
    static int64_t keptShareBytes();
    // Some document here is held against the budget.
    bool holdsBudget() const;
    // Waits on `wake` under `l` until woken() holds, looking every kGiveBackLook meanwhile,
    // while this cache holds such a document or one it would give way with, whether
    // another open wants its room or a reader has opened it.
    template <class Woken>
    void waitGivingBack(std::condition_variable &wake, std::unique_lock<std::mutex> &l, Woken woken)
    {
        while (holdsBudget() || holdsWhatGivesWay()) {
            if (wake.wait_for(l, kGiveBackLook, woken))
                return;
            if (pdflib::documentRoomWanted() || wayWanted()) {
                l.unlock();
                giveBackIfWanted();
                l.lock();
            }
        }
        wake.wait(l, woken);
    }
    // The versions of the documents here whose open keeps much (pdflib::opensCostly).
    std::vector<pdflib::FileVersion> costlyVersions() const;
    size_t size() const { return mEntries.size(); }
    // Files opened so far by this cache (for tests and benchmarks).
    uint64_t opens() const { return mOpens; }
    // Copies let go for a reader so far by every cache (for tests and benchmarks).
    static uint64_t copiesGivenWay();

private:
    struct Entry {
        std::string path;
        FileStamp stamp;
        pdflib::Document doc;
        std::vector<bool> defaults;  // the file's own layer states
        std::vector<bool> current;   // the states set now
        std::unique_ptr<pdflib::PageInputDigests> inputs;  // reads doc: goes before it
        int64_t openKept = 0;  // what the thread's documents kept more once it was opened
        std::optional<pdflib::FileVersion> costly;  // its version, when costly to hold open
        readerCopies::Copy asReader;  // known to the caches that give way
    };
    // The turn of the reader's copy this cache last gave way to, for each version.
    struct GivenWay {
        pdflib::FileVersion version;
        uint64_t turn = 0;
    };
    static void applyLayers(Entry &entry, const std::vector<bool> &layers);
    bool holdsWhatGivesWay() const;
    readerCopies::Holder readerHolder() const
    {
        return mHandsOver ? readerCopies::Holder::HandingReader : readerCopies::Holder::Reader;
    }
    bool wayWanted() const;
    void giveWayToReaders();
    uint64_t givenWayTurn(const pdflib::FileVersion &version) const;

    std::list<Entry> mEntries;  // most recently used first
    uint64_t mOpens = 0;
    bool mGivesBack = false;
    bool mGivesWay = false;
    bool mHandsOver = false;
    std::vector<GivenWay> mGivenWay;
};
