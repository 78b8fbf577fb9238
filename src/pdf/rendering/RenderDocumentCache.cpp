#include "pdf/rendering/RenderDocumentCache.h"

#include "pdf/rendering/WrittenOffWork.h"

#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfOpenCost.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/rawbitmap/UsableCpus.h"

#include <QFile>
#include <atomic>
#include <exception>
#include <algorithm>
#include <stdexcept>

namespace {
std::atomic<uint64_t> givenWaySoFar{0};
}  // namespace

RenderDocumentCache &RenderDocumentCache::forThisThread()
{
    thread_local RenderDocumentCache cache;
    return cache;
}

pdflib::Document &RenderDocumentCache::document(const QString &path, const std::vector<bool> &layers,
                                                const std::optional<FileStamp> &expected)
{
    const std::string native = QFile::encodeName(path).toStdString();
    const std::optional<FileStamp> stamp = FileStamp::of(path);
    if (!stamp)
        throw std::runtime_error("cannot read " + native);
    if (expected && *stamp != *expected)
        throw std::runtime_error(native + " changed on disk since it was opened");
    // Its work would tie up one more thread that nobody can stop.
    if (const QString damaged = modWrittenOffWork::damagedReason(path, stamp); !damaged.isEmpty())
        throw pdflib::PdfError(damaged.toStdString());

    for (auto it = mEntries.begin(); it != mEntries.end(); ++it) {
        // One version is one file however it is named (both documents of a pair may be
        // one file, named as each was opened): its copy here serves every name.
        const bool sameVersion = it->stamp == *stamp;
        if (it->path != native && !sameVersion)
            continue;
        if (sameVersion && it->doc.knownWhole()) {
            mEntries.splice(mEntries.begin(), mEntries, it);
            applyLayers(mEntries.front(), layers);
            return mEntries.front().doc;
        }
        // The file changed: its old version is of no use. Or work on the document was
        // refused or ended inside the library, which may have left it half-built: its
        // later pages would draw wrong without an error.
        mEntries.erase(it);
        break;
    }

    pdflib::Document::OpenTerms terms;
    if (mGivesBack) {
        terms.givenBackOnRequest = true;
        terms.stopped = [stop = pdflib::RenderStop::forThisThread()] { return stop && stop->stopped(); };
    }
    // Known from the version's earlier opens, the reader's copy is known before it is read:
    // the copies that give way to it go while it reads, rather than beside what it holds
    // for moments as it reads.
    const bool knownAsReader = !mGivesWay && pdflib::opensCostly(stamp->version());
    readerCopies::Copy asReader;
    if (knownAsReader)
        asReader = readerCopies::Copy(stamp->version(), readerHolder());
    const int64_t keptBefore = pdflib::threadDocumentsKept();
    pdflib::Document doc = pdflib::Document::open(native, terms);
    const int64_t openKept = pdflib::threadDocumentsKept() - keptBefore;
    ++mOpens;
    std::vector<bool> defaults;
    for (int i = 0, n = doc.layerCount(); i < n; ++i)
        defaults.push_back(doc.layerVisible(i));
    if (mEntries.size() >= kCapacity)
        mEntries.pop_back();
    mEntries.push_front(Entry{native, *stamp, std::move(doc), defaults, defaults, nullptr, openKept});
    Entry &opened = mEntries.front();
    opened.asReader = std::move(asReader);
    // Or known only now, from this open if it is the version's first.
    if (const std::optional<pdflib::FileVersion> v = opened.doc.fileVersion(); v && pdflib::opensCostly(*v)) {
        opened.costly = v;
        if (!mGivesWay && !knownAsReader)
            opened.asReader = readerCopies::Copy(*v, readerHolder());
    }
    applyLayers(opened, layers);
    return mEntries.front().doc;
}

pdflib::PageInputDigests &RenderDocumentCache::pageInputs(const pdflib::Document &doc,
                                                          const std::vector<bool> &layers)
{
    const auto it = std::find_if(mEntries.begin(), mEntries.end(), [&](const Entry &e) { return &e.doc == &doc; });
    if (it == mEntries.end())
        throw std::logic_error("the document is not one of this thread's");
    if (!it->inputs || it->inputs->layers() != layers)
        it->inputs = std::make_unique<pdflib::PageInputDigests>(it->doc, layers);
    return *it->inputs;
}

void RenderDocumentCache::applyLayers(Entry &entry, const std::vector<bool> &layers)
{
    for (size_t i = 0; i < entry.current.size(); ++i) {
        const bool wanted = i < layers.size() ? layers[i] : entry.defaults[i];
        if (entry.current[i] != wanted) {
            entry.doc.setLayerVisible(int(i), wanted);
            entry.current[i] = wanted;
            entry.inputs.reset();  // read from the document as it was
        }
    }
}

int64_t RenderDocumentCache::keptShareBytes()
{
    const int64_t documents = pdflib::processMemoryBudget() / 2;
    return std::max(documents / std::max(qv::usableCpuCount(), 1), documents / 16);
}

void RenderDocumentCache::giveBackIfWanted()
{
    dropUnsure();
    // The library never lets an object it read go while the document is open: a thread
    // that drew many pages of a file of hundreds of thousands holds them all, and every
    // render thread a copy. Past its share, the copy is opened again when next asked for.
    // What the opens themselves kept is not the pages': a file of a million pages keeps
    // more than a share as it opens, and would be opened again for every job.
    int64_t opened = 0;
    for (const Entry &e : mEntries)
        opened += e.openKept;
    if (pdflib::threadDocumentsKept() - opened > keptShareBytes()) {
        mEntries.clear();
        pdflib::forgetThreadDocumentsKept();
        return;
    }
    giveWayToReaders();
    if (!pdflib::documentRoomWanted())
        return;
    mEntries.remove_if([](const Entry &e) { return e.doc.heldOfBudget() > 0; });
}

void RenderDocumentCache::clearHandingOver()
{
    const auto it = std::find_if(mEntries.begin(), mEntries.end(), [](const Entry &e) {
        return e.costly && e.doc.knownWhole() && readerCopies::wanted(*e.costly);
    });
    if (it == mEntries.end()) {
        clear();
        return;
    }
    std::list<Entry> handed;
    handed.splice(handed.begin(), mEntries, it);
    Entry &e = handed.front();
    e.inputs.reset();  // reads the document
    try {
        applyLayers(e, e.defaults);
    } catch (const std::exception &) {
        clear();
        return;  // closed with the rest, and opened anew where it is wanted
    }
    clear();  // nothing else of the context stays behind
    pdflib::handOverDocument(e.doc);
    // The reader's copy is known until the handed one is there: a want that saw neither
    // would open the file once more.
    if (!readerCopies::hand(*e.costly, std::move(e.doc)))
        handed.clear();
}

void RenderDocumentCache::dropUnsure()
{
    mEntries.remove_if([](const Entry &e) { return !e.doc.knownWhole(); });
}

bool RenderDocumentCache::holdsBudget() const
{
    return std::any_of(mEntries.begin(), mEntries.end(), [](const Entry &e) { return e.doc.heldOfBudget() > 0; });
}

bool RenderDocumentCache::holdsWhatGivesWay() const
{
    return mGivesWay && std::any_of(mEntries.begin(), mEntries.end(), [](const Entry &e) { return e.costly; });
}

bool RenderDocumentCache::wayWanted() const
{
    return mGivesWay && std::any_of(mEntries.begin(), mEntries.end(), [this](const Entry &e) {
        return e.costly && readerCopies::newestTurn(*e.costly) > givenWayTurn(*e.costly);
    });
}

uint64_t RenderDocumentCache::givenWayTurn(const pdflib::FileVersion &version) const
{
    const auto it = std::find_if(mGivenWay.begin(), mGivenWay.end(),
                                 [&](const GivenWay &g) { return g.version == version; });
    return it == mGivenWay.end() ? 0 : it->turn;
}

void RenderDocumentCache::giveWayToReaders()
{
    if (!mGivesWay)
        return;
    mEntries.remove_if([this](const Entry &e) {
        if (!e.costly)
            return false;
        const uint64_t newest = readerCopies::newestTurn(*e.costly);
        if (newest <= givenWayTurn(*e.costly))
            return false;
        std::erase_if(mGivenWay, [&](const GivenWay &g) { return g.version == *e.costly; });
        mGivenWay.push_back(GivenWay{*e.costly, newest});
        ++givenWaySoFar;
        return true;
    });
}

uint64_t RenderDocumentCache::copiesGivenWay() { return givenWaySoFar.load(); }

std::vector<pdflib::FileVersion> RenderDocumentCache::costlyVersions() const
{
    std::vector<pdflib::FileVersion> costly;
    for (const Entry &e : mEntries)
        if (const std::optional<pdflib::FileVersion> v = e.doc.fileVersion(); v && pdflib::opensCostly(*v))
            costly.push_back(*v);
    return costly;
}
