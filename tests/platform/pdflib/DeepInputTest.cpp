// Input nested deeper than any stack holds, where the library (or our own reading)
// recurses at each level: every reading of it ends with its page failed or drawn,
// never by a signal, on the main thread, a worker, or a thread with a small stack.
#include "PdfTestUtil.h"
#include "LetterPage.h"
#include "WorkOnAThread.h"

#include "fixtures/HostileShapeFixtures.h"
#include "platform/pdflib/PdfContent.h"
#include "platform/pdflib/PdfDocument.h"
#include "platform/pdflib/PdfPageInputs.h"
#include "platform/pdflib/PdfRenderInto.h"

#include <pthread.h>

#include <functional>

using namespace PdfFixture;
using pdflib::Document;
using pdflib::PdfError;
using pdflib::RenderRequest;

namespace {

struct NoHandler : pdflib::ContentHandler {};

struct Reading {
    const char *name;
    std::function<void(const Document &)> run;
};

// Every way the program reads a page: drawn, its text, its content, its inputs'
// digest, and copied into a working document (and drawn there).
const std::vector<Reading> &readings()
{
    static const std::vector<Reading> all = {
        {"draw", [](const Document &d) { (void)d.renderRegion(0, wholeLetterPage()); }},
        {"read the text", [](const Document &d) { (void)d.textRecords(0); }},
        {"read the content",
         [](const Document &d) {
             NoHandler h;
             d.parseContent(0, h);
         }},
        {"digest the inputs", [](const Document &d) { (void)pdflib::PageInputDigests(d, {}).page(0); }},
        {"copy", [](const Document &d) {
             Document work = Document::create();
             work.importPage(d, 0);
             (void)work.renderRegion(0, wholeLetterPage());
         }},
    };
    return all;
}

bool tooDeep(const std::string &message) { return message.find("nests deeper than the stack holds") != std::string::npos; }

bool isGrey(QRgb p) { return qGray(p) > 20 && qGray(p) < 235; }

// Runs `work` on a thread of `stackBytes` of stack.
void onThreadWithStack(size_t stackBytes, const std::function<void()> &work)
{
    pthread_attr_t attr;
    ASSERT_EQ(pthread_attr_init(&attr), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&attr, stackBytes), 0);
    pthread_t thread;
    auto body = [](void *arg) -> void * {
        (*static_cast<const std::function<void()> *>(arg))();
        return nullptr;
    };
    ASSERT_EQ(pthread_create(&thread, &attr, body, const_cast<std::function<void()> *>(&work)), 0);
    pthread_join(thread, nullptr);
    pthread_attr_destroy(&attr);
}

}  // namespace

class DeepInputTest : public FixtureDirTest {};

// Read every way on a worker thread, each shape ends: a calculator function nested past
// what the stack holds fails its page with that reason; the next page is drawn as ever.
TEST_F(DeepInputTest, EveryDeepShapeEndsReadEveryWay)
{
    for (const DeepShape shape : allDeepShapes()) {
        const QString file = dir.filePath(QString::fromStdString(deepShapeName(shape) + ".pdf"));
        writeDeepShape(file, shape, 1);
        const bool nestedFunction = shape == DeepShape::NestedFunction || shape == DeepShape::NestedFunctionMillion;
        for (const Reading &r : readings()) {
            SCOPED_TRACE(deepShapeName(shape) + ", " + r.name);
            const workonathread::Ending e = workonathread::run(
                [&] {
                    const Document doc = Document::open(file.toStdString());
                    try {
                        r.run(doc);
                    } catch (const PdfError &) {
                        EXPECT_GT(countPixels(doc.renderRegion(1, wholeLetterPage()), isBlue), 1000);
                        throw;
                    }
                },
                60);
            EXPECT_TRUE(e.ended);
            if (nestedFunction && (std::string(r.name) == "draw" || std::string(r.name) == "copy")) {
                EXPECT_TRUE(tooDeep(e.message)) << e.message;
                EXPECT_NE(e.message.find("page 1: "), std::string::npos) << e.message;
            }
        }
    }
}

// The look holds on the main thread and on a thread of a small stack alike; a function
// nested as deep as real ones are is still drawn. One nested deeper than its share of
// the stack fails even where the whole stack would hold its parse: its evaluation,
// which may come from deeper down, recurses as deep again.
TEST_F(DeepInputTest, EveryThreadIsKeptFromItsStacksEnd)
{
    struct Case {
        int levels;
        bool drawn;
    };
    const Case cases[] = {{10, true}, {1'000, true}, {10'000, false}, {200'000, false}, {1'000'000, false}};
    for (const Case &k : cases) {
        const QString file = dir.filePath(QString("nested-%1.pdf").arg(k.levels));
        writeNestedFunction(file, k.levels);
        const auto drawIt = [&](const char *where) {
            SCOPED_TRACE(std::to_string(k.levels) + " levels, " + where);
            try {
                const Document doc = Document::open(file.toStdString());
                const QImage page = doc.renderRegion(0, wholeLetterPage());
                EXPECT_TRUE(k.drawn);
                EXPECT_GT(countPixels(page, isGrey), 100000);
            } catch (const PdfError &e) {
                EXPECT_FALSE(k.drawn) << e.what();
                EXPECT_TRUE(tooDeep(e.what())) << e.what();
            }
        };
        drawIt("the main thread");
        // (ThreadSanitizer keeps hundreds of kilobytes of its own at a thread's stack's top.)
        onThreadWithStack(size_t(2) << 20, [&] { drawIt("a thread of 2 MiB"); });
    }
}

// Our own copy of a page's objects bounds how deep it follows a value: deeper, the
// copy fails with that reason; as deep as a file's text may reasonably go, it copies.
TEST_F(DeepInputTest, ACopyFailsOnAValueNestedPastItsBound)
{
    for (const int levels : {50, 100}) {
        SCOPED_TRACE(std::to_string(levels) + " levels");
        const QString file = dir.filePath(QString("resources-%1.pdf").arg(levels));
        writeNestedResources(file, levels);
        const Document doc = Document::open(file.toStdString());
        Document work = Document::create();
        try {
            work.importPage(doc, 0);
            EXPECT_EQ(levels, 50);
            EXPECT_GT(countPixels(work.renderRegion(0, wholeLetterPage()), isBlue), 100000);
        } catch (const PdfError &e) {
            EXPECT_EQ(levels, 100);
            EXPECT_NE(std::string(e.what()).find("nests deeper than 64 levels"), std::string::npos) << e.what();
        }
    }
}
