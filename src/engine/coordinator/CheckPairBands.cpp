#include "engine/coordinator/CheckPairBands.h"

#include "engine/difference/DiffKit.h"
#include "engine/difference/DiffTolerance.h"
#include "foundation/modDebug.h"
#include "model/clsPDFDifferenceParams.h"
#include "pdf/rendering/PagePictureMemory.h"
#include "pdf/rendering/PictureReuse.h"
#include "pdf/rendering/RenderCore.h"
#include "pdf/rendering/RenderDocumentCache.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "pdf/rendering/clsPDFRasterThread.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/rawbitmap/BlockCache.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <list>
#include <mutex>
#include <optional>

namespace modCheckPairBands {

namespace {

const QString kWhere = QStringLiteral("modCheckPairBands.countPairInBands - ");

// The two pages of a pair are opened from the thread's document cache one after the
// other and both used to the end: the first must still be open once the second is.
static_assert(RenderDocumentCache::kCapacity >= 2);

// A band of each page. Larger bands cost fewer passes over the pages' records,
// smaller ones stay in the cache more often with every core drawing, and each render
// thread holds two: the first page's band is read again once the second's is drawn,
// so both are to fit a core's own cache (1.25 MB on the processors measured), where
// bands of 1 MB a page had the comparison wait for the shared cache and memory with
// every core drawing (benchmarks/README.md).
constexpr std::int64_t kBandBytes = std::int64_t(512) << 10;
constexpr std::int64_t kFewestRows = 16;
// Smaller pictures fit a core's share of the caches whole.
constexpr double kBandedPictureBytes = double(std::int64_t(4) << 20);

// Pairs drawn whole hold two page pictures each, as many at once as there are render
// threads: at 300 ppi and more, more than the pictures' budget. A thread holding one
// picture and waiting for the budget for its second would wait for the others, which
// hold theirs: a pair takes both at once, once half the budget (the rest is the
// viewer's and the bands') has room for them, or when it is the only one.
// A pair whose thread was written off holds its pictures for good: it is not waited for
// (nothing tells of a write-off, so a waiting pair looks now and then).
class WholePairs {
public:
    struct Holder {
        std::size_t bytes;
        const modWrittenOffWork::ThreadMark *thread;  // null on a thread without one
    };
    using Held = std::list<Holder>::iterator;
    static WholePairs &shared()
    {
        static WholePairs pairs;
        return pairs;
    }
    Held admit(std::size_t bytes)
    {
        std::unique_lock<std::mutex> l(mLock);
        while (inUse() != 0 && inUse() + bytes > modPagePictureMemory::budgetBytes() / 2)
            mRoom.wait_for(l, std::chrono::milliseconds(100));
        return mHolders.insert(mHolders.end(), Holder{bytes, modWrittenOffWork::ThreadMark::current()});
    }
    void release(Held held)
    {
        {
            std::lock_guard<std::mutex> l(mLock);
            mHolders.erase(held);
        }
        mRoom.notify_all();
    }

private:
    std::size_t inUse() const
    {
        std::size_t bytes = 0;
        for (const Holder &h : mHolders)
            if (!h.thread || !h.thread->writtenOff())
                bytes += h.bytes;
        return bytes;
    }
    std::mutex mLock;
    std::condition_variable mRoom;
    std::list<Holder> mHolders;
};

struct Admitted {
    explicit Admitted(std::size_t bytes) : held(WholePairs::shared().admit(bytes)) {}
    ~Admitted() { WholePairs::shared().release(held); }
    Admitted(const Admitted &) = delete;
    Admitted &operator=(const Admitted &) = delete;
    const WholePairs::Held held;
};

struct Page {
    modRenderPlan::WorkerPlan plan;
    std::optional<pdflib::RegionDrawing> drawing;
    pdflib::DrawingFlaws flaws;  // the first a band's drawing passed over
};

clsRasterizationResult failure(const QString &id, qint64 generation)
{
    return clsRasterizationResult::failure(ResultType::kCheckDifference, id, generation);
}

// The page of the pair the thread works on while it lives.
class InPage {
public:
    InPage(std::atomic<int> *at, int page) : mAt(at)
    {
        if (mAt)
            mAt->store(page);
    }
    ~InPage()
    {
        if (mAt)
            mAt->store(-1);
    }
    InPage(const InPage &) = delete;
    InPage &operator=(const InPage &) = delete;

private:
    std::atomic<int> *const mAt;
};

// Rows of red, green and blue, three bytes a pixel without gaps between them, over the
// memory of a page picture (of four-byte pixels, as many bytes as a quarter fewer rows):
// the pages are drawn opaque in that form and compared in it, never spread to four.
struct RgbRows {
    QImage memory;
    std::int64_t width = 0;
    RgbRows(std::int64_t w, std::int64_t rows) : memory(modRenderCore::newWhitePicture({w, (rows * 3 + 3) / 4})), width(w)
    {
    }
    std::int64_t rowBytes() const { return width * 3; }
    // The first rows, for the comparer to count and write white.
    modDifference::kit::Bitmap firstRows(std::int64_t rows)
    {
        std::string error;
        modDifference::kit::Bitmap bitmap =
            qv::RawBitmap::wrap(memory.bits(), width, rows, rowBytes(), qv::RawBitmapFormat::RGB24, &error);
        if (!bitmap)
            throw modDifference::kit::MissingBitmap(error);
        return bitmap;
    }
    // Counted, the rows are white again, and so is the whole memory.
    void noteWhite() const { qv::blockcache::noteWhite(memory.constBits(), size_t(memory.sizeInBytes())); }
};

// One page's part of a band: its picture lies at the canvas's top-left corner (as
// the difference worker pads pictures of two sizes), its clip at the plan's offset.
void drawBand(Page &page, RgbRows &band, std::int64_t top, std::int64_t rows)
{
    const modRenderPlan::PixelSize &target = *page.plan.target;
    const std::int64_t inTarget = std::min(rows, target.height - top);
    if (inTarget <= 0)
        return;
    pdflib::PixelTarget pixels;
    pixels.pixels = band.memory.bits();
    pixels.width = std::min(target.width, band.width);
    pixels.height = inTarget;
    pixels.rowBytes = band.rowBytes();
    pixels.white = true;
    pixels.rgb = true;
    const pdflib::DrawingFlaws flaws = page.drawing->drawInto(pixels, page.plan.offsetX, page.plan.offsetY - top);
    if (page.flaws.clean())
        page.flaws = flaws;
}

// The columns of each row of a band where one page's part may be other than white:
// its region's inked columns, placed and cut as drawBand places and cuts the region,
// joined to what `inked` holds.
void addInked(const Page &page, std::int64_t bandWidth, std::int64_t top, std::vector<modDifference::kit::Columns> &inked)
{
    const modRenderPlan::PixelSize &target = *page.plan.target;
    const std::vector<pdflib::InkedColumns> &region = page.drawing->inkedColumns();
    const std::int64_t width = std::min(target.width, bandWidth);
    const std::int64_t rows = std::min(std::int64_t(inked.size()), target.height - top);
    for (std::int64_t y = 0; y < rows; ++y) {
        const std::int64_t at = top + y - page.plan.offsetY;
        if (at < 0 || at >= std::int64_t(region.size()))
            continue;
        const std::int64_t x0 = std::max<std::int64_t>(0, region[size_t(at)].x0 + page.plan.offsetX);
        const std::int64_t x1 = std::min<std::int64_t>(width, region[size_t(at)].x1 + page.plan.offsetX);
        if (x0 >= x1)
            continue;
        modDifference::kit::Columns &row = inked[size_t(y)];
        row = row.x0 >= row.x1 ? modDifference::kit::Columns{std::int32_t(x0), std::int32_t(x1)}
                               : modDifference::kit::Columns{std::min(row.x0, std::int32_t(x0)),
                                                             std::max(row.x1, std::int32_t(x1))};
    }
}

// The pictures of the pair on display, when it is this pair drawn alike on both sides
// at one size: counted as they are, without drawing either page again.
struct Counted {
    std::int64_t changed = 0;
    double pixels = 0;
};
std::optional<Counted> countedOnDisplay(const clsPageRenderJob *const (&jobs)[2], const Page (&pages)[2],
                                             std::int64_t tolerance)
{
    std::optional<modPictureReuse::Taken> taken[2];
    for (int k = 0; k < 2; ++k) {
        const std::optional<modPictureReuse::Key> key = modPictureReuse::keyOf(*jobs[k], pages[k].plan);
        if (!key)
            return std::nullopt;
        const std::shared_ptr<pdflib::RenderStop> stop = jobs[k]->stop;
        taken[k] = modPictureReuse::take(*key, [&stop] { return stop && stop->stopped(); });
        if (!taken[k])
            return std::nullopt;
    }
    const QImage *const pictures[2] = {&taken[0]->picture(), &taken[1]->picture()};
    if (pictures[0]->size() != pictures[1]->size())
        return std::nullopt;
    // Read only: the pictures stay the display's.
    std::string error;
    const auto wrap = [&](const QImage &picture) {
        modDifference::kit::Bitmap bitmap =
            qv::RawBitmap::wrap(const_cast<uchar *>(picture.constBits()), picture.width(), picture.height(),
                                picture.bytesPerLine(), qv::RawBitmapFormat::PageBGRA32, &error);
        if (!bitmap)
            throw modDifference::kit::MissingBitmap(error);
        return bitmap;
    };
    return Counted{modDifference::kit::countChanged(*wrap(*pictures[0]), *wrap(*pictures[1]), tolerance),
                   double(pictures[0]->width()) * double(pictures[0]->height())};
}

Outcome countedOutcome(const Counted &counted, const QString &id, qint64 generation,
                       std::chrono::steady_clock::time_point start)
{
    const double elapsed = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
    Outcome outcome{clsRasterizationResult(ResultType::kCheckDifference, QImage(), id, elapsed, nullptr,
                                           double(counted.changed) / counted.pixels, counted.changed),
                    true, QString()};
    outcome.result.mGeneration = generation;
    return outcome;
}

}  // namespace

bool comparesEachPixelAlone(const clsPDFDifferenceParams &params)
{
    return params.comparisonMode() == 1 && !params.doGaussianBlurTreatment();
}

bool worthBands(double pictureBytes) { return pictureBytes > kBandedPictureBytes; }

bool countsInBands(const clsPageRenderJob &job1, const clsPageRenderJob &job2, const clsPDFDifferenceParams &params)
{
    return comparesEachPixelAlone(params) && job1.setupError.isEmpty() &&
           job2.setupError.isEmpty() && !job1.sourcePath.isEmpty() && job1.sourcePath != job2.sourcePath;
}

Outcome countPairInBands(const clsPageRenderJob &job1, const clsPageRenderJob &job2, double sensitivity,
                         const QString &id, qint64 generation, std::atomic<int> *inPage)
{
    namespace kit = modDifference::kit;
    const auto start = std::chrono::steady_clock::now();
    Outcome outcome{failure(id, generation), false, QString()};
    Page pages[2];
    try {
        const clsPageRenderJob *jobs[2] = {&job1, &job2};
        for (int k = 0; k < 2; ++k) {
            QString why;
            std::optional<modRenderPlan::WorkerPlan> plan = clsPDFRasterThread::planJob(*jobs[k], &why);
            if (!plan) {
                modDebug::debug(kWhere + why);
                outcome.failure = why;
                return outcome;
            }
            pages[k].plan = *plan;
        }
        if (const std::optional<Counted> counted =
                countedOnDisplay(jobs, pages, modDifference::toleranceFromSensitivity(sensitivity)))
            return countedOutcome(*counted, id, generation, start);
        for (int k = 0; k < 2; ++k) {
            const clsPageRenderJob &job = *jobs[k];
            const modRenderPlan::WorkerPlan &plan = pages[k].plan;
            const double pixelsPerPoint = job.factor * job.scale;
            const pdflib::RenderRequest request =
                modRenderCore::clipRequest(plan.clip, plan.rotation, pixelsPerPoint, *plan.render);
            const InPage in(inPage, k);
            const modRenderCore::SourcePage source =
                modRenderCore::openSourcePage(job.sourcePath, job.sourcePage, job.layers, job.sourceStamp);
            pages[k].drawing.emplace(*source.doc, source.index, request);
        }
    } catch (const std::exception &e) {
        modDebug::debug(kWhere + QString::fromUtf8(e.what()));
        return outcome;
    }

    const std::int64_t width = std::max(pages[0].plan.target->width, pages[1].plan.target->width);
    const std::int64_t height = std::max(pages[0].plan.target->height, pages[1].plan.target->height);
    const std::int64_t rowBytes = width * 4;
    const qint64 tolerance = modDifference::toleranceFromSensitivity(sensitivity);
    std::int64_t changed = 0;
    bool drawing = true;
    try {
        // Small pictures are drawn whole as one band (a page not drawn from a record
        // would be read again for each band); large ones in bands where every band
        // comes out as the whole page does, else whole.
        const bool small = !worthBands(double(height * rowBytes));
        if (!small && !(pages[0].drawing->alikeInBands() && pages[1].drawing->alikeInBands())) {
            const Admitted admitted(std::size_t(2 * height * rowBytes));
            RgbRows pictures[2] = {RgbRows(width, height), RgbRows(width, height)};
            for (int k = 0; k < 2; ++k) {
                const InPage in(inPage, k);
                drawBand(pages[k], pictures[k], 0, height);
            }
            drawing = false;
            changed = kit::countChangedLeavingWhite(*pictures[0].firstRows(height), *pictures[1].firstRows(height),
                                                    tolerance);
            for (const RgbRows &picture : pictures)
                picture.noteWhite();
        } else {
            // The bands are page-picture memory: the next pair's come back white, and
            // the check's memory stays within the pictures' budget.
            const std::int64_t rows = small ? height : std::clamp(kBandBytes / (width * 3), kFewestRows, height);
            RgbRows bands[2] = {RgbRows(width, rows), RgbRows(width, rows)};
            // Of pages drawn in bands, only where either draws is read: their
            // drawing leaves the rest of the bands as white as it found them.
            std::vector<kit::Columns> inked;
            // Pages placed alike on the canvas whose records make the same calls in a
            // band draw it alike: it is neither drawn nor compared, and stays white.
            const modRenderPlan::WorkerPlan &plan1 = pages[0].plan, &plan2 = pages[1].plan;
            const bool placedAlike = !small && plan1.offsetX == plan2.offsetX && plan1.offsetY == plan2.offsetY &&
                                     plan1.target->width == plan2.target->width &&
                                     plan1.target->height == plan2.target->height;
            for (std::int64_t top = 0; top < height; top += rows) {
                const std::int64_t bandRows = std::min(rows, height - top);
                if (placedAlike && pages[0].drawing->drawsRowsAs(*pages[1].drawing, top - plan1.offsetY,
                                                                 top + bandRows - plan1.offsetY))
                    continue;
                drawing = true;
                for (int k = 0; k < 2; ++k) {
                    const InPage in(inPage, k);
                    drawBand(pages[k], bands[k], top, bandRows);
                }
                drawing = false;
                // Counted, the band is white again for the next.
                if (small) {
                    changed += kit::countBandLeavingWhite(*bands[0].firstRows(bandRows),
                                                          *bands[1].firstRows(bandRows), tolerance);
                    continue;
                }
                inked.assign(size_t(bandRows), kit::Columns{});
                for (const Page &page : pages)
                    addInked(page, width, top, inked);
                changed += kit::countBandLeavingWhite(*bands[0].firstRows(bandRows), *bands[1].firstRows(bandRows),
                                                      tolerance, inked);
            }
            for (const RgbRows &band : bands)
                band.noteWhite();
        }
    } catch (const std::exception &e) {
        modDebug::debug(kWhere + QString::fromUtf8(e.what()));
        outcome.drawn = !drawing;
        if (drawing)
            outcome.failure = QString::fromUtf8(e.what());
        return outcome;
    }
    const clsPageRenderJob *jobs[2] = {&job1, &job2};
    for (int k = 0; k < 2; ++k)
        if (!pages[k].flaws.clean())
            modDebug::debug(kWhere + QStringLiteral("page %1 of %2: %3: not a clean picture")
                                         .arg(jobs[k]->sourcePage)
                                         .arg(jobs[k]->sourcePath, QString::fromStdString(pages[k].flaws.describe())));
    return countedOutcome({changed, double(width) * double(height)}, id, generation, start);
}

}  // namespace modCheckPairBands
