// The tests' work gate (PdfWorkGate.h): work of the gate's kind on any thread but the
// marked main thread waits at the start of its call until the test opens the gate;
// work of other kinds goes by; the gate's end lets go whatever it holds. Every wait
// here is bounded by a generous timeout that only a fault reaches; no wait is a proof.
#include "LetterPage.h"
#include "PdfTestUtil.h"

#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfMainThreadReads.h"
#include "platform/pdflib/PdfRenderInto.h"
#include "platform/pdflib/PdfWorkGate.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::GatedWork;
using pdflib::WorkGate;

namespace {

// Far longer than any of this work takes on the slowest build; reached only by a fault.
constexpr int kPatienceMs = 60000;

struct Kind {
    const char *name;
    GatedWork kind;
    // The call of that kind, on a document of the file opened on the calling thread
    // (null for the open itself, which opens `file`).
    std::function<void(const Document *, const std::string &file)> run;
};

const std::vector<Kind> &kinds()
{
    static const std::vector<Kind> all = {
        {"open", GatedWork::Open, [](const Document *, const std::string &f) { (void)Document::open(f); }},
        {"draw", GatedWork::Draw,
         [](const Document *d, const std::string &) { (void)d->renderRegion(0, wholeLetterPage()); }},
        {"draw into", GatedWork::Draw,
         [](const Document *d, const std::string &) {
             QImage into(612, 792, QImage::Format_RGB32);
             (void)pdflib::renderRegionInto(*d, 0, wholeLetterPage(),
                                            {into.bits(), into.width(), into.height(), into.bytesPerLine()}, 0, 0);
         }},
        {"draw in parts", GatedWork::Draw,
         [](const Document *d, const std::string &) {
             const pdflib::RegionDrawing drawing(*d, 0, wholeLetterPage());
             QImage into(612, 792, QImage::Format_RGB32);
             (void)drawing.drawInto({into.bits(), into.width(), into.height(), into.bytesPerLine()}, 0, 0);
         }},
        {"text", GatedWork::Text, [](const Document *d, const std::string &) { (void)d->textRecords(0); }},
        {"layers", GatedWork::Layers, [](const Document *d, const std::string &) { (void)d->layersUsed(0); }},
    };
    return all;
}

// Work on a thread of its own: `work`, or when `waitForGo`, the document opened first
// (the constructor returns once it is) and `work` on it once told to go. A test declares
// its workers ahead of its gates, so that a gate's end lets a held one go before the
// worker's end waits for it.
class Worker {
public:
    Worker(const std::string &file, std::function<void(const Document *, const std::string &)> work,
           bool markMain = false, bool waitForGo = false)
        : mFile(file), mWork(std::move(work)), mMarkMain(markMain), mWaitForGo(waitForGo)
    {
        mThread = std::thread([this] { body(); });
        if (mWaitForGo)
            mOpened.get_future().wait();
    }
    ~Worker()
    {
        go();
        if (mThread.joinable())
            mThread.join();
    }
    Worker(const Worker &) = delete;
    Worker &operator=(const Worker &) = delete;

    // For a worker made with `waitForGo`: its document is open and it waits for this.
    void go()
    {
        if (!mGoSet.exchange(true))
            mGo.set_value();
    }
    // Until the work has returned, within kPatienceMs; whether it has.
    bool finishes() { return mDone.wait_for(std::chrono::milliseconds(kPatienceMs)) == std::future_status::ready; }
    bool returned() const { return mReturned.load(); }
    const std::string &failure() const { return mFailure; }

private:
    void body()
    {
        try {
            if (mMarkMain)
                pdflib::markMainThread();
            std::optional<Document> doc;
            if (mWaitForGo) {
                doc.emplace(Document::open(mFile));
                mOpenedSet = true;
                mOpened.set_value();
                mGo.get_future().wait();
                mWork(&*doc, mFile);
            } else {
                mWork(nullptr, mFile);
            }
        } catch (const std::exception &e) {
            mFailure = e.what();
            if (mWaitForGo && !mOpenedSet)
                mOpened.set_value();
        }
        mReturned = true;
        mDoneSet.set_value();
    }

    const std::string mFile;
    const std::function<void(const Document *, const std::string &)> mWork;
    const bool mMarkMain, mWaitForGo;
    std::promise<void> mOpened, mGo, mDoneSet;
    bool mOpenedSet = false;
    std::atomic<bool> mGoSet{false};
    std::future<void> mDone = mDoneSet.get_future();
    std::atomic<bool> mReturned{false};
    std::string mFailure;
    std::thread mThread;
};

// `kind`'s call on a worker's document: the document opened ahead, unless the call is
// the open itself.
std::unique_ptr<Worker> startCall(const Kind &kind, const std::string &file)
{
    if (kind.kind == GatedWork::Open)
        return std::make_unique<Worker>(file, kind.run);
    return std::make_unique<Worker>(file, kind.run, false, true);
}

// Every kind's call but `but`'s, one after another, on the calling thread.
void everyCallBut(GatedWork but, const std::string &file)
{
    const Document doc = Document::open(file);
    for (const Kind &k : kinds())
        if (k.kind != but)
            k.run(&doc, file);
}

// Until the gate holds `calls` at once, within kPatienceMs; whether it does.
bool heldAtOnce(const WorkGate &gate, int calls)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (gate.held() < calls) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::yield();
    }
    return true;
}

}  // namespace

class WorkGateTest : public FixtureDirTest {
protected:
    void SetUp() override
    {
        Pdf pdf;
        pdf.layers.push_back({"Notes", true});
        Page p;
        p.texts.push_back({"Helvetica", 24, 72, 700, "Held", "Notes"});
        pdf.pages.push_back(p);
        writeFixture(path("gated.pdf"), pdf);
    }
    std::string file() const { return path("gated.pdf").toStdString(); }
};

// A worker's call is held at the gate, before it returns, until the test opens it; then
// it finishes, and is counted as passed once.
TEST_F(WorkGateTest, AWorkersCallIsHeldUntilTheGateOpens)
{
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<Worker> worker;
        WorkGate gate(kind.kind);
        worker = startCall(kind, file());
        worker->go();
        ASSERT_TRUE(gate.waitUntilHeld(kPatienceMs)) << "the call was never held";
        EXPECT_FALSE(worker->returned()) << "the call returned while held";
        EXPECT_EQ(gate.held(), 1);
        EXPECT_EQ(gate.passed(), 0);
        // Still held: the call waits for the gate, not for a time.
        EXPECT_TRUE(gate.waitUntilHeld(0));
        EXPECT_FALSE(worker->returned());
        gate.open();
        ASSERT_TRUE(worker->finishes());
        EXPECT_EQ(worker->failure(), "");
        EXPECT_EQ(gate.held(), 0);
        EXPECT_EQ(gate.passed(), 1) << "one call counted as so many";
    }
}

// A gate holds its own kind of work alone: a thread's other calls go by it, uncounted.
TEST_F(WorkGateTest, OtherKindsOfWorkAreNotHeld)
{
    for (const GatedWork kind : {GatedWork::Open, GatedWork::Draw, GatedWork::Text, GatedWork::Layers}) {
        SCOPED_TRACE(int(kind));
        // The open of the document the other calls read is made before the gate.
        Worker worker(file(), [kind](const Document *doc, const std::string &f) {
            for (const Kind &k : kinds())
                if (k.kind != kind)
                    k.run(doc, f);
        }, false, true);
        WorkGate gate(kind);
        worker.go();
        const bool finished = worker.finishes();
        if (!finished)
            gate.open();
        EXPECT_TRUE(finished) << "held by a gate of another kind";
        EXPECT_EQ(worker.failure(), "");
        EXPECT_EQ(gate.held(), 0);
        EXPECT_EQ(gate.passed(), 0);
    }
}

// The marked main thread goes by every gate: the test that holds the work off it must
// still have the main thread answer.
TEST_F(WorkGateTest, TheMarkedMainThreadIsNeverHeld)
{
    WorkGate open(GatedWork::Open), draw(GatedWork::Draw), text(GatedWork::Text), layers(GatedWork::Layers);
    Worker worker(file(), [](const Document *, const std::string &f) { everyCallBut(GatedWork::Count, f); }, true);
    const bool finished = worker.finishes();
    if (!finished)
        for (WorkGate *g : {&open, &draw, &text, &layers})
            g->open();
    EXPECT_TRUE(finished) << "the main thread was held";
    EXPECT_EQ(worker.failure(), "");
    for (const WorkGate *g : {&open, &draw, &text, &layers}) {
        EXPECT_EQ(g->held(), 0);
        EXPECT_EQ(g->passed(), 0);
    }
    pdflib::resetMainThreadReads();
}

// The gate's end opens it and waits until nothing is held: the worker goes on, and the
// kind may have a new gate.
TEST_F(WorkGateTest, TheGatesEndLetsAHeldWorkerGo)
{
    std::unique_ptr<Worker> worker;
    std::optional<WorkGate> gate;
    gate.emplace(GatedWork::Open);
    worker = std::make_unique<Worker>(file(), kinds().front().run);
    ASSERT_TRUE(gate->waitUntilHeld(kPatienceMs));
    EXPECT_FALSE(worker->returned());
    gate.reset();
    ASSERT_TRUE(worker->finishes());
    EXPECT_EQ(worker->failure(), "");
    // Nothing is held any more: a call of the kind goes by.
    Worker after(file(), kinds().front().run);
    EXPECT_TRUE(after.finishes());
    const WorkGate next(GatedWork::Open);
    EXPECT_EQ(next.passed(), 0);
}

// One gate of a kind at a time.
TEST_F(WorkGateTest, ASecondGateOfAKindIsRefused)
{
    const WorkGate first(GatedWork::Text);
    EXPECT_THROW(WorkGate second(GatedWork::Text), std::logic_error);
    const WorkGate other(GatedWork::Draw);
    EXPECT_EQ(first.held(), 0);
}

// Calls held at once are all held, each counted; an open gate counts every call that
// passes it without holding any.
TEST_F(WorkGateTest, HeldAndPassedCountEachCall)
{
    {
        const Kind &text = kinds()[4];
        ASSERT_EQ(text.kind, GatedWork::Text);
        Worker first(file(), text.run, false, true), second(file(), text.run, false, true);
        WorkGate gate(GatedWork::Text);
        first.go();
        second.go();
        ASSERT_TRUE(heldAtOnce(gate, 2)) << "held: " << gate.held();
        EXPECT_FALSE(first.returned());
        EXPECT_FALSE(second.returned());
        EXPECT_EQ(gate.passed(), 0);
        gate.open();
        ASSERT_TRUE(first.finishes());
        ASSERT_TRUE(second.finishes());
        EXPECT_EQ(gate.held(), 0);
        EXPECT_EQ(gate.passed(), 2);
    }
    for (const Kind &kind : kinds()) {
        SCOPED_TRACE(kind.name);
        WorkGate gate(kind.kind);
        gate.open();
        constexpr int kCalls = 3;
        Worker worker(file(), [&](const Document *doc, const std::string &f) {
            for (int i = 0; i < kCalls; ++i)
                kind.run(doc, f);
        }, false, kind.kind != GatedWork::Open);
        worker.go();
        ASSERT_TRUE(worker.finishes());
        EXPECT_EQ(worker.failure(), "");
        EXPECT_EQ(gate.held(), 0);
        EXPECT_EQ(gate.passed(), kCalls);
    }
}
