// A document whose own memory is large against the process budget holds its cost there
// while it is open, and such documents together hold at most half of it: a further
// copy waits until a cache that gives its copies back has done so, goes on when no such
// cache is at work, and stops waiting when its work is stopped.
#include "ProcessBudgetOf.h"
#include "Patience.h"
#include "Watchdog.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfError.h"
#include "platform/pdflib/PdfMemory.h"
#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/context/PdfDocumentBudget.h"

#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

namespace {

using pdflib::Document;

// A one-page file of `objects` small objects: its cross-reference costs megabytes.
std::string manyObjectsFile(const QTemporaryDir &dir, int objects)
{
    std::vector<std::string> all = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < objects; ++i)
        all.push_back(std::to_string(i));
    const QString path = dir.filePath("objects.pdf");
    PdfFixture::writeRaw(path, all);
    return path.toStdString();
}

Document::OpenTerms cached(const std::atomic<bool> *stop = nullptr)
{
    Document::OpenTerms t;
    t.givenBackOnRequest = true;
    t.stopped = [stop] { return stop && stop->load(); };
    return t;
}

// A thread that keeps a copy of the file open, as a render thread's cache does; it
// closes it when another open wants the room, if told to give it back.
class Holder {
public:
    Holder(const std::string &path, const Document::OpenTerms &terms, bool givesBack)
        : mThread([this, path, terms, givesBack] {
              std::optional<Document> doc(Document::open(path, terms));
              mHeld.set_value(doc->heldOfBudget());
              while (!mLetGo.load()) {
                  if (givesBack && doc && pdflib::documentRoomWanted()) {
                      mGaveBack = true;
                      doc.reset();
                  }
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          })
    {
        mHeldBytes = mHeld.get_future().get();
    }
    ~Holder()
    {
        mLetGo = true;
        mThread.join();
    }
    int64_t held() const { return mHeldBytes; }
    bool gaveBack() const { return mGaveBack.load(); }

private:
    std::promise<int64_t> mHeld;
    int64_t mHeldBytes = 0;
    std::atomic<bool> mLetGo{false}, mGaveBack{false};
    std::thread mThread;
};

class DocumentBudget : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mPath = manyObjectsFile(mDir, 100000);
        // What one open costs, measured with a budget it is large against.
        const ProcessBudgetOf small(kMB);
        mCost = Document::open(mPath).heldOfBudget();
        ASSERT_GT(mCost, 2 * kMB);  // the cross-reference alone is several megabytes
        ASSERT_EQ(pdflib::documentMemoryHeld(), 0);
    }
    // An open's cost varies by a few bytes with what the allocator had at hand.
    void expectCopies(int64_t bytes, int copies) const
    {
        EXPECT_NEAR(double(bytes), double(copies * mCost), double(copies * mCost) / 50);
    }
    // A budget that one copy fits in and two do not.
    int64_t oneCopyBudget() const { return 3 * mCost; }
    // A cached copy that is to open without waiting: an open that waits all the same is
    // stopped by the hang guard, and the failure's text says so ("" when it opened).
    std::optional<Document> openAtOnce(std::string *failure) const
    {
        std::atomic<bool> stop{false};
        const testsupport::Watchdog dog("an open that goes on at once", kPatience, [&] { stop = true; });
        try {
            return Document::open(mPath, cached(&stop));
        } catch (const pdflib::PdfError &e) {
            *failure = e.what();
            return std::nullopt;
        }
    }

    static constexpr int64_t kMB = int64_t(1) << 20;
    static constexpr std::chrono::seconds kPatience = testsupport::kHangGuard;
    QTemporaryDir mDir;
    std::string mPath;
    int64_t mCost = 0;
};

}  // namespace

TEST_F(DocumentBudget, AFileThatCostsLittleAgainstTheBudgetHoldsNothing)
{
    const ProcessBudgetOf large(64 * mCost);
    const Document doc = Document::open(mPath, cached());
    EXPECT_EQ(doc.heldOfBudget(), 0);
    EXPECT_EQ(pdflib::documentMemoryHeld(), 0);
}

TEST_F(DocumentBudget, ALargeDocumentHoldsItsCostWhileItIsOpen)
{
    const ProcessBudgetOf budget(oneCopyBudget());
    {
        const Document doc = Document::open(mPath);
        expectCopies(doc.heldOfBudget(), 1);
        expectCopies(pdflib::documentMemoryHeld(), 1);
    }
    EXPECT_EQ(pdflib::documentMemoryHeld(), 0);
}

// A further copy waits for the cache that holds one to give it back, and is opened
// only then: never two copies at once.
TEST_F(DocumentBudget, AFurtherCopyWaitsUntilACacheGivesItsCopyBack)
{
    const ProcessBudgetOf budget(oneCopyBudget());
    const Holder cache(mPath, cached(), true);
    expectCopies(cache.held(), 1);
    const Document doc = Document::open(mPath, cached());
    EXPECT_TRUE(cache.gaveBack());
    expectCopies(doc.heldOfBudget(), 1);
    expectCopies(pdflib::documentMemoryHeld(), 1);
    EXPECT_FALSE(pdflib::documentRoomWanted());
}

// Copies held for good (the program's own documents) are never waited for: the open
// goes on at once, and holds its cost beside theirs.
TEST_F(DocumentBudget, AnOpenGoesOnWhenNoCacheAtWorkGivesCopiesBack)
{
    const ProcessBudgetOf budget(oneCopyBudget());
    const Holder kept(mPath, Document::OpenTerms{}, false);
    expectCopies(kept.held(), 1);
    std::string failure;
    const std::optional<Document> doc = openAtOnce(&failure);
    ASSERT_TRUE(doc) << failure;
    expectCopies(doc->heldOfBudget(), 1);
    expectCopies(pdflib::documentMemoryHeld(), 2);
}

// A context's own copies never make it wait: here it is the only holder.
TEST_F(DocumentBudget, AnOpenGoesOnWhenItsContextIsTheOnlyHolder)
{
    const ProcessBudgetOf budget(oneCopyBudget());
    const Document first = Document::open(mPath, cached());
    std::string failure;
    const std::optional<Document> second = openAtOnce(&failure);
    ASSERT_TRUE(second) << failure;
    expectCopies(second->heldOfBudget(), 1);
    expectCopies(pdflib::documentMemoryHeld(), 2);
}

// Two caches at work that each want a further copy beside their own: the one that
// waits is not waited for, so the other goes on (never both waiting for each other).
TEST_F(DocumentBudget, TwoCachesThatEachWantAFurtherCopyDoNotWaitForEachOther)
{
    const ProcessBudgetOf budget(oneCopyBudget());
    std::atomic<bool> stop{false}, letGo{false};
    std::atomic<int> opened{0}, ready{0};
    const auto cacheThread = [&] {
        Document::OpenTerms atOnce;  // both own copies open without waiting
        atOnce.givenBackOnRequest = true;
        const Document own = Document::open(mPath, atOnce);
        ++ready;
        while (ready.load() < 2)
            std::this_thread::yield();
        try {
            const Document more = Document::open(mPath, cached(&stop));
            ++opened;
            while (!letGo.load())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
        } catch (const pdflib::PdfError &) {
        }
    };
    std::thread a(cacheThread), b(cacheThread);
    EXPECT_TRUE(testsupport::pollUntil([&] { return opened.load() > 0; }, kPatience)) << "both wait";
    EXPECT_EQ(opened.load(), 1);
    stop = true;  // the other waits for the first one's copies: it gives up
    letGo = true;
    const testsupport::Watchdog dog("the caches' end after the stop", kPatience);
    a.join();
    b.join();
}

TEST_F(DocumentBudget, AStopEndsTheWaitAndTheOpenIsRefused)
{
    const ProcessBudgetOf budget(oneCopyBudget());
    // At work, never giving its copy back; let go should the stop not end the wait.
    std::optional<Holder> cache(std::in_place, mPath, cached(), false);
    std::atomic<bool> stop{false};
    auto waiting = std::async(std::launch::async, [&] {
        try {
            Document::open(mPath, cached(&stop));
            return std::string();
        } catch (const pdflib::PdfError &e) {
            return std::string(e.what());
        }
    });
    EXPECT_TRUE(testsupport::pollUntil([] { return pdflib::documentRoomWanted(); }, kPatience)) << "the open never waited";
    stop = true;
    if (waiting.wait_for(kPatience) != std::future_status::ready) {
        ADD_FAILURE() << "the stop did not end the wait";
        cache.reset();  // room for the open: it ends
    }
    EXPECT_NE(waiting.get().find("stopped"), std::string::npos);
    EXPECT_FALSE(pdflib::documentRoomWanted());
    if (cache) {
        expectCopies(pdflib::documentMemoryHeld(), 1);
    }
}

namespace {

// A file of `objects` small objects whose cross-reference cannot be found: the library
// repairs it, reading every object, and its open holds at its peak far more than it
// keeps.
std::string repairedFile(const QTemporaryDir &dir, int objects)
{
    std::vector<std::string> all = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"};
    for (int i = 0; i < objects; ++i)
        all.push_back(std::to_string(i));
    const QString path = dir.filePath("repaired.pdf");
    PdfFixture::writeRaw(path, all);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes = bytes.left(bytes.lastIndexOf("startxref")) + "startxref\n999999999\n%%EOF\n";
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    return path.toStdString();
}

// The most the documents held against the budget while `open` ran.
int64_t mostHeldWhile(const std::function<void()> &open)
{
    std::atomic<bool> done{false};
    std::atomic<int64_t> most{0};
    std::thread look([&] {
        while (!done.load()) {
            most = std::max<int64_t>(most.load(), pdflib::documentMemoryHeld());
            std::this_thread::yield();
        }
    });
    open();
    done = true;
    look.join();
    return most.load();
}

class DocumentPeakBudget : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(mDir.isValid());
        mPath = repairedFile(mDir, 100000);
        const ProcessBudgetOf small(kMB);
        // The first open measures; the next holds room for what it measured while it reads.
        mKept = Document::open(mPath).heldOfBudget();
        mPeak = mostHeldWhile([&] { (void)Document::open(mPath); });
        ASSERT_EQ(pdflib::documentMemoryHeld(), 0);
    }
    static constexpr int64_t kMB = int64_t(1) << 20;
    QTemporaryDir mDir;
    std::string mPath;
    int64_t mKept = 0, mPeak = 0;
};

}  // namespace

// The cost remembered is the open's peak, not what it keeps: a copy that fits beside
// another by what it keeps but not by its peak waits until the cache gives its copy back.
TEST_F(DocumentPeakBudget, ASecondOpenWaitsForRoomForItsPeak)
{
    ASSERT_GT(mKept, 2 * kMB);
    ASSERT_GT(mPeak, mKept + mKept / 2) << "the room held while it reads is not the open's peak";
    // Half of it holds two copies kept, not one kept and one read.
    const ProcessBudgetOf budget(3 * mKept + mPeak);
    const Holder cache(mPath, cached(), true);
    EXPECT_NEAR(double(cache.held()), double(mKept), double(mKept) / 50);
    std::atomic<bool> stop{false};
    const testsupport::Watchdog dog("the second open", testsupport::kHangGuard, [&] { stop = true; });
    const Document doc = Document::open(mPath, cached(&stop));
    EXPECT_TRUE(cache.gaveBack()) << "the second open did not wait for room for its peak";
    EXPECT_NEAR(double(doc.heldOfBudget()), double(mKept), double(mKept) / 50);
}

// An open that holds room for its peak while it reads, and keeps too little to be held
// against the budget, gives all of it back.
TEST_F(DocumentPeakBudget, ACopyThatKeepsLittleGivesItsRoomBack)
{
    const ProcessBudgetOf budget(4 * (mKept + mPeak));  // the peak is held against it, what is kept not
    int64_t held = -1;
    const int64_t most = mostHeldWhile([&] {
        const Document doc = Document::open(mPath);
        held = doc.heldOfBudget();
    });
    EXPECT_GT(most, 0) << "the open held no room while it read";
    EXPECT_EQ(held, 0);
    EXPECT_EQ(pdflib::documentMemoryHeld(), 0);
}

// Copies of a file whose open holds far more at its peak than it keeps, though less than
// is held against the budget, are read one at a time: threads that ask for it at once
// never hold their reads' peaks side by side.
TEST_F(DocumentPeakBudget, OpensOfAFileThatPeaksHighReadItInTurn)
{
    const ProcessBudgetOf budget(16 * mPeak);
    ASSERT_TRUE(pdflib::detail::passesHigh(mPeak - mKept));
    ASSERT_FALSE(pdflib::detail::heldAgainstBudget(mPeak));
    (void)pdflib::detail::mostOpensAtOnceSinceAsked();
    std::atomic<bool> stop{false};
    const testsupport::Watchdog dog("opens that take turns", testsupport::kHangGuard, [&] { stop = true; });
    std::atomic<int> ready{0}, opened{0};
    constexpr int kThreads = 4;
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&] {
            ++ready;
            while (ready.load() < kThreads)
                std::this_thread::yield();
            try {
                const Document doc = Document::open(mPath, cached(&stop));
                opened += doc.pageCount();
            } catch (const pdflib::PdfError &) {
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(opened.load(), kThreads);
    EXPECT_EQ(pdflib::detail::mostOpensAtOnceSinceAsked(), 1);
}

namespace {

int64_t residentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * 4096 : -1;
}

}  // namespace

// The memory a large document's objects took is handed back to the system when it
// closes: scattered in the heap of the thread that opened it, it would stay there.
TEST(DocumentMemory, TheMemoryOfALargeDocumentGoesBackWhenItCloses)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps freed memory in a heap of its own";
#endif
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A page tree of many pages in nodes of a few dozen: every page is read at the open,
    // each an object of its own in memory.
    constexpr int kNodes = 5000, kPerNode = 60;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string nodes;
    for (int n = 0; n < kNodes; ++n)
        nodes += std::to_string(3 + n) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + nodes + "] /Count " + std::to_string(kNodes * kPerNode) + " >>");
    for (int n = 0; n < kNodes; ++n) {
        std::string kids;
        for (int k = 0; k < kPerNode; ++k)
            kids += std::to_string(3 + kNodes + n * kPerNode + k) + " 0 R ";
        objects.push_back("<< /Type /Pages /Parent 2 0 R /Kids [" + kids + "] /Count " + std::to_string(kPerNode) +
                          " >>");
    }
    for (int i = 0; i < kNodes * kPerNode; ++i)
        objects.push_back("<< /Type /Page /Parent " + std::to_string(3 + i / kPerNode) +
                          " 0 R /MediaBox [0 0 200 200] /Rotate 0 /UserUnit 1 >>");
    const QString file = dir.filePath("pages.pdf");
    PdfFixture::writeRaw(file, objects);
    const std::string path = file.toStdString();
    const ProcessBudgetOf small(int64_t(1) << 20);
    int64_t held = 0, open = 0, closed = 0;
    // The process's resident size is the measure, which the rest of a crowded machine
    // now and then blurs for a moment: a second open and close is measured when the
    // first did not show the memory back. Memory that is not given back at the close
    // (the heaps left to give it back in their own time) fails both.
    for (int attempt = 0; attempt < 2 && !(held > 0 && closed < open - held / 2); ++attempt) {
        std::thread reader([&] {
            std::optional<Document> doc(Document::open(path));
            held = doc->heldOfBudget();
            // Made after the document's objects and kept past its close: what they free
            // lies below it in the heap, which the allocator alone gives back only from the top.
            const std::vector<std::unique_ptr<char[]>> pins = [] {
                std::vector<std::unique_ptr<char[]>> p;
                for (int i = 0; i < 64; ++i)
                    p.push_back(std::make_unique<char[]>(512));
                return p;
            }();
            open = residentBytes();
            doc.reset();
            closed = residentBytes();
        });
        reader.join();
    }
    ASSERT_GT(held, 32 * (int64_t(1) << 20));
    EXPECT_LT(closed, open - held / 2) << "resident " << open / 1024 << " kB while open, " << closed / 1024
                                       << " kB once closed, of " << held / 1024 << " kB held";
}

// The first open of a file is measured before others open it; one that fails (stopped,
// refused memory) leaves the next open to measure, which waits for nobody.
TEST(DocumentOpenMeasure, AFailedMeasureLeavesTheNextOpenToMeasureAtOnce)
{
    const std::string file = "a file whose first open failed";
    {
        const pdflib::detail::OpenMeasure first(file, true, {});
        ASSERT_TRUE(first.measures());
    }  // ends without measured(): failed
    int looks = 0;
    const pdflib::detail::OpenMeasure next(file, true, [&] {
        ++looks;
        return true;
    });
    EXPECT_TRUE(next.measures()) << "the open waited for a measure that had ended";
    EXPECT_EQ(looks, 0);
}

// An open that takes turns waits for the one that reads the file, but never for a thread
// written off inside its open: that open may never end.
TEST(DocumentOpenTurn, NoOpenWaitsForATurnHeldByAThreadWrittenOff)
{
    const std::string file = "a file whose open takes turns";
    const int readerContext = 0, waiterContext = 0;
    std::promise<std::shared_ptr<pdflib::ThreadWork>> reading;
    std::atomic<bool> letGo{false};
    std::thread reader([&] {
        const pdflib::detail::OpenTurn turn(file, &readerContext, [] { return false; });
        reading.set_value(pdflib::ThreadWork::forThisThread());
        while (!letGo.load())
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    });
    const std::shared_ptr<pdflib::ThreadWork> readerWork = reading.get_future().get();
    int looks = 0;
    const auto looksTwice = [&] { return ++looks > 2; };
    EXPECT_TRUE(pdflib::detail::OpenTurn(file, &waiterContext, looksTwice).stopped()) << "it did not wait";
    readerWork->writeOff();
    std::atomic<bool> stop{false};
    const testsupport::Watchdog dog("an open past a thread written off", std::chrono::seconds(10), [&] { stop = true; });
    EXPECT_FALSE(pdflib::detail::OpenTurn(file, &waiterContext, [&] { return stop.load(); }).stopped());
    letGo = true;
    reader.join();
}
