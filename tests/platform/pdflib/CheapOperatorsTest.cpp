// Pages of operators that allocate, paint and evaluate nothing end by the page's time
// limit, drawn or read, also where the interpreter never looks at its cookie (a form, a
// Type 3 glyph); and a page found hopeless is given up for every thread: no other run
// of it, on the same thread or another, copied or not, at once or later, takes its time again.
#include "PageWorkSecondsOf.h"
#include "PdfTestUtil.h"
#include "LetterPage.h"
#include "WorkOnAThread.h"

#include "fixtures/HostileShapeFixtures.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::RenderRequest;

namespace {

struct Way {
    const char *name;
    std::function<void(const Document &)> run;
};

const std::vector<Way> &ways()
{
    static const std::vector<Way> all = {
        {"draw", [](const Document &d) { (void)d.renderRegion(0, wholeLetterPage()); }},
        {"read", [](const Document &d) { (void)d.textRecords(0); }},
    };
    return all;
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr double kSlowBuild = 1.6;
#else
constexpr double kSlowBuild = 1.0;
#endif

bool outOfTime(const std::string &message, const char *doing)
{
    return message.find(std::string("page 1 takes more than ")) == 0 &&
           message.find(std::string("s of processor time to ") + doing) != std::string::npos;
}

}  // namespace

class CheapOperatorsTest : public FixtureDirTest {};

TEST_F(CheapOperatorsTest, EachShapeEndsByTheTimeLimitDrawnOrRead)
{
    constexpr double kLimit = 0.5;
    const PageWorkSecondsOf limit(kLimit);
    for (const CheapShape shape : allCheapShapes()) {
        for (const Way &way : ways()) {
            SCOPED_TRACE(cheapShapeName(shape) + ", " + way.name);
            // A file of its own: a page given up by one way is not run by the next.
            const QString file = dir.filePath(QString::fromStdString(cheapShapeName(shape) + "-" + way.name + ".pdf"));
            writeCheapShape(file, shape);
            const workonathread::Ending e = workonathread::run(
                [&] {
                    const Document doc = Document::open(file.toStdString());
                    way.run(doc);
                },
                3);
            EXPECT_TRUE(e.ended);
            EXPECT_TRUE(outOfTime(e.message, way.name)) << e.message;
            // The thread's time also holds the open.
            EXPECT_LT(e.cpuSeconds, kSlowBuild * 1.8 * kLimit);
            // A watch that misses one shape misses the next for the same reason, each
            // after waiting out its whole bound: the first says it.
            if (HasFailure())
                return;
        }
    }
}

// What a page was given up for, on one thread, and what a later run of it on another
// costs and says: the same document's file opened anew, and the page copied into a
// working document (the viewer's and the text read's way).
TEST_F(CheapOperatorsTest, AHopelessPageIsNotRunAgainOnAnotherThread)
{
    constexpr double kLimit = 1;
    const PageWorkSecondsOf limit(kLimit);
    struct Hopeless {
        std::string name;
        std::function<void(const QString &)> write;
        std::string reason;
    };
    const std::vector<Hopeless> pages = {
        {"out of time", [](const QString &f) { writeCheapShape(f, CheapShape::ColourRunInForm); },
         "takes more than 1 s of processor time to draw"},
        {"too deep", [](const QString &f) { writeDeepShape(f, DeepShape::NestedFunction); },
         "nests deeper than the stack holds"},
    };
    for (const Hopeless &page : pages) {
        const QString file = dir.filePath(QString::fromStdString(page.name) + ".pdf");
        page.write(file);
        // Kept open meanwhile, as the viewer keeps its documents.
        std::optional<Document> first;
        const workonathread::Ending met = workonathread::run(
            [&] {
                first.emplace(Document::open(file.toStdString()));
                (void)first->renderRegion(0, wholeLetterPage());
            },
            3 * kLimit);
        ASSERT_TRUE(met.failed) << page.name;
        ASSERT_NE(met.message.find(page.reason), std::string::npos) << met.message;
        for (const Way &way : ways()) {
            for (const bool copied : {false, true}) {
                SCOPED_TRACE(page.name + ", " + way.name + (copied ? ", copied" : ""));
                const workonathread::Ending again = workonathread::run(
                    [&] {
                        const Document doc = Document::open(file.toStdString());
                        if (!copied) {
                            way.run(doc);
                            return;
                        }
                        Document work = Document::create();
                        work.importPage(doc, 0);
                        way.run(work);
                    },
                    3 * kLimit);
                EXPECT_TRUE(again.failed);
                EXPECT_NE(again.message.find(page.reason), std::string::npos) << again.message;
                // The open and the copy, not the page.
                EXPECT_LT(again.cpuSeconds, kSlowBuild * 0.2 * kLimit);
            }
        }
        first.reset();
    }
}

// Threads that meet a hopeless page at once run it one at a time: the first takes its
// limit and gives it up, and the others fail with its reason, so between them they take
// the limit once, not each of them.
TEST_F(CheapOperatorsTest, AHopelessPageMetAtOnceCostsItsLimitOnce)
{
    constexpr double kLimit = 1;
    const PageWorkSecondsOf limit(kLimit);
    const QString file = path("colour.pdf");
    writeCheapShape(file, CheapShape::ColourRun);
    constexpr int kThreads = 3;
    std::atomic<int> opened{0};
    std::vector<workonathread::Ending> endings(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            endings[size_t(t)] = workonathread::run(
                [&] {
                    const Document doc = Document::open(file.toStdString());
                    // All are under way before any could give the page up.
                    ++opened;
                    while (opened < kThreads)
                        std::this_thread::yield();
                    ways()[size_t(t % 2)].run(doc);
                },
                3 * kLimit);
        });
    for (std::thread &t : threads)
        t.join();
    double spent = 0;
    for (const workonathread::Ending &e : endings) {
        EXPECT_TRUE(e.failed);
        EXPECT_NE(e.message.find("takes more than 1 s of processor time"), std::string::npos) << e.message;
        spent += e.cpuSeconds;
    }
    // The page's limit, a little more for the threads' last looks at the clock, and the opens.
    EXPECT_LT(spent, kSlowBuild * (1.3 * kLimit + 0.2));
}
