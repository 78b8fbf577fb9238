// The reader of questions about the shown pair, on its own: a newer question ends the
// reading under way, and a reading written off is answered with why. The readings here
// are the test's own, held on conditions it sets: nothing depends on how fast they run.
#include "engine/coordinator/PagePairReader.h"

#include "EventLoopWait.h"
#include "Patience.h"
#include "pdf/rendering/WrittenOffWork.h"
#include "platform/pdflib/PdfRenderStop.h"
#include "platform/pdflib/PdfThreadWork.h"

#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace std::chrono_literals;

namespace {

// What the test lets a reading do, and what it saw of it; shared with the reading
// thread, which a write-off lets outlive the test's frame.
struct Readings {
    std::atomic<bool> began{false}, sawStop{false}, release{false};
    std::atomic<bool> ignoreStop{false};  // reads on past its stop until released
    std::atomic<bool> pastItsTime{false};  // tells the lookout its work went past its limit
};

// Until the stop of its question, or the test's release; never longer than a hang.
QString readFirst(Readings &r)
{
    r.began = true;
    if (r.pastItsTime) {
        // Work measured by its looks, far past a limit it was given: where the watch
        // never looks, only the lookout sees it.
        pdflib::detail::thisThreadWork().setCountedDeadline(1);
        pdflib::detail::thisThreadWork().noteCount(int64_t(3600) * 1000000000);
    }
    const auto until = std::chrono::steady_clock::now() + 120s;
    while (!r.release && std::chrono::steady_clock::now() < until) {
        // The question's own stop, or the thread's, at the reader's end.
        const pdflib::RenderStop *job = pdflib::RenderStop::forThisJob();
        const pdflib::RenderStop *thread = pdflib::RenderStop::forThisThread();
        if (!r.ignoreStop && ((job && job->stopped()) || (thread && thread->stopped()))) {
            r.sawStop = true;
            break;
        }
        std::this_thread::sleep_for(1ms);
    }
    pdflib::detail::thisThreadWork().setDeadline(0);
    return QStringLiteral("read 1");
}

class PagePairReaderTest : public ::testing::Test {
protected:
    using Reader = PagePairReader<int, QString>;

    void SetUp() override
    {
        mGrace = modWrittenOffWork::graceMs();
        mMargin = modWrittenOffWork::marginSeconds();
        modWrittenOffWork::setGraceMs(100);
        modWrittenOffWork::setMarginSeconds(0.1);
    }
    void TearDown() override
    {
        readings->release = true;
        modWrittenOffWork::setGraceMs(mGrace);
        modWrittenOffWork::setMarginSeconds(mMargin);
    }

    std::unique_ptr<Reader> makeReader()
    {
        Reader::Work work;
        work.name = "PagePairReaderTest";
        work.threadName = "qv-test-reader";
        work.read = [r = readings](const int &q) { return q == 1 ? readFirst(*r) : QStringLiteral("read %1").arg(q); };
        work.failed = [](const QString &reason) { return QStringLiteral("failed: ") + reason; };
        return std::make_unique<Reader>(&target, work, [this](qint64 asked, const QString &r) { answers[asked] = r; });
    }

    std::shared_ptr<Readings> readings = std::make_shared<Readings>();
    QObject target;
    std::map<qint64, QString> answers;

private:
    int mGrace = 0;
    double mMargin = 0;
};

}  // namespace

// A question asked while another is read stops that reading, which tells nothing: only
// the newer question is answered.
TEST_F(PagePairReaderTest, ANewerQuestionStopsTheReadingUnderWay)
{
    const auto reader = makeReader();
    reader->ask(1, 1);
    ASSERT_TRUE(testsupport::waitFor([&] { return readings->began.load(); }, 60000));
    reader->ask(2, 2);
    // A thread's hand-over, however busy the machine; the reading before would hold it
    // for two minutes.
    ASSERT_TRUE(testsupport::waitFor([&] { return answers.count(2) > 0; }, int(testsupport::patient(3000ms).count())))
        << "the newer question waited for the reading before it";
    EXPECT_TRUE(readings->sawStop) << "the reading under way was not stopped";
    EXPECT_EQ(answers[2], "read 2");
    EXPECT_EQ(answers.count(1), 0u) << qPrintable(answers[1]);
}

// A reading written off answers its question with the reason, in the user's words, and
// the next question is read on a new thread.
TEST_F(PagePairReaderTest, AWrittenOffReadingIsAnsweredWithWhy)
{
    const struct {
        const char *name;
        bool pastItsTime;
        const char *reason;
    } cases[] = {
        {"still at work after its stop", false, "failed: the reading did not end when it was told to"},
        {"past its time where no look sees it", true, "failed: it took too long"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        readings->release = true;
        readings = std::make_shared<Readings>();
        readings->ignoreStop = true;
        readings->pastItsTime = c.pastItsTime;
        answers.clear();
        const auto reader = makeReader();
        reader->ask(1, 1);
        ASSERT_TRUE(testsupport::waitFor([&] { return readings->began.load(); }, 60000));
        if (!c.pastItsTime)
            reader->ask(2, 2);
        ASSERT_TRUE(testsupport::waitFor([&] { return answers.count(1) > 0; }, 60000)) << "never written off";
        EXPECT_EQ(answers[1], c.reason);
        reader->ask(3, 3);
        ASSERT_TRUE(testsupport::waitFor([&] { return answers.count(3) > 0; }, 60000));
        EXPECT_EQ(answers[3], "read 3");
        readings->release = true;
    }
}
