// Runs of one page of one file version go one at a time, each on its own clock, and
// share the page's verdict: a page that one run draws within its limit is drawn however
// many threads want it at once; a run waiting for its turn ends by its own stop; a page
// given up ends every run waiting for it with the same reason. The clock is the counted
// one (WorkClock::Looks), so what a run takes is the same at any load.
#include "LetterPage.h"
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "WorkOnAThread.h"

#include "fixtures/HostileShapeFixtures.h"
#include "fixtures/PdfFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfThreadWork.h"
#include "platform/pdflib/PdfWorkGate.h"
#include "platform/pdflib/PdfWorkLimit.h"

#include <QFile>
#include <QDateTime>
#include <QFileInfo>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::GatedWork;
using pdflib::WorkClock;
using pdflib::WorkGate;
using workonathread::Ending;

namespace {

void writeRectanglesPage(const QString &file, int rectangles, const char *paint)
{
    Page p;
    for (int i = 0; i < rectangles; ++i)
        p.extraContent += std::string("10 10 20 20 re ") + paint + "\n";
    writeFixture(file, {p});
}

// Whether the page is drawn alone within `limit` counted seconds.
bool drawnWithin(const QString &file, double limit)
{
    const PageWorkSecondsOf within(limit, WorkClock::Looks);
    const Ending e = workonathread::run(
        [&] { (void)Document::open(file.toStdString()).renderRegion(0, wholeLetterPage()); }, 60);
    return e.ended && !e.failed;
}

// The counted seconds the page's drawing takes alone, to within a hundredth.
double countedDrawing(const QString &file)
{
    double within = 1, beyond = 0.001;
    EXPECT_TRUE(drawnWithin(file, within));
    EXPECT_FALSE(drawnWithin(file, beyond));
    while (within - beyond > 0.01 * within) {
        const double mid = (within + beyond) / 2;
        (drawnWithin(file, mid) ? within : beyond) = mid;
    }
    return within;
}

// A run that parses the page on a thread of its own and holds at its first rectangle,
// inside its turn, until released.
class HeldRun : private pdflib::ContentHandler {
public:
    explicit HeldRun(const QString &file)
    {
        std::future<void> reached = mReached.get_future();
        mThread = std::thread([this, file] {
            mEnding = workonathread::run([&] { Document::open(file.toStdString()).parseContent(0, *this); }, 60);
        });
        reached.wait();
    }
    ~HeldRun()
    {
        if (mThread.joinable())
            (void)release();
    }
    HeldRun(const HeldRun &) = delete;
    HeldRun &operator=(const HeldRun &) = delete;

    // The run's thread, as a watcher on another thread sees it.
    std::shared_ptr<pdflib::ThreadWork> work() const { return mWork; }

    // What the run came to, once let go on.
    Ending release()
    {
        mRelease.set_value();
        mThread.join();
        return mEnding;
    }

private:
    void rectangle(double, double, double, double) override
    {
        if (!mFirst)
            return;
        mFirst = false;
        mWork = pdflib::ThreadWork::forThisThread();
        mReached.set_value();
        mReleased.wait();
    }

    std::promise<void> mReached, mRelease;
    std::shared_future<void> mReleased = mRelease.get_future().share();
    bool mFirst = true;
    std::shared_ptr<pdflib::ThreadWork> mWork;
    Ending mEnding;
    std::thread mThread;
};

bool stopped(const Ending &e) { return e.failed && e.message == "the render was stopped"; }

}  // namespace

class PageRunsTest : public FixtureDirTest {};

// Three threads draw at once a page that takes 0.4 of the limit: each on its own clock,
// none gives it up. Drawn from three documents of the file, and from copies of the page
// in working documents (the viewer's way), which carry the file page's verdict.
TEST_F(PageRunsTest, APageWithinItsLimitIsDrawnOnThreeThreadsAtOnce)
{
    const QString file = path("rectangles.pdf");
    // Long enough for the three to be under way together, where they would share a limit.
    writeRectanglesPage(file, 80000, "f");
    const double alone = countedDrawing(file);
    const PageWorkSecondsOf limit(alone / 0.4, WorkClock::Looks);
    for (const bool copied : {false, true}) {
        SCOPED_TRACE(copied ? "copied into working documents" : "documents of one file");
        constexpr int kThreads = 3;
        WorkGate gate(GatedWork::Draw);
        std::vector<Ending> endings(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                endings[size_t(t)] = workonathread::run(
                    [&] {
                        const Document doc = Document::open(file.toStdString());
                        if (!copied) {
                            (void)doc.renderRegion(0, wholeLetterPage());
                            return;
                        }
                        Document work = Document::create();
                        work.importPage(doc, 0);
                        (void)work.renderRegion(0, wholeLetterPage());
                    },
                    60);
            });
        // All three are let go together.
        for (int waited = 0; gate.held() < kThreads && waited < 6000; ++waited)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        EXPECT_EQ(gate.held(), kThreads);
        gate.open();
        for (std::thread &t : threads)
            t.join();
        for (const Ending &e : endings) {
            EXPECT_TRUE(e.ended);
            EXPECT_FALSE(e.failed) << e.message;
        }
    }
}

// A run that waits while another run of the page is under way ends by its own stop,
// without a turn and without giving the page up; the run under way draws on.
TEST_F(PageRunsTest, ARunWaitingForItsTurnEndsByItsOwnStop)
{
    const PageWorkSecondsOf limit(1, WorkClock::Looks);
    const QString file = path("rectangles.pdf");
    writeRectanglesPage(file, 100, "n");
    HeldRun held(file);
    pdflib::RenderStop stop;
    WorkGate gate(GatedWork::Draw);
    Ending waiting;
    std::thread draw([&] {
        // It waits without working: bounded by the wall clock, should it not hear its stop.
        waiting = workonathread::run(
            [&] { (void)Document::open(file.toStdString()).renderRegion(0, wholeLetterPage()); }, 60, &stop, 60);
    });
    EXPECT_TRUE(gate.waitUntilHeld(60000));
    gate.open();
    stop.stop();
    // Ends while the first run holds the page.
    draw.join();
    EXPECT_TRUE(stopped(waiting)) << waiting.message;
    const Ending first = held.release();
    EXPECT_TRUE(first.ended);
    EXPECT_FALSE(first.failed) << first.message;
    const Ending after = workonathread::run(
        [&] { (void)Document::open(file.toStdString()).renderRegion(0, wholeLetterPage()); }, 60);
    EXPECT_FALSE(after.failed) << after.message;
}

// The run under way gives the page up: every run waiting for it, drawing or reading,
// fails with that reason, the run's own, without a run of its own.
TEST_F(PageRunsTest, APageGivenUpEndsEveryWaitingRunWithItsReason)
{
    // The first run takes a while to give it up, once let go: the others are under way
    // by then, where they would run it beside it.
    const PageWorkSecondsOf limit(0.2, WorkClock::Looks);
    const QString file = path("rectangles.pdf");
    writeRectanglesPage(file, 100000, "n");
    // Kept open: the verdict holds while a document of the file version is open.
    const Document kept = Document::open(file.toStdString());
    HeldRun held(file);
    const std::vector<std::function<void(const Document &)>> ways = {
        [](const Document &d) { (void)d.renderRegion(0, wholeLetterPage()); },
        [](const Document &d) { (void)d.textRecords(0); },
    };
    std::vector<Ending> waiting(ways.size());
    std::vector<std::thread> threads;
    {
        WorkGate drawGate(GatedWork::Draw), textGate(GatedWork::Text);
        for (size_t k = 0; k < ways.size(); ++k)
            threads.emplace_back([&, k] {
                waiting[k] = workonathread::run([&] { ways[k](Document::open(file.toStdString())); }, 60);
            });
        EXPECT_TRUE(drawGate.waitUntilHeld(60000));
        EXPECT_TRUE(textGate.waitUntilHeld(60000));
    }
    const Ending first = held.release();
    for (std::thread &t : threads)
        t.join();
    ASSERT_TRUE(first.failed);
    EXPECT_EQ(first.message.rfind("page 1 takes more than 0.2 s of processor time to read", 0), 0u)
        << first.message;
    for (const Ending &e : waiting) {
        EXPECT_TRUE(e.ended);
        EXPECT_TRUE(e.failed);
        EXPECT_EQ(e.message, first.message);
    }
}

// A run written off while it holds the page (stuck where the library never looks) may
// never give its turn back: the run waiting for it gives the page up, in the words its
// write-off gives it up with (one page, one answer, whichever comes first).
TEST_F(PageRunsTest, ARunWrittenOffInThePageGivesItUpToThoseWaiting)
{
    const PageWorkSecondsOf limit(1, WorkClock::Looks);
    const QString file = path("rectangles.pdf");
    writeRectanglesPage(file, 100, "n");
    HeldRun held(file);
    held.work()->writeOff();
    const Ending waiting = workonathread::run(
        [&] { (void)Document::open(file.toStdString()).renderRegion(0, wholeLetterPage()); }, 60, nullptr, 60);
    EXPECT_TRUE(waiting.ended);
    EXPECT_EQ(waiting.message, "page 1 takes more than 1 s of processor time to read in a part of the library that "
                               "cannot be stopped: its work was written off");
    (void)held.release();
}

// A job's write-off gives up the page of the version its document was opened from: a
// file saved again meanwhile is another version, whose page is drawn, while the old
// version's page, in the document still open, fails with the write-off's reason.
TEST_F(PageRunsTest, AWriteOffGivesUpThePageOfItsOwnVersionOnly)
{
    const QString file = path("page.pdf");
    const struct {
        const char *name;
        bool inPlace;
    } cases[] = {
        // Saved again under its name, as an editor does: through a new file and a rename.
        {"saved through a new file", false},
        // Written over where it lies, at the same size: only its time tells the versions apart.
        {"rewritten in place at the same size", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(file);
        writeRectanglesPage(file, 10, "f");
        const Document old = Document::open(file.toStdString());
        const std::optional<pdflib::FileVersion> version = old.fileVersion();
        ASSERT_TRUE(version.has_value());
        if (c.inPlace) {
            const QByteArray bytes = [&] {
                QFile f(file);
                return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
            }();
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_EQ(f.write(bytes), bytes.size());
            // A later time than the first version's, whatever the clock's grain.
            ASSERT_TRUE(f.setFileTime(QFileInfo(file).lastModified().addSecs(2), QFileDevice::FileModificationTime));
        } else {
            const QString saved = path("saved.pdf");
            writeRectanglesPage(saved, 20, "f");
            ASSERT_TRUE(QFile::remove(file));
            ASSERT_TRUE(QFile::rename(saved, file));
        }
        const Document fresh = Document::open(file.toStdString());
        ASSERT_TRUE(fresh.fileVersion().has_value());
        ASSERT_NE(*fresh.fileVersion(), *version);
        if (c.inPlace)
            ASSERT_EQ(fresh.fileVersion()->inode, version->inode);

        pdflib::giveUpPage(*version, 0, "page 1: its work was written off");
        EXPECT_NO_THROW((void)fresh.renderRegion(0, wholeLetterPage()));
        try {
            (void)old.renderRegion(0, wholeLetterPage());
            ADD_FAILURE() << "the old version's page was drawn";
        } catch (const pdflib::PdfError &e) {
            EXPECT_STREQ(e.what(), "page 1: its work was written off");
        }
    }
}

// A JPEG 2000 picture refused for what one run may take is refused to that run alone:
// the page drawn at 300 ppi may take more, and its picture goes to the decoder (which
// finds the rest of this one missing), while at 72 ppi it is refused again, by its own
// run. A picture past what any drawing may take is the page's verdict at every
// resolution. The document stays open throughout, as the viewer keeps it.
TEST_F(PageRunsTest, AJpegTwoThousandRefusalIsTheRunsUnlessNoRunCouldTakeIt)
{
    struct Case {
        uint32_t side;
        bool everRefused;
    };
    // 6100 x 6100 in three components needs some 540 MB to decode: more than a drawing at
    // 72 ppi may take (516 MB), less than one at 300 ppi (579 MB).
    for (const Case k : {Case{6100, false}, Case{60000, true}}) {
        SCOPED_TRACE(std::to_string(k.side));
        const QString file = path(k.everRefused ? "past-any.pdf" : "past-some.pdf");
        writeJpxPage(file, jp2Claiming(k.side), k.side);
        const auto refused = [](const std::string &m) { return m.rfind("page 1: a JPEG 2000 picture of ", 0) == 0; };
        std::vector<std::string> messages;
        const Ending e = workonathread::run(
            [&] {
                const Document doc = Document::open(file.toStdString());
                for (const double ppi : {72.0, 300.0, 72.0}) {
                    try {
                        (void)doc.renderRegion(0, wholeLetterPage(ppi));
                        messages.emplace_back();
                    } catch (const pdflib::PdfError &e) {
                        messages.emplace_back(e.what());
                    }
                }
            },
            60);
        ASSERT_TRUE(e.ended);
        ASSERT_EQ(messages.size(), 3u);
        EXPECT_TRUE(refused(messages[0])) << messages[0];
        EXPECT_EQ(refused(messages[1]), k.everRefused) << messages[1];
        EXPECT_TRUE(refused(messages[2])) << messages[2];
    }
}
